#pragma once
// How each serialised field type reads from and writes to JSON.
//
// Supported: bool, int, float, double, std::string, Vector2/3/4, Quaternion (Euler degrees,
// [x, y, z]), Color ([r, g, b], [r, g, b, a] or "#RRGGBB[AA]"), enums (as ints, or by name once
// the names are given with RegisterEnumNames), std::vector of any of these, and Handle<T>
// references to objects (or their components) in the same prefab, written as a path relative
// to the component's object ("Child/Grandchild", "..", "../Sibling", "." for itself).
//
// To support another type, specialise FieldCodec<T> with Name(), Read() and Write().
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kiln/core/GameObject.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace kiln {

// Passed to every read. When `owner` is null the read only checks the value (a prefab is
// being loaded, no object exists yet); references then record their path for later checks.
struct FieldContext {
    GameObject* owner = nullptr;
    // Paths that references read while checking, to be resolved against the prefab's tree.
    std::vector<std::string> referencePaths;
    // While building: resolves references once the whole tree exists. Returns an error or "".
    std::vector<std::function<std::string()>> fixups;
};

// Follows a relative object path from `from`: names go down, ".." goes up, "." stays.
// Returns null when a step does not exist.
GameObject* ResolveRelativePath(GameObject* from, const std::string& path);
// The path that ResolveRelativePath(from, ...) would need to reach `to`, or "" when `to` is
// not in the same tree.
std::string RelativePath(const GameObject* from, const GameObject* to);

const char* JsonTypeName(const nlohmann::json& j);

template <class T, class Enable = void>
struct FieldCodec;

// Enum names, given once per enum type; without them enums read and write as ints.
template <class E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, E>> names;
};
template <class E>
void RegisterEnumNames(std::vector<std::pair<std::string, E>> names) {
    EnumNames<E>::names = std::move(names);
}

namespace detail {
inline std::string Expected(const char* what, const nlohmann::json& j) {
    return std::string("expected ") + what + ", got " + JsonTypeName(j);
}

template <int N>
std::string ReadFloats(const nlohmann::json& j, float* out, const char* what) {
    if (!j.is_array()) return Expected(what, j);
    if (j.size() != static_cast<size_t>(N))
        return std::string("expected ") + what + ", got " + std::to_string(j.size()) + " numbers";
    for (int i = 0; i < N; ++i) {
        const auto& e = j[static_cast<size_t>(i)];
        if (!e.is_number())
            return std::string("expected ") + what + ", element " + std::to_string(i) + " is " +
                   JsonTypeName(e);
        out[i] = j[static_cast<size_t>(i)].template get<float>();
    }
    return "";
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static std::string Read(const nlohmann::json& j, bool& out, FieldContext&) {
        if (!j.is_boolean()) return detail::Expected("bool", j);
        out = j.get<bool>();
        return "";
    }
    static nlohmann::json Write(const bool& v, const GameObject* = nullptr) { return v; }
};

template <>
struct FieldCodec<int> {
    static const char* Name() { return "int"; }
    static std::string Read(const nlohmann::json& j, int& out, FieldContext&) {
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return "int out of range: " + j.dump();
            out = static_cast<int>(v);
            return "";
        }
        if (j.is_number_unsigned()) return "int out of range: " + j.dump();
        return detail::Expected("int", j);
    }
    static nlohmann::json Write(const int& v, const GameObject* = nullptr) { return v; }
};

template <>
struct FieldCodec<float> {
    static const char* Name() { return "float"; }
    static std::string Read(const nlohmann::json& j, float& out, FieldContext&) {
        if (!j.is_number()) return detail::Expected("float", j);
        out = j.get<float>();
        return "";
    }
    static nlohmann::json Write(const float& v, const GameObject* = nullptr) { return v; }
};

template <>
struct FieldCodec<double> {
    static const char* Name() { return "double"; }
    static std::string Read(const nlohmann::json& j, double& out, FieldContext&) {
        if (!j.is_number()) return detail::Expected("double", j);
        out = j.get<double>();
        return "";
    }
    static nlohmann::json Write(const double& v, const GameObject* = nullptr) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static std::string Read(const nlohmann::json& j, std::string& out, FieldContext&) {
        if (!j.is_string()) return detail::Expected("string", j);
        out = j.get<std::string>();
        return "";
    }
    static nlohmann::json Write(const std::string& v, const GameObject* = nullptr) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static const char* Name() { return "Vector2"; }
    static std::string Read(const nlohmann::json& j, Vector2& out, FieldContext&) {
        return detail::ReadFloats<2>(j, &out.x, "Vector2 [x, y]");
    }
    static nlohmann::json Write(const Vector2& v, const GameObject* = nullptr) {
        return {v.x, v.y};
    }
};

template <>
struct FieldCodec<Vector3> {
    static const char* Name() { return "Vector3"; }
    static std::string Read(const nlohmann::json& j, Vector3& out, FieldContext&) {
        return detail::ReadFloats<3>(j, &out.x, "Vector3 [x, y, z]");
    }
    static nlohmann::json Write(const Vector3& v, const GameObject* = nullptr) {
        return {v.x, v.y, v.z};
    }
};

template <>
struct FieldCodec<Vector4> {
    static const char* Name() { return "Vector4"; }
    static std::string Read(const nlohmann::json& j, Vector4& out, FieldContext&) {
        return detail::ReadFloats<4>(j, &out.x, "Vector4 [x, y, z, w]");
    }
    static nlohmann::json Write(const Vector4& v, const GameObject* = nullptr) {
        return {v.x, v.y, v.z, v.w};
    }
};

// Rotations are written as Euler degrees, the way people type them.
template <>
struct FieldCodec<Quaternion> {
    static const char* Name() { return "Quaternion"; }
    static std::string Read(const nlohmann::json& j, Quaternion& out, FieldContext&) {
        Vector3 euler;
        std::string error = detail::ReadFloats<3>(j, &euler.x, "Euler degrees [x, y, z]");
        if (error.empty()) out = math::Euler(euler);
        return error;
    }
    static nlohmann::json Write(const Quaternion& q, const GameObject* = nullptr) {
        const Vector3 e = math::ToEuler(q);
        return {e.x, e.y, e.z};
    }
};

template <>
struct FieldCodec<Color> {
    static const char* Name() { return "Color"; }
    static std::string Read(const nlohmann::json& j, Color& out, FieldContext&);
    static nlohmann::json Write(const Color& c, const GameObject* = nullptr) {
        return {c.r, c.g, c.b, c.a};
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "enum"; }
    static std::string Read(const nlohmann::json& j, E& out, FieldContext&) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<long long>());
            return "";
        }
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            for (const auto& [name, value] : EnumNames<E>::names) {
                if (name == s) {
                    out = value;
                    return "";
                }
            }
            std::string known;
            for (const auto& [name, value] : EnumNames<E>::names)
                known += (known.empty() ? "" : ", ") + name;
            return "unknown enum value \"" + s + "\"" +
                   (known.empty() ? " (this enum reads as an int)" : " (one of: " + known + ")");
        }
        return detail::Expected("enum name or int", j);
    }
    static nlohmann::json Write(const E& v, const GameObject* = nullptr) {
        for (const auto& [name, value] : EnumNames<E>::names)
            if (value == v) return name;
        return static_cast<long long>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* Name() { return "list"; }
    static std::string Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) return detail::Expected("array", j);
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string error = FieldCodec<T>::Read(j[i], out[i], ctx);
            if (!error.empty()) return "element " + std::to_string(i) + ": " + error;
        }
        return "";
    }
    static nlohmann::json Write(const std::vector<T>& v, const GameObject* owner = nullptr) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& e : v)
            out.push_back(FieldCodec<T>::Write(e, owner));
        return out;
    }
};

// A reference to another object of the same prefab (GameObject, Transform or any component
// type found on the object). null or "" is no reference.
template <class T>
struct FieldCodec<Handle<T>> {
    static const char* Name() { return "reference"; }
    static std::string Read(const nlohmann::json& j, Handle<T>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return "";
        }
        if (!j.is_string()) return detail::Expected("object path (string) or null", j);
        std::string path = j.get<std::string>();
        if (path.empty()) {
            out.reset();
            return "";
        }
        if (!ctx.owner) {
            ctx.referencePaths.push_back(path);
            return "";
        }
        GameObject* owner = ctx.owner;
        Handle<T>* target = &out;  // fields and vector elements stay put while a tree is built
        ctx.fixups.push_back([owner, target, path]() -> std::string {
            GameObject* go = ResolveRelativePath(owner, path);
            if (!go) return "no object at \"" + path + "\"";
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = Handle<T>(go);
            } else {
                T* found = go->GetComponent<T>();
                if (!found) return "object \"" + path + "\" has no component of the wanted type";
                *target = Handle<T>(found);
            }
            return "";
        });
        return "";
    }
    // A reference leaving the owner's tree (or a dead one) is written as null.
    static nlohmann::json Write(const Handle<T>& h, const GameObject* owner = nullptr) {
        const T* t = h.get();
        if (!t || !owner) return nullptr;
        const GameObject* go;
        if constexpr (std::is_same_v<T, GameObject>) {
            go = t;
        } else {
            go = t->gameObject();
        }
        std::string path = RelativePath(owner, go);
        if (path.empty()) return nullptr;
        return path;
    }
};

}  // namespace kiln
