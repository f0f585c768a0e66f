#pragma once
// Materials: a shader name plus named properties, and how the surface blends.
//
// Built-in shaders (see the GL backend):
//   "Standard"  lit by the directional light and the ambient colour:
//               _Color x _MainTex (with its tiling and offset) x vertex colour,
//               plus _EmissionColor and _HologramColor (both glow, unlit by the light:
//               the heat of metal); fragments with alpha below _Cutoff are dropped
//               (_Cutoff 0, the default, drops nothing).
//   "Unlit"     _Color x _MainTex x vertex colour, with the same _Cutoff.
//   "Text"      like Unlit, but the texture's first channel is coverage (font atlases).
// Every shader can dissolve: with a texture _MaskTex (its red channel, on the mesh's UVs
// with the slot's own tiling and offset), fragments whose mask value is at least the float
// _MaskOffset are dropped, so _MaskOffset 1 shows all of a white-below-1 mask and 0 none;
// fragments within _MaskEdgeWidth below the cut draw in _MaskEdgeColor (a glowing rim).
// An unknown shader name draws as "Standard" and is reported once.
//
// Materials are shared by renderers through std::shared_ptr. Renderer::material() gives an
// object its own copy on first access; Renderer::sharedMaterial() edits what everyone shares.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kiln/core/Math.h"
#include "kiln/render/Texture.h"

namespace kiln {

enum class BlendMode {
    Opaque,       // no blending, depth written
    Transparent,  // alpha blending, drawn back to front after opaque objects
    Additive,     // colour added (glows, sparks), drawn with the transparent objects
};

enum class CullMode { Back, Off };

class Material {
  public:
    explicit Material(std::string shader = "Standard");
    // A copy with its own properties (and a new identity, so it batches separately).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    std::string shader;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;  // transparent blends ignore this and never write depth
    int renderQueue = 0;     // extra ordering within opaque or transparent objects

    // Colours (_Color reads white when unset, other colours black).
    void SetColor(const std::string& property, const Color& c);
    Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float v);
    float GetFloat(const std::string& property) const;  // 0 when unset
    void SetVector(const std::string& property, const Vector4& v);
    Vector4 GetVector(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    // Tiling (scale) and offset of a texture property's UVs: uv * scale + offset.
    void SetTextureScale(const std::string& property, const Vector2& scale);
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureScale(const std::string& property) const;
    Vector2 GetTextureOffset(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    // The main colour and texture: _Color and _MainTex.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureScale(const Vector2& s) { SetTextureScale("_MainTex", s); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

    bool isTransparent() const { return blend != BlendMode::Opaque; }
    uint64_t id() const { return id_; }

  private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, TextureSlot> textures_;
    uint64_t id_;
};

}  // namespace kiln
