/*
 * Keeps voices as plain records and counts them down without making a sound. Play hands out a slot
 * plus that slot's generation, and the calls that take a Voice look it up through FindMutable,
 * which rejects handles whose sound has ended or been replaced. Time moves only through Advance,
 * so a non-looping voice stays playing until it is stopped or enough seconds have been passed in.
 */
#include "kiln/audio/NullAudioBackend.h"

namespace kiln {

Voice NullAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return {};
    size_t slot = 0;
    while (slot < voices_.size() && voices_[slot].playing)
        ++slot;
    if (slot == voices_.size()) voices_.emplace_back();
    VoiceState& v = voices_[slot];
    v.clip = clip;
    v.volume = volume;
    v.loop = loop;
    v.remaining = clip->length();
    v.playing = true;
    // A reused slot gets a new generation, so a handle from an earlier sound no longer matches:
    // slot 0 first returns generation 1, and after Stop the next Play there returns 2.
    ++v.generation;
    ++playCount_;
    played_.push_back(clip->name());
    return {static_cast<int>(slot), v.generation, 0};
}

NullAudioBackend::VoiceState* NullAudioBackend::FindMutable(Voice voice) {
    if (voice.slot < 0 || voice.slot >= static_cast<int>(voices_.size())) return nullptr;
    VoiceState& v = voices_[voice.slot];
    return v.playing && v.generation == voice.generation ? &v : nullptr;
}

const NullAudioBackend::VoiceState* NullAudioBackend::Find(Voice voice) const {
    return const_cast<NullAudioBackend*>(this)->FindMutable(voice);
}

void NullAudioBackend::Stop(Voice voice) {
    if (VoiceState* v = FindMutable(voice)) {
        v->playing = false;
        v->clip.reset();
    }
}

void NullAudioBackend::SetVolume(Voice voice, float volume) {
    if (VoiceState* v = FindMutable(voice)) v->volume = volume;
}

bool NullAudioBackend::IsPlaying(Voice voice) const {
    return Find(voice) != nullptr;
}

void NullAudioBackend::StopAll() {
    for (VoiceState& v : voices_) {
        v.playing = false;
        v.clip.reset();
    }
}

void NullAudioBackend::Advance(double seconds) {
    for (VoiceState& v : voices_) {
        if (!v.playing || v.loop) continue;
        v.remaining -= seconds;
        if (v.remaining <= 0) {
            v.playing = false;
            v.clip.reset();
        }
    }
}

// The results point into voices_, so a later Play that grows the vector can leave them dangling.
std::vector<const NullAudioBackend::VoiceState*> NullAudioBackend::playing() const {
    std::vector<const VoiceState*> out;
    for (const VoiceState& v : voices_)
        if (v.playing) out.push_back(&v);
    return out;
}

float NullAudioBackend::AudibleVolume(Voice voice) const {
    const VoiceState* v = Find(voice);
    return v ? v->volume * master_ : 0.0f;
}

}  // namespace kiln
