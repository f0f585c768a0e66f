/*
 * Holds the field-reading helpers that are not templates: type names for error messages, the two
 * directions of relative object paths, and the colour reader. A path made by RelativePath is what
 * ResolveRelativePath follows when a prefab's references are resolved after its tree is built. The
 * colour reader returns an error text, or an empty string on success, and leaves its output alone
 * on failure.
 */
#include "kiln/assets/FieldCodec.h"

#include <cctype>
#include <cstdlib>

#include "kiln/core/Transform.h"

namespace kiln {

const char* JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "bool";
        // Kept apart from floats so that 1.5 given to an int field reads "expected int, got
        // number".
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "integer";
        case nlohmann::json::value_t::number_float:
            return "number";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::array:
            return "array";
        case nlohmann::json::value_t::object:
            return "object";
        default:
            return "other";
    }
}

GameObject* ResolveRelativePath(GameObject* from, const std::string& path) {
    GameObject* current = from;
    size_t start = 0;
    // The bound includes the path's size, so an empty path or a trailing slash gives one empty
    // part, which stays on the current object.
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            current = current->parentObject();
        } else if (!part.empty() && part != ".") {
            Transform* child = nullptr;
            // Only direct children are searched, and the first of several with the same name wins.
            for (Transform* c : current->transform()->children()) {
                if (c->gameObject()->name == part) {
                    child = c;
                    break;
                }
            }
            current = child ? child->gameObject() : nullptr;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current;
}

std::string RelativePath(const GameObject* from, const GameObject* to) {
    if (!from || !to) return "";
    if (from == to) return ".";
    // Climb from `from` until an ancestor of `to` (or `to` itself) is found.
    std::string up;
    // For siblings B and C under A, the pass at B finds no match and sets up to "..", then the
    // pass at A leaves down holding C, giving "../C".
    for (const GameObject* a = from; a; a = a->parentObject()) {
        std::vector<const GameObject*> down;
        const GameObject* b = to;
        while (b && b != a) {
            down.push_back(b);
            b = b->parentObject();
        }
        if (b == a) {
            std::string path = up;
            // The list was filled from the target upwards, so it is walked backwards to put the
            // outermost name first.
            for (auto it = down.rbegin(); it != down.rend(); ++it)
                path += (path.empty() ? "" : "/") + (*it)->name;
            return path.empty() ? "." : path;
        }
        up += up.empty() ? ".." : "/..";
    }
    // The climb passed the root without meeting an ancestor of the target, so the two are in
    // different trees.
    return "";
}

namespace {
// Needs two characters from `at`, which the caller's length check ensures. "80" gives 128 / 255,
// about 0.502.
bool ParseHexByte(const std::string& s, size_t at, float& out) {
    const auto hi = static_cast<unsigned char>(s[at]);
    const auto lo = static_cast<unsigned char>(s[at + 1]);
    // strtol alone would accept a sign or a leading space, so both digits are checked first.
    if (!std::isxdigit(hi) || !std::isxdigit(lo)) return false;
    const char buf[3] = {s[at], s[at + 1], 0};
    out = static_cast<float>(std::strtol(buf, nullptr, 16)) / 255.0f;
    return true;
}
}  // namespace

std::string FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, FieldContext&) {
    const char* expected = "Color [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"";
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return std::string("expected ") + expected + ", got \"" + s + "\"";
        // Parsed into a local, so a bad digit leaves the caller's colour untouched. With six
        // digits, alpha keeps Color's default.
        Color c;
        bool ok = ParseHexByte(s, 1, c.r) && ParseHexByte(s, 3, c.g) && ParseHexByte(s, 5, c.b);
        if (ok && s.size() == 9) ok = ParseHexByte(s, 7, c.a);
        if (!ok) return std::string("expected ") + expected + ", got \"" + s + "\"";
        out = c;
        return "";
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return detail::Expected(expected, j);
    // Alpha starts at 1, so three numbers give an opaque colour. Values are not clamped to 0..1.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return detail::Expected(expected, j);
        v[i] = j[i].get<float>();
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return "";
}

}  // namespace kiln
