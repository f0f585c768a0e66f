#pragma once
// What an audio backend provides. Two exist: the SDL mixer (MixerAudioBackend.h) and a
// silent null backend (NullAudioBackend.h) used in headless runs, in tests and when no
// sound device opens. Game code does not talk to a backend: AudioSource and AudioListener
// (Audio.h) do. A new backend implements every pure function below.
#include "kiln/audio/AudioClip.h"

namespace kiln {

// One playing sound. Generations make a stale voice (its sound ended and its slot reused)
// harmless: stopping it or changing its volume does nothing.
struct Voice {
    int slot = -1;
    unsigned generation = 0;
    unsigned backendEpoch = 0;  // set by Audio: voices of a replaced backend are stale
    bool valid() const { return slot >= 0; }
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Starts `clip` at `volume` (0..1, before the master volume); loops until stopped when
    // `loop`. Returns an invalid voice when it cannot play (no free voice, undecodable clip).
    virtual Voice Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void StopAll() = 0;
    // The listener's volume (0 when muted), applied on top of every voice's own.
    virtual void SetMasterVolume(float volume) = 0;
    // Real seconds passed; for backends with no device to keep time.
    virtual void Advance(double seconds) { (void)seconds; }
};

}  // namespace kiln
