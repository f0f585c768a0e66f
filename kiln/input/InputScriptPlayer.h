#pragma once
// Plays an input script into a world: each event is injected in the Input phase of the
// frame its line names (World frameCount), ahead of the frame's input state, so game code
// sees it in that same frame. Events for frames already past when playing starts are
// injected on the next frame. The player lives as long as the world, scene loads included.
//
//   if (!kiln::LoadInputScript(world, "runs/level1.txt")) return 1;  // error already logged
#include <string>

#include "kiln/core/World.h"
#include "kiln/input/InputScript.h"

namespace kiln {

class InputSystem;

class InputScriptPlayer final : public WorldService {
  public:
    explicit InputScriptPlayer(World& world);
    ~InputScriptPlayer() override;

    // Starts `script` from its first event, replacing whatever was playing.
    void Play(InputScript script);
    void Stop();
    bool isPlaying() const { return next_ < script_.events().size(); }
    // Events injected so far.
    size_t eventsPlayed() const { return next_; }
    const InputScript& script() const { return script_; }

  private:
    void Feed();

    World& world_;
    InputSystem& input_;
    int hook_ = 0;
    InputScript script_;
    size_t next_ = 0;
};

// Loads the script at `path` and plays it into `world`. A missing or malformed file is
// logged as an error naming the file (and the line) and returns false; nothing plays.
bool LoadInputScript(World& world, const std::string& path);
// The same on World::Current(); false without a current world.
bool LoadInputScript(const std::string& path);

}  // namespace kiln
