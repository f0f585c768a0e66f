/*
 * Checks that WAV bytes become clips with the right format and length, and that unreadable input
 * gives a null clip and a logged error. The bytes come from test::WavBytes or from Wav, which can
 * also write other sample formats, partial frames and extra chunks; some are then patched at fixed
 * header offsets. They reach AudioClip by path through Load or from memory through FromWavBytes.
 * The last test decodes the same bytes with SDL and takes SDL's answer as the expected one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WavFile.h"
#include "kiln/audio/AudioClip.h"
#include "kiln/core/Log.h"

using namespace kiln;

// 11025 frames at 22050 per second last exactly 0.5 s. Frames are counted per channel group, so
// stereo does not double the count.
TEST(AudioClip, LoadsFormatAndLength) {
    const std::string path = test::WriteFile("half_second.wav", test::WavBytes(22050, 2, 11025));
    AudioClipPtr clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), path);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->bitsPerSample(), 16);
    EXPECT_EQ(clip->sampleFrames(), 11025);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST(AudioClip, BadFilesAreLoggedErrorsNamingTheFile) {
    const std::string good = test::WavBytes(8000, 1, 800);
    std::string badFormat = good;
    // The RIFF header takes 12 bytes and the "fmt " chunk header 8, which puts the low byte of the
    // format tag at offset 20.
    badFormat[20] = 0x55;  // format tag: compressed, not PCM
    std::string hugeData = good;
    // With a 16-byte "fmt " body the word "data" starts at 36 and its size field at 40. Read
    // little-endian, the four bytes are 0x7fffffff.
    hugeData.replace(40, 4, "\xff\xff\xff\x7f");  // data chunk claims 2 GB
    struct Case {
        const char* file;
        std::string bytes;
    };
    // riff_only.wav passes its length of 12 because the literal contains zero bytes, where a plain
    // C string would end. truncated.wav stops at byte 30, inside the "fmt " body that runs from 20
    // to 36.
    const Case cases[] = {
        {"empty.wav", ""},
        {"text.wav", "this is not a sound\n"},
        {"riff_only.wav", std::string("RIFF\x10\0\0\0WAVE", 12)},
        {"truncated.wav", good.substr(0, 30)},
        {"not_pcm.wav", badFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = test::WriteFile(c.file, c.bytes);
        // Made anew for each case, so the count of one error belongs to this file alone.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(path));
    }
    // A data chunk that claims more than the file holds: the clip is what is really there.
    AudioClipPtr cut = AudioClip::Load(test::WriteFile("huge_claim.wav", hugeData));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->sampleFrames(), 800);
    // Found by fuzzing: a data chunk claiming 4 GB made the decoder ask for 4 GB.
    std::string fourGigabytes = good;
    // Little-endian this is 0xffff0100, just under 4 GB and more than a signed 32-bit int can
    // hold. The explicit length of 4 is needed because the first byte is zero and would otherwise
    // end the string at once.
    fourGigabytes.replace(40, 4, std::string("\x00\x01\xff\xff", 4));
    AudioClipPtr capped = AudioClip::FromWavBytes(fourGigabytes, "claims_4gb.wav");
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->sampleFrames(), 800);
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(std::string(TEST_OUTPUT_DIR) + "/no/such.wav"), nullptr);
    EXPECT_TRUE(log.Contains("no/such.wav"));
}

namespace {

// A WAV file of `bits`-bit samples with `tail` bytes of a partial frame after the last
// whole one, and `extra` chunks (id and size) between "fmt " and "data".
std::string Wav(int formatTag, int bits, int channels, int frequency, int frames, int tail = 0,
                std::vector<std::pair<std::string, int>> extra = {}) {
    // Holds everything after the RIFF size field. That size can only be written once the body is
    // complete, so the header is put in front at the end.
    std::string body;
    // Writes the low byte first by shifting, so the file comes out little-endian whatever the
    // host's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](int v) {
        body.push_back(static_cast<char>(v & 0xff));
        body.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    // Bytes per frame: 2 channels of 16 bits give 4. With 0 channels it is 0, and so is the data
    // size unless there is a tail.
    const int block = channels * bits / 8;
    body += "WAVEfmt ";
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(static_cast<std::uint32_t>(frequency));
    u32(static_cast<std::uint32_t>(frequency * block));
    u16(block);
    u16(bits);
    for (const auto& [id, size] : extra) {
        body += id;
        u32(static_cast<std::uint32_t>(size));
        // RIFF chunks start on even offsets, so an odd one gets a padding byte that its size field
        // does not count: size 7 is followed by 8 bytes.
        body.append(static_cast<size_t>(size + (size & 1)), '\x01');
    }
    // For example 10 stereo 16-bit frames with a tail of 3 make 43 bytes, which ends in the middle
    // of a frame.
    const int dataBytes = frames * block + tail;
    body += "data";
    u32(static_cast<std::uint32_t>(dataBytes));
    for (int i = 0; i < dataBytes; ++i)
        body.push_back(static_cast<char>(i * 7));
    std::string out = "RIFF";
    const std::uint32_t size = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((size >> (8 * i)) & 0xff));
    return out + body;
}

}  // namespace

// Plain PCM files are read from their headers (a headless run never loads SDL); what they
// give must be what SDL's reader says of the same file, which still reads everything else.
TEST(AudioClip, ReadsWhatSdlReads) {
    std::string claimsMore = Wav(1, 16, 1, 8000, 50);
    // Offset 40 is the data size only because this file has no extra chunks. The claim is 65536
    // bytes, while the file holds 100.
    claimsMore.replace(40, 4, std::string("\x00\x00\x01\x00", 4));  // data claims 64 KB
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"16-bit stereo", Wav(1, 16, 2, 22050, 300)},
        {"8-bit mono", Wav(1, 8, 1, 11025, 101)},
        {"32-bit mono", Wav(1, 32, 1, 48000, 64)},
        {"a partial last frame", Wav(1, 16, 2, 44100, 10, 3)},
        {"chunks before the data", Wav(1, 16, 1, 8000, 40, 0, {{"LIST", 7}, {"junk", 4}})},
        {"a data chunk claiming more than the file", claimsMore},
        {"24-bit, widened by SDL", Wav(1, 24, 2, 44100, 20)},
        {"a fact chunk", Wav(1, 16, 1, 8000, 40, 0, {{"fact", 4}})},
        {"IEEE float", Wav(3, 32, 1, 8000, 40)},
        {"no data", Wav(1, 16, 1, 8000, 0)},
        {"no channels", Wav(1, 16, 0, 8000, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const AudioClipPtr clip = AudioClip::FromWavBytes(c.bytes, c.what);

        SDL_AudioSpec wav{};
        Uint8* pcm = nullptr;
        Uint32 pcmBytes = 0;
        // SDL reads straight from c.bytes without copying, so the string has to stay alive and
        // unchanged until the load is done.
        SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // The argument 1 makes SDL close the stream itself, on failure too, so rw must not be used
        // or closed afterwards.
        const bool sdlReads = SDL_LoadWAV_RW(rw, 1, &wav, &pcm, &pcmBytes) != nullptr;
        // Freed before the assertion, which would leave the function and leak the buffer. After a
        // failed load pcm is null, which SDL_FreeWAV accepts.
        SDL_FreeWAV(pcm);

        ASSERT_EQ(clip != nullptr, sdlReads);
        // Both readers refused the bytes, so there is nothing to compare, and wav.channels may be
        // 0, which would divide by zero below.
        if (!clip) continue;
        // Taken from the format SDL delivers, not the one in the file: for the 24-bit case the
        // clip has to report 32.
        const int bits = SDL_AUDIO_BITSIZE(wav.format);
        EXPECT_EQ(clip->frequency(), wav.freq);
        EXPECT_EQ(clip->channels(), wav.channels);
        EXPECT_EQ(clip->bitsPerSample(), bits);
        EXPECT_EQ(clip->sampleFrames(), pcmBytes / (wav.channels * bits / 8));
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(clip->sampleFrames()) / wav.freq);
    }
}
