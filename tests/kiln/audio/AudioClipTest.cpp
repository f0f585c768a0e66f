#include <gtest/gtest.h>

#include "WavFile.h"
#include "kiln/audio/AudioClip.h"
#include "kiln/core/Log.h"

using namespace kiln;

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
    badFormat[20] = 0x55;  // format tag: compressed, not PCM
    std::string hugeData = good;
    hugeData.replace(40, 4, "\xff\xff\xff\x7f");  // data chunk claims 2 GB
    struct Case {
        const char* file;
        std::string bytes;
    };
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
    fourGigabytes.replace(40, 4, std::string("\x00\x01\xff\xff", 4));
    AudioClipPtr capped = AudioClip::FromWavBytes(fourGigabytes, "claims_4gb.wav");
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->sampleFrames(), 800);
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(std::string(TEST_OUTPUT_DIR) + "/no/such.wav"), nullptr);
    EXPECT_TRUE(log.Contains("no/such.wav"));
}
