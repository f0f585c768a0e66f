/*
 * Turns script text into a list of events, each already bound to the verb that will run it. Parse
 * works line by line: it splits the tokens, checks the frame number, looks up the verb, lets that
 * verb check its arguments and tracks whether the finger is down. Load reads a file and hands its
 * bytes to Parse. Verbs come from a fixed built-in table and a second table filled by
 * RegisterVerb; both are shared by the whole process, so an added verb must be registered before a
 * script that uses it is parsed.
 */
#include "kiln/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "kiln/core/FileReader.h"
#include "kiln/core/Math.h"
#include "kiln/input/InputSystem.h"

namespace kiln {

namespace {

using VerbPtr = std::shared_ptr<const InputScript::Verb>;

bool ParseFloat(const std::string& token, float& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    // The whole token must be consumed, so "12px" fails. from_chars also accepts "inf" and "nan",
    // which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseFrame(const std::string& token, long long& out) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, out);
    // "1.5" fails because parsing stops at the dot, and "-1" parses but fails the range test.
    return ec == std::errc() && ptr == end && out >= 0;
}

std::string CheckPosition(const InputScript::Args& a) {
    float x, y;
    if (a.size() != 2) return "wants <x> <y>";
    if (!ParseFloat(a[0], x) || !ParseFloat(a[1], y)) return "<x> <y> must be numbers";
    return "";
}

// Relies on CheckPosition having accepted the same arguments during parsing: it indexes both
// without checking the size and ignores the parse results.
Vector2 Position(const InputScript::Args& a) {
    float x = 0, y = 0;
    ParseFloat(a[0], x);
    ParseFloat(a[1], y);
    return {x, y};
}

// Rebuilds a key name that Tokens split at its spaces: "left" and "shift" become "left shift",
// however many spaces stood between them.
std::string JoinArgs(const InputScript::Args& a) {
    std::string out;
    for (const std::string& s : a)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

const std::map<std::string, VerbPtr, std::less<>>& BuiltIns() {
    // Built on first use, so a verb can be registered from another file's static initialiser
    // without depending on initialisation order.
    static const std::map<std::string, VerbPtr, std::less<>> verbs = {
        {"down", std::make_shared<InputScript::Verb>(InputScript::Verb{
                     CheckPosition, [](const InputScriptEvent& e, World&,
                                       InputSystem& in) { in.PointerDown(Position(e.args)); }})},
        {"move", std::make_shared<InputScript::Verb>(InputScript::Verb{
                     CheckPosition, [](const InputScriptEvent& e, World&,
                                       InputSystem& in) { in.PointerMove(Position(e.args)); }})},
        {"up", std::make_shared<InputScript::Verb>(InputScript::Verb{
                   [](const InputScript::Args& a) {
                       return a.empty() ? std::string() : std::string("takes no arguments");
                   },
                   [](const InputScriptEvent&, World&, InputSystem& in) { in.PointerUp(); }})},
        {"key", std::make_shared<InputScript::Verb>(InputScript::Verb{
                    [](const InputScript::Args& a) {
                        return a.empty() ? std::string("wants a key name") : std::string();
                    },
                    [](const InputScriptEvent& e, World&, InputSystem& in) {
                        in.Key(JoinArgs(e.args));
                    }})},
    };
    return verbs;
}

std::map<std::string, VerbPtr, std::less<>>& Added() {
    static std::map<std::string, VerbPtr, std::less<>> verbs;
    return verbs;
}

VerbPtr FindVerb(const std::string& name) {
    if (auto it = BuiltIns().find(name); it != BuiltIns().end()) return it->second;
    if (auto it = Added().find(name); it != Added().end()) return it->second;
    return nullptr;
}

// Splits a line into tokens, dropping everything from a token that starts with '#'.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string token;
    while (in >> token) {
        // Only a leading '#' starts a comment: "5 key a#b # note" yields "5", "key" and "a#b".
        if (token[0] == '#') break;
        out.push_back(token);
    }
    return out;
}

}  // namespace

bool InputScript::RegisterVerb(const std::string& name, Verb verb) {
    // A verb without run is refused because the player calls run unconditionally; check may be
    // left empty, and Parse then accepts whatever arguments follow.
    if (BuiltIns().count(name) || name.empty() || !verb.run) return false;
    // Stores a new Verb instead of changing the old one in place, so events parsed earlier keep
    // the handler they were bound to.
    Added()[name] = std::make_shared<const Verb>(std::move(verb));
    return true;
}

void InputScript::UnregisterVerb(const std::string& name) {
    // Scripts already parsed still play, since their events share ownership of the verb.
    Added().erase(name);
}

bool InputScript::Parse(std::string_view text, const std::string& source, InputScript& out,
                        std::string& error) {
    // Filled locally and moved into out only after the last line has passed, so a failure halfway
    // leaves the caller's script as it was.
    InputScript script;
    script.source_ = source;
    long long lastFrame = 0;
    bool fingerDown = false;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = source + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };

    size_t start = 0;
    // The <= gives the text after the last newline its own pass, even when it is empty. For "a\n"
    // (size 2), start goes 0, 2, 3: the second pass sees an empty line and the third test ends the
    // loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        // Splitting on whitespace also drops the '\r' of Windows line endings.
        std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty()) continue;
        // Refused before any token is quoted in a message: a runaway token would otherwise
        // become a log line as long as the file.
        for (const std::string& token : tokens)
            if (token.size() > kMaxTokenLength)
                return fail("a word of " + std::to_string(token.size()) + " characters; at most " +
                            std::to_string(kMaxTokenLength));
        InputScriptEvent e;
        e.line = lineNumber;
        if (!ParseFrame(tokens[0], e.frame))
            return fail("'" + tokens[0] + "' is not a frame number (0 or more)");
        if (e.frame < lastFrame)
            return fail("frame " + tokens[0] + " comes before frame " + std::to_string(lastFrame) +
                        " on an earlier line");
        if (tokens.size() < 2) return fail("missing a verb after the frame");
        e.verb = tokens[1];
        e.args.assign(tokens.begin() + 2, tokens.end());
        // Bound here, so an unknown verb is reported with its line now and not in the middle of
        // playback.
        e.handler = FindVerb(e.verb);
        if (!e.handler) return fail("unknown verb '" + e.verb + "'");
        if (e.handler->check) {
            const std::string problem = e.handler->check(e.args);
            if (!problem.empty()) return fail("'" + e.verb + "' " + problem);
        }
        // The built-in finger must go down before it moves or lifts, and lift before it goes
        // down again: a script that breaks this was edited wrongly.
        if (e.verb == "down") {
            if (fingerDown) return fail("'down' while the finger is already down");
            fingerDown = true;
        } else if (e.verb == "move" || e.verb == "up") {
            if (!fingerDown) return fail("'" + e.verb + "' while the finger is up");
            fingerDown = e.verb == "move";
        }
        lastFrame = e.frame;
        script.events_.push_back(std::move(e));
    }
    out = std::move(script);
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    const FileReadResult read = ReadWholeFile(path, FileKind::Script);
    if (!read.ok()) {
        error = read.error + " (the input script)";
        return false;
    }
    return Parse(read.bytes, path, out, error);
}

}  // namespace kiln
