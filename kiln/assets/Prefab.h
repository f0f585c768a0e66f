#pragma once
// A prefab: a parsed, checked tree of object descriptions, ready to instantiate any number of
// times. Loaded from JSON by Resources::Load; the format:
//
//   {
//     "name": "Coin", "tag": "Pickup", "layer": 3, "active": true,
//     "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//     "components": [{"type": "Spinner", "enabled": true, "fields": {"degreesPerSecond": 90}}],
//     "children": [ ...objects... ]
//   }
//
// Every key is optional except a component's "type"; "rotation" is Euler degrees and "scale"
// may be one number. An object may instead be an instance of another prefab:
//
//   {"prefab": "Props/Coin", "name": "Coin2", "transform": {"position": [2, 0, 0]},
//    "components": [{"type": "Spinner", "fields": {"degreesPerSecond": 30}}],
//    "children": [ ...added objects... ],
//    "overrides": {"Body/Glow": {"active": false}}}
//
// The instance starts as a copy of that prefab; keys given here replace its root's values,
// a component entry sets fields on the first component of that type (or adds one if there is
// none), children are appended, and "overrides" patch descendants by path with the same rules.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kiln/core/Math.h"

namespace kiln {

class ComponentType;

struct PrefabField {
    std::string name;
    nlohmann::json value;
    std::string file;  // where the value was written (for messages)
    std::vector<std::string> referencePaths;
};

struct PrefabComponent {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<PrefabField> fields;
};

struct PrefabObject {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    Vector3 scale{1, 1, 1};
    std::vector<PrefabComponent> components;
    std::vector<PrefabObject> children;

    // Descendant by "a/b/c" path of names; null if absent.
    PrefabObject* Find(const std::string& path);
    const PrefabObject* Find(const std::string& path) const {
        return const_cast<PrefabObject*>(this)->Find(path);
    }
    // The value a component entry of this type sets for `field`, or null when it sets none.
    const nlohmann::json* FieldValue(const std::string& type, const std::string& field) const;
};

class Prefab {
  public:
    Prefab(std::string path, std::string file, PrefabObject root)
        : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}
    // The resource path it was loaded by, e.g. "Props/Coin".
    const std::string& path() const { return path_; }
    // The file it was read from.
    const std::string& file() const { return file_; }
    const PrefabObject& root() const { return root_; }

  private:
    std::string path_;
    std::string file_;
    PrefabObject root_;
};

using PrefabPtr = std::shared_ptr<const Prefab>;

// Parses a prefab document. `file` names it in messages; nested prefabs are loaded through
// `loadNested` (Resources::Load in the game). Returns null and sets `error` on failure.
using NestedPrefabLoader = std::function<PrefabPtr(const std::string& path, std::string& error)>;
PrefabPtr ParsePrefab(const std::string& path, const std::string& file,
                      const nlohmann::json& document, const NestedPrefabLoader& loadNested,
                      std::string& error);

}  // namespace kiln
