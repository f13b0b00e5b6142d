/*
 * Turns the command line into an Options value, or into a failure naming the first argument that
 * does not fit. ParseOptions looks each argument up in two tables, one of plain flags and one of
 * options that take a value, and their handlers write straight into the result. Only single values
 * are judged here; files are not opened, and which options go together is left to the caller.
 */
#include "app/Options.h"

#include <functional>
#include <map>

#include "app/InputText.h"
#include "common/Fighters.h"

// Nothing ties this text to the tables in ParseOptions, so an option, range or default changed
// there has to be changed here too.
std::string UsageText() {
    return "Usage: grimhollow [options]   (a value follows its option, or comes after '=': --fps=30)\n"
           "  --headless            no window, no audio, frames back to back; without a display a run\n"
           "                        with --script, --autoplay or --max-frames goes headless by itself\n"
           "                        (saying so) and any other run stops with exit code 2\n"
           "  --fps N               frame rate of headless frames (default 60)\n"
           "  --seed N              seed of the random source\n"
           "  --data-dir DIR        where stored settings live\n"
           "  --scene NAME          first scene (default MainMenu)\n"
           "  --character N         selected fighter, 0 to 3\n"
           "  --script FILE         commands to run, one a line\n"
           "  --trace FILE          write the trace as JSON Lines ('-' for standard output)\n"
           "  --frame-times FILE    write every frame's time (its work, and as shown) as CSV lines\n"
           "  --record FILE         write a replay of the run: its starting values and every frame's input\n"
           "  --replay FILE         play a replay (headless or in a window); a trace that differs from the\n"
           "                        recorded one names the first frame that differs and exits with 6\n"
           "  --autoplay            a built-in player clears menus and fights to the end of a run\n"
           "  --autoplay-limit S    give the run up after S seconds of its clock, unscaled: paused panels\n"
           "                        count, a faster time scale does not (default 7200)\n"
           "  --autoplay-loop       the autoplayer fights every bout with one fixed loop: walk in,\n"
           "                        slash, slash, special, again, never guarding\n"
           "  --max-frames N        stop after N frames\n"
           "  --ads SETTING         advert networks: all-ready, none-ready or ROLE=STATE,...\n"
           "  --screenshot F:FILE   render frame F to a PNG file (may be given several times)\n"
           "  --dev-keys            developer shortcuts: holding L clears the stage for the advert schedule\n"
           "  --verbose             log lines to standard error too\n"
           "  --help, --version\n"
           "Exit codes: 0 finished, 1 out of memory, 2 bad flag or script line (or no display and no\n"
           "--headless), 3 an 'until' that timed out (or an autoplay run given up), 4 a 'press' that found\n"
           "no button or more than one, 5 an output that could not be written (the trace, a screenshot,\n"
           "standard output), 6 a replay that played differently from its recording, 128+N stopped by\n"
           "signal N at the end of a frame with the trace written up to it: 130 SIGINT (Ctrl-C),\n"
           "143 SIGTERM, 129 SIGHUP (a second signal ends the game at once).\n";
}

// Expects the arguments without the program name. A repeated option keeps its last value, except
// --screenshot, which adds to a list. --help and --version only set a flag, so a bad argument
// after them still fails the parse.
gh::Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options o;
    using ValueHandler = std::function<bool(const std::string&)>;
    // Each handler returns whether its value is acceptable. Some store the value before checking
    // it, as --fps does with 0; that does no harm, because a false result ends the parse and the
    // half-filled Options is dropped. The handlers hold a reference to the local Options and must
    // not outlive this call.
    const std::map<std::string, ValueHandler> withValue = {
        {"--fps", [&](const std::string& v) { return ParseNumber(v, o.fps) && o.fps >= 1 && o.fps <= 1000; }},
        {"--seed", [&](const std::string& v) { return ParseNumber(v, o.seed); }},
        {"--data-dir",
         [&](const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--scene",
         [&](const std::string& v) {
             o.scene = v;
             return !v.empty();
         }},
        {"--character",
         [&](const std::string& v) {
             // Parsed into a local first, so that character is set only to a valid fighter. Left
             // unset, it lets the caller choose one from the seed.
             int c = 0;
             if (!ParseNumber(v, c) || !IsFighter(c)) return false;
             o.character = c;
             return true;
         }},
        {"--script",
         [&](const std::string& v) {
             o.scriptPath = v;
             return !v.empty();
         }},
        {"--trace",
         [&](const std::string& v) {
             o.tracePath = v;
             return !v.empty();
         }},
        {"--frame-times",
         [&](const std::string& v) {
             o.frameTimesPath = v;
             return !v.empty();
         }},
        {"--record",
         [&](const std::string& v) {
             o.recordPath = v;
             return !v.empty();
         }},
        {"--replay",
         [&](const std::string& v) {
             o.replayPath = v;
             return !v.empty();
         }},
        {"--max-frames",
         [&](const std::string& v) {
             // Zero is accepted and negative numbers are refused.
             std::int64_t n = 0;
             if (!ParseNumber(v, n) || n < 0) return false;
             o.maxFrames = n;
             return true;
         }},
        {"--autoplay-limit",
         [&](const std::string& v) { return ParseNumber(v, o.autoplayLimit) && o.autoplayLimit > 0; }},
        {"--ads",
         [&](const std::string& v) {
             o.adsSetting = v;
             return !v.empty();
         }},
        {"--screenshot",
         [&](const std::string& v) {
             // Splits at the first colon, so the path may hold more of them: "120:out/a.png" asks
             // for frame 120 in out/a.png.
             auto colon = v.find(':');
             if (colon == std::string::npos) return false;
             ScreenshotRequest shot;
             // An empty or partly numeric frame is refused by ParseNumber, and frames count from
             // 1.
             if (!ParseNumber(v.substr(0, colon), shot.frame) || shot.frame < 1) return false;
             shot.path = v.substr(colon + 1);
             // Five characters is the least that leaves a name before ".png". Testing the size
             // first also keeps size() - 4 from wrapping on a shorter path. The ending is matched
             // by case, so ".PNG" is refused.
             if (shot.path.size() < 5 || shot.path.substr(shot.path.size() - 4) != ".png") return false;
             o.screenshots.push_back(shot);
             return true;
         }},
    };
    const std::map<std::string, std::function<void()>> flags = {
        {"--headless", [&] { o.headless = true; }},
        {"--autoplay", [&] { o.autoplay = true; }},
        {"--autoplay-loop", [&] { o.autoplayLoop = true; }},
        {"--dev-keys", [&] { o.devKeys = true; }},
        {"--verbose", [&] { o.verbose = true; }},
        {"--help", [&] { o.help = true; }},
        {"-h", [&] { o.help = true; }},
        {"--version", [&] { o.version = true; }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A value comes as the next argument or after an equals sign: --fps 30 or --fps=30.
        const std::size_t equals = args[i].starts_with("--") ? args[i].find('=') : std::string::npos;
        // Without an equals sign the position is npos and substr takes the whole argument. Only
        // the first one splits, so "--ads=ROLE=STATE" is the option --ads with the value
        // "ROLE=STATE".
        const std::string arg = args[i].substr(0, equals);
        if (auto f = flags.find(arg); f != flags.end()) {
            // Without this check "--headless=no" would turn headless on, since a flag's handler
            // never sees a value.
            if (equals != std::string::npos) {
                return gh::Status::Fail("option " + arg + " takes no value");
            }
            f->second();
            continue;
        }
        auto h = withValue.find(arg);
        if (h == withValue.end()) {
            // Quoted because it may hold any bytes; the other messages can print arg as it is,
            // since there it has matched a table key.
            return gh::Status::Fail("unknown option " + QuoteInput(arg) + " (see --help)");
        }
        // Guards the ++i below from running past the end. An empty value as in "--fps=" gets
        // through here and is refused by the handler.
        if (equals == std::string::npos && i + 1 >= args.size()) {
            return gh::Status::Fail("option " + arg + " needs a value");
        }
        // The next argument is taken as the value whatever it looks like, which lets "--trace -"
        // work, and the increment keeps the loop from reading it again as an option.
        const std::string value = equals == std::string::npos ? args[++i] : args[i].substr(equals + 1);
        if (!h->second(value)) {
            return gh::Status::Fail("bad value " + QuoteInput(value) + " for " + arg);
        }
    }
    return o;
}
