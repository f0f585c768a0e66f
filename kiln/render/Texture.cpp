#include "kiln/render/Texture.h"

#include <stb_image.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "kiln/core/FileReader.h"

namespace kiln {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// stb_image makes room for each PNG chunk at the length its header claims before it looks
// at the bytes, so a 100-byte file can ask for gigabytes. A PNG's chunks must fit in it.
std::string CheckPngChunks(const unsigned char* bytes, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return "";  // not a PNG
    size_t at = 8;
    while (at + 8 <= size) {
        const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
        const size_t room = size - at - 8;
        if (length > room || room - length < 4)  // the chunk and its CRC
            return "a PNG chunk claims " + std::to_string(length) + " bytes but " +
                   std::to_string(room) + " follow";
        at += 8 + size_t{length} + 4;
    }
    return "";
}
}  // namespace

Texture::Texture(int width, int height, int channels)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      channels_(channels == 1 ? 1 : 4),
      pixels_(static_cast<size_t>(width_) * height_ * channels_, 0),
      id_(g_nextTextureId++) {}

void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * channels_];
    if (channels_ == 1) {
        p[0] = a;
        return;
    }
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

std::shared_ptr<Texture> Texture::FromMemory(const void* data, size_t size, const std::string& name,
                                             std::string* error) {
    if (size == 0 || size > 0x7fffffff) {
        SetError(error, name + ": not an image (" + std::to_string(size) + " bytes)");
        return nullptr;
    }
    if (std::string bad = CheckPngChunks(static_cast<const unsigned char*>(data), size);
        !bad.empty()) {
        SetError(error, name + ": cannot decode image: " + bad);
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // The header's size is checked before decoding: a few bytes can claim an image whose
    // pixels would take gigabytes.
    if (stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h,
                              &n) &&
        (w > kMaxSide || h > kMaxSide)) {
        SetError(error, name + ": an image of " + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels; at most " + std::to_string(kMaxSide) + " on a side");
        return nullptr;
    }
    // Row 0 of our textures is the bottom row; images are stored top row first.
    stbi_set_flip_vertically_on_load_thread(1);
    unsigned char* decoded = stbi_load_from_memory(static_cast<const stbi_uc*>(data),
                                                   static_cast<int>(size), &w, &h, &n, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!decoded) {
        SetError(error, name + ": cannot decode image: " + stbi_failure_reason());
        return nullptr;
    }
    // stb_image's PNM reader hands back a 0x0 image for a header without a size; a texture
    // has at least one pixel, so copying into one would read past the decoded bytes.
    if (w <= 0 || h <= 0) {
        stbi_image_free(decoded);
        SetError(error, name + ": cannot decode image: it has no pixels (" + std::to_string(w) +
                            "x" + std::to_string(h) + ")");
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h, 4);
    std::memcpy(tex->pixels_.data(), decoded, tex->pixels_.size());
    stbi_image_free(decoded);
    tex->name = name;
    return tex;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    const FileReadResult read = ReadWholeFile(path, FileKind::Image);
    if (!read.ok()) {
        SetError(error, read.error);
        return nullptr;
    }
    return FromMemory(read.bytes.data(), read.bytes.size(), path, error);
}

std::shared_ptr<Texture> Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, 4);
        t->SetPixel(0, 0, 255, 255, 255, 255);
        t->name = "White";
        return t;
    }();
    return white;
}

}  // namespace kiln
