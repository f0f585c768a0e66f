#pragma once
// A component that plays a clip.
//
// With playOnAwake set (the default) it plays its clip every time it becomes active and
// enabled, so a pooled sound object plays each time it is taken from the pool; becoming
// disabled or inactive stops it. Play restarts the clip; Stop ends it. A muted source
// keeps playing silently. The heard volume is volume x the listener's (AudioListener).
//
// In a prefab (Resources.h), "clip" is a path under the asset root:
//   {"type": "AudioSource", "fields": {"clip": "Sounds/coin.wav", "volume": 0.8}}
// A clip that cannot be loaded is logged (with its file) once and the source stays silent.
//
// Register the type for prefabs once at start-up with RegisterAudioComponents().
#include <string>

#include "kiln/audio/Audio.h"
#include "kiln/audio/AudioClip.h"
#include "kiln/core/Component.h"

namespace kiln {

template <class C>
class FieldTable;

class AudioSource : public Component {
  public:
    const AudioClipPtr& clip();
    // Replaces the clip (a playing sound goes on until Stop or Play).
    void SetClip(AudioClipPtr clip);
    // Clip by asset path, loaded on first use.
    void SetClipPath(const std::string& path);
    const std::string& clipPath() const { return clipPath_; }

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }  // applies from the next Play
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from the beginning (stopping this source's current sound).
    void Play();
    // Plays `clip` once over whatever is playing; Stop does not end it, disabling does.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const { return Audio::IsPlaying(voice_); }

    static void DeclareFields(FieldTable<AudioSource>& fields);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float HeardVolume(float scale = 1.0f) const { return mute_ ? 0.0f : volume_ * scale; }
    void StopOneShots();

    AudioClipPtr clip_;
    std::string clipPath_;
    std::string loadedPath_;  // the path clip_ came from
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    Voice voice_;
    std::vector<Voice> oneShots_;
};

// Registers AudioSource with the ComponentRegistry (idempotent).
void RegisterAudioComponents();

}  // namespace kiln
