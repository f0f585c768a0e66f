/*
 * Routes calls from sources and the listener to one process-wide backend, kept together with the
 * listener's settings in a single function-local state. Installing a backend goes through Replace,
 * which also raises an epoch number. Play stamps that number on the voice it returns, and the
 * other voice calls compare it before forwarding, so a voice from an earlier backend is ignored.
 */
#include "kiln/audio/Audio.h"

#include <algorithm>

#include "kiln/audio/MixerAudioBackend.h"
#include "kiln/audio/NullAudioBackend.h"
#include "kiln/core/Log.h"

namespace kiln {

namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> backend;
    unsigned epoch = 1;
    float listenerVolume = 1;
    bool listenerMuted = false;
};

AudioState& State() {
    static AudioState state;
    return state;
}

// Muting leaves the stored volume alone: at 0.6 this gives 0 while muted and 0.6 again afterwards.
float MasterVolume() {
    const AudioState& s = State();
    return s.listenerMuted ? 0.0f : s.listenerVolume;
}

void Replace(std::unique_ptr<AudioBackend> next) {
    AudioState& s = State();
    s.backend.reset();  // closes the old device before a new one opens
    s.backend = std::move(next);
    s.backend->SetMasterVolume(MasterVolume());
    ++s.epoch;
}

}  // namespace

AudioOutput Audio::Init(AudioOutput wanted) {
    if (wanted == AudioOutput::Device) {
        // The old backend must go before Open runs: a mixer backend's destructor would otherwise
        // close the audio that the new one had just opened.
        State().backend.reset();
        std::string error;
        if (auto mixer = MixerAudioBackend::Open(error)) {
            Replace(std::move(mixer));
            return AudioOutput::Device;
        }
        Log::Warning("audio: ", error, "; sound is off");
    }
    Replace(std::make_unique<NullAudioBackend>());
    return AudioOutput::Null;
}

void Audio::Shutdown() {
    Replace(std::make_unique<NullAudioBackend>());
}

AudioBackend& Audio::backend() {
    AudioState& s = State();
    if (!s.backend) Replace(std::make_unique<NullAudioBackend>());
    return *s.backend;
}

Voice Audio::Play(const AudioClipPtr& clip, float volume, bool loop) {
    Voice v = backend().Play(clip, volume, loop);
    // The epoch is read after backend() has run, because the first use may install the null
    // backend and raise it.
    v.backendEpoch = State().epoch;
    return v;
}

void Audio::Stop(Voice voice) {
    if (voice.valid() && voice.backendEpoch == State().epoch) backend().Stop(voice);
}

void Audio::SetVolume(Voice voice, float volume) {
    if (voice.valid() && voice.backendEpoch == State().epoch) backend().SetVolume(voice, volume);
}

bool Audio::IsPlaying(Voice voice) {
    return voice.valid() && voice.backendEpoch == State().epoch && backend().IsPlaying(voice);
}

float AudioListener::volume() {
    return State().listenerVolume;
}

void AudioListener::SetVolume(float volume) {
    State().listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    Audio::backend().SetMasterVolume(MasterVolume());
}

bool AudioListener::muted() {
    return State().listenerMuted;
}

void AudioListener::SetMuted(bool muted) {
    State().listenerMuted = muted;
    Audio::backend().SetMasterVolume(MasterVolume());
}

AudioSystem::AudioSystem(World& world) : world_(world) {
    hook_ = world_.AddHook(FramePhase::Render,
                           [this] { Audio::backend().Advance(world_.time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
    // The hook captures this object, so it must not outlive it.
    world_.RemoveHook(hook_);
}

}  // namespace kiln
