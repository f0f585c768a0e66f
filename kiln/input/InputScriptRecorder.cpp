/*
 * Builds the script text in memory from the applied input state and not from raw events. A hook
 * ordered right after the state is rebuilt calls Record each frame, which appends that frame's
 * lines while recording is on. Save can write the text at any point, recording or not.
 */
#include "kiln/input/InputScriptRecorder.h"

#include <charconv>
#include <fstream>

#include "kiln/input/InputSystem.h"

namespace kiln {

namespace {

// Shortest text that reads back as the same float.
std::string Number(float v) {
    // to_chars ignores the locale, so 0.5f is written 0.5 and never 0,5, and the text fits well
    // inside 32 characters.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

InputScriptRecorder::InputScriptRecorder(World& world)
    : world_(world), input_(world.GetService<InputSystem>()) {
    // After the frame's input state is built.
    hook_ = world_.AddHook(
        FramePhase::Input, [this] { Record(); }, InputSystem::kApplyOrder + 1);
}

InputScriptRecorder::~InputScriptRecorder() {
    world_.RemoveHook(hook_);
}

void InputScriptRecorder::Start() {
    recording_ = true;
    // A press already held at this point stays out of the script: its moves and up are skipped
    // until a new press sets down_.
    down_ = false;
    text_ = "# recorded input: <frame> down|move|up|key ...\n";
}

void InputScriptRecorder::Record() {
    if (!recording_) return;
    const std::string frame = std::to_string(world_.time().frameCount);
    const PointerState& p = input_.pointer();
    const Touch* touch = p.fingerId >= 0 ? input_.FindTouch(p.fingerId) : nullptr;
    auto line = [&](const char* verb, bool withPosition) {
        text_.append(frame).append(" ").append(verb);
        if (withPosition)
            text_.append(" ").append(Number(p.position.x)).append(" ").append(Number(p.position.y));
        text_.append("\n");
    };
    if (p.pressed) {
        line("down", true);
        down_ = true;
    } else if (down_ && touch && touch->deltaPosition != Vector2(0, 0)) {
        line("move", true);
    }
    // If the release itself moved the finger, the branch above has already written that last move
    // for this frame, so the up line needs no position.
    if (down_ && p.released) {
        line("up", false);
        down_ = false;
    }
    for (const std::string& key : input_.keysPressed()) {
        // A '#' word would read back as a comment ("#", "keypad #"): such keys are left out.
        if (key[0] == '#' || key.find(" #") != std::string::npos) continue;
        line(("key " + key).c_str(), false);
    }
}

bool InputScriptRecorder::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text_;
    // Flushing pushes buffered text out before the check, so one test covers both a failed open
    // and a failed write.
    out.flush();
    if (!out) {
        error = path + ": cannot write the input recording";
        return false;
    }
    return true;
}

}  // namespace kiln
