/*
 * Connects the JSON in asset files to the render components, both ways. RegisterRenderComponents
 * gives the component registry a field table per component, and the codecs here turn materials,
 * meshes, animator controllers and particle bursts into objects and, apart from bursts, write them
 * back. Readers return an error string, empty on success, and each caller puts its key or index in
 * front, so a message ends up naming the full path to the bad value. Function-local static
 * registries let equal descriptions share one object and let the writers find the JSON an object
 * came from.
 */
#include "kiln/render/RenderReflection.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Resources.h"
#include "kiln/render/Beam.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Light.h"
#include "kiln/render/MeshAsset.h"
#include "kiln/render/MeshRenderer.h"
#include "kiln/render/SpriteRenderer.h"
#include "kiln/render/TextMesh.h"
#include "kiln/ui/SpriteField.h"
#include "kiln/ui/UIReflection.h"

namespace kiln {
namespace {

// ------------------------------------------------------------------ small readers

// Reads `j[key]` into `out` when the key is present; "" when absent or fine.
template <class T>
std::string ReadKey(const nlohmann::json& j, const char* key, T& out, FieldContext& ctx) {
    // A missing key leaves `out` as it was, so callers set their default before the call. An error
    // from the codec gets the key in front, for example `"scale": ...`, and outer readers add
    // their own prefix to that.
    auto it = j.find(key);
    if (it == j.end()) return "";
    std::string error = FieldCodec<T>::Read(*it, out, ctx);
    return error.empty() ? "" : std::string("\"") + key + "\": " + error;
}

// Rejects misspelt keys instead of ignoring them. Given {"path": "a.png", "tile": 2} with path,
// scale and offset known, it returns `unknown key "tile" (known: path, scale, offset)`. Callers
// make sure `j` is an object first. Only the names are checked here; types and values are left to
// the readers that follow.
std::string CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> known) {
    for (const auto& [key, value] : j.items()) {
        bool found = false;
        for (const char* k : known)
            if (key == k) found = true;
        if (!found) {
            std::string list;
            for (const char* k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            return "unknown key \"" + key + "\" (known: " + list + ")";
        }
    }
    return "";
}

template <class E>
std::string ReadName(const nlohmann::json& j, const char* key,
                     const std::vector<std::pair<const char*, E>>& names, E& out) {
    // Matching is exact and case sensitive. An absent key keeps the caller's default, while a
    // present value of the wrong type falls through the loop and fails like an unknown name:
    // "blend": 3 reports `expected one of Opaque, Transparent, Additive, got 3`.
    auto it = j.find(key);
    if (it == j.end()) return "";
    std::string list;
    for (const auto& [name, value] : names) {
        if (it->is_string() && it->get<std::string>() == name) {
            out = value;
            return "";
        }
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return std::string("\"") + key + "\": expected one of " + list + ", got " + it->dump();
}

// Shared things built from JSON, by the JSON's text: the same description gives the same
// object while anyone holds it.
template <class T>
class SharedByDescription {
  public:
    // Null means either that the text was not seen before or that the object built from it has
    // since died. Callers treat both the same way and build a new one.
    std::shared_ptr<T> Find(const std::string& key) {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : it->second.object.lock();
    }
    void Keep(const std::string& key, const nlohmann::json& source,
              const std::shared_ptr<T>& object) {
        // Dead entries are dropped on each insert, so the map stays close to the number of live
        // objects without needing a hook on their destruction.
        Prune();
        entries_[key] = {object, source};
    }
    // The description an object was built from, or null when it was not built here.
    nlohmann::json SourceOf(const T* object) const {
        // Searches by address, in time linear in the number of entries. The object must not be
        // null: an expired entry also locks to null and would count as a match, so the writers
        // handle null before they call this.
        for (const auto& [key, e] : entries_)
            if (e.object.lock().get() == object) return e.source;
        return nullptr;
    }

  private:
    void Prune() {
        // erase returns the iterator after the removed entry, so the loop moves forward only
        // through this assignment and does not touch an erased node.
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.object.expired() ? entries_.erase(it) : std::next(it);
    }
    struct Entry {
        // Weak, so the registry does not keep an object alive by itself; the components and other
        // holders decide its lifetime.
        std::weak_ptr<T> object;
        // Kept as parsed JSON so that writing returns what was read, including keys that could not
        // be recovered from the finished object.
        nlohmann::json source;
    };
    std::map<std::string, Entry> entries_;
};

// ------------------------------------------------------------------ textures

std::string LoadTexture(const std::string& path, std::shared_ptr<Texture>& out) {
    // Keyed by path and weak, so materials naming the same image share one texture, which is freed
    // when its last holder goes. A failed load stores no texture, and the next request for that
    // path tries the file again.
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    out = cache[path].lock();
    if (out) return "";
    std::string error;
    const auto bytes = Resources::ReadFile(path, error, FileKind::Image);
    if (!bytes) return error;
    out = Texture::FromMemory(bytes->data(), bytes->size(), path, &error);
    if (!out) return error;
    cache[path] = out;
    return "";
}

// Accepts a plain path, or an object that can also set tiling. "a.png" gives scale (1, 1) and
// offset (0, 0); {"path": "a.png", "scale": [2, 2]} changes the scale and keeps the zero offset.
std::string ReadTextureSlot(const std::string& property, const nlohmann::json& j,
                            Material& material, FieldContext& ctx) {
    std::string path;
    Vector2 scale{1, 1}, offset{0, 0};
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object()) {
        std::string error = CheckKeys(j, {"path", "scale", "offset"});
        if (error.empty()) error = ReadKey(j, "path", path, ctx);
        if (error.empty()) error = ReadKey(j, "scale", scale, ctx);
        if (error.empty()) error = ReadKey(j, "offset", offset, ctx);
        if (!error.empty()) return error;
    } else {
        return detail::Expected("image path or {\"path\", \"scale\", \"offset\"}", j);
    }
    // With no path, or an empty one, the slot's texture is left alone, but scale and offset below
    // are still set, so an object holding only "scale" is valid.
    if (!path.empty()) {
        std::shared_ptr<Texture> texture;
        std::string error = LoadTexture(path, texture);
        if (!error.empty()) return error;
        material.SetTexture(property, texture);
    }
    material.SetTextureScale(property, scale);
    material.SetTextureOffset(property, offset);
    return "";
}

// Reads a {"_Name": value} map of one property kind.
template <class T, class Set>
std::string ReadPropertyMap(const nlohmann::json& j, const char* key, FieldContext& ctx, Set set) {
    // Values are passed to `set` one at a time as they are read, so an error halfway leaves the
    // earlier properties applied. That is acceptable because the caller throws the material away
    // on failure. The message names both levels, for example `"floats"/"_Name": ...`.
    auto it = j.find(key);
    if (it == j.end()) return "";
    if (!it->is_object()) return std::string("\"") + key + "\": " + detail::Expected("object", *it);
    for (const auto& [property, value] : it->items()) {
        T v{};
        std::string error = FieldCodec<T>::Read(value, v, ctx);
        if (!error.empty()) return std::string("\"") + key + "\"/\"" + property + "\": " + error;
        set(property, v);
    }
    return "";
}

// Used in both directions: ReadName looks up the value for a name, and the material writer looks
// up the name for a value. A mode without a row here could not be read, and would be left out when
// written.
const std::vector<std::pair<const char*, BlendMode>> kBlendModes = {
    {"Opaque", BlendMode::Opaque},
    {"Transparent", BlendMode::Transparent},
    {"Additive", BlendMode::Additive}};
const std::vector<std::pair<const char*, CullMode>> kCullModes = {{"Back", CullMode::Back},
                                                                  {"Off", CullMode::Off}};

// Fills `m` step by step, and each step runs only while `error` is still empty, so the first
// problem is the one reported. Keys that are absent leave what the material was constructed with.
// After an error `m` may be half filled and must be discarded.
std::string BuildMaterial(const nlohmann::json& j, Material& m, FieldContext& ctx) {
    std::string error =
        CheckKeys(j, {"shader", "name", "color", "colors", "floats", "vectors", "textures", "blend",
                      "cull", "depthTest", "depthWrite", "renderQueue"});
    if (error.empty()) error = ReadKey(j, "shader", m.shader, ctx);
    if (error.empty()) error = ReadKey(j, "name", m.name, ctx);
    // SetColor is called only when the key is present; otherwise the material would lose its own
    // default colour to whatever a fresh Color holds.
    if (error.empty() && j.contains("color")) {
        Color c;
        error = ReadKey(j, "color", c, ctx);
        if (error.empty()) m.SetColor(c);
    }
    if (error.empty())
        error = ReadPropertyMap<Color>(j, "colors", ctx,
                                       [&m](const std::string& p, Color c) { m.SetColor(p, c); });
    if (error.empty())
        error = ReadPropertyMap<float>(j, "floats", ctx,
                                       [&m](const std::string& p, float v) { m.SetFloat(p, v); });
    if (error.empty())
        error = ReadPropertyMap<Vector4>(
            j, "vectors", ctx, [&m](const std::string& p, Vector4 v) { m.SetVector(p, v); });
    if (error.empty() && j.contains("textures")) {
        const nlohmann::json& t = j["textures"];
        // Texture errors return at once because they need the slot's name in the message; the
        // checks on `error` below then only see failures from earlier steps.
        if (!t.is_object()) return "\"textures\": " + detail::Expected("object", t);
        for (const auto& [property, value] : t.items()) {
            error = ReadTextureSlot(property, value, m, ctx);
            if (!error.empty()) return "\"textures\"/\"" + property + "\": " + error;
        }
    }
    if (error.empty()) error = ReadName(j, "blend", kBlendModes, m.blend);
    if (error.empty()) error = ReadName(j, "cull", kCullModes, m.cull);
    if (error.empty()) error = ReadKey(j, "depthTest", m.depthTest, ctx);
    if (error.empty()) error = ReadKey(j, "depthWrite", m.depthWrite, ctx);
    if (error.empty()) error = ReadKey(j, "renderQueue", m.renderQueue, ctx);
    return error;
}

// A function-local static is built on first use, so it is ready however early the first material
// is read. Read and Write must share this one instance, or Write would not find the source.
SharedByDescription<Material>& Materials() {
    static SharedByDescription<Material> materials;
    return materials;
}

// ------------------------------------------------------------------ animator controllers

const std::vector<std::pair<const char*, AnimatorParameterType>> kParameterTypes = {
    {"Bool", AnimatorParameterType::Bool},
    {"Float", AnimatorParameterType::Float},
    {"Trigger", AnimatorParameterType::Trigger}};
// The names belong to JSON conditions. A condition that omits "mode" gets If, the default set in
// ReadTransitions.
const std::vector<std::pair<const char*, AnimatorCondition::Mode>> kConditionModes = {
    {"If", AnimatorCondition::If},
    {"IfNot", AnimatorCondition::IfNot},
    {"Greater", AnimatorCondition::Greater},
    {"Less", AnimatorCondition::Less},
    {"Trigger", AnimatorCondition::Trigger}};

// Prefixes an error with its zero-based place in a list: the third bad state gives `"states"[2]:
// ...`.
std::string Indexed(const char* list, size_t i, const std::string& error) {
    return std::string("\"") + list + "\"[" + std::to_string(i) + "]: " + error;
}

// Adds the parameters in list order. "type" defaults to Bool and a missing "value" to false or 0,
// so {"name": "open"} alone declares a bool that starts false. The list must already be known to
// be an array.
std::string ReadParameters(const nlohmann::json& list, AnimatorController& c, FieldContext& ctx) {
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& p = list[i];
        if (!p.is_object()) return Indexed("parameters", i, detail::Expected("object", p));
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        nlohmann::json value = false;
        std::string error = CheckKeys(p, {"name", "type", "value"});
        if (error.empty()) error = ReadKey(p, "name", name, ctx);
        if (error.empty() && name.empty()) error = "a parameter needs a \"name\"";
        if (error.empty()) error = ReadName(p, "type", kParameterTypes, type);
        if (!error.empty()) return Indexed("parameters", i, error);
        if (type == AnimatorParameterType::Bool) {
            bool v = false;
            // The parameter is added even if its value failed to read. The error is returned just
            // below and the whole controller is dropped, so the extra entry does no harm.
            error = ReadKey(p, "value", v, ctx);
            c.AddBool(name, v);
        } else if (type == AnimatorParameterType::Float) {
            float v = 0;
            error = ReadKey(p, "value", v, ctx);
            c.AddFloat(name, v);
        } else {
            // A trigger has no starting value to set, so giving one is reported instead of being
            // ignored.
            if (p.contains("value")) error = "a trigger has no \"value\"";
            c.AddTrigger(name);
        }
        if (!error.empty()) return Indexed("parameters", i, error);
    }
    return "";
}

std::string ReadStates(const nlohmann::json& list, AnimatorController& c, FieldContext& ctx) {
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& s = list[i];
        if (!s.is_object()) return Indexed("states", i, detail::Expected("object", s));
        std::string name;
        std::string error = CheckKeys(s, {"name", "poses"});
        if (error.empty()) error = ReadKey(s, "name", name, ctx);
        if (error.empty() && name.empty()) error = "a state needs a \"name\"";
        // Transitions refer to states by name, so a name has to stand for exactly one state.
        // FindState sees the states added by earlier rounds of this loop.
        if (error.empty() && c.FindState(name)) error = "state \"" + name + "\" is listed twice";
        if (!error.empty()) return Indexed("states", i, error);
        AnimatorStateDef& state = c.AddState(name);
        // The empty array stands in only for an absent key. An explicit null is returned as null
        // and fails the array check.
        const nlohmann::json poses = s.value("poses", nlohmann::json::array());
        if (!poses.is_array()) return Indexed("states", i, "\"poses\": expected array");
        for (size_t k = 0; k < poses.size(); ++k) {
            const nlohmann::json& p = poses[k];
            if (!p.is_object())
                return Indexed("states", i,
                               "pose " + std::to_string(k) + ": " + detail::Expected("object", p));
            std::string path;
            error = CheckKeys(p, {"path", "localPosition", "localEulerAngles", "localScale"});
            if (error.empty()) error = ReadKey(p, "path", path, ctx);
            AnimatorPose& pose = state.Pose(path);
            // Pairs each JSON key with the optional it fills, so one loop serves the three
            // channels. A key that is absent does not touch its optional, which keeps "not posed"
            // distinct from a pose of (0, 0, 0).
            const std::pair<const char*, std::optional<Vector3>*> channels[] = {
                {"localPosition", &pose.localPosition},
                {"localEulerAngles", &pose.localEulerAngles},
                {"localScale", &pose.localScale}};
            for (const auto& [key, target] : channels) {
                // Once an error is set, the remaining channels are skipped, so a later successful
                // read cannot overwrite the message.
                if (!error.empty() || !p.contains(key)) continue;
                Vector3 v{0, 0, 0};
                error = ReadKey(p, key, v, ctx);
                if (error.empty()) *target = v;
            }
            if (!error.empty())
                return Indexed("states", i, "pose " + std::to_string(k) + ": " + error);
        }
    }
    return "";
}

// Must run after the parameters and states are in `c`, since it checks each name against them. A
// misspelt state or parameter is therefore reported at load, with its index.
std::string ReadTransitions(const nlohmann::json& list, AnimatorController& c, FieldContext& ctx) {
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& t = list[i];
        if (!t.is_object()) return Indexed("transitions", i, detail::Expected("object", t));
        std::string from, to;
        float duration = 0.25f;
        std::string error = CheckKeys(t, {"from", "to", "duration", "conditions"});
        if (error.empty()) error = ReadKey(t, "from", from, ctx);
        if (error.empty()) error = ReadKey(t, "to", to, ctx);
        if (error.empty()) error = ReadKey(t, "duration", duration, ctx);
        // "*" is accepted as a source without being a state; the target has no such exception.
        // Leaving out "from" fails here too: the name stays empty, and ReadStates refuses empty
        // state names.
        if (error.empty() && from != "*" && !c.FindState(from))
            error = "\"from\": no state \"" + from + "\"";
        if (error.empty() && !c.FindState(to)) error = "\"to\": no state \"" + to + "\"";
        if (!error.empty()) return Indexed("transitions", i, error);
        AnimatorTransition& transition = c.AddTransition(from, to, duration);
        // No "conditions" key means the transition is added without any. When the key is present,
        // each entry is attached in list order.
        const nlohmann::json conditions = t.value("conditions", nlohmann::json::array());
        if (!conditions.is_array())
            return Indexed("transitions", i, "\"conditions\": expected array");
        for (size_t k = 0; k < conditions.size(); ++k) {
            const nlohmann::json& cond = conditions[k];
            std::string parameter;
            AnimatorCondition::Mode mode = AnimatorCondition::If;
            float threshold = 0;
            // A condition that is not an object sets the error here, which also stops the key
            // lookups below from running on it.
            error = cond.is_object() ? CheckKeys(cond, {"parameter", "mode", "threshold"})
                                     : detail::Expected("object", cond);
            if (error.empty()) error = ReadKey(cond, "parameter", parameter, ctx);
            if (error.empty()) error = ReadName(cond, "mode", kConditionModes, mode);
            if (error.empty()) error = ReadKey(cond, "threshold", threshold, ctx);
            if (error.empty() && !c.parameters().count(parameter))
                error = "no parameter \"" + parameter + "\"";
            if (!error.empty())
                return Indexed("transitions", i, "condition " + std::to_string(k) + ": " + error);
            transition.When(parameter, mode, threshold);
        }
    }
    return "";
}

// The order of the three readers is fixed, because transitions look up both parameters and states.
// The sections may appear in any order in the JSON, and each may be left out.
std::string BuildController(const nlohmann::json& j, AnimatorController& c, FieldContext& ctx) {
    std::string error = CheckKeys(j, {"parameters", "states", "transitions"});
    if (!error.empty()) return error;
    // The section readers index their list by position, so the three types are checked before any
    // of them runs. An explicit null is rejected, unlike an absent key.
    for (const char* key : {"parameters", "states", "transitions"})
        if (j.contains(key) && !j[key].is_array())
            return std::string("\"") + key + "\": " + detail::Expected("array", j[key]);
    const auto empty = nlohmann::json::array();
    error = ReadParameters(j.value("parameters", empty), c, ctx);
    if (error.empty()) error = ReadStates(j.value("states", empty), c, ctx);
    if (error.empty()) error = ReadTransitions(j.value("transitions", empty), c, ctx);
    return error;
}

// One registry for the process, shared by the controller's Read and Write in the same way as
// Materials().
SharedByDescription<AnimatorController>& Controllers() {
    static SharedByDescription<AnimatorController> controllers;
    return controllers;
}

// ------------------------------------------------------------------ field tables

const std::pair<const char*, PrimitiveType> kPrimitives[] = {
    {"Cube", PrimitiveType::Cube},       {"Sphere", PrimitiveType::Sphere},
    {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
    {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};

// Every renderer: its material and its order among transparent objects.
template <class R>
void DeclareRenderer(FieldTable<R>& f) {
    // The material goes through its getter and setter, while sortingOrder is a plain member of the
    // Renderer base. `template` is needed because the type of `f` depends on R.
    f.template AddProperty<std::shared_ptr<Material>>(
         "material", [](const R& r) { return r.sharedMaterial(); },
         [](R& r, const std::shared_ptr<Material>& m) { r.SetSharedMaterial(m); })
        .Add("sortingOrder", &Renderer::sortingOrder);
}

// Plain members are bound directly. cullingMask is a bit mask but is exposed as an int, so a mask
// with all 32 bits set appears in JSON as -1, and reading -1 sets all 32 bits again.
void DeclareCamera(FieldTable<Camera>& f) {
    f.Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize)
        .Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("rect", &Camera::rect)
        .Add("clearFlags", &Camera::clearFlags)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("depth", &Camera::depth)
        .AddProperty<int>(
            "cullingMask", [](const Camera& c) { return static_cast<int>(c.cullingMask); },
            [](Camera& c, int mask) { c.cullingMask = static_cast<uint32_t>(mask); });
}

void DeclareParticles(FieldTable<ParticleSystem>& f) {
    DeclareRenderer(f);
    f.Add("duration", &ParticleSystem::duration)
        .Add("looping", &ParticleSystem::looping)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("startColor", &ParticleSystem::startColor)
        .Add("gravityModifier", &ParticleSystem::gravityModifier)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("worldSpace", &ParticleSystem::worldSpace)
        .Add("rateOverTime", &ParticleSystem::rateOverTime)
        .Add("bursts", &ParticleSystem::bursts)
        .Add("shapePosition", &ParticleSystem::shapePosition)
        .Add("shapeScale", &ParticleSystem::shapeScale)
        .Add("randomizeDirection", &ParticleSystem::randomizeDirection)
        .Add("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart)
        .Add("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd)
        .Add("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart)
        .Add("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd);
}

void DeclareBeam(FieldTable<Beam>& f) {
    DeclareRenderer(f);
    f.Add("start", &Beam::start)
        .Add("end", &Beam::end)
        .Add("useWorldSpace", &Beam::useWorldSpace)
        .Add("width", &Beam::width)
        .Add("maxLength", &Beam::maxLength)
        .Add("textureLength", &Beam::textureLength)
        .Add("scrollSpeed", &Beam::scrollSpeed)
        .Add("color", &Beam::color);
}

void DeclareTextMesh(FieldTable<TextMesh>& f) {
    // Text draws with its font's material; only the order is the renderer's to set.
    f.Add("sortingOrder", &Renderer::sortingOrder)
        .Add("text", &TextMesh::text)
        .Add("characterSize", &TextMesh::characterSize)
        .Add("lineSpacing", &TextMesh::lineSpacing)
        .Add("anchor", &TextMesh::anchor)
        .Add("color", &TextMesh::color);
}

// Binds sortingOrder by itself instead of calling DeclareRenderer, so a "material" key is not a
// field of a sprite.
void DeclareSprite(FieldTable<SpriteRenderer>& f) {
    f.Add("sortingOrder", &Renderer::sortingOrder)
        .Add("sprite", &SpriteRenderer::sprite)
        .Add("color", &SpriteRenderer::color)
        .Add("flipX", &SpriteRenderer::flipX)
        .Add("flipY", &SpriteRenderer::flipY);
}

}  // namespace

// ------------------------------------------------------------------ codecs

std::string FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j,
                                                        std::shared_ptr<Material>& out,
                                                        FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return "";
    }
    if (!j.is_object()) return detail::Expected("material object or null", j);
    // The dump is the identity of a material. The JSON library keeps object keys sorted, so the
    // order they were written in does not matter, but 1 and 1.0 give different text and so
    // different materials.
    const std::string key = j.dump();
    if (auto shared = Materials().Find(key)) {
        out = shared;
        return "";
    }
    // While a prefab is only being checked nothing keeps the material alive, so a prefab with
    // a thousand identical materials would build (and read the textures of) each one: remember
    // which ones were already found good under this asset root.
    static std::set<std::string> checked;
    // The asset root is part of the key because the same texture path can exist under one root and
    // be missing under another.
    const std::string checkedKey = Resources::assetRoot() + "\n" + key;
    // Succeeds without setting `out`, so a caller with no owner may use only the returned error,
    // not the material.
    if (!ctx.owner && checked.count(checkedKey)) return "";
    // "Standard" is the shader when the JSON names none. The new material is local until it is
    // complete, so a failed build leaves `out` unchanged and nothing registered.
    auto material = std::make_shared<Material>("Standard");
    std::string error = BuildMaterial(j, *material, ctx);
    if (!error.empty()) return error;
    if (!ctx.owner) checked.insert(checkedKey);
    Materials().Keep(key, j, material);
    out = material;
    return "";
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& m,
                                                            const GameObject*) {
    if (!m) return nullptr;
    // A material built from JSON is written as that JSON, not from its current fields, so reading
    // it again gives the same key and the same shared object. The fields below are used for
    // materials made in code, and cover the main colour and draw state without property maps or
    // textures.
    nlohmann::json source = Materials().SourceOf(m.get());
    if (!source.is_null()) return source;
    nlohmann::json out = {{"shader", m->shader},
                          {"name", m->name},
                          {"color", FieldCodec<Color>::Write(m->color())},
                          {"depthTest", m->depthTest},
                          {"depthWrite", m->depthWrite},
                          {"renderQueue", m->renderQueue}};
    for (const auto& [name, value] : kBlendModes)
        if (value == m->blend) out["blend"] = name;
    for (const auto& [name, value] : kCullModes)
        if (value == m->cull) out["cull"] = name;
    return out;
}

namespace {

// Primitive meshes whose texture coordinates all sit on one point of the texture: a model
// coloured from a palette texture. One shared mesh per primitive and point, so every object
// of that colour draws in one instanced call.
struct PaletteMeshes {
    // Holds strong pointers, so a palette mesh stays for the life of the process once made, and
    // its address stays valid for Describe to compare.
    std::map<std::string, std::shared_ptr<Mesh>> byKey;  // key: the JSON written back
    std::shared_ptr<Mesh> Get(PrimitiveType type, const std::string& primitive, Vector2 uv) {
        // For a cube at (0.5, 0.25) the key is {"primitive":"Cube","uv":[0.5,0.25]}. It has the
        // form that the mesh codec reads, so Describe only has to parse it.
        const nlohmann::json description = {{"primitive", primitive}, {"uv", {uv.x, uv.y}}};
        const std::string key = description.dump();
        // A reference into the map: assigning to `mesh` below fills the new slot directly, and
        // later calls with the same key skip the building.
        auto& mesh = byKey[key];
        if (!mesh) {
            // The coordinates are about to be overwritten, so this uses CreatePrimitive and not
            // the Mesh::Primitive object that plain names share; changing that one would recolour
            // every object using it.
            mesh = Mesh::CreatePrimitive(type);
            mesh->name = primitive + " " + key;
            for (Vector2& v : mesh->uv)
                v = uv;
            mesh->MarkChanged();
        }
        return mesh;
    }
    nlohmann::json Describe(const std::shared_ptr<Mesh>& m) const {
        for (const auto& [key, mesh] : byKey)
            if (mesh == m) return nlohmann::json::parse(key);
        return nullptr;
    }
};
PaletteMeshes& Palette() {
    static PaletteMeshes palette;
    return palette;
}

}  // namespace

// Tries the forms in order: null, a primitive by name, a primitive with a palette point, then an
// asset path. "Cube" gives the shared cube, "props/crate" is loaded as an asset, and "crate", with
// no slash and no matching name, gets the message listing what is allowed.
std::string FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j,
                                                    std::shared_ptr<Mesh>& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return "";
    }
    std::string names;
    // Lets one loop handle both spellings, the bare name and the object with a "primitive" key. An
    // object without that key is compared as itself, matches no name and ends in the final error.
    const nlohmann::json& primitive = j.is_object() && j.contains("primitive") ? j["primitive"] : j;
    for (const auto& [name, type] : kPrimitives) {
        if (primitive.is_string() && primitive.get<std::string>() == name) {
            if (!j.is_object()) {
                out = Mesh::Primitive(type);
                return "";
            }
            if (std::string error = CheckKeys(j, {"primitive", "uv"}); !error.empty()) return error;
            // An object without "uv" still gets a palette mesh, with its coordinates at (0, 0).
            // {"primitive": "Cube"} is therefore not the same mesh as "Cube".
            Vector2 uv{0, 0};
            if (std::string error = ReadKey(j, "uv", uv, ctx); !error.empty()) return error;
            out = Palette().Get(type, name, uv);
            return "";
        }
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    // Anything else with a slash is a mesh asset's path.
    if (j.is_string() && j.get<std::string>().find('/') != std::string::npos) {
        std::string error;
        // Unlike the material reader, this assigns `out` directly, so a failed load leaves it
        // null.
        out = LoadMeshAsset(j.get<std::string>(), error);
        return out ? "" : error;
    }
    return "expected a primitive mesh name (" + names +
           "), {\"primitive\": name, \"uv\": [u, v]}, a mesh asset path or null, got " + j.dump();
}

// Mirrors Read by testing each source in turn. Primitives are recognised by address, which relies
// on Mesh::Primitive returning the same object each time. A mesh made in code matches none of the
// sources and is written as null.
nlohmann::json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& m,
                                                        const GameObject*) {
    for (const auto& [name, type] : kPrimitives)
        if (m && m == Mesh::Primitive(type)) return name;
    if (std::string path = MeshAssetPath(m.get()); !path.empty()) return path;
    return m ? Palette().Describe(m) : nullptr;
}

// Follows the same path as materials: reuse a live controller with the same text, or build one and
// register it only after success. Holders of equal descriptions share the controller object, so
// changing it through one changes it for the others.
std::string FieldCodec<std::shared_ptr<AnimatorController>>::Read(
    const nlohmann::json& j, std::shared_ptr<AnimatorController>& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return "";
    }
    if (!j.is_object()) return detail::Expected("animator controller object or null", j);
    const std::string key = j.dump();
    if (auto shared = Controllers().Find(key)) {
        out = shared;
        return "";
    }
    auto controller = std::make_shared<AnimatorController>();
    std::string error = BuildController(j, *controller, ctx);
    if (!error.empty()) return error;
    Controllers().Keep(key, j, controller);
    out = controller;
    return "";
}

nlohmann::json FieldCodec<std::shared_ptr<AnimatorController>>::Write(
    const std::shared_ptr<AnimatorController>& c, const GameObject*) {
    // There is no fallback built from the fields: a controller assembled in code has no stored
    // description and is written as null.
    return c ? Controllers().SourceOf(c.get()) : nullptr;
}

std::string FieldCodec<ParticleBurst>::Read(const nlohmann::json& j, ParticleBurst& out,
                                            FieldContext& ctx) {
    if (!j.is_object()) return detail::Expected("{\"time\", \"count\"}", j);
    // Read into a local and copied at the end, so an error leaves `out` untouched. Missing keys
    // keep the defaults of ParticleBurst, and a count of 0 is allowed.
    ParticleBurst b;
    std::string error = CheckKeys(j, {"time", "count"});
    if (error.empty()) error = ReadKey(j, "time", b.time, ctx);
    if (error.empty()) error = ReadKey(j, "count", b.count, ctx);
    if (error.empty() && b.count < 0) error = "\"count\" must not be negative";
    if (error.empty()) out = b;
    return error;
}

// ------------------------------------------------------------------ registration

void RegisterRenderComponents() {
    // These strings are the spellings used in JSON for enum fields such as a camera's clearFlags.
    // They are registered ahead of the component tables whose fields have these types.
    RegisterEnumNames<CameraClearFlags>({{"SolidColor", CameraClearFlags::SolidColor},
                                         {"Depth", CameraClearFlags::Depth},
                                         {"Nothing", CameraClearFlags::Nothing}});
    RegisterEnumNames<LightType>({{"Directional", LightType::Directional}});
    ui::RegisterTextAnchorNames();

    // The string passed to each Register call is the component's name in the registry, and the
    // function beside it lists the fields. A member not declared in its table is not reachable
    // through it.
    auto& r = ComponentRegistry::Instance();
    r.Register<Camera>("Camera", DeclareCamera);
    r.Register<Light>("Light", [](FieldTable<Light>& f) {
        f.Add("type", &Light::type).Add("color", &Light::color).Add("intensity", &Light::intensity);
    });
    r.Register<MeshFilter>("MeshFilter", [](FieldTable<MeshFilter>& f) {
        // Uses the accessors, so a mesh read from JSON is set through SetSharedMesh just as it
        // would be from code.
        f.AddProperty<std::shared_ptr<Mesh>>(
            "mesh", [](const MeshFilter& m) { return m.sharedMesh(); },
            [](MeshFilter& m, const std::shared_ptr<Mesh>& mesh) { m.SetSharedMesh(mesh); });
    });
    r.Register<MeshRenderer>("MeshRenderer",
                             [](FieldTable<MeshRenderer>& f) { DeclareRenderer(f); });
    r.Register<ParticleSystem>("ParticleSystem", DeclareParticles);
    r.Register<Beam>("Beam", DeclareBeam);
    r.Register<TextMesh>("TextMesh", DeclareTextMesh);
    r.Register<SpriteRenderer>("SpriteRenderer", DeclareSprite);
    r.Register<Animator>("Animator", [](FieldTable<Animator>& f) {
        f.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
    });
}

}  // namespace kiln
