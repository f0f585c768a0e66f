#include "kiln/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "kiln/core/Log.h"

namespace kiln {

namespace {

struct Decoded {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;  // null: the mixer could not decode it (logged once)
};

struct Channel {
    AudioClipPtr clip;  // keeps the samples alive while the channel may be playing them
    float volume = 1;
    unsigned generation = 0;
};

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

struct MixerAudioBackend::Impl {
    std::map<const AudioClip*, Decoded> decoded;
    Channel channels[kChannels];
    float master = 1;
    bool warnedBusy = false;

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
        Decoded& d = decoded[clip.get()];
        if (d.clip.lock() == clip) return d.chunk;
        // A new clip (or a new one at a dead clip's address): decode it.
        if (d.chunk) Mix_FreeChunk(d.chunk);
        d.clip = clip;
        const std::vector<std::uint8_t>& bytes = clip->wavBytes();
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunk) Log::Error("audio: cannot decode ", clip->name(), ": ", Mix_GetError());
        return d.chunk;
    }

    // Lets go of finished channels' clips, then frees the samples of clips nobody holds.
    void Prune() {
        for (int c = 0; c < kChannels; ++c)
            if (channels[c].clip && !Mix_Playing(c)) channels[c].clip.reset();
        for (auto it = decoded.begin(); it != decoded.end();) {
            if (it->second.clip.expired()) {
                if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
                it = decoded.erase(it);
            } else {
                ++it;
            }
        }
    }

    Channel* Find(Voice v) {
        if (v.slot < 0 || v.slot >= kChannels) return nullptr;
        Channel& c = channels[v.slot];
        return c.generation == v.generation && c.clip ? &c : nullptr;
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::make_unique<Impl>()));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, d] : impl_->decoded)
        if (d.chunk) Mix_FreeChunk(d.chunk);
    impl_->decoded.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Voice MixerAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return {};
    impl_->Prune();
    Mix_Chunk* chunk = impl_->ChunkFor(clip);
    if (!chunk) return {};
    int free = -1;
    for (int c = 0; c < kChannels && free < 0; ++c)
        if (!Mix_Playing(c)) free = c;
    if (free < 0) {
        if (!impl_->warnedBusy)
            Log::Warning("audio: all ", kChannels, " voices busy; dropping sounds");
        impl_->warnedBusy = true;
        return {};
    }
    Channel& ch = impl_->channels[free];
    Mix_Volume(free, MixVolume(volume * impl_->master));  // before it starts: no click
    if (Mix_PlayChannel(free, chunk, loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play ", clip->name(), ": ", Mix_GetError());
        return {};
    }
    ch.clip = clip;
    ch.volume = volume;
    ++ch.generation;
    return {free, ch.generation, 0};
}

void MixerAudioBackend::Stop(Voice voice) {
    if (Channel* c = impl_->Find(voice)) {
        Mix_HaltChannel(voice.slot);
        c->clip.reset();
    }
}

void MixerAudioBackend::SetVolume(Voice voice, float volume) {
    if (Channel* c = impl_->Find(voice)) {
        c->volume = volume;
        Mix_Volume(voice.slot, MixVolume(volume * impl_->master));
    }
}

bool MixerAudioBackend::IsPlaying(Voice voice) const {
    return impl_->Find(voice) && Mix_Playing(voice.slot);
}

void MixerAudioBackend::StopAll() {
    Mix_HaltChannel(-1);
    for (Channel& c : impl_->channels)
        c.clip.reset();
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    impl_->master = volume;
    for (int c = 0; c < kChannels; ++c)
        Mix_Volume(c, MixVolume(impl_->channels[c].volume * volume));
}

}  // namespace kiln
