#pragma once
// The silent backend: plays nothing, but keeps every voice as the mixer would, so game
// logic (isPlaying, loops ending, volumes) behaves the same and tests can look at it.
// Time comes from Advance (AudioSystem calls it once per frame with unscaled time), so a
// non-looping voice ends after its clip's length of frames, never by waiting.
#include <string>
#include <vector>

#include "kiln/audio/AudioBackend.h"

namespace kiln {

class NullAudioBackend final : public AudioBackend {
  public:
    struct VoiceState {
        AudioClipPtr clip;
        float volume = 1;
        bool loop = false;
        double remaining = 0;
        unsigned generation = 0;
        bool playing = false;
    };

    const char* name() const override { return "null"; }
    Voice Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    bool IsPlaying(Voice voice) const override;
    void StopAll() override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    void Advance(double seconds) override;

    // For tests: what is playing, and what was ever started.
    float masterVolume() const { return master_; }
    const VoiceState* Find(Voice voice) const;
    std::vector<const VoiceState*> playing() const;
    // Volume heard for the voice: its own times the master.
    float AudibleVolume(Voice voice) const;
    long long playCount() const { return playCount_; }
    const std::vector<std::string>& played() const { return played_; }  // clip names

  private:
    VoiceState* FindMutable(Voice voice);

    std::vector<VoiceState> voices_;
    float master_ = 1;
    long long playCount_ = 0;
    std::vector<std::string> played_;
};

}  // namespace kiln
