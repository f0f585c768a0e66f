/*
 * Tests when an AudioSource starts, ends and mixes its sounds, using the null backend so that the
 * playing voices can be counted and read. MakeSource builds a configured source, and time moves
 * only when a test steps the world. Listener volume and mute are global, so the fixture resets
 * them on both sides of each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WavFile.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/audio/Audio.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/audio/NullAudioBackend.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

using namespace kiln;

namespace {

// Ten of these steps equal the 0.5 s clip.
constexpr double kDt = 0.05;

struct AudioSourceTest : ::testing::Test {
    World world;
    // Not owned. A later Audio::Init may replace the backend and leave this pointer dangling, so a
    // test that calls it again must not use null afterwards.
    NullAudioBackend* null = nullptr;
    // 0.5 s long
    AudioClipPtr clip = AudioClip::FromWavBytes(test::WavBytes(8000, 1, 4000), "blip.wav");

    void SetUp() override {
        Audio::Init(AudioOutput::Null);
        // The downcast is valid only because the line above has just asked for the null backend.
        null = static_cast<NullAudioBackend*>(&Audio::backend());
        AudioListener::SetVolume(1);
        AudioListener::SetMuted(false);
    }
    void TearDown() override {
        AudioListener::SetVolume(1);
        AudioListener::SetMuted(false);
        Audio::Shutdown();
    }
    // The object is switched off before the component is added, so the clip and the playOnAwake
    // flag are in place when it is first enabled. On an active object the source would be enabled
    // without a clip and the play-on-awake cases would have nothing to start.
    AudioSource* MakeSource(bool playOnAwake = true, bool active = true) {
        GameObject* go = world.CreateGameObject("speaker");
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetPlayOnAwake(playOnAwake);
        go->SetActive(active);
        return s;
    }
};

}  // namespace

TEST_F(AudioSourceTest, PlaysWhenEnabledStopsWhenDisabled) {
    AudioSource* s = MakeSource();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(null->playCount(), 1);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);  // pooled objects play again each time they come back
    EXPECT_TRUE(s->isPlaying());
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // One play from the first activation and one from enabling the component again. Switching off
    // adds none.
    EXPECT_EQ(null->playCount(), 2);
    EXPECT_TRUE(null->playing().empty());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeOnlyPlayStarts) {
    AudioSource* s = MakeSource(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->Play();  // restarts: still one voice
    EXPECT_EQ(null->playing().size(), 1u);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Stop();  // stopping twice is harmless
}

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthLoopDoesNot) {
    AudioSource* once = MakeSource(false);
    AudioSource* looped = MakeSource(false);
    looped->SetLoop(true);
    once->Play();
    looped->Play();
    world.StepFrames(9, kDt);  // 0.45 s
    EXPECT_TRUE(once->isPlaying());
    // Now at 0.55 s. The tests look at 0.45 and 0.55 and skip the tenth step, which would land on
    // the clip's end, where rounding decides.
    world.StepFrames(2, kDt);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    world.time().timeScale = 0;  // sound keeps real time, not game time
    once->Play();
    // Game time stands still here, yet 11 steps of 0.05 s still add up to 0.55 s of sound.
    world.StepFrames(11, kDt);
    EXPECT_FALSE(once->isPlaying());
}

TEST_F(AudioSourceTest, VolumeMuteAndListenerMultiply) {
    AudioSource* s = MakeSource(false);
    s->SetVolume(0.5f);
    s->Play();
    ASSERT_EQ(null->playing().size(), 1u);
    // Reads the backend afresh on each call, multiplying the voice's own volume by the master
    // volume. It takes voice 0, which is why the line above insists on exactly one. Source 0.5 and
    // listener 0.5 give 0.25.
    auto heard = [&] { return null->playing()[0]->volume * null->masterVolume(); };
    EXPECT_FLOAT_EQ(heard(), 0.5f);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(heard(), 0.25f);
    s->SetMute(true);
    EXPECT_FLOAT_EQ(heard(), 0.0f);
    EXPECT_TRUE(s->isPlaying()) << "a muted source keeps playing";
    s->SetMute(false);
    AudioListener::SetMuted(true);
    EXPECT_FLOAT_EQ(heard(), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f) << "mute keeps the volume";
    AudioListener::SetMuted(false);
    EXPECT_FLOAT_EQ(heard(), 0.25f);
    // Volume is held to the range 0 to 1: 7 becomes 1 and -1 becomes 0.
    s->SetVolume(7);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->SetVolume(-1);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndWithDisable) {
    AudioSource* s = MakeSource(false);
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(clip, 0.5f);
    s->PlayOneShot(clip);
    // The looping voice plus two one-shots. Stop ends only the first, leaving 2, and disabling the
    // source ends those as well.
    EXPECT_EQ(null->playing().size(), 3u);
    s->Stop();
    EXPECT_EQ(null->playing().size(), 2u) << "Stop leaves one-shots";
    s->SetEnabled(false);
    EXPECT_TRUE(null->playing().empty());
}

TEST_F(AudioSourceTest, NullClipAndMissingClipPathStaySilent) {
    LogCapture log;
    AudioSource* s = MakeSource(false);
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->SetClipPath("Sounds/NoSuchSound.wav");
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count("Sounds/NoSuchSound.wav"), 1u) << "logged once, not every Play";
    // Counts all errors in the test, so it also shows that playing a null clip logs none: the
    // single error belongs to the missing path.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
}

// The source still holds a voice handed out by the first backend when the second takes over. That
// old voice must count as not playing, stopping it must do nothing, and the source must be able to
// play again.
TEST_F(AudioSourceTest, ReplacedBackendLeavesStaleVoicesHarmless) {
    AudioSource* s = MakeSource();
    ASSERT_TRUE(s->isPlaying());
    Audio::Init(AudioOutput::Null);
    EXPECT_FALSE(s->isPlaying());
    s->Stop();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PrefabSetsFieldsAndClipPath) {
    RegisterAudioComponents();
    // The asset root is global. It is put back straight after Instantiate and before the first
    // assertion, because a failed ASSERT returns early and would leave later tests with the wrong
    // root.
    const std::string previousRoot = Resources::assetRoot();
    const std::filesystem::path root = std::filesystem::path(TEST_OUTPUT_DIR) / "audio_assets";
    std::filesystem::create_directories(root / "Sounds");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the prefab loads it.
    std::ofstream(root / "Sounds" / "coin.wav", std::ios::binary) << test::WavBytes(8000, 1, 80);
    std::ofstream(root / "Sounds" / "Coin.json")
        << R"({"name": "CoinSound", "components": [{"type": "AudioSource", "fields":
              {"clip": "Sounds/coin.wav", "volume": 0.25, "loop": true}}]})";
    Resources::SetAssetRoot(root.string());
    GameObject* go = Instantiate("Sounds/Coin");
    Resources::SetAssetRoot(previousRoot);
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying()) << "plays on awake";
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    ASSERT_NE(s->clip(), nullptr);
    // The clip keeps the path as written in the prefab, relative to the asset root, not the full
    // path on disk.
    EXPECT_EQ(s->clip()->name(), "Sounds/coin.wav");
}
