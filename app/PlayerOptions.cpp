/*
 * Turns command-line arguments into PlayerOptions and builds the usage text, both from one table
 * of flags. Each row has a function that checks its value, stores it only when it is good and
 * returns an error message or an empty string. ParsePlayerOptions goes from left to right and
 * stops at the first error or help request, so options set by earlier arguments stay set.
 * PlayerUsage walks the same table and adds the exit codes.
 */
#include "app/PlayerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace meltrun {
namespace {

// Succeeds only if the whole text is one number that fits T: "", "12x", " 5" and "+5" fail, and so
// does "-1" for an unsigned T. A failed call may still have written `out` ("12x" leaves 12), so
// callers parse into a local and copy it after the check.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// An empty string in the options stands for "not given", so "--log=" has to be an error here or it
// would be silently ignored. `out` keeps its old value on failure.
std::string NonEmpty(const std::string& value, std::string& out, const char* what) {
    if (value.empty()) return std::string(what) + " must not be empty";
    out = value;
    return "";
}

}  // namespace

const std::vector<PlayerFlag>& PlayerFlags() {
    // Built on the first call and kept, so the returned reference stays valid. Lambdas with their
    // own checks return std::string() and not "", because all returns of a lambda must deduce the
    // same type.
    static const std::vector<PlayerFlag> flags = {
        {"--headless", nullptr, "run without a window, input or sound",
         [](PlayerOptions& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", "N", "stop after N frames",
         [](PlayerOptions& o, const std::string& v) {
             // Zero is accepted, but -1, the default for no limit, cannot be typed.
             long long n = 0;
             if (!ParseNumber(v, n) || n < 0)
                 return "--frames needs a whole number >= 0, not \"" + v + "\"";
             o.frames = n;
             return std::string();
         }},
        {"--dt", "SECONDS", "fixed frame time, 0.0001 to 1 (e.g. 0.0166667); headless default 1/60",
         [](PlayerOptions& o, const std::string& v) {
             // from_chars also reads "nan" and "inf". A NaN would slip through the range test, as
             // both comparisons with it are false, so isfinite has to catch it.
             double dt = 0;
             // Below a tenth of a millisecond a run would take forever to get anywhere.
             if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt < 1e-4 || dt > 1)
                 return "--dt needs seconds from 0.0001 to 1, not \"" + v + "\"";
             o.frameTime = dt;
             return std::string();
         }},
        {"--seed", "N", "seed for the random source",
         [](PlayerOptions& o, const std::string& v) {
             // Zero is a valid seed: the optional, not the value, tells whether one was given.
             uint64_t seed = 0;
             if (!ParseNumber(v, seed))
                 return "--seed needs a whole number >= 0, not \"" + v + "\"";
             o.seed = seed;
             return std::string();
         }},
        {"--save-dir", "DIR", "keep saves in DIR instead of the user's data folder",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.saveDir, "--save-dir");
         }},
        {"--log", "FILE", "also write the log to FILE (appending)",
         [](PlayerOptions& o, const std::string& v) { return NonEmpty(v, o.logFile, "--log"); }},
        {"--assets", "DIR", "load assets from DIR",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.assetDir, "--assets");
         }},
        {"--scene", "NAME", "start in scene NAME",
         [](PlayerOptions& o, const std::string& v) { return NonEmpty(v, o.scene, "--scene"); }},
        {"--input", "FILE", "play the input script FILE (format: kiln/input/InputScript.h)",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.inputScript, "--input");
         }},
        {"--streaming-assets", "DIR", "read GameConfigurations.bin from DIR",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.streamingAssetsDir, "--streaming-assets");
         }},
        {"--report", "FILE", "at exit, write the game's state to FILE as one JSON object",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.reportPath, "--report");
         }},
        {"--record", "FILE", "write the run's pointer and key input to FILE as an input script",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.recordPath, "--record");
         }},
        {"--autoplay", nullptr, "let the bot play: it taps, steers and buys like a player",
         [](PlayerOptions& o, const std::string&) {
             o.autoplay = true;
             return std::string();
         }},
        {"--levels", "N", "stop once N levels have ended (the next level's map is built)",
         [](PlayerOptions& o, const std::string& v) {
             // Zero means no limit in the options, so it is refused as an explicit value. Numbers
             // too big for an int fail in ParseNumber.
             int n = 0;
             if (!ParseNumber(v, n) || n < 1)
                 return "--levels needs a whole number >= 1, not \"" + v + "\"";
             o.levels = n;
             return std::string();
         }},
        {"--screen", "WxH", "window size in pixels (default 540x960)",
         [](PlayerOptions& o, const std::string& v) {
             // "540x960" splits at the first 'x' into "540" and "960"; "540x960x2" fails because
             // "960x2" is not a number, and a capital X is not found. Both sides are checked
             // before either is stored.
             const size_t x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                 !ParseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                 return "--screen needs WIDTHxHEIGHT in pixels (16..8192), not \"" + v + "\"";
             o.screenWidth = w;
             o.screenHeight = h;
             return std::string();
         }},
        {"--screenshot", "PATH", "save a PNG of frame --at-frame (default 1) to PATH, then exit",
         [](PlayerOptions& o, const std::string& v) {
             return NonEmpty(v, o.screenshotPath, "--screenshot");
         }},
        {"--autosave", "N", "also save the progress every N frames (crash tests)",
         [](PlayerOptions& o, const std::string& v) {
             long long n = 0;
             if (!ParseNumber(v, n) || n < 1)
                 return "--autosave needs a whole number of frames >= 1, not \"" + v + "\"";
             o.autosaveFrames = n;
             return std::string();
         }},
        {"--at-frame", "N", "the frame --screenshot saves (1 is the first)",
         [](PlayerOptions& o, const std::string& v) {
             // RunPlayer counts its first frame as 1, so frame 0 would never come. Without
             // --screenshot this value has no effect.
             long long n = 0;
             if (!ParseNumber(v, n) || n < 1)
                 return "--at-frame needs a whole number >= 1, not \"" + v + "\"";
             o.screenshotFrame = n;
             return std::string();
         }},
    };
    return flags;
}

const std::vector<std::pair<int, const char*>>& PlayerExitCodes() {
    // The numbers are written out by hand and must be kept in step with the kExit constants in
    // Player.h.
    static const std::vector<std::pair<int, const char*>> codes = {
        {0, "the run did what it was asked"},
        {1, "could not start (log file, window, screenshot, unknown scene)"},
        {2, "bad command line"},
        {3, "game content failed to load (assets folder, scene, template, map, tables)"},
        {4,
         "the input script could not be read or played as written (e.g. a click on "
         "nothing)"},
        {5, "progress could not be saved (save folder unusable or used by another copy)"},
    };
    return codes;
}

// `args` must not contain the program name, since anything that is not a flag is an error. A
// repeated flag overwrites the earlier value: "--frames 5 --frames 9" gives 9.
ParseOutcome ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& options,
                                std::string& error) {
    const auto& flags = PlayerFlags();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Help ends parsing at once, so mistakes after it go unreported while one before it wins.
        // It has no row in the table, which is why PlayerUsage adds its line separately.
        if (arg == "--help" || arg == "-h") return ParseOutcome::Help;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits: "--input=a=b.txt" gives "--input" and "a=b.txt". "--log="
        // yields an empty inline value, which is not the same as none.
        if (size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const PlayerFlag* flag = nullptr;
        for (const PlayerFlag& f : flags)
            if (arg == f.name) flag = &f;
        if (!flag) {
            // Quotes args[i], the argument as typed, because `arg` may have lost its "=value"
            // part.
            error = "unknown argument \"" + args[i] + "\"";
            return ParseOutcome::Error;
        }
        std::string value;
        if (flag->valueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moves the loop on past the value. The next argument is taken whatever it looks
                // like, so "--frames -5" gets as far as the flag's own range check.
                value = args[++i];
            } else {
                error = std::string(flag->name) + " needs a value (" + flag->valueName + ")";
                return ParseOutcome::Error;
            }
        } else if (inlineValue) {
            error = std::string(flag->name) + " takes no value";
            return ParseOutcome::Error;
        }
        error = flag->apply(options, value);
        if (!error.empty()) return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

std::string PlayerUsage(const std::string& program) {
    std::ostringstream out;
    out << "usage: " << program << " [options]\n\noptions:\n";
    auto row = [&out](std::string left, const char* help) {
        // Pads the left column to 25 characters, or to one space past a longer text: "  --frames
        // N" has 12 characters and grows to 25. The explicit size_t lets max compare the size with
        // a plain literal.
        left.resize(std::max<size_t>(left.size() + 1, 25), ' ');
        out << left << help << '\n';
    };
    for (const PlayerFlag& f : PlayerFlags())
        row(std::string("  ") + f.name + (f.valueName ? std::string(" ") + f.valueName : ""),
            f.help);
    row("  --help", "show this text");
    out << "\nexit codes:\n";
    for (const auto& [code, meaning] : PlayerExitCodes())
        row("  " + std::to_string(code), meaning);
    return out.str();
}

}  // namespace meltrun
