/*
 * Carries out the game's requests to quit, open links and share text or files, and plays the part
 * of Android's intent objects in memory. A bridge call on an object is first added to the phone's
 * call list, then changes the object's shared state, starts a share, or is logged as doing
 * nothing. The action and extras must be set on an intent before it is passed to the activity,
 * because they are read at that moment. Tracing comes before the window check, so headless runs
 * trace links and shares too.
 */
#include "platform/services/Phone.h"

#include <SDL.h>

#include <sys/stat.h>

#ifdef __ANDROID__
#include <jni.h>
#endif

#include <map>

#include "platform/core/Runtime.h"

namespace gh {

namespace {

constexpr std::string_view kIntent = "android.content.Intent";
constexpr std::string_view kActivity = "android.app.Activity";

/// The static fields of android.content.Intent that a share reads, with the values Android gives them.
std::string_view IntentField(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> fields[] = {
        {"ACTION_SEND", "android.intent.action.SEND"},
        {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
        {"EXTRA_TEXT", "android.intent.extra.TEXT"},
    };
    for (const auto& [field, value] : fields) {
        if (field == name) return value;
    }
    // An unknown name gives an empty view, which GetStaticString takes to mean that there is no
    // such field.
    return {};
}

} // namespace

// The desktop's stand-in for a Java object: enough state for an intent.
struct JavaObject::State {
    std::string className;
    std::string action;
    // Keyed by the full extra name, e.g. "android.intent.extra.TEXT"; the transparent comparator
    // lets a string_view be looked up without building a string.
    std::map<std::string, std::string, std::less<>> extras;
};

JavaObject::JavaObject(Phone& phone, std::string className)
    : phone_(&phone), state_(std::make_shared<State>(State{std::move(className), {}, {}})) {}

const std::string& JavaObject::className() const {
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    return state_ ? state_->className : none;
}

// Runs before a Call overload looks at the method, so unsupported calls are recorded too. On false
// the caller must return at once: a default-made object has no state_ to read.
bool JavaObject::Record(std::string_view method, std::vector<std::string> args) const {
    if (!phone_) {
        Log("Android bridge: " + std::string(method) + " called on no object");
        return false;
    }
    phone_->calls_.push_back({state_->className, std::string(method), std::move(args)});
    return true;
}

void JavaObject::Call(std::string_view method, std::string_view arg) {
    if (!Record(method, {std::string(arg)})) return;
    const bool intent = state_->className == kIntent;
    if (intent && method == "setAction")
        state_->action = arg;
    else if (!(intent && method == "setType")) // the type only narrows the phone's choice of targets
        phone_->Unsupported(*this, method);
}

void JavaObject::Call(std::string_view method, std::string_view arg1, std::string_view arg2) {
    if (!Record(method, {std::string(arg1), std::string(arg2)})) return;
    if (state_->className == kIntent && method == "putExtra")
        state_->extras.insert_or_assign(std::string(arg1), std::string(arg2));
    else
        phone_->Unsupported(*this, method);
}

void JavaObject::Call(std::string_view method, const JavaObject& arg) {
    // An argument that refers to no object is recorded as an empty string; StartActivity then
    // turns it down.
    if (!Record(method, {arg.className()})) return;
    if (state_->className == kActivity && method == "startActivity")
        phone_->StartActivity(arg);
    else
        phone_->Unsupported(*this, method);
}

JavaObject JavaClass::New() const {
    return JavaObject(*phone_, name_);
}

std::string JavaClass::GetStaticString(std::string_view field) const {
    const std::string_view value = name_ == kIntent ? IntentField(field) : std::string_view();
    if (value.empty())
        phone_->Report("Android bridge: " + name_ + " has no static field " + std::string(field));
    return std::string(value);
}

JavaObject Phone::CurrentActivity() {
    return JavaObject(*this, std::string(kActivity));
}

void Phone::Quit() {
    runtime_.RequestQuit();
}

bool Phone::Windowed() const {
    return !runtime_.headless();
}

Status Phone::OpenLink(const std::string& url) {
    // Stays empty on success, so a headless run succeeds with any link that is not empty.
    std::string reason;
    if (url.empty()) {
        reason = "the link is empty";
    } else {
        runtime_.trace().Emit("link", {{"url", url}});
        // SDL starts the desktop's opener as a program of its own, with the link as one argument.
        if (Windowed() && SDL_OpenURL(url.c_str()) != 0) reason = SDL_GetError();
    }
    if (reason.empty()) return Status::Ok();
    Report("Cannot open the link \"" + url + "\": " + reason);
    return Status::Fail(reason);
}

void Phone::StartActivity(const JavaObject& intent) {
    const JavaObject::State* state = intent.state_.get();
    // An intent whose action was never set holds an empty one and is refused here as well.
    if (!state || state->className != kIntent || state->action != IntentField("ACTION_SEND")) {
        Report("Android bridge: only a share intent can be started on the desktop");
        return;
    }
    // Translates the field name before searching: "EXTRA_TEXT" finds the entry stored under
    // "android.intent.extra.TEXT". An extra that was never put reads as empty text.
    const auto extra = [state](std::string_view name) {
        const auto it = state->extras.find(IntentField(name));
        return it == state->extras.end() ? std::string() : it->second;
    };
    const std::string subject = extra("EXTRA_SUBJECT");
    const std::string text = extra("EXTRA_TEXT");
    runtime_.trace().Emit("share", {{"subject", subject}, {"text", text}});
    if (!Windowed()) return;
    // Subject "Score" with text "42" gives two lines; without a subject the text stands alone,
    // with no blank line above it.
    const std::string clip = subject.empty() ? text : subject + "\n" + text;
    if (SDL_SetClipboardText(clip.c_str()) != 0)
        Report(std::string("Share: cannot put the text on the clipboard (") + SDL_GetError() + ")");
}

Status Phone::ShareFile(const std::string& path, const std::string& subject, const std::string& text) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes, while a directory is
    // refused. Nothing is traced for a refused path.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string reason = "there is no file \"" + path + "\" to share";
        Report("Share: " + reason);
        return Status::Fail(reason);
    }
    runtime_.trace().Emit("sharefile", {{"subject", subject}, {"text", text}, {"file", path}});
    if (!Windowed()) return Status::Ok();
#ifdef __ANDROID__
    // The activity's shareFile lends the file through the app's own provider and opens the sheet.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    // SDL returns a local reference that the caller has to delete.
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    bool shared = false;
    if (env && activity) {
        jclass type = env->GetObjectClass(activity);
        jmethodID share =
            env->GetMethodID(type, "shareFile", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z");
        if (share) {
            jstring args[] = {env->NewStringUTF(path.c_str()), env->NewStringUTF(subject.c_str()),
                              env->NewStringUTF(text.c_str())};
            shared = env->CallBooleanMethod(activity, share, args[0], args[1], args[2]) == JNI_TRUE;
            for (jstring arg : args)
                env->DeleteLocalRef(arg);
        }
        // Catches both a failed method lookup, which leaves an exception pending, and one thrown
        // by shareFile itself. It must be cleared before further Java calls, and the boolean
        // result means nothing after a throw.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            shared = false;
        }
        // Native code that does not return to Java soon would otherwise pile up local references
        // with each share.
        env->DeleteLocalRef(type);
        env->DeleteLocalRef(activity);
    }
    if (!shared) {
        Report("Share: the phone's share sheet refused \"" + path + "\"");
        return Status::Fail("the share sheet refused the file");
    }
    return Status::Ok();
#else
    if (SDL_SetClipboardText(path.c_str()) != 0) {
        const std::string reason =
            std::string("cannot put the path on the clipboard (") + SDL_GetError() + ")";
        Report("Share: " + reason);
        return Status::Fail(reason);
    }
    return Status::Ok();
#endif
}

void Phone::Unsupported(const JavaObject& on, std::string_view method) {
    Report("Android bridge: " + on.className() + "." + std::string(method) + " does nothing on the desktop");
}

void Phone::Report(const std::string& text) {
    runtime_.trace().Log(text);
}

} // namespace gh
