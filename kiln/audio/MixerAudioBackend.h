#pragma once
// The SDL2_mixer backend: one mixer channel per voice. Clips are decoded into the device's
// format on first play and kept while the clip lives; a playing channel holds its clip so
// the sound never outlives its samples. Everything runs on the game thread (no mixer
// callbacks).
#include <memory>
#include <string>

#include "kiln/audio/AudioBackend.h"

namespace kiln {

class MixerAudioBackend final : public AudioBackend {
  public:
    // Opens the default device through SDL's audio subsystem. Returns null, with the reason
    // in `error`, when there is no device (no sound card, no usable SDL audio driver).
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    const char* name() const override { return "sdl-mixer"; }
    Voice Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    bool IsPlaying(Voice voice) const override;
    void StopAll() override;
    void SetMasterVolume(float volume) override;

    static constexpr int kChannels = 32;

  private:
    struct Impl;
    explicit MixerAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kiln
