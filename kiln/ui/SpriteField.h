#pragma once
// How a sprite field reads from a prefab: the asset-relative path of an image file
// ("UI/coin.png"), loaded once and shared; null or no value is no sprite. In a header so that
// every component with sprite fields (images, and game components with lists of frames)
// uses the same codec.
#include <map>
#include <memory>
#include <string>

#include "kiln/assets/FieldCodec.h"
#include "kiln/assets/Resources.h"
#include "kiln/render/Texture.h"
#include "kiln/ui/Sprite.h"

namespace kiln {

// Sprites by asset path: the whole image.
template <>
struct FieldCodec<std::shared_ptr<ui::Sprite>> {
    static const char* Name() { return "sprite"; }
    static std::string Read(const nlohmann::json& j, std::shared_ptr<ui::Sprite>& out,
                            FieldContext&) {
        if (j.is_null()) {
            out.reset();
            return "";
        }
        if (!j.is_string()) return detail::Expected("image path (string) or null", j);
        const std::string path = j.get<std::string>();
        static std::map<std::string, std::weak_ptr<Texture>> cache;
        std::shared_ptr<Texture> texture = cache[path].lock();
        if (!texture) {
            std::string error;
            const auto bytes = Resources::ReadFile(path, error);
            if (!bytes) return error;
            texture = Texture::FromMemory(bytes->data(), bytes->size(), path, &error);
            if (!texture) return error;
            cache[path] = texture;
        }
        out = ui::Sprite::Create(texture);
        return "";
    }
    static nlohmann::json Write(const std::shared_ptr<ui::Sprite>& v, const GameObject* = nullptr) {
        if (!v || !v->texture) return nullptr;
        return v->texture->name;
    }
};

}  // namespace kiln
