#pragma once
// Pixel images for materials: 8-bit RGBA, or one channel (font atlases, masks). Row 0 is the
// bottom row, as UV (0, 0) is the bottom-left corner.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };

class Texture {
  public:
    Texture(int width, int height, int channels);  // channels: 1 or 4; pixels start black/clear

    // No side of a decoded image may be longer (GL ES drivers rarely take more).
    static constexpr int kMaxSide = 8192;

    // Reads a PNG (or any format stb_image knows). On failure returns null and sets `error`
    // to a message naming the file and the reason.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture> FromMemory(const void* data, size_t size,
                                               const std::string& name,
                                               std::string* error = nullptr);
    // A shared 1x1 white texture: what a material without a texture samples.
    static std::shared_ptr<Texture> White();

    std::string name;
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    // A one-channel texture holding a signed distance field (0.5 on the outline, more
    // inside) rather than coverage: the text shader draws its edge sharp at any scale.
    bool distanceField = false;

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Call after editing pixels so backends upload them again.
    void MarkChanged() { ++version_; }

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

  private:
    int width_, height_, channels_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace kiln
