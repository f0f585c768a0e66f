// Input scripts come from files people write and edit: parsing any bytes must either give
// a script or an error naming a line, and playing a script must never misbehave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::Log::SetConsoleEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kiln::InputScript script;
    std::string error;
    if (!kiln::InputScript::Parse(text, "fuzz.txt", script, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // errors name the source
        return 0;
    }
    // Play every event, one frame per distinct frame number (the numbers may be huge).
    kiln::World world;
    kiln::InputSystem& input = world.GetService<kiln::InputSystem>();
    long long frame = -1;
    for (const kiln::InputScriptEvent& e : script.events()) {
        if (e.frame != frame) world.Step(1.0 / 60);
        frame = e.frame;
        e.handler->run(e, world, input);
    }
    world.StepFrames(3, 1.0 / 60);
    return 0;
}
