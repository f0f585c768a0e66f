/*
 * Plays a list of sprites on an Image, forwards or backwards, at FPS frames a second. Update
 * gathers frame time and moves one step once enough has passed; the control methods only set the
 * direction, the playing flag and the current frame that it reads.
 */
#include "game/ui/UGUISpriteAnimation.h"

#include "kiln/core/GameObject.h"
#include "kiln/core/Time.h"

namespace meltrun {

void UGUISpriteAnimation::Awake() {
    auto* image = gameObject()->GetComponent<kiln::ui::Image>();
    if (!image) image = gameObject()->AddComponent<kiln::ui::Image>();
    ImageSource = image;
}

void UGUISpriteAnimation::Start() {
    if (AutoPlay) {
        IsPlaying = true;
        Foward = true;
    } else {
        IsPlaying = false;
    }
}

void UGUISpriteAnimation::Update() {
    // A rate of zero or less would step every frame (or divide by zero): it holds the frame.
    if (!IsPlaying || FrameCount() == 0 || !(FPS > 0)) return;
    mDelta += static_cast<float>(kiln::Time::deltaTime());
    // At 10 FPS a step needs more than 0.1 s. The remainder is dropped, so a 0.35 s hitch still
    // moves one frame, not three.
    if (!(mDelta > 1.0f / FPS)) return;
    mCurFrame += Foward ? 1 : -1;
    mDelta = 0;
    if (mCurFrame >= FrameCount()) {
        if (Loop) {
            mCurFrame = 0;
            SetSprite(mCurFrame);
        } else {
            // No sprite is set here, so the last frame stays on screen.
            IsPlaying = false;
        }
    } else if (mCurFrame < 0) {
        if (Loop) {
            mCurFrame = FrameCount() - 1;
            SetSprite(mCurFrame);
        } else {
            IsPlaying = false;
        }
    } else {
        SetSprite(mCurFrame);
    }
}

void UGUISpriteAnimation::SetSprite(int index) {
    kiln::ui::Image* image = ImageSource.get();
    if (!image || index < 0 || index >= FrameCount()) return;
    image->SetSprite(SpriteFrames[static_cast<size_t>(index)]);
    image->SetNativeSize();
}

// Goes on from the current frame; Rewind is the one that starts again from frame 0.
void UGUISpriteAnimation::Play() {
    IsPlaying = true;
    Foward = true;
}

void UGUISpriteAnimation::PlayReverse() {
    IsPlaying = true;
    Foward = false;
}

void UGUISpriteAnimation::Pause() {
    IsPlaying = false;
}

void UGUISpriteAnimation::Resume() {
    IsPlaying = true;
}

void UGUISpriteAnimation::Stop() {
    mCurFrame = 0;
    SetSprite(0);
    IsPlaying = false;
}

void UGUISpriteAnimation::Rewind() {
    mCurFrame = 0;
    SetSprite(0);
    IsPlaying = true;
    Foward = true;
}

}  // namespace meltrun
