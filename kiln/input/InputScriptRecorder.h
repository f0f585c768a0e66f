#pragma once
// Records what the primary pointer and the keys did, frame by frame, as an input script
// (InputScript.h) that plays the same pointer and key presses back:
//
//   auto& rec = world.GetService<InputScriptRecorder>();
//   rec.Start();
//   ... frames ...
//   std::string error;
//   if (!rec.Save("run.txt", error)) Log::Error(error);
//
// Only what the script format can say is kept: the pointer's down, moves and up (a
// cancelled press is recorded as an up), and key presses (how long a key was held is not).
#include <string>

#include "kiln/core/World.h"

namespace kiln {

class InputSystem;

class InputScriptRecorder final : public WorldService {
  public:
    explicit InputScriptRecorder(World& world);
    ~InputScriptRecorder() override;

    // Starts a new recording (dropping an unsaved one); frames are the world's frameCount.
    void Start();
    void Stop() { recording_ = false; }
    bool isRecording() const { return recording_; }
    // The script so far.
    const std::string& text() const { return text_; }
    // Writes the script to `path`; false with `error` naming the file on failure.
    bool Save(const std::string& path, std::string& error) const;

  private:
    void Record();

    World& world_;
    InputSystem& input_;
    int hook_ = 0;
    bool recording_ = false;
    bool down_ = false;
    std::string text_;
};

}  // namespace kiln
