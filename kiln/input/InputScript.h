#pragma once
// Input scripts: recorded or hand-written input, one event per line.
//
//   # comment lines and blank lines are skipped; "#" also starts a comment after a token
//   <frame> down <x> <y>    finger 0 touches down at pixel (x, y), origin bottom-left
//   <frame> move <x> <y>    finger 0 moves there
//   <frame> up              finger 0 lifts where it is
//   <frame> key <name>      a key press ("space", "escape", "left shift"): down on this
//                           frame, up on the next
//
// <frame> is the World's frameCount on which the event is injected (the first frame is 1);
// frames never go down from one line to the next. Several lines may share a frame; they
// are injected in order (see InputSystem.h for how same-frame changes are spread).
//
// Other verbs can be added, e.g. the game's "<frame> click <PanelClass>/<child path>":
//
//   InputScript::RegisterVerb("click", {
//       .check = [](const InputScript::Args& a) { return a.size() == 1 ? "" : "want a path"; },
//       .run = [](const InputScriptEvent& e, World& w, InputSystem& in) { ... },
//   });
//
// Parse errors name the file and the line: "run.txt:7: 'down' wants <x> <y>".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class World;
class InputSystem;
struct InputScriptEvent;

class InputScript {
  public:
    using Args = std::vector<std::string>;
    // No word of a script (frame, verb, argument) is longer.
    static constexpr size_t kMaxTokenLength = 256;
    struct Verb {
        // Called while parsing with the tokens after the verb (a trailing comment removed).
        // Returns what is wrong with them, or an empty string when they are fine.
        std::function<std::string(const Args& args)> check;
        // Called on the event's frame, before the frame's input state is built.
        std::function<void(const InputScriptEvent& event, World& world, InputSystem& input)> run;
    };

    // Adds a verb for every script parsed afterwards, or replaces an added one. The
    // built-in verbs (down, move, up, key) cannot be replaced: returns false for them.
    static bool RegisterVerb(const std::string& name, Verb verb);
    static void UnregisterVerb(const std::string& name);

    // Parses `text`; `source` names it in errors (a file name). On failure returns false,
    // sets `error` to "<source>:<line>: <what is wrong>" and leaves `out` untouched.
    static bool Parse(std::string_view text, const std::string& source, InputScript& out,
                      std::string& error);
    // Reads and parses the file at `path`.
    static bool Load(const std::string& path, InputScript& out, std::string& error);

    const std::vector<InputScriptEvent>& events() const { return events_; }
    const std::string& source() const { return source_; }

  private:
    std::vector<InputScriptEvent> events_;
    std::string source_;
};

struct InputScriptEvent {
    long long frame = 0;
    std::string verb;
    InputScript::Args args;
    int line = 0;  // 1-based line in the script
    std::shared_ptr<const InputScript::Verb> handler;
};

}  // namespace kiln
