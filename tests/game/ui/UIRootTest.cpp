/*
 * Checks how UIRoot opens, finds, stacks and closes panels, with small counting panels whose
 * templates come from the test data instead of the game's assets. The fixture registers the panel
 * classes and builds a root in code; the tests then work through Add, Get and Close. Add loads a
 * template by the class's name, gives the panel a sort layer and runs its Init, while Close runs
 * the panel's Close, forgets it at once and leaves its object to die at the end of the frame. Sort
 * layers come from one counter on the root, so the numbers expected depend on how many panels a
 * test has already added.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "game/core/EvtDispatcher.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/UIGraphicRaycaster.h"
#include "game/ui/UILayer.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Log.h"
#include "kiln/render/Camera.h"

namespace meltrun::test {
namespace {

// Panels whose templates live in tests/data/ui/UI; each counts its Init and Close calls.
struct CountingPanel : BasePanel {
    int inits = 0;
    int closes = 0;
    // Calls the base first so the panel is still set up as usual, then counts. A panel shown again
    // must not raise this number.
    void Init() override {
        BasePanel::Init();
        ++inits;
    }
    // Only counts. Destroying the object is left to the root, which the close test below confirms.
    void Close() override { ++closes; }
};
struct PanelA : CountingPanel {
    // The root uses this name both for the template path, as in UI/PanelA, and for the component
    // it expects on the template's root.
    static constexpr const char* kClassName = "PanelA";
};
struct PanelB : CountingPanel {
    static constexpr const char* kClassName = "PanelB";
};
struct PanelC : CountingPanel {
    static constexpr const char* kClassName = "PanelC";
};
struct PanelD : CountingPanel {
    static constexpr const char* kClassName = "PanelD";
};
// Is a PanelA to C++ but hides the inherited name with its own, so it tells matching by exact
// class from matching by a cast.
struct DerivedA : PanelA {
    static constexpr const char* kClassName = "DerivedA";
};
// Asks for a layer of its own, as the loading panel does.
struct FixedPanel : CountingPanel {
    static constexpr const char* kClassName = "FixedPanel";
    // Set in the constructor, so the value is already there when the root comes to hand out a
    // layer.
    FixedPanel() { currentSortLayer = 50; }
};
// Not registered and without a template: Add has to fail at loading.
struct MissingPanel : CountingPanel {
    static constexpr const char* kClassName = "MissingPanel";
};
// Its template file, Broken.json, exists but can't be parsed.
struct Broken : CountingPanel {
    static constexpr const char* kClassName = "Broken";
};
// Its template's root carries a PanelA instead.
struct WrongRoot : CountingPanel {
    static constexpr const char* kClassName = "WrongRoot";
};

class UIRootTest : public UiWorld {
  protected:
    // Points the asset root at the test templates; the default would be the game's own assets.
    UIRootTest() : UiWorld(TestPanelDir()) {}
    void SetUp() override {
        UiWorld::SetUp();
        auto& registry = kiln::ComponentRegistry::Instance();
        // The registered names are how a template's components are turned into these classes, so
        // they must be in place before the first Add. The three panels meant to fail are left out.
        registry.Register<PanelA>("PanelA");
        registry.Register<PanelB>("PanelB");
        registry.Register<PanelC>("PanelC");
        registry.Register<PanelD>("PanelD");
        registry.Register<DerivedA>("DerivedA");
        registry.Register<FixedPanel>("FixedPanel");
        root = MakeRoot();
        ASSERT_NE(root, nullptr);
    }

    // Reads the canvas, which decides the drawing order, and not the panel's own currentSortLayer,
    // which could disagree with it.
    int SortOrder(BasePanel* p) {
        return p->gameObject()->GetComponent<kiln::ui::Canvas>()->sortingOrder;
    }

    UIRoot* root = nullptr;
};

TEST_F(UIRootTest, RootIsReachableAndKeptAcrossScenes) {
    EXPECT_EQ(UIRoot::Inst(), root);
    EXPECT_TRUE(root->gameObject()->isPersistent());
    EXPECT_TRUE(root->UICamera);
    EXPECT_TRUE(root->Root);
    // Destroys without waiting for the end of a frame, so Inst must be null on the very next line.
    world->DestroyImmediate(root->gameObject());
    EXPECT_EQ(UIRoot::Inst(), nullptr);
}

TEST_F(UIRootTest, AddAttachesThePanelWithItsOwnCanvas) {
    PanelA* a = root->Add<PanelA>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), root->Root.get());
    // MakeRoot puts the root on layer 5, and the panel has to take over that layer instead of
    // keeping its own.
    EXPECT_EQ(a->gameObject()->layer(), root->gameObject()->layer());
    auto* canvas = a->gameObject()->GetComponent<kiln::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->worldCamera.get(), root->UICamera.get());
    auto* raycaster = a->gameObject()->GetComponent<UIGraphicRaycaster>();
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(raycaster->blockingMask, LayerMaskOf(kUILayer));
    EXPECT_FALSE(raycaster->ignoreReversedGraphics);
    EXPECT_EQ(a->inits, 1);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->localPosition(), kiln::Vector3(0, 0, 0));
}

TEST_F(UIRootTest, AddingAnOpenPanelOnlyShowsItAgain) {
    PanelA* a = root->Add<PanelA>();
    a->Hide();
    EXPECT_EQ(root->Add<PanelA>(), a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->inits, 1);
    // The first panel gets layer 2. A second Add that treated the panel as new would have moved
    // it, and the counter, to 4.
    EXPECT_EQ(a->currentSortLayer, 2);
    EXPECT_EQ(root->currentUILayer, 2);
    EXPECT_EQ(root->OpenPanels().size(), 1u);
}

TEST_F(UIRootTest, SortOrdersClimbAndAreNeverReused) {
    PanelA* a = root->Add<PanelA>();
    PanelB* b = root->Add<PanelB>();
    PanelC* c = root->Add<PanelC>();
    EXPECT_EQ(SortOrder(a), 2);
    EXPECT_EQ(SortOrder(b), 4);
    EXPECT_EQ(SortOrder(c), 6);
    root->Close<PanelB>();
    PanelD* d = root->Add<PanelD>();
    // Layers go up by 2 for each new panel: 2, 4, 6. Closing PanelB frees 4, yet the next panel
    // gets 8, because the counter does not go back.
    EXPECT_EQ(SortOrder(d), 8);
    EXPECT_EQ(d->currentSortLayer, 8);

    // A panel with a layer of its own keeps it and leaves the counter alone.
    FixedPanel* fixed = root->Add<FixedPanel>();
    EXPECT_EQ(SortOrder(fixed), 50);
    EXPECT_EQ(root->currentUILayer, 8);
}

TEST_F(UIRootTest, MatchingIsByExactClass) {
    DerivedA* derived = root->Add<DerivedA>();
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(root->Get<PanelA>(), nullptr);
    PanelA* a = root->Add<PanelA>();
    ASSERT_NE(a, nullptr);
    // The cast brings both to the same pointer type, so this compares the two objects.
    EXPECT_NE(static_cast<PanelA*>(derived), a);
    EXPECT_EQ(root->Get<DerivedA>(), derived);

    // The derived panel is open as well and would pass a cast to PanelA, so only an exact match
    // leaves it alone.
    root->Close<PanelA>();
    EXPECT_EQ(a->closes, 1);
    EXPECT_EQ(derived->closes, 0);
    EXPECT_EQ(root->Get<DerivedA>(), derived);
    EXPECT_EQ(root->Get<PanelA>(), nullptr);
}

TEST_F(UIRootTest, CloseRunsThePanelsCloseAndDestroysItAtTheEndOfTheFrame) {
    PanelA* a = root->Add<PanelA>();
    // The handle turns false once the object is destroyed, so it can be tested after the raw
    // pointer has become invalid.
    kiln::Handle<kiln::GameObject> object(a->gameObject());
    root->Close<PanelA>();
    EXPECT_EQ(a->closes, 1);
    EXPECT_EQ(root->Get<PanelA>(), nullptr);
    EXPECT_TRUE(object);
    world->Step(0.016);
    EXPECT_FALSE(object);

    // Nothing open: nothing happens.
    root->Close<PanelA>();
    EXPECT_TRUE(root->OpenPanels().empty());
}

TEST_F(UIRootTest, APanelDestroyedBehindTheRootsBackIsForgotten) {
    PanelA* a = root->Add<PanelA>();
    // Goes past UIRoot::Close, so the root is not told. No frame is stepped before Get, which
    // means the root must notice the destroyed panel by itself.
    a->Destroy();
    EXPECT_EQ(root->Get<PanelA>(), nullptr);
    PanelA* again = root->Add<PanelA>();
    EXPECT_NE(again, a);
    EXPECT_EQ(again->inits, 1);
}

TEST_F(UIRootTest, BrokenOrMissingTemplatesAreLoggedNotFatal) {
    struct Case {
        const char* what;
        // Each Add returns a different panel type; the std::function brings them to BasePanel* so
        // the cases fit in one table.
        std::function<BasePanel*()> add;
        const char* logged;
    };
    const Case cases[] = {
        {"missing", [&] { return root->Add<MissingPanel>(); }, "\"UI/MissingPanel\""},
        {"malformed", [&] { return root->Add<Broken>(); }, "Broken.json"},
        {"wrong root", [&] { return root->Add<WrongRoot>(); }, "has no WrongRoot component"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so one case's error can't satisfy the next one's checks.
        kiln::LogCapture log;
        EXPECT_EQ(c.add(), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_GE(log.CountLevel(kiln::LogLevel::Error), 1u) << c.what;
    }
    EXPECT_TRUE(root->OpenPanels().empty());
    // A failed Add must not use up a layer: the next good panel would still get 2.
    EXPECT_EQ(root->currentUILayer, 0);
    // The failed panel's object does not linger.
    world->Step(0.016);
    EXPECT_EQ(world->FindObjectOfType<PanelA>(true), nullptr);
}

TEST_F(UIRootTest, NewPanelsKeepAnOpenTutorialOnTop) {
    kiln::ComponentRegistry::Instance().Register<TutorialPanel>("TutorialPanel");
    TutorialPanel* tutorial = root->Add<TutorialPanel>();
    ASSERT_NE(tutorial, nullptr);
    root->Add<PanelA>();
    root->Add<PanelB>();
    kiln::Transform* parent = root->Root.get();
    // The last child is the one in front among siblings. Both panels were added after the
    // tutorial, so it has to be moved behind them in the list each time.
    EXPECT_EQ(parent->GetChild(parent->childCount() - 1), tutorial->transform());
}

TEST_F(UIRootTest, OutsideALevelClosingNeverGoesBackToTheMainPanel) {
    int backs = 0;
    EvtDispatcher::AddListener(Events::OnBackMainPanel,
                               EvtListener::Keyed(this, 1, [&](const EvtParams&) { ++backs; }));
    root->Add<PanelA>();
    root->Add<PanelB>();
    EXPECT_FALSE(root->ChackIsMainPanel());
    kiln::LogCapture log;
    // PanelB goes first, then the last open panel. Neither close may send the event or log the
    // return.
    root->Close<PanelB>();
    root->Close<PanelA>();
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(log.Contains("Back!"));
}

TEST_F(UIRootTest, ScreenPointsMapOntoTheRootRect) {
    Layout();
    // The root rect covers the 540x960 screen with its pivot at the centre.
    const kiln::Vector2 centre = root->ScreenToUIPos({270, 480});
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    // Measured from the centre: 540 - 270 = 270 and 960 - 480 = 480.
    const kiln::Vector2 corner = root->ScreenToUIPos({540, 960});
    EXPECT_NEAR(corner.x, 270, 1e-3);
    EXPECT_NEAR(corner.y, 480, 1e-3);
    // Without a main camera the world point is kept as it is.
    EXPECT_EQ(root->GetUIPos({1, 2, 3}), kiln::Vector3(1, 2, 3));
}

TEST_F(UIRootTest, FormattersForwardToTheNumberText) {
    // 999999 / 1000 is 999.999, which two decimals round up to 1000.00; the suffix stays K.
    EXPECT_EQ(UIRoot::GetNumStr(999999), "1000.00K");
    EXPECT_EQ(UIRoot::GetNumStr(12.34, 1), "12.3");
    EXPECT_EQ(UIRoot::GetTimeStr(119.6f), "01:60");
    EXPECT_EQ(UIRoot::GetTimeStr(5, true), "00:00:05");
}

}  // namespace
}  // namespace meltrun::test
