#pragma once
// A frame-by-frame animation of an image's sprite, FPS frames per second, forward or in
// reverse, looping or stopping at either end. At most one frame step per engine frame.
#include <memory>
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/SpriteField.h"

namespace meltrun {

class UGUISpriteAnimation : public kiln::Component {
  public:
    // The image on the same object (added when the object has none).
    kiln::Handle<kiln::ui::Image> ImageSource;
    int mCurFrame = 0;
    float mDelta = 0;
    float FPS = 5;  // frames per second; 0 or less holds the current frame
    std::vector<std::shared_ptr<kiln::ui::Sprite>> SpriteFrames;
    bool IsPlaying = false;
    bool Foward = true;
    bool AutoPlay = false;
    bool Loop = false;

    int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }

    // Neither Play nor PlayReverse moves the current frame or clears the time.
    void Play();
    void PlayReverse();
    void Pause();
    void Resume();
    // Back to frame 0, stopped.
    void Stop();
    // Back to frame 0, playing forward.
    void Rewind();

    static void DeclareFields(kiln::FieldTable<UGUISpriteAnimation>& f) {
        f.Add("FPS", &UGUISpriteAnimation::FPS)
            .Add("SpriteFrames", &UGUISpriteAnimation::SpriteFrames)
            .Add("AutoPlay", &UGUISpriteAnimation::AutoPlay)
            .Add("Loop", &UGUISpriteAnimation::Loop)
            .Add("Foward", &UGUISpriteAnimation::Foward);
    }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void SetSprite(int index);
};

}  // namespace meltrun
