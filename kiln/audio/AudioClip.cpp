#include "kiln/audio/AudioClip.h"

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>

#include "kiln/assets/Resources.h"
#include "kiln/core/FileReader.h"
#include "kiln/core/Log.h"
#include "kiln/core/SdlLibrary.h"

namespace kiln {

namespace {

uint32_t ReadLe32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// SDL allocates a chunk at the size its header claims before reading it, so a few bytes
// claiming a 4 GB chunk would ask for 4 GB. A chunk that runs past the end of the file (it
// can only be the last) is cut to what the file holds: a truncated sound plays what is there.
void FitLastRiffChunk(std::string& bytes) {
    // Chunks start after "RIFF" <size> "WAVE", or after a bare "WAVE", which SDL takes too.
    size_t at = 0;
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        at = 12;
    else if (bytes.size() >= 4 && bytes.compare(0, 4, "WAVE") == 0)
        at = 4;
    else
        return;  // SDL says what is wrong with it
    while (at + 8 <= bytes.size()) {
        const uint32_t length = ReadLe32(bytes, at + 4);
        const size_t room = bytes.size() - at - 8;
        if (length > room) {
            for (int i = 0; i < 4; ++i)
                bytes[at + 4 + static_cast<size_t>(i)] =
                    static_cast<char>((room >> (8 * i)) & 0xff);
            return;
        }
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
}

uint16_t ReadLe16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

struct PcmFormat {
    int frequency = 0;
    int channels = 0;
    int bits = 0;
    long long frames = 0;
};

// The format of a plain PCM file, read from its header without SDL (which a headless run
// never loads): "RIFF" sized to the file, then "fmt " with 8-, 16- or 32-bit integer samples
// packed in frames, then "data" holding at least one frame. Anything else (compressed
// formats, a "fact" chunk, 24-bit samples that SDL widens, odd sizes) is left to SDL's
// reader: nullopt.
std::optional<PcmFormat> ReadPlainPcm(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE" ||
        ReadLe32(bytes, 4) != bytes.size() - 8)
        return std::nullopt;
    std::optional<PcmFormat> format;
    int blockAlign = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t length = ReadLe32(bytes, at + 4);
        const size_t body = at + 8;
        if (length > bytes.size() - body) return std::nullopt;
        if (id == "fact") return std::nullopt;
        if (id == "fmt ") {
            if (format || length < 16 || ReadLe16(bytes, body) != 1) return std::nullopt;
            PcmFormat f;
            f.channels = ReadLe16(bytes, body + 2);
            const uint32_t frequency = ReadLe32(bytes, body + 4);
            blockAlign = ReadLe16(bytes, body + 12);
            f.bits = ReadLe16(bytes, body + 14);
            if (f.channels < 1 || f.channels > 8 || frequency < 1 || frequency > 384000 ||
                (f.bits != 8 && f.bits != 16 && f.bits != 32) ||
                blockAlign != f.channels * f.bits / 8)
                return std::nullopt;
            f.frequency = static_cast<int>(frequency);
            format = f;
        } else if (id == "data") {
            if (!format || length < static_cast<size_t>(blockAlign)) return std::nullopt;
            format->frames = static_cast<long long>(length / static_cast<size_t>(blockAlign));
            return format;
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

// Any WAV file SDL reads (compressed formats included); nullopt, logged, when it cannot.
std::optional<PcmFormat> ReadWithSdl(std::string& fitted, const std::string& name) {
    std::string error;
    const SdlLibrary* sdl = SdlLibrary::Open(error);
    if (!sdl) {
        Log::Error("audio: cannot read ", name, ": ", error);
        return std::nullopt;
    }
    SDL_RWops* rw = sdl->RWFromConstMem(fitted.data(), static_cast<int>(fitted.size()));
    SDL_AudioSpec wav{};
    Uint8* pcm = nullptr;
    Uint32 pcmBytes = 0;
    if (!rw || !sdl->LoadWAV_RW(rw, 1, &wav, &pcm, &pcmBytes)) {
        Log::Error("audio: ", name, " is not a readable WAV file: ", sdl->GetError());
        return std::nullopt;
    }
    sdl->FreeWAV(pcm);
    PcmFormat f;
    f.frequency = wav.freq;
    f.channels = wav.channels;
    f.bits = SDL_AUDIO_BITSIZE(wav.format);
    const int frameBytes = f.channels * f.bits / 8;
    if (f.frequency <= 0 || frameBytes <= 0) {
        Log::Error("audio: ", name, " has no usable sample format");
        return std::nullopt;
    }
    f.frames = pcmBytes / frameBytes;
    return f;
}

}  // namespace

AudioClipPtr AudioClip::Load(const std::string& path) {
    FileReadResult read = ReadWholeFile(path, FileKind::Sound);
    if (!read.ok()) {
        Log::Error("audio: cannot load sound file ", read.error);
        return nullptr;
    }
    return FromWavBytes(read.bytes, path);
}

AudioClipPtr AudioClip::FromWavBytes(std::string_view bytes, const std::string& name) {
    if (bytes.empty()) {
        Log::Error("audio: ", name, " is empty, not a WAV file");
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Log::Error("audio: ", name, " is too large for a sound clip");
        return nullptr;
    }
    std::string fitted(bytes);
    FitLastRiffChunk(fitted);
    std::optional<PcmFormat> format = ReadPlainPcm(fitted);
    if (!format) format = ReadWithSdl(fitted, name);
    if (!format) return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = name;
    clip->bytes_.assign(bytes.begin(), bytes.end());
    clip->frequency_ = format->frequency;
    clip->channels_ = format->channels;
    clip->bitsPerSample_ = format->bits;
    clip->sampleFrames_ = format->frames;
    clip->length_ = static_cast<double>(format->frames) / format->frequency;
    return clip;
}

AudioClipPtr AudioClip::LoadResource(const std::string& path) {
    static std::map<std::string, std::weak_ptr<const AudioClip>> cache;
    const std::string key = Resources::assetRoot() + "\n" + path;
    if (auto it = cache.find(key); it != cache.end())
        if (AudioClipPtr clip = it->second.lock()) return clip;
    std::string error;
    const std::optional<std::string> bytes = Resources::ReadFile(path, error, FileKind::Sound);
    if (!bytes) {
        Log::Error("audio: cannot load sound ", path, ": ", error);
        return nullptr;
    }
    AudioClipPtr clip = FromWavBytes(*bytes, path);
    if (clip) cache[key] = clip;
    return clip;
}

}  // namespace kiln
