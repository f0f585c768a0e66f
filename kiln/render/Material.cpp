/*
 * Keeps a material's properties in separate maps for colours, floats, vectors and texture slots,
 * so one name can hold a value of each kind. Setters create or overwrite an entry, while getters
 * look up without inserting and fall back to a default. Ids come from one process-wide counter.
 */
#include "kiln/render/Material.h"

#include <atomic>

namespace kiln {
namespace {
std::atomic<uint64_t> g_nextMaterialId{1};
}

Material::Material(std::string shaderName)
    : shader(std::move(shaderName)), id_(g_nextMaterialId++) {}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(shader);
    // The assignment below also copies id_, so the fresh id is saved first and put back; otherwise
    // both materials would share one id. Texture pointers are copied, so the clone uses the same
    // Texture objects.
    const uint64_t id = copy->id_;
    *copy = *this;
    copy->id_ = id;
    return copy;
}

void Material::SetColor(const std::string& p, const Color& c) {
    colors_[p] = c;
}
Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    if (it != colors_.end()) return it->second;
    return p == "_Color" ? Color::White() : Color::Black();
}
void Material::SetFloat(const std::string& p, float v) {
    floats_[p] = v;
}
float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetVector(const std::string& p, const Vector4& v) {
    vectors_[p] = v;
}
Vector4 Material::GetVector(const std::string& p) const {
    auto it = vectors_.find(p);
    return it == vectors_.end() ? Vector4(0) : it->second;
}
// Replaces the pointer alone; tiling and offset already set on the slot stay.
void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) {
    textures_[p].texture = std::move(t);
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second.texture;
}
// Works before SetTexture too: the new slot has a null texture, yet HasProperty reports it.
void Material::SetTextureScale(const std::string& p, const Vector2& s) {
    textures_[p].scale = s;
}
void Material::SetTextureOffset(const std::string& p, const Vector2& o) {
    textures_[p].offset = o;
}
Vector2 Material::GetTextureScale(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}
Vector2 Material::GetTextureOffset(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}
bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

}  // namespace kiln
