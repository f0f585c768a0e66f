/*
 * Plays a component's sounds through Audio, keeping one replaceable main voice apart from a list
 * of overlapping one-shots. A clip given by path is loaded only when clip() is asked for it, as
 * Play does. Awake prepares what a prefab set, OnEnable may start the main voice, and OnDisable
 * and OnDestroy end both kinds of sound.
 */
#include "kiln/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "kiln/assets/ComponentRegistry.h"

namespace kiln {

namespace {

float Clamp01(float v) {
    // std::clamp would let NaN through, so non-finite input becomes 0; infinity gives 0 too, not
    // 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

const AudioClipPtr& AudioSource::clip() {
    if (!clipPath_.empty() && clipPath_ != loadedPath_) {
        loadedPath_ = clipPath_;  // tried once; a failure was logged and stays silent
        clip_ = AudioClip::LoadResource(clipPath_);
    }
    return clip_;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    // With both paths empty, clip() returns this clip as it is, and setting the old path again
    // looks it up afresh.
    clipPath_.clear();
    loadedPath_.clear();
}

void AudioSource::SetClipPath(const std::string& path) {
    clipPath_ = path;
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    Audio::SetVolume(voice_, HeardVolume());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Audio::SetVolume(voice_, HeardVolume());
}

void AudioSource::Play() {
    Audio::Stop(voice_);
    voice_ = Audio::Play(clip(), HeardVolume(), loop_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    std::erase_if(oneShots_, [](Voice v) { return !Audio::IsPlaying(v); });
    const Voice v = Audio::Play(clip, HeardVolume(Clamp01(volumeScale)), false);
    if (v.valid()) oneShots_.push_back(v);
}

void AudioSource::Stop() {
    Audio::Stop(voice_);
    voice_ = {};
}

void AudioSource::StopOneShots() {
    for (Voice v : oneShots_)
        Audio::Stop(v);
    oneShots_.clear();
}

void AudioSource::Awake() {
    // Makes sure the world has its AudioSystem; without it the null backend would get no time and
    // its sounds would not end.
    world().GetService<AudioSystem>();
    volume_ = Clamp01(volume_);  // a prefab may have set any number
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    StopOneShots();
}

void AudioSource::OnDestroy() {
    Stop();
    StopOneShots();
}

void AudioSource::DeclareFields(FieldTable<AudioSource>& f) {
    f.Add("clip", &AudioSource::clipPath_)
        .Add("volume", &AudioSource::volume_)
        .Add("loop", &AudioSource::loop_)
        .Add("mute", &AudioSource::mute_)
        .Add("playOnAwake", &AudioSource::playOnAwake_);
}

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Register<AudioSource>("AudioSource");
}

}  // namespace kiln
