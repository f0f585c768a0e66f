/*
 * Feeds a parsed script into the InputSystem as the world reaches the frames its events name. The
 * constructor hooks Feed into the Input phase; Play and Stop just swap the script and reset next_,
 * the index of the event to run next.
 */
#include "kiln/input/InputScriptPlayer.h"

#include "kiln/core/Log.h"
#include "kiln/input/InputSystem.h"

namespace kiln {

InputScriptPlayer::InputScriptPlayer(World& world)
    : world_(world), input_(world.GetService<InputSystem>()) {
    hook_ = world_.AddHook(
        FramePhase::Input, [this] { Feed(); }, InputSystem::kFeedOrder);
}

InputScriptPlayer::~InputScriptPlayer() {
    world_.RemoveHook(hook_);
}

void InputScriptPlayer::Play(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
}

void InputScriptPlayer::Stop() {
    script_ = InputScript();
    next_ = 0;
}

void InputScriptPlayer::Feed() {
    const long long frame = world_.time().frameCount;
    while (isPlaying()) {
        const InputScriptEvent& e = script_.events()[next_];
        // Events for frames already past are not skipped: if Play is called on frame 10, an event
        // for frame 4 runs at the next Feed.
        if (e.frame > frame) break;
        // Advanced before the handler runs, so the reset made by a Play or Stop inside it stands.
        ++next_;
        // The handler is held here: a verb's handler may Play or Stop this player.
        auto handler = e.handler;
        // Copied because such a call replaces the script that e refers into.
        InputScriptEvent event = e;
        handler->run(event, world_, input_);
        if (!isPlaying())
            Log::Info("input script: ", script_.source(), " played to the end at frame ", frame);
    }
}

bool LoadInputScript(World& world, const std::string& path) {
    InputScript script;
    std::string error;
    if (!InputScript::Load(path, script, error)) {
        Log::Error("input script: ", error);
        return false;
    }
    Log::Info("input script: playing ", path, " (", script.events().size(), " events)");
    world.GetService<InputScriptPlayer>().Play(std::move(script));
    return true;
}

bool LoadInputScript(const std::string& path) {
    World* world = World::Current();
    if (!world) {
        Log::Error("input script: no world to play ", path, " into");
        return false;
    }
    return LoadInputScript(*world, path);
}

}  // namespace kiln
