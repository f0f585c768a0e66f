// The settings panel's switches and links, and the debug panel.
#include <gtest/gtest.h>

#include "PlayerUiWorld.h"
#include "game/core/CoreComponents.h"
#include "game/core/SDKManager.h"
#include "game/core/SFX.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/SettingPanel.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Graphic.h"
#include "kiln/ui/InputField.h"
#include "kiln/ui/Text.h"

namespace meltrun::test {
namespace {

// Adds to PlayerUiWorld the component types that sounds need, and helpers that read a switch's
// state from its drawn objects. A flag that changes without its picture changing is therefore
// noticed.
class SettingPanelTest : public PlayerUiWorld {
  protected:
    void SetUp() override {
        PlayerUiWorld::SetUp();
        kiln::RegisterAudioComponents();
        RegisterCoreComponents();  // the sounds return themselves to the pool
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value.
    SettingPanel* Open() {
        SettingPanel* panel = root->Add<SettingPanel>();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // What a switch shows: knob x, track colour, and the alphas of the off and on pictures.
    struct Look {
        // In the knob's local units: 30 when on, -30 when off, and between them during the
        // animation.
        float knobX;
        kiln::Color track;
        float offAlpha, onAlpha;
    };
    // Relies on the child order in the template: the switch's first child is the knob, and the
    // knob's children are the off picture and then the on picture. Reordering them there would
    // swap the alphas here.
    static Look LookOf(kiln::ui::Button* sw) {
        kiln::Transform* knob = sw->transform()->GetChild(0);
        auto alpha = [](kiln::Transform* t) {
            return t->gameObject()->GetComponent<kiln::ui::Graphic>()->color().a;
        };
        return {knob->localPosition().x,
                sw->gameObject()->GetComponent<kiln::ui::Graphic>()->color(),
                alpha(knob->GetChild(0)), alpha(knob->GetChild(1))};
    }
    // Expects the finished state, not a frame of the animation. Colour channels are stored as 0 to
    // 1, so they are multiplied by 255 and may differ by half a step: an "on" red of 34 is stored
    // as about 0.133.
    static void ExpectShows(kiln::ui::Button* sw, bool on) {
        const Look look = LookOf(sw);
        EXPECT_NEAR(look.knobX, on ? 30 : -30, 1e-3);
        EXPECT_NEAR(look.track.r * 255, on ? 34 : 144, 0.5);
        EXPECT_NEAR(look.track.g * 255, on ? 212 : 148, 0.5);
        EXPECT_NEAR(look.track.b * 255, on ? 95 : 160, 0.5);
        EXPECT_FLOAT_EQ(look.track.a, 1);
        EXPECT_FLOAT_EQ(look.offAlpha, on ? 0 : 1);
        EXPECT_FLOAT_EQ(look.onAlpha, on ? 1 : 0);
    }
};

TEST_F(SettingPanelTest, OpensWithTheSavedSettingsDrawnAtOnce) {
    player().HasMusic = false;
    player().HasVibrations = true;
    // No frame is stepped between opening and the checks, so the switches must be drawn in their
    // final state without playing the animation. One is off and one on, to cover both looks.
    SettingPanel* panel = Open();
    EXPECT_EQ(panel->LVTxt->text(), "V 0.1.0");
    ExpectShows(panel->MusicBtn.get(), false);
    ExpectShows(panel->VibrationtBtn.get(), true);
}

TEST_F(SettingPanelTest, EachSwitchFlipsItsFlagAndAnimatesBack) {
    SettingPanel* panel = Open();
    struct Case {
        const char* what;
        kiln::ui::Button* sw;
        // A pointer to member, so the same steps can read either flag from the current record.
        bool PlayerInfo::*flag;
    };
    const Case cases[] = {
        {"music", panel->MusicBtn.get(), &PlayerInfo::HasMusic},
        {"vibration", panel->VibrationtBtn.get(), &PlayerInfo::HasVibrations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The steps below assume a switch that starts on, which is what the default record gives.
        ASSERT_TRUE(player().*c.flag);
        Tap(c.sw->transform());
        EXPECT_FALSE(player().*c.flag) << "the flag changes at once";
        // 0.05 s into the animation the knob has left 30 but must not have reached -30.
        Frames(3);
        const Look half = LookOf(c.sw);
        EXPECT_GT(half.knobX, -30) << "the knob is still on its way";
        EXPECT_LT(half.knobX, 30);
        Frames(30);  // 0.55 s
        ExpectShows(c.sw, false);

        // The return trip starts after the first animation has ended and gets the same 33 frames,
        // or 0.55 s, to finish.
        Tap(c.sw->transform());
        Frames(33);
        EXPECT_TRUE(player().*c.flag);
        ExpectShows(c.sw, true);
    }
}

TEST_F(SettingPanelTest, MusicOffSilencesThePooledSoundsAtOnce) {
    kiln::GameObject* poolGo = world->CreateGameObject("SoundPool");
    // The template list is filled in between BeginConstruction and EndConstruction, so the pool
    // already has its names when construction completes.
    world->BeginConstruction();
    SFX* pool = poolGo->AddComponent<SFX>();
    pool->templates = {"Jump", "Boom"};
    world->EndConstruction(poolGo);
    kiln::Transform* jump = SFX::ShowSound("Jump");
    kiln::Transform* boom = SFX::ShowSound("Boom");
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(boom, nullptr);
    // Makes sure the sound is active beforehand; otherwise the inactive check after the tap would
    // prove nothing.
    ASSERT_TRUE(jump->gameObject()->activeInHierarchy());

    SettingPanel* panel = Open();
    Tap(panel->MusicBtn->transform());
    EXPECT_FALSE(jump->gameObject()->activeInHierarchy()) << "back in the pool: stopped";
    EXPECT_FALSE(boom->gameObject()->activeInHierarchy());
    // One free "Jump" means the instance was handed back to the pool, not merely switched off or
    // destroyed.
    EXPECT_EQ(world->GetService<kiln::ObjectPool>().freeCount("Jump"), 1u);
    // With music off ShowSound returns null, so its callers have to accept a null result.
    EXPECT_EQ(SFX::ShowSound("Jump"), nullptr) << "and nothing new plays";

    Tap(panel->MusicBtn->transform());
    EXPECT_NE(SFX::ShowSound("Jump"), nullptr);
}

TEST_F(SettingPanelTest, VibrationOffSilencesHaptics) {
    SDKManager* sdk = world->CreateGameObject("SDKManager")->AddComponent<SDKManager>();
    SettingPanel* panel = Open();
    kiln::LogCapture log;
    sdk->TriggerTaptic("light");
    // The first call shows that the message appears while vibration is on. After the tap the count
    // has to stay at 1.
    EXPECT_EQ(log.Count("Haptics:"), 1u);
    Tap(panel->VibrationtBtn->transform());
    sdk->TriggerTaptic("light");
    EXPECT_EQ(log.Count("Haptics:"), 1u);
}

TEST_F(SettingPanelTest, ButtonsCloseOpenTheDebugPanelAndLeaveNoListeners) {
    SettingPanel* panel = Open();
    // Taken before the panel closes, because the listener count is read when the root no longer
    // returns the panel.
    kiln::ui::Button* music = panel->MusicBtn.get();
    kiln::LogCapture log;
    Tap(panel->PrivacyBtn->transform());
    Tap(panel->TermsBtn->transform());
    EXPECT_TRUE(log.Contains("privacy"));
    EXPECT_TRUE(log.Contains("terms"));
    Tap(panel->Debug->transform());
    EXPECT_NE(root->Get<DebugPanel>(), nullptr);
    // Taps go by screen position, so the debug panel is closed before the settings panel's own
    // close button is tapped.
    root->Close<DebugPanel>();
    Tap(panel->CloseBtn->transform());
    EXPECT_EQ(root->Get<SettingPanel>(), nullptr);
    EXPECT_EQ(music->onClick.listenerCount(), 0u);
}

// ---- debug panel

TEST(DebugPanelNumbers, TheAbsoluteValueOfWhatWasTyped) {
    struct Case {
        const char* text;
        float value;
    };
    // The whole text must be a finite number, otherwise the result is 0: "12abc" does not count as
    // 12, and "1e99" exceeds the float maximum of about 3.4e38. A valid sign is dropped, so "-50"
    // gives 50.
    const Case cases[] = {
        {"", 0},    {"50", 50},   {"-50", 50}, {"12.5", 12.5f}, {"+7", 7},   {"1e3", 1000},
        {"abc", 0}, {"12abc", 0}, {"inf", 0},  {"nan", 0},      {"1e99", 0},
    };
    kiln::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(DebugPanel::GetNum(std::string(c.text)), c.value);
    }
}

TEST_F(SettingPanelTest, DebugAddsTheTypedMoneyToTheLevel) {
    MainPanel* main = root->Add<MainPanel>();
    ASSERT_NE(main, nullptr);
    // The default record's balance is not set to zero in this fixture, so the checks compare with
    // the starting amount.
    const float before = Money();
    DebugPanel* debug = root->Add<DebugPanel>();
    ASSERT_NE(debug, nullptr);
    // The minus sign is ignored, so this adds 50 and cannot take money away.
    debug->Money->SetText("-50");
    Tap(debug->AddBtn->transform());
    EXPECT_FLOAT_EQ(Money(), before + 50);
    // An empty field counts as 0, so the second tap leaves the balance where it was.
    debug->Money->SetText("");
    Tap(debug->AddBtn->transform());
    EXPECT_FLOAT_EQ(Money(), before + 50);
    Tap(debug->CloseBtn->transform());
    EXPECT_EQ(root->Get<DebugPanel>(), nullptr);
}

}  // namespace
}  // namespace meltrun::test
