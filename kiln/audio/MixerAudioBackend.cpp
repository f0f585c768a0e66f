/*
 * Plays clips on a fixed set of SDL_mixer channels, where a voice's slot is the channel number.
 * Open loads the libraries, starts SDL audio and opens the device; the destructor closes the
 * device and then SDL audio. Play prunes finished work, finds or decodes the clip's chunk and
 * starts it on a free channel. Channels hold clips strongly and the chunk cache holds them weakly,
 * so a chunk can be freed once its clip is gone. Calls on a voice go through Find, which rejects
 * stale ones.
 */
#include "kiln/audio/MixerAudioBackend.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kiln/core/Log.h"
#include "kiln/core/SdlLibrary.h"
#include "kiln/core/SharedLibrary.h"

namespace kiln {

namespace {

// SDL_mixer is opened when a sound device is, not linked (like SDL itself, SdlLibrary.h): it
// brings in some sixteen libraries (synthesisers, decoders, GLib) that headless runs would
// load for nothing.
struct MixerApi {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
};

// Set by Open before it builds a backend; the backend's methods use it unchecked.
const MixerApi* g_mix = nullptr;

// Loads the library once; null with `error` set when it or one of its functions is missing.
const MixerApi* LoadMixer(std::string& error) {
    static MixerApi api;
    static std::string failure;
    // The initialiser runs once per process, so a failed load is not retried; later calls report
    // the same stored failure.
    static const bool loaded = [] {
        constexpr const char* kWhat = "SDL_mixer";
        void* lib = OpenSharedLibrary("libSDL2_mixer-2.0.so.0", kWhat, failure);
        return lib && BindFunction(lib, "Mix_OpenAudio", kWhat, api.OpenAudio, failure) &&
               BindFunction(lib, "Mix_CloseAudio", kWhat, api.CloseAudio, failure) &&
               BindFunction(lib, "Mix_AllocateChannels", kWhat, api.AllocateChannels, failure) &&
               BindFunction(lib, "Mix_HaltChannel", kWhat, api.HaltChannel, failure) &&
               BindFunction(lib, "Mix_Playing", kWhat, api.Playing, failure) &&
               BindFunction(lib, "Mix_Volume", kWhat, api.Volume, failure) &&
               BindFunction(lib, "Mix_PlayChannelTimed", kWhat, api.PlayChannelTimed, failure) &&
               BindFunction(lib, "Mix_LoadWAV_RW", kWhat, api.LoadWAV_RW, failure) &&
               BindFunction(lib, "Mix_FreeChunk", kWhat, api.FreeChunk, failure);
    }();
    if (!loaded) error = failure;
    return loaded ? &api : nullptr;
}

struct Decoded {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;  // null: the mixer could not decode it (logged once)
};

struct Channel {
    AudioClipPtr clip;  // keeps the samples alive while the channel may be playing them
    float volume = 1;
    unsigned generation = 0;
};

// Scales 0..1 to the mixer's 0..128: 0.5 gives 64, and a voice at 0.8 under a master of 0.5 comes
// in as 0.4 and gives 51.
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
        // This also returns a cached null, so a clip that failed to decode is neither tried nor
        // logged again. The clip must not be null, as it would match the empty pointer of a fresh
        // entry; Play checks that first.
        if (d.clip.lock() == clip) return d.chunk;
        // A new clip (or a new one at a dead clip's address): decode it.
        if (d.chunk) g_mix->FreeChunk(d.chunk);
        d.clip = clip;
        const std::vector<std::uint8_t>& bytes = clip->wavBytes();
        const SdlLibrary& sdl = SdlLibrary::Running();
        SDL_RWops* rw = sdl.RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        d.chunk = rw ? g_mix->LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunk) Log::Error("audio: cannot decode ", clip->name(), ": ", sdl.GetError());
        return d.chunk;
    }

    // Lets go of finished channels' clips, then frees the samples of clips nobody holds.
    void Prune() {
        // Channels go first: when a finished channel was the last holder, its clip expires here
        // and the loop below frees the chunk in the same pass.
        for (int c = 0; c < kChannels; ++c)
            if (channels[c].clip && !g_mix->Playing(c)) channels[c].clip.reset();
        for (auto it = decoded.begin(); it != decoded.end();) {
            if (it->second.clip.expired()) {
                if (it->second.chunk) g_mix->FreeChunk(it->second.chunk);
                it = decoded.erase(it);
            } else {
                ++it;
            }
        }
    }

    Channel* Find(Voice v) {
        if (v.slot < 0 || v.slot >= kChannels) return nullptr;
        Channel& c = channels[v.slot];
        // If slot 3 was at generation 5, the next sound there makes it 6 and the old voice no
        // longer matches. Stopping keeps the generation, so there it is the empty clip that makes
        // the voice stale.
        return c.generation == v.generation && c.clip ? &c : nullptr;
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    const SdlLibrary* sdl = SdlLibrary::Open(error);
    if (!sdl) return nullptr;
    g_mix = LoadMixer(error);
    if (!g_mix) return nullptr;
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio did not start: ") + sdl->GetError();
        return nullptr;
    }
    if (g_mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + sdl->GetError();
        // Balances the InitSubSystem above, since no backend will exist to do it in its
        // destructor.
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    g_mix->AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::make_unique<Impl>()));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MixerAudioBackend::~MixerAudioBackend() {
    // Halting comes first, so no channel is still reading a chunk when it is freed.
    g_mix->HaltChannel(-1);
    for (auto& [clip, d] : impl_->decoded)
        if (d.chunk) g_mix->FreeChunk(d.chunk);
    impl_->decoded.clear();
    g_mix->CloseAudio();
    SdlLibrary::Running().QuitSubSystem(SDL_INIT_AUDIO);
}

Voice MixerAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return {};
    impl_->Prune();
    Mix_Chunk* chunk = impl_->ChunkFor(clip);
    if (!chunk) return {};
    int free = -1;
    for (int c = 0; c < kChannels && free < 0; ++c)
        if (!g_mix->Playing(c)) free = c;
    if (free < 0) {
        if (!impl_->warnedBusy)
            Log::Warning("audio: all ", kChannels, " voices busy; dropping sounds");
        impl_->warnedBusy = true;
        return {};
    }
    Channel& ch = impl_->channels[free];
    g_mix->Volume(free, MixVolume(volume * impl_->master));  // before it starts: no click
    if (g_mix->PlayChannelTimed(free, chunk, loop ? -1 : 0, -1) < 0) {
        Log::Error("audio: cannot play ", clip->name(), ": ", SdlLibrary::Running().GetError());
        return {};
    }
    // Updated only after a successful start, so a failed one uses up no generation. Audio::Play
    // fills in the epoch, left 0 here.
    ch.clip = clip;
    ch.volume = volume;
    ++ch.generation;
    return {free, ch.generation, 0};
}

void MixerAudioBackend::Stop(Voice voice) {
    if (Channel* c = impl_->Find(voice)) {
        g_mix->HaltChannel(voice.slot);
        c->clip.reset();
    }
}

void MixerAudioBackend::SetVolume(Voice voice, float volume) {
    if (Channel* c = impl_->Find(voice)) {
        c->volume = volume;
        g_mix->Volume(voice.slot, MixVolume(volume * impl_->master));
    }
}

bool MixerAudioBackend::IsPlaying(Voice voice) const {
    // A finished channel keeps its clip until the next Prune, so a match in Find does not yet mean
    // the sound is running.
    return impl_->Find(voice) && g_mix->Playing(voice.slot);
}

void MixerAudioBackend::StopAll() {
    g_mix->HaltChannel(-1);
    for (Channel& c : impl_->channels)
        c.clip.reset();
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    // Kept so that later Play and SetVolume calls scale by it too. Each channel's own volume stays
    // unscaled, so raising the master from 0.5 to 1 takes a voice at 0.5 from 32 to 64.
    impl_->master = volume;
    for (int c = 0; c < kChannels; ++c)
        g_mix->Volume(c, MixVolume(impl_->channels[c].volume * volume));
}

}  // namespace kiln
