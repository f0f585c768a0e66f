/*
 * Turns the designers' JSON lists into typed vectors, refusing the whole configuration at the
 * first bad entry. Load fetches the document and hands it to FromJson, which runs ReadList once
 * per list. The error text travels back through one shared string, written where the fault is
 * found.
 */
#include "game/data/ResourcesConfig.h"

#include "kiln/assets/Resources.h"

namespace meltrun {

namespace {

// JSON keeps 3 and 3.0 apart: a list of int takes only the first, a list of float takes both.
template <class T>
bool IsElement(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, std::string>)
        return v.is_string();
    else if constexpr (std::is_same_v<T, int>)
        return v.is_number_integer();
    else
        return v.is_number();
}

// Its branches must match those of IsElement, since it words what that check expected.
template <class T>
const char* ElementName() {
    if constexpr (std::is_same_v<T, std::string>)
        return "resource path";
    else if constexpr (std::is_same_v<T, int>)
        return "whole number";
    else
        return "number";
}

// Reads the list `name` of `doc` into `out`; absent or null leaves it empty.
template <class T>
bool ReadList(const nlohmann::json& doc, const char* name, std::vector<T>& out,
              const std::string& fileName, std::string& error) {
    const auto it = doc.find(name);
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_array()) {
        error = fileName + ": " + name + " must be a list";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& v = (*it)[i];
        if (!IsElement<T>(v)) {
            error = fileName + ": " + name + "[" + std::to_string(i) + "] must be a " +
                    ElementName<T>() + ", not " + v.dump();
            return false;
        }
        // Read as 64 bits first so that a value such as 3000000000, above the int limit of
        // 2147483647, is reported instead of being cut down by the cast.
        if constexpr (std::is_same_v<T, int>) {
            const auto n = v.get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) {
                error = fileName + ": " + name + "[" + std::to_string(i) + "] is out of range";
                return false;
            }
            out.push_back(static_cast<int>(n));
        } else {
            out.push_back(v.get<T>());
        }
    }
    return true;
}

}  // namespace

std::optional<ResourcesConfig> ResourcesConfig::FromJson(const nlohmann::json& doc,
                                                         const std::string& fileName,
                                                         std::string& error) {
    if (!doc.is_object()) {
        error = fileName + ": the resources configuration must be a JSON object";
        return std::nullopt;
    }
    ResourcesConfig c;
    // The && chain stops at the first failing list, so its message is not overwritten by a later
    // one.
    const bool ok = ReadList(doc, "EvolutionaryLVs", c.EvolutionaryLVs, fileName, error) &&
                    ReadList(doc, "CamHs", c.CamHs, fileName, error) &&
                    ReadList(doc, "Skins", c.Skins, fileName, error) &&
                    ReadList(doc, "TipHs", c.TipHs, fileName, error) &&
                    ReadList(doc, "ColorIcons", c.ColorIcons, fileName, error) &&
                    ReadList(doc, "HatIcons", c.HatIcons, fileName, error) &&
                    ReadList(doc, "AIList", c.AIList, fileName, error) &&
                    ReadList(doc, "LevelTargetNum", c.LevelTargetNum, fileName, error);
    // Lists already read are dropped with c, so a caller never gets a half-filled configuration.
    if (!ok) return std::nullopt;
    return c;
}

std::optional<ResourcesConfig> ResourcesConfig::Load(std::string& error) {
    std::optional<nlohmann::json> doc = kiln::Resources::LoadJson(kResourcePath, error);
    if (!doc) return std::nullopt;
    return FromJson(*doc, kiln::Resources::assetRoot() + "/" + kResourcePath + ".json", error);
}

}  // namespace meltrun
