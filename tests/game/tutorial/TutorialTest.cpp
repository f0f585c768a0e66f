// The tutorial panel, its steps, the click pass-through and the first-start sequence.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "../ui/PlayerUiWorld.h"
#include "game/core/EvtDispatcher.h"
#include "game/tutorial/EventPermeate.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/MainPanel.h"
#include "kiln/core/Log.h"
#include "kiln/physics/Colliders.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

// A step that records its Start and End and finishes when told.
class RecordingStep : public BaseTutorial {
  public:
    // The log is held by reference and shared by the steps of a test, so it has to outlive every
    // Start and End call; each test keeps it as a local.
    RecordingStep(TutorialPanel* panel, std::string name, std::vector<std::string>& log)
        : BaseTutorial(panel), name_(std::move(name)), log_(log) {}
    void Start() override { log_.push_back("start " + name_); }
    void End() override { log_.push_back("end " + name_); }
    // Only sets the flag. End is not called from here: the panel sees the flag in a later frame
    // and then ends the step, so a test has to run frames after calling this.
    void Finish() { isFinish = true; }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Common ground for the tests below: a main panel with two buttons, builders for click steps, and
// counters for what was clicked and completed. A test opens its own tutorial panel over this.
class TutorialTest : public PlayerUiWorld {
  protected:
    void SetUp() override {
        PlayerUiWorld::SetUp();
        // The flag is static and would carry over from one test to the next, so it is cleared both
        // before and after each test.
        TutorialManager::hasShow = false;
        main = root->Add<MainPanel>();
        ASSERT_NE(main, nullptr);
        // Both buttons are 240 wide and their positions are 400 apart, which leaves a gap of 160,
        // so a tap on one cannot land on the other.
        target = MakeButton("Target", {200, -300});
        other = MakeButton("Other", {-200, -300});
    }
    void TearDown() override {
        TutorialManager::hasShow = false;
        PlayerUiWorld::TearDown();
    }
    // A button on the main panel (or under `parent`) at `pos` (from its centre, layout units)
    // counting its clicks.
    kiln::ui::Button* MakeButton(const std::string& name, kiln::Vector2 pos,
                                 kiln::Transform* parent = nullptr) {
        kiln::GameObject* go = kiln::ui::CreateUIObject(name, parent ? parent : main->transform());
        go->SetLayer(5);
        auto* rect = dynamic_cast<kiln::ui::RectTransform*>(go->transform());
        rect->SetAnchoredPosition(pos);
        rect->SetSizeDelta({240, 140});
        go->AddComponent<kiln::ui::Image>();
        auto* button = go->AddComponent<kiln::ui::Button>();
        // The name is captured by value because the parameter is gone by the time a click arrives.
        // The map entry appears on first use, so a button that was never clicked reads as 0.
        button->onClick.AddListener([this, name] { ++clicks[name]; });
        return button;
    }
    TutorialPanel* OpenTutorial() {
        TutorialPanel* panel = root->Add<TutorialPanel>();
        // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this one
        // returns the panel.
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // Builds a click step aimed at a UI object (the second constructor argument is true; the world
    // target test passes false). A null `t` is allowed and stands for a target that cannot be
    // found.
    std::unique_ptr<ClickTutorial> ClickOn(TutorialPanel* panel, kiln::Transform* t,
                                           Events e = Events::None, bool rotate = false) {
        // The step gets a lookup through a handle instead of a raw pointer, so it can ask again
        // while it plays. The test that destroys the button in mid-step depends on this.
        kiln::Handle<kiln::Transform> h(t);
        return std::make_unique<ClickTutorial>(
            panel, true, kiln::Vector3{0, 0, 0}, [h] { return h.get(); }, e,
            [this] { ++completed; }, rotate);
    }
    // A unique_ptr cannot be copied out of a braced list, so the one-step vector is filled by
    // moving.
    static std::vector<std::unique_ptr<BaseTutorial>> Steps(std::unique_ptr<BaseTutorial> a) {
        std::vector<std::unique_ptr<BaseTutorial>> v;
        v.push_back(std::move(a));
        return v;
    }
    // Compares world positions, so the two transforms may have different parents, as the hand and
    // a button do.
    static float Distance(kiln::Transform* a, kiln::Transform* b) {
        return glm::distance(a->position(), b->position());
    }

    MainPanel* main = nullptr;
    kiln::ui::Button* target = nullptr;
    kiln::ui::Button* other = nullptr;
    // GoogleTest builds a new fixture object for each test, so these counts start from nothing
    // every time.
    std::map<std::string, int> clicks;
    int completed = 0;
};

TEST_F(TutorialTest, PlaysItsStepsInOrderEndingEachOnce) {
    TutorialPanel* panel = OpenTutorial();
    std::vector<std::string> log;
    std::vector<std::unique_ptr<BaseTutorial>> steps;
    // The panel takes ownership of the steps, so plain pointers are kept aside to finish them from
    // the test.
    std::vector<RecordingStep*> raw;
    for (const char* name : {"a", "b", "c"}) {
        auto step = std::make_unique<RecordingStep>(panel, name, log);
        raw.push_back(step.get());
        steps.push_back(std::move(step));
    }
    int finished = 0;
    panel->StartTutorial(std::move(steps), [&] { ++finished; });
    // Nothing has finished yet, so three frames must leave only the first step started; a panel
    // that started its steps together would log "start b" here.
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));
    EXPECT_EQ(panel->gameObject()->GetComponent<kiln::ui::Canvas>()->sortingOrder, 98);

    raw[0]->Finish();
    Frames(1);
    raw[1]->Finish();
    raw[2]->Finish();  // finished before it starts: ends on the frame after it starts
    // Five frames leave room for b to end, then for c to start and end. The flag set early on c
    // must not make the panel skip its Start.
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a", "start b", "end b", "start c",
                                             "end c"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(panel->isPlaying);
}

// The step is never told to finish, so its End can come only from the panel being closed. The two
// frames afterwards would show a second End if the panel's update still ran the step.
TEST_F(TutorialTest, ClosingThePanelEndsThePlayingStepOnce) {
    TutorialPanel* panel = OpenTutorial();
    std::vector<std::string> log;
    panel->StartTutorial(Steps(std::make_unique<RecordingStep>(panel, "a", log)), nullptr);
    root->Close<TutorialPanel>();
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a"}));
}

TEST_F(TutorialTest, AClickStepLetsOnlyTheTargetBeClicked) {
    TutorialPanel* panel = OpenTutorial();
    panel->StartTutorial(Steps(ClickOn(panel, target->transform())), nullptr);
    Frames(1);
    EXPECT_TRUE(panel->ClickRoot->gameObject()->activeSelf());

    Tap(other->transform());
    // A point near the corner of the screen, away from both buttons: a tap on the bare overlay
    // must not count as a click on the target either.
    TapAt({5, 5});
    Frames(2);
    EXPECT_EQ(clicks["Other"], 0) << "the overlay covers everything else";
    EXPECT_TRUE(panel->isPlaying);

    Tap(target->transform());
    EXPECT_EQ(clicks["Target"], 1) << "the target is pressed as usual";
    Frames(1);
    EXPECT_FALSE(panel->isPlaying) << "the step ends at the next per-frame check";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(panel->ClickRoot->gameObject()->activeSelf());

    Tap(other->transform());
    EXPECT_EQ(clicks["Other"], 1) << "with the overlay gone, the screen is the player's again";
}

TEST_F(TutorialTest, ThePassThroughCallsBackOnlyOnce) {
    TutorialPanel* panel = OpenTutorial();
    int called = 0;
    // The overlay is aimed directly, with no step playing, so nothing takes it away after the
    // first click. Both taps therefore reach the button, while the callback runs for the first
    // alone and is then cleared.
    panel->SetTarget(true, false, target->gameObject(), [&] { ++called; });
    Tap(target->transform());
    Tap(target->transform());
    EXPECT_EQ(clicks["Target"], 2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(panel->OverlayPermeate()->ClickCB, nullptr);
}

TEST_F(TutorialTest, TheHandFollowsTheTargetAndCanBeMirrored) {
    TutorialPanel* panel = OpenTutorial();
    panel->StartTutorial(Steps(ClickOn(panel, target->transform(), Events::None, true)), nullptr);
    // No frame has run yet: the mirroring is applied as the step starts, not eased in.
    EXPECT_NEAR(panel->FocusHand->localEulerAngles().y, 180, 1e-3);
    Frames(40);  // 0.67 s
    Layout();
    EXPECT_LT(Distance(panel->FocusHand.get(), target->transform()), 1e-3f);

    auto* rect = dynamic_cast<kiln::ui::RectTransform*>(target->transform());
    rect->SetAnchoredPosition({-100, 300});
    // The new place is laid out before the frames run, so the hand has the whole 15 frames to
    // chase it. The checks bracket the travel time: still apart after 0.25 s, together after 35
    // frames in all.
    Layout();
    Frames(15);  // 0.25 s
    EXPECT_GT(Distance(panel->FocusHand.get(), target->transform()), 1e-3f) << "still on its way";
    Frames(20);  // 0.58 s after the target stopped
    EXPECT_LT(Distance(panel->FocusHand.get(), target->transform()), 1e-3f);
}

TEST_F(TutorialTest, AClickStepWithoutItsTargetEndsWithALogLine) {
    struct Case {
        const char* what;
        bool destroyLater;
    };
    for (const Case c : {Case{"missing at the start", false}, Case{"destroyed meanwhile", true}}) {
        SCOPED_TRACE(c.what);
        TutorialPanel* panel = OpenTutorial();
        kiln::ui::Button* doomed = MakeButton("Doomed", {0, 0});
        // In this case the button is gone before the panel starts, and ClickOn gets null below
        // instead of the dead button's transform.
        if (!c.destroyLater) world->DestroyImmediate(doomed->gameObject());
        // Capturing begins before StartTutorial, so an error logged during the start itself is
        // counted too.
        kiln::LogCapture log;
        int finished = 0;
        panel->StartTutorial(Steps(ClickOn(panel, c.destroyLater ? doomed->transform() : nullptr)),
                             [&] { ++finished; });
        Frames(2);
        if (c.destroyLater) {
            // The step must really be playing before its target is destroyed, or this case would
            // only repeat the first one.
            EXPECT_TRUE(panel->isPlaying);
            world->Destroy(doomed->gameObject());
            Frames(3);
        }
        EXPECT_EQ(finished, 1) << "the game is not held under the overlay";
        EXPECT_GE(log.CountLevel(kiln::LogLevel::Error), 1u);
        // Closes the panel so that the next case opens a new one and starts from a clean state.
        root->Close<TutorialPanel>();
        Frames(1);
    }
}

TEST_F(TutorialTest, AClickStepAlsoEndsOnItsEvent) {
    TutorialPanel* panel = OpenTutorial();
    panel->StartTutorial(Steps(ClickOn(panel, target->transform(), Events::OnMoneyChange)),
                         nullptr);
    Frames(1);
    EvtDispatcher::Trigger(Events::OnMoneyChange);
    Frames(1);
    EXPECT_FALSE(panel->isPlaying);
    EXPECT_EQ(clicks["Target"], 0);
    EvtDispatcher::Trigger(Events::OnMoneyChange);  // no listener left behind
    // One completion means two things: the event ran the step's callback just as a click does, and
    // the second trigger did not run it again.
    EXPECT_EQ(completed, 1);
}

// Runs four kinds of step in one sequence, each ended in its own way: a tap, an event, a condition
// and elapsed time. The checks follow that order, so a step that ends late makes the later ones
// fail too.
TEST_F(TutorialTest, InfoHintConditionAndCameraSteps) {
    kiln::GameObject* camGo = world->CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<kiln::Camera>();
    TutorialPanel* panel = OpenTutorial();
    bool ready = false;
    int customStarts = 0, customEnds = 0;
    std::vector<std::unique_ptr<BaseTutorial>> steps;
    steps.push_back(std::make_unique<ShowInfoTutorial>(panel, "Melt the cubes!"));
    steps.push_back(std::make_unique<CustomTutorial>(
        panel, Events::OnMoneyChange, [&] { ++customStarts; }, [&] { ++customEnds; }, "Buy it"));
    // `ready` is captured by reference; setting it further down is what lets this step end.
    steps.push_back(std::make_unique<TutorialCondition>(panel, [&] { return ready; }));
    steps.push_back(std::make_unique<CamMoveTutorial>(panel, kiln::Vector3{0, 10, -5}));
    int finished = 0;
    panel->StartTutorial(std::move(steps), [&] { ++finished; });

    kiln::Transform* box = panel->InfoRoot->Find("Image");
    // Checked before any frame has run: StartTutorial starts the first step at once.
    ASSERT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(box->Find("Info")->gameObject()->GetComponent<kiln::ui::Text>()->text(),
              "Melt the cubes!");
    Tap(panel->InfoRoot->Find("BackGround"));
    Frames(1);
    EXPECT_FALSE(box->gameObject()->activeSelf());

    // The single frame after the tap both ended the info step and started this one, so the count
    // is already 1.
    EXPECT_EQ(customStarts, 1);
    ASSERT_TRUE(panel->ClickInfo->gameObject()->activeSelf());
    EXPECT_EQ(panel->ClickInfo->Find("Text")->gameObject()->GetComponent<kiln::ui::Text>()->text(),
              "Buy it");
    Frames(40);
    EXPECT_NEAR(panel->ClickInfo->localPosition().x, TutorialPanel::kBannerX, 1e-3);
    EvtDispatcher::Trigger(Events::OnMoneyChange);
    Frames(1);
    EXPECT_EQ(customEnds, 1);
    EXPECT_FALSE(panel->ClickInfo->gameObject()->activeSelf());

    Frames(5);
    EXPECT_TRUE(panel->isPlaying) << "the condition holds it";
    ready = true;
    // One frame for the condition to be seen as met, after which the camera step takes over.
    Frames(1);

    Frames(30);
    EXPECT_TRUE(panel->isPlaying) << "the camera is on its way";
    // The camera is still moving after 30 frames (0.5 s) and must have arrived after 65 (about
    // 1.08 s), so the length of the move has to stay between the two.
    Frames(35);
    EXPECT_EQ(finished, 1);
    EXPECT_LT(glm::distance(camGo->transform()->position(), kiln::Vector3{0, 10, -5}), 1e-3f);
    EXPECT_EQ(camGo->GetComponent<CamEventPermeate>(), nullptr) << "the camera step cleans up";
}

TEST_F(TutorialTest, AWorldTargetIsPickedThroughTheCamera) {
    kiln::GameObject* camGo = world->CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    // The camera stands back along z from both boxes. The crate spans x from -1 to 1 and the wall
    // from 3 to 5, so each centre projects to a point where only that box can be hit.
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<kiln::Camera>();
    kiln::GameObject* crate = world->CreateGameObject("Crate");
    crate->AddComponent<kiln::BoxCollider>()->SetSize({2, 2, 2});
    kiln::GameObject* wall = world->CreateGameObject("Wall");
    wall->transform()->SetPosition({4, 0, 0});
    wall->AddComponent<kiln::BoxCollider>()->SetSize({2, 2, 2});

    TutorialPanel* panel = OpenTutorial();
    kiln::Handle<kiln::Transform> crateT(crate->transform());
    panel->StartTutorial(Steps(std::make_unique<ClickTutorial>(panel, false, kiln::Vector3{0, 0, 0},
                                                               [crateT] { return crateT.get(); })),
                         nullptr);
    Frames(1);
    EXPECT_TRUE(panel->Mask->gameObject()->activeSelf()) << "a world target masks the UI";
    CamEventPermeate* picker = panel->CameraPermeate();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->gameObject(), camGo);

    // Screen points are computed through the camera instead of written as numbers, so the test
    // holds for whatever screen size the fixture uses.
    const kiln::Vector3 onWall = cam->WorldToScreenPoint(wall->transform()->position());
    picker->Click({onWall.x, onWall.y});
    Frames(1);
    EXPECT_TRUE(panel->isPlaying) << "another object does not count";
    const kiln::Vector3 onCrate = cam->WorldToScreenPoint(crate->transform()->position());
    picker->Click({onCrate.x, onCrate.y});
    Frames(2);
    EXPECT_FALSE(panel->isPlaying);
    EXPECT_EQ(camGo->GetComponent<CamEventPermeate>(), nullptr);
    EXPECT_FALSE(panel->Mask->gameObject()->activeSelf());
}

// The loop has no end of its own, so the test samples it at chosen times with coarse 0.05 s frames
// and then stops it by hand.
TEST_F(TutorialTest, TheHandMoveLoopsUntilEnded) {
    kiln::GameObject* camGo = world->CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<kiln::Camera>();
    kiln::GameObject* from = world->CreateGameObject("From");
    kiln::GameObject* to = world->CreateGameObject("To");
    to->transform()->SetPosition({2, 1, 0});
    TutorialPanel* panel = OpenTutorial();
    Frames(1);  // the UI laid out once
    // Both ends are converted from world to UI positions, because the hand lives in the UI while
    // the two objects stand in the world.
    const kiln::Vector3 start = root->GetUIPos(from->transform()->position());
    const kiln::Vector3 end = root->GetUIPos(to->transform()->position());
    panel->StartHandMove(false, from->transform(), to->transform());
    kiln::Transform* hand = panel->MoveHand.get();
    EXPECT_TRUE(panel->MoveRoot->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hand->localScale().x, 0);
    EXPECT_LT(glm::distance(hand->position(), start), 1e-3f);
    Frames(13, 0.05);  // 0.65 s: grown
    EXPECT_NEAR(hand->localScale().x, 1, 1e-3);
    Frames(40, 0.05);  // 2.65 s: arrived, and back at the start growing again
    EXPECT_LT(glm::distance(hand->position(), start), 1e-3f);
    EXPECT_LT(hand->localScale().x, 0.5f);
    // 73 frames in all, 3.65 s. Being away from both ends shows a hand in motion, not one resting
    // at either of them.
    Frames(20, 0.05);
    EXPECT_GT(glm::distance(hand->position(), start), 1e-3f) << "on its way again";
    EXPECT_GT(glm::distance(hand->position(), end), 1e-3f);
    panel->EndHandMove();
    EXPECT_FALSE(panel->MoveRoot->gameObject()->activeSelf());
    EXPECT_FALSE(panel->Mask->gameObject()->activeSelf());
}

// ---- the first-start tutorial

class FirstStartTutorialTest : public TutorialTest {
  protected:
    void SetUp() override {
        TutorialTest::SetUp();
        // Stops here if the panel has no home button, before the next line uses it.
        ASSERT_TRUE(main->HomeBtn);
        home = main->HomeBtn->transform();
    }
    kiln::Transform* home = nullptr;
};

TEST_F(FirstStartTutorialTest, PointsAtTheHomeButtonOnceAndIsNotShownAgain) {
    // Level 0 must neither report a tutorial nor open a panel as a side effect.
    player().Level = 0;
    EXPECT_FALSE(TutorialManager::ShowForNewPlayer()) << "not before the first level is passed";
    EXPECT_EQ(root->Get<TutorialPanel>(), nullptr);

    player().Level = 1;
    ASSERT_TRUE(player().ShowNewPlayerTutorial);
    EXPECT_TRUE(TutorialManager::ShowForNewPlayer());
    // A second start while the first is still showing must be ignored; the checks below would
    // otherwise find two panels or two queued steps.
    TutorialManager::GameFirstStartTutorial();
    EXPECT_TRUE(TutorialManager::IsShowTutorial());
    EXPECT_EQ(world->FindObjectsOfType<TutorialPanel>().size(), 1u);
    TutorialPanel* panel = root->Get<TutorialPanel>();
    EXPECT_EQ(panel->tutorials.size(), 1u) << "one sequence of one step";
    EXPECT_EQ(panel->OverlayPermeate()->target.get(), home->gameObject());
    Frames(40);
    Layout();
    EXPECT_LT(Distance(panel->FocusHand.get(), home), 1e-3f);

    Tap(home);
    Frames(2);
    EXPECT_EQ(root->Get<TutorialPanel>(), nullptr);
    EXPECT_FALSE(TutorialManager::IsShowTutorial());
    EXPECT_FALSE(player().ShowNewPlayerTutorial);
    // The level is still 1, so it is the cleared flag in the player's records that keeps the
    // tutorial from coming back.
    EXPECT_FALSE(TutorialManager::ShowForNewPlayer());
}

TEST_F(FirstStartTutorialTest, APanelClosedFromOutsideDoesNotBlockTheNextStart) {
    TutorialManager::GameFirstStartTutorial();
    root->Close<TutorialPanel>();
    Frames(1);
    // A start is ignored while a tutorial is showing, so this one works only if closing the panel
    // directly, without finishing its step, also ends that state.
    TutorialManager::GameFirstStartTutorial();
    EXPECT_NE(root->Get<TutorialPanel>(), nullptr);
}

}  // namespace
}  // namespace meltrun::test
