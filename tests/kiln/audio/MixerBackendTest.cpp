// The SDL mixer backend on SDL's dummy driver: a real device that plays into nothing.
// Nothing here waits for sound to finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "WavFile.h"
#include "kiln/audio/Audio.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

using namespace kiln;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string because setenv below may invalidate the pointer that getenv
            // returned.
            old_ = old;
            had_ = true;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name has to outlive the object. String literals do.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one set to an empty string, so the destructor knows
    // whether to restore or remove it.
    bool had_ = false;
};

struct MixerTest : ::testing::Test {
    // As a member it is set before the test body runs and restored after TearDown, so the driver
    // choice covers everything from Init to Shutdown.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    void TearDown() override { Audio::Shutdown(); }
};

}  // namespace

TEST_F(MixerTest, OpensPlaysAndStopsOnTheDummyDevice) {
    ASSERT_EQ(Audio::Init(AudioOutput::Device), AudioOutput::Device);
    EXPECT_STREQ(Audio::backendName(), "sdl-mixer");
    // Ten seconds long, so it is surely still playing when checked.
    AudioClipPtr clip = AudioClip::FromWavBytes(test::WavBytes(22050, 1, 220500), "long.wav");
    ASSERT_NE(clip, nullptr);

    World world;
    GameObject* go = world.CreateGameObject("speaker");
    // Off while the clip is set, so that activation is what starts the sound.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetVolume(0.3f);
    AudioListener::SetVolume(0.5f);
    AudioListener::SetVolume(1.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    s->SetLoop(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    world.StepFrames(3, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(MixerTest, ClipDroppedWhilePlayingIsKeptUntilTheSoundEnds) {
    ASSERT_EQ(Audio::Init(AudioOutput::Device), AudioOutput::Device);
    AudioClipPtr clip = AudioClip::FromWavBytes(test::WavBytes(22050, 2, 22050), "short.wav");
    // Looped, so the one-second sound cannot run out by itself between the checks. Only Stop ends
    // it.
    Voice v = Audio::Play(clip, 1, true);
    ASSERT_TRUE(Audio::IsPlaying(v));
    clip.reset();  // the channel holds it; the samples stay valid
    EXPECT_TRUE(Audio::IsPlaying(v));
    Audio::Stop(v);
    EXPECT_FALSE(Audio::IsPlaying(v));
    // Playing something else lets the backend free what nobody holds any more.
    AudioClipPtr other = AudioClip::FromWavBytes(test::WavBytes(8000, 1, 80), "other.wav");
    EXPECT_TRUE(Audio::Play(other, 1, false).valid());
}

// A voice that was stopped must stay dead even when its slot is in use again.
TEST_F(MixerTest, StaleVoiceDoesNotTouchTheSoundThatReusedItsChannel) {
    ASSERT_EQ(Audio::Init(AudioOutput::Device), AudioOutput::Device);
    AudioClipPtr clip = AudioClip::FromWavBytes(test::WavBytes(22050, 1, 22050), "a.wav");
    Voice first = Audio::Play(clip, 1, true);
    Audio::Stop(first);
    Voice second = Audio::Play(clip, 1, true);
    // Without reuse the test would prove nothing. With equal slots, the backend has to tell the
    // two voices apart by more than the slot number, or the Stop below would silence the second.
    ASSERT_EQ(first.slot, second.slot) << "the freed channel is reused";
    Audio::Stop(first);
    EXPECT_TRUE(Audio::IsPlaying(second));
}

// Runs without the fixture, so it sets the driver and shuts audio down itself. Init reports the
// backend it really opened, which is how a caller learns that it got the null one.
TEST(MixerFallback, NoDeviceMeansOneWarningAndTheNullBackend) {
    ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-driver"};
    LogCapture log;
    EXPECT_EQ(Audio::Init(AudioOutput::Device), AudioOutput::Null);
    EXPECT_STREQ(Audio::backendName(), "null");
    // Falling back is a warning and not an error, since the program can go on without sound.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u);
    AudioClipPtr clip = AudioClip::FromWavBytes(test::WavBytes(8000, 1, 800), "x.wav");
    EXPECT_TRUE(Audio::IsPlaying(Audio::Play(clip, 1, false))) << "the game carries on, silent";
    Audio::Shutdown();
}
