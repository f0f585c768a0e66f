#pragma once
// A sound loaded from a WAV file. The file is read and checked once (plain PCM from its
// header, anything else by SDL's WAV reader), and its bytes kept; audio backends decode them
// into their own format when first played, so a clip loads the same with or without a sound
// device.
//
//   auto coin = AudioClip::Load("/abs/or/relative/coin.wav");    // a file path
//   auto jump = AudioClip::LoadResource("Sounds/jump.wav");      // under the asset root
//
// A missing, unreadable or corrupt file is logged as an error naming the file and returns
// null; playing a null clip does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    static AudioClipPtr Load(const std::string& path);
    // `name` identifies the clip in errors and logs (a file name).
    static AudioClipPtr FromWavBytes(std::string_view bytes, const std::string& name);
    // <asset root>/<path> (Resources.h), cached by path while any holder keeps the clip.
    static AudioClipPtr LoadResource(const std::string& path);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int bitsPerSample() const { return bitsPerSample_; }
    long long sampleFrames() const { return sampleFrames_; }
    double length() const { return length_; }  // seconds
    // The WAV file's bytes, for backends to decode.
    const std::vector<std::uint8_t>& wavBytes() const { return bytes_; }

  private:
    AudioClip() = default;

    std::string name_;
    std::vector<std::uint8_t> bytes_;
    int frequency_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    long long sampleFrames_ = 0;
    double length_ = 0;
};

}  // namespace kiln
