/*
 * Drives three UI widgets in a headless world and checks them through their public fields: a
 * frame-by-frame sprite animation, a button that fires on press, and a dot that shows or hides by
 * a state callback. The UiWorld base gives each test a fresh world and an empty EvtDispatcher, so
 * no listener leaks from one test to the next. Time moves only when a test steps the world, while
 * pointer calls and triggered events take effect at once.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "game/core/EvtDispatcher.h"
#include "game/ui/CustomButton.h"
#include "game/ui/RedPoint.h"
#include "game/ui/UGUISpriteAnimation.h"
#include "kiln/render/Texture.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"

namespace meltrun::test {
namespace {

class WidgetsTest : public UiWorld {};

// ---- UGUISpriteAnimation

class SpriteAnimationTest : public WidgetsTest {
  protected:
    // Three frames of different sizes, so the native size tells which one is shown.
    UGUISpriteAnimation* MakeAnimation(bool loop, bool autoPlay = true) {
        // The object stays inactive until the frames and flags are filled in, so whatever the
        // animation does on waking sees the finished setup.
        kiln::GameObject* go = kiln::ui::CreateUIObject("Anim");
        go->SetActive(false);
        auto* anim = go->AddComponent<UGUISpriteAnimation>();
        for (int size : {10, 20, 30})
            anim->SpriteFrames.push_back(
                kiln::ui::Sprite::Create(std::make_shared<kiln::Texture>(size, size, 4)));
        anim->Loop = loop;
        anim->AutoPlay = autoPlay;
        go->SetActive(true);
        return anim;
    }
    // Finds the frame by comparing sprites, not by reading mCurFrame, because the two part at the
    // ends: mCurFrame can be 3 or -1 while the image keeps its last sprite. Gives -1 when the
    // image shows none of the frames.
    int Shown(UGUISpriteAnimation* anim) {
        const auto& sprite = anim->ImageSource->sprite();
        for (int i = 0; i < anim->FrameCount(); ++i)
            if (sprite == anim->SpriteFrames[static_cast<size_t>(i)]) return i;
        return -1;
    }
    // FPS 5: a step needs more than 0.2 s, so 0.25 s frames step once each.
    void StepFrame() { world->Step(0.25); }
};

TEST_F(SpriteAnimationTest, TheImageIsTakenFromTheSameObject) {
    UGUISpriteAnimation* anim = MakeAnimation(false);
    EXPECT_EQ(anim->ImageSource.get(), anim->gameObject()->GetComponent<kiln::ui::Image>());
}

TEST_F(SpriteAnimationTest, StepsOnlyWhenMoreThanAFrameTimeHasPassed) {
    UGUISpriteAnimation* anim = MakeAnimation(false);
    world->Step(0.2);  // Start, then exactly one frame time: not more than it
    EXPECT_EQ(anim->mCurFrame, 0);
    world->Step(0.05);
    EXPECT_EQ(anim->mCurFrame, 1);
    // 0.2 + 0.05 = 0.25 s passes the 0.2 s frame time by 0.05 s, and that rest is not carried into
    // the next frame.
    EXPECT_EQ(anim->mDelta, 0) << "the excess is dropped";
    EXPECT_EQ(Shown(anim), 1);
    EXPECT_EQ(anim->ImageSource->rectTransform()->sizeDelta(), kiln::Vector2(20, 20));
}

TEST_F(SpriteAnimationTest, AForwardAnimationWithoutLoopStopsAtTheEndAndPlayDoesNotRestartIt) {
    UGUISpriteAnimation* anim = MakeAnimation(false);
    StepFrame();
    StepFrame();
    EXPECT_EQ(Shown(anim), 2);
    EXPECT_TRUE(anim->IsPlaying);
    StepFrame();
    EXPECT_FALSE(anim->IsPlaying);
    EXPECT_EQ(anim->mCurFrame, 3) << "one past the last frame";
    EXPECT_EQ(Shown(anim), 2) << "the last frame stays";

    anim->Play();
    StepFrame();
    EXPECT_FALSE(anim->IsPlaying) << "the next step is past the end again";
    EXPECT_EQ(Shown(anim), 2);

    // Rewind, unlike Play, moves the index back from 3 to 0, shows that frame without waiting for
    // a step and sets the animation playing.
    anim->Rewind();
    EXPECT_EQ(Shown(anim), 0);
    EXPECT_TRUE(anim->IsPlaying);
    StepFrame();
    EXPECT_EQ(Shown(anim), 1);
}

TEST_F(SpriteAnimationTest, LoopingWrapsAtEitherEnd) {
    UGUISpriteAnimation* anim = MakeAnimation(true);
    // Three steps go 0, 1, 2 and back to 0; one reverse step from 0 then lands on 2, the last
    // frame.
    for (int i = 0; i < 3; ++i)
        StepFrame();
    EXPECT_EQ(anim->mCurFrame, 0);
    EXPECT_EQ(Shown(anim), 0);
    anim->PlayReverse();
    StepFrame();
    EXPECT_EQ(anim->mCurFrame, 2);
    EXPECT_EQ(Shown(anim), 2);
    EXPECT_TRUE(anim->IsPlaying);
}

TEST_F(SpriteAnimationTest, ReverseWithoutLoopStopsBeforeTheFirstFrame) {
    UGUISpriteAnimation* anim = MakeAnimation(false);
    StepFrame();  // to frame 1
    anim->PlayReverse();
    StepFrame();
    EXPECT_EQ(Shown(anim), 0);
    StepFrame();
    EXPECT_FALSE(anim->IsPlaying);
    // The mirror of the forward end: the index runs 1, 0, -1, so after a stop mCurFrame may lie
    // outside SpriteFrames on either side.
    EXPECT_EQ(anim->mCurFrame, -1);
}

TEST_F(SpriteAnimationTest, ControlsWithoutAutoPlay) {
    UGUISpriteAnimation* anim = MakeAnimation(false, /*autoPlay=*/false);
    StepFrame();
    EXPECT_FALSE(anim->IsPlaying);
    EXPECT_EQ(anim->mCurFrame, 0);
    anim->Play();
    StepFrame();
    EXPECT_EQ(anim->mCurFrame, 1);
    anim->Pause();
    StepFrame();
    EXPECT_EQ(anim->mCurFrame, 1);
    anim->Resume();
    StepFrame();
    EXPECT_EQ(anim->mCurFrame, 2);
    // Pause keeps the index for Resume to go on from; Stop puts it back to 0 and shows frame 0 at
    // once, with no step between.
    anim->Stop();
    EXPECT_EQ(anim->mCurFrame, 0);
    EXPECT_EQ(Shown(anim), 0);
    EXPECT_FALSE(anim->IsPlaying);
}

TEST_F(SpriteAnimationTest, ARateOfZeroOrLessHoldsTheFrame) {
    // A negative rate does not play backwards, and neither value stops the animation: IsPlaying
    // stays true while the frame holds.
    for (float fps : {0.0f, -5.0f}) {
        UGUISpriteAnimation* anim = MakeAnimation(true);
        anim->FPS = fps;
        for (int i = 0; i < 3; ++i)
            StepFrame();
        EXPECT_EQ(anim->mCurFrame, 0) << fps;
        EXPECT_TRUE(anim->IsPlaying) << fps;
    }
}

TEST_F(SpriteAnimationTest, NoFramesNothingHappens) {
    kiln::GameObject* go = kiln::ui::CreateUIObject("Empty");
    auto* anim = go->AddComponent<UGUISpriteAnimation>();
    anim->Play();
    StepFrame();
    EXPECT_EQ(anim->mCurFrame, 0);
    anim->Stop();  // no frame 0 to show: nothing breaks
    EXPECT_EQ(anim->ImageSource->sprite(), nullptr);
}

// ---- CustomButton

class CustomButtonTest : public WidgetsTest {
  protected:
    void SetUp() override {
        // The base creates the world, which must exist before the UI objects are made.
        WidgetsTest::SetUp();
        kiln::GameObject* canvas = kiln::ui::CreateUIObject("Canvas");
        canvas->AddComponent<kiln::ui::Canvas>();
        canvas->AddComponent<kiln::ui::GraphicRaycaster>();
        kiln::GameObject* go = kiln::ui::CreateUIObject("Button", canvas->transform());
        // Stretched over the canvas, so that the tests' point (100, 100) lands on the button.
        kiln::ui::MakeRectTransform(go)->StretchToParent();
        go->AddComponent<kiln::ui::Image>();
        button = go->AddComponent<CustomButton>();
        button->onClick.AddListener([this] { ++fired; });
        events = kiln::ui::EventSystem::current();
        events->readsInput = false;
    }
    // Owned by the world, so valid only until TearDown resets it.
    CustomButton* button = nullptr;
    kiln::ui::EventSystem* events = nullptr;
    int fired = 0;
};

TEST_F(CustomButtonTest, FiresOnPressAndOnlyOncePerTap) {
    events->PointerDown({100, 100});
    EXPECT_EQ(fired, 1) << "on press, before the finger lifts";
    events->PointerUp({100, 100});
    EXPECT_EQ(fired, 1) << "the click that ends the same tap does not fire again";
    events->Click({100, 100});
    EXPECT_EQ(fired, 2);
    // A click sent straight to the object, with no press before it, still counts; only a click
    // that ends a counted press is swallowed.
    EXPECT_TRUE(events->ExecuteClick(button->gameObject()));
    EXPECT_EQ(fired, 3);
}

TEST_F(CustomButtonTest, ANonInteractableButtonDoesNothing) {
    button->SetInteractable(false);
    events->Click({100, 100});
    EXPECT_EQ(fired, 0);
}

// ---- RedPoint

TEST_F(WidgetsTest, RedPointFollowsItsStateOnItsEvent) {
    bool state = true;
    int reads = 0;
    kiln::GameObject* go = world->CreateGameObject("Dot");
    go->SetActive(false);
    auto* dot = go->AddComponent<RedPoint>();
    dot->StateEvt = Events::OnMoneyChange;
    dot->StateCB = [&] {
        ++reads;
        return state;
    };
    go->SetActive(true);
    world->Step(0.016);
    EXPECT_TRUE(go->activeSelf()) << "read once when it starts";

    state = false;
    // Trigger calls the dot directly, so no step is needed. The dot hides by deactivating its own
    // object and must go on listening while inactive, or the next trigger could not bring it back.
    EvtDispatcher::Trigger(Events::OnMoneyChange, {});
    EXPECT_FALSE(go->activeSelf());
    state = true;
    EvtDispatcher::Trigger(Events::OnMoneyChange, {});
    EXPECT_TRUE(go->activeSelf());

    world->DestroyImmediate(go);
    // The object is gone, so the count of callback reads is what can still show whether the dot
    // reacts.
    const int before = reads;
    EvtDispatcher::Trigger(Events::OnMoneyChange, {});
    EXPECT_EQ(reads, before) << "a destroyed dot no longer listens";
}

// With no StateCB set, the first step turns the active object off.
TEST_F(WidgetsTest, RedPointWithoutAStateStaysHidden) {
    kiln::GameObject* go = world->CreateGameObject("Dot");
    go->AddComponent<RedPoint>();
    world->Step(0.016);
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace meltrun::test
