#pragma once
// The process's audio output and the listener.
//
// The player picks the backend once at start-up:
//
//   kiln::Audio::Init(kiln::AudioOutput::Device);  // SDL mixer; silent if no device opens
//   ...
//   kiln::Audio::Shutdown();                         // before SDL_Quit
//
// If the device cannot be opened (no sound card, no SDL audio driver) Init logs one
// warning and falls back to the null backend; the game runs the same, silently. Without
// any Init the null backend is used, so tests and tools need no set-up. With no sound
// card, SDL_AUDIODRIVER=dummy gives a device that plays into nothing (the tests use it).
//
// AudioListener is the global volume and mute, applied over every source's own volume.
#include <memory>

#include "kiln/audio/AudioBackend.h"
#include "kiln/core/World.h"

namespace kiln {

enum class AudioOutput { Device, Null };

class Audio {
  public:
    // Replaces the current backend (stopping its sounds). Returns the output in use, which
    // is Null when the device could not be opened.
    static AudioOutput Init(AudioOutput wanted);
    // Stops every sound and closes the device; the null backend is used afterwards.
    static void Shutdown();
    static AudioBackend& backend();
    static const char* backendName() { return backend().name(); }

    // Voices of the current backend; a voice from a replaced backend is simply stale.
    static Voice Play(const AudioClipPtr& clip, float volume, bool loop);
    static void Stop(Voice voice);
    static void SetVolume(Voice voice, float volume);
    static bool IsPlaying(Voice voice);
};

class AudioListener {
  public:
    static float volume();
    static void SetVolume(float volume);  // clamped to 0..1
    static bool muted();
    static void SetMuted(bool muted);
};

// Per world: once a frame (Render phase) tells the backend how much real time passed, so
// the null backend's sounds end after their length. AudioSource creates it.
class AudioSystem final : public WorldService {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

  private:
    World& world_;
    int hook_ = 0;
};

}  // namespace kiln
