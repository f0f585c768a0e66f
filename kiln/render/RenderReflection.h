#pragma once
// Makes the render components available to prefabs (kiln/assets): Camera, Light, MeshFilter,
// MeshRenderer, ParticleSystem, Beam, TextMesh, SpriteRenderer and Animator, by those names,
// with their fields. Call RegisterRenderComponents() once at start-up (idempotent).
//
// Field values that are not plain numbers:
//   mesh        a primitive by name: "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad",
//               or the path of a mesh asset ("Meshes/Ground", see MeshAsset.h); null: none.
//               Also {"primitive": "Cube", "uv": [u, v]}: that primitive with every texture
//               coordinate at (u, v), for models coloured from a palette texture (shared per
//               primitive and point, so such models still instance).
//   material    an object; every key is optional:
//                 {"shader": "Standard", "name": "Lane", "color": [0.9, 0.8, 0.2],
//                  "colors": {"_EmissionColor": "#FF6010"}, "floats": {"_Cutoff": 0.5},
//                  "vectors": {"_Wind": [1, 0, 0, 0]},
//                  "textures": {"_MainTex": "Textures/lane.png"  or
//                               {"path": "Textures/lane.png", "scale": [1, 8], "offset": [0, 0]}},
//                  "blend": "Opaque" | "Transparent" | "Additive", "cull": "Back" | "Off",
//                  "depthTest": true, "depthWrite": true, "renderQueue": 0}
//               Identical material objects share one Material, so objects made from the same
//               prefab draw together (instanced); Renderer::material() still gives an object
//               its own copy to edit. A MeshRenderer without a material draws nothing.
//   bursts      [{"time": 0, "count": 30}, ...]
//   rect        [x, y, width, height] in 0..1 of the screen.
//   cullingMask an int of layer bits (-1: every layer).
//   controller  an animator controller:
//                 {"parameters": [{"name": "IsOpen", "type": "Bool", "value": false}],
//                  "states": [{"name": "Closed", "poses": [{"path": "Lid",
//                              "localEulerAngles": [0, 0, 0]}]}, ...],
//                  "transitions": [{"from": "Closed", "to": "Open", "duration": 0.4,
//                                   "conditions": [{"parameter": "IsOpen", "mode": "If"}]}]}
//               Parameter types: Bool, Float, Trigger; condition modes: If, IfNot, Greater,
//               Less, Trigger. States and parameters named by transitions must exist.
//   Enums by name: clearFlags (SolidColor, Depth, Nothing), Light type (Directional),
//   TextMesh anchor (UpperLeft ... LowerRight, as for UI text).
// Textures and sprites are asset-relative image paths, loaded once and shared.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "kiln/assets/FieldCodec.h"
#include "kiln/core/Rect.h"
#include "kiln/render/Animator.h"
#include "kiln/render/Material.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/ParticleSystem.h"

namespace kiln {

void RegisterRenderComponents();

// The codecs, for game components that hold such fields themselves.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static const char* Name() { return "material"; }
    static std::string Read(const nlohmann::json& j, std::shared_ptr<Material>& out,
                            FieldContext& ctx);
    // A material read from a prefab is written as it was read; others by their basic settings.
    static nlohmann::json Write(const std::shared_ptr<Material>& m, const GameObject* = nullptr);
};

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static const char* Name() { return "mesh"; }
    static std::string Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, FieldContext&);
    // Generated meshes have no name to write: null.
    static nlohmann::json Write(const std::shared_ptr<Mesh>& m, const GameObject* = nullptr);
};

template <>
struct FieldCodec<std::shared_ptr<AnimatorController>> {
    static const char* Name() { return "animator controller"; }
    static std::string Read(const nlohmann::json& j, std::shared_ptr<AnimatorController>& out,
                            FieldContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<AnimatorController>& c,
                                const GameObject* = nullptr);
};

template <>
struct FieldCodec<ParticleBurst> {
    static const char* Name() { return "burst"; }
    static std::string Read(const nlohmann::json& j, ParticleBurst& out, FieldContext& ctx);
    static nlohmann::json Write(const ParticleBurst& b, const GameObject* = nullptr) {
        return {{"time", b.time}, {"count", b.count}};
    }
};

template <>
struct FieldCodec<Rect> {
    static const char* Name() { return "Rect"; }
    static std::string Read(const nlohmann::json& j, Rect& out, FieldContext&) {
        float v[4];
        std::string error = detail::ReadFloats<4>(j, v, "Rect [x, y, width, height]");
        if (error.empty()) out = Rect(v[0], v[1], v[2], v[3]);
        return error;
    }
    static nlohmann::json Write(const Rect& r, const GameObject* = nullptr) {
        return {r.x, r.y, r.width, r.height};
    }
};

}  // namespace kiln
