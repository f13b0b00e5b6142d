// The phone's operating system, as far as the game needs it.
//
//   Phone::Quit                     asks the engine to quit
//   Phone::OpenLink                 hands a link ("market://", "mailto:", web) to the system's opener
//   Phone::IsAndroid                the platform test
//   Phone::FindClass, CurrentActivity, JavaClass, JavaObject
//                                   the Android bridge, typed for what a share intent needs
//   Phone::ShareFile                hands a file of ours to the phone's share sheet
//
// On the desktop the bridge models the few Android objects a share needs in memory and records
// every method call (javaCalls()). Starting an intent whose action is ACTION_SEND traces `share`
// with its subject and text and, in a window, puts both on the clipboard. In a headless run
// links and shares are only traced, never handed to the desktop.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Status.h"

namespace gh {

class Runtime;
class Phone;

/// One method call made through the bridge: the class of its object, the method, its arguments
/// as text (an object argument as its class name).
struct JavaCall {
    std::string className;
    std::string method;
    std::vector<std::string> args;

    bool operator==(const JavaCall&) const = default;
};

/// A reference to an object made through the bridge; copies refer to the same object. A
/// default-made one refers to none, and calls on it only write a log line.
class JavaObject {
  public:
    JavaObject() = default;

    /// The Java class name, e.g. "android.content.Intent"; empty when there is no object.
    const std::string& className() const;
    /// A method taking one string, e.g. "setAction", "setType".
    void Call(std::string_view method, std::string_view arg);
    /// A method taking two strings, e.g. "putExtra".
    void Call(std::string_view method, std::string_view arg1, std::string_view arg2);
    /// A method taking one object, e.g. "startActivity".
    void Call(std::string_view method, const JavaObject& arg);

  private:
    friend class Phone;
    friend class JavaClass;
    struct State;

    JavaObject(Phone& phone, std::string className);
    /// Records a call on this object; false, with a log line, when there is no object.
    bool Record(std::string_view method, std::vector<std::string> args) const;

    Phone* phone_ = nullptr;
    std::shared_ptr<State> state_;
};

/// A Java class by name, for its static fields and new objects.
class JavaClass {
  public:
    const std::string& name() const { return name_; }
    /// A new object of the class, made with no arguments.
    JavaObject New() const;
    /// A static string field, e.g. "ACTION_SEND"; empty, with a log line, when the class has none.
    std::string GetStaticString(std::string_view field) const;

  private:
    friend class Phone;
    JavaClass(Phone& phone, std::string name) : phone_(&phone), name_(std::move(name)) {}

    Phone* phone_;
    std::string name_;
};

class Phone {
  public:
    /// Traces through `runtime`; links and shares reach the desktop (opener, clipboard) only when
    /// the runtime is not headless.
    explicit Phone(Runtime& runtime) : runtime_(runtime) {}
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    /// Asks the engine to stop after this frame (the engine traces `quit`).
    void Quit();
    /// Traces `link`; in a window hands `url` to the desktop's opener (never through a shell).
    /// Fails, with a log line, when it is empty or the opener refuses.
    Status OpenLink(const std::string& url);
    bool IsAndroid() const { return false; }

    /// A class handle by its Java name, e.g. "android.content.Intent".
    JavaClass FindClass(std::string name) { return JavaClass(*this, std::move(name)); }
    /// The app's current Android activity.
    JavaObject CurrentActivity();
    /// Offers the regular file at `path` to the phone's share sheet, with a subject and a line of
    /// text. Traces `sharefile` {subject, text, file}. The desktop has no share sheet: in a window the
    /// file's path goes on the clipboard. Fails, with a log line, when there is no such file.
    Status ShareFile(const std::string& path, const std::string& subject, const std::string& text);
    /// Every method call made through the bridge, oldest first.
    const std::vector<JavaCall>& javaCalls() const { return calls_; }

  private:
    friend class JavaObject;
    friend class JavaClass;

    void StartActivity(const JavaObject& intent);
    void Unsupported(const JavaObject& on, std::string_view method);
    void Report(const std::string& text);

    bool Windowed() const;

    Runtime& runtime_;
    std::vector<JavaCall> calls_;
};

} // namespace gh
