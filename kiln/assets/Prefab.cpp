/*
 * Turns a JSON document into a checked, immutable tree of object descriptions. ParsePrefab drives
 * a PrefabParser in two passes: ParseObject builds the tree recursively, copying in nested prefabs
 * and patching them, and CheckReferences then walks the finished tree, since a reference may point
 * at an object parsed later. The first problem found throws a LoadError, which ParsePrefab turns
 * into a null result and an error text, so a half-built tree is not handed out.
 */
#include "kiln/assets/Prefab.h"

#include <set>

#include "kiln/assets/ComponentRegistry.h"

namespace kiln {

// Goes down one level per path part, taking the first child with that name, so later siblings of
// the same name cannot be reached. The object itself is not matched: on "Coin", the path
// "Body/Glow" looks for "Body" among Coin's children.
PrefabObject* PrefabObject::Find(const std::string& path) {
    PrefabObject* current = this;
    size_t start = 0;
    while (current) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(start, end - start);
        PrefabObject* next = nullptr;
        for (PrefabObject& c : current->children) {
            if (c.name == part) {
                next = &c;
                break;
            }
        }
        if (slash == std::string::npos) return next;
        current = next;
        start = slash + 1;
    }
    return nullptr;
}

// Looks through components in order and goes on to a later one of the same type when an earlier
// one does not set the field. The result points into this object and lasts only while its
// components stay unchanged.
const nlohmann::json* PrefabObject::FieldValue(const std::string& type,
                                               const std::string& field) const {
    for (const PrefabComponent& c : components) {
        if (c.type->name() != type) continue;
        for (const PrefabField& f : c.fields)
            if (f.name == field) return &f.value;
    }
    return nullptr;
}

namespace {

using nlohmann::json;

// Thrown inside this file only, and caught in ParsePrefab.
struct LoadError {
    std::string message;
};

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Deeper trees are surely a mistake, and would only exhaust the stack.
constexpr int kMaxDepth = 64;

// Holds what one document's parse shares: the file name for messages and the nested loader. The
// loader is kept by reference, so it must outlive the parser.
class PrefabParser {
  public:
    PrefabParser(std::string file, const NestedPrefabLoader& loadNested)
        : file_(std::move(file)), loadNested_(loadNested) {}

    // Builds one object and, through AppendChildren, everything below it. Later steps overwrite
    // earlier ones: the nested prefab's copy, then this node's own keys, then overrides, then
    // added children. `index` serves only to name the object in messages when it has no usable
    // name.
    PrefabObject ParseObject(const json& node, const std::string& parentPath, size_t index,
                             int depth = 0) {
        if (!node.is_object()) {
            Fail(JoinPath(parentPath, "<child " + std::to_string(index) + ">"),
                 std::string("expected an object, got ") + JsonTypeName(node));
        }
        static const std::set<std::string> kKeys = {"name",     "tag",       "layer",
                                                    "active",   "transform", "components",
                                                    "children", "prefab",    "overrides"};
        // The name has not been checked yet, but errors need a path now. The third child of "Coin"
        // without a name is reported as "Coin/<child 2>".
        const std::string provisional =
            JoinPath(parentPath, node.contains("name") && node["name"].is_string()
                                     ? node["name"].get<std::string>()
                                     : "<child " + std::to_string(index) + ">");
        CheckKeys(node, kKeys, provisional, "object");
        // The root has depth 0, so depth 64 still passes and 65 fails. A nested prefab is parsed
        // by its own loader call and counts from its own root.
        if (depth > kMaxDepth)
            Fail(provisional,
                 "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");

        PrefabObject object;
        std::string nestedPath;
        const bool instance = node.contains("prefab");
        if (instance) {
            const json& p = node["prefab"];
            if (!p.is_string()) Fail(provisional, "\"prefab\": expected a resource path string");
            nestedPath = p.get<std::string>();
            // Stays as the message when no loader was given; otherwise the loader is expected to
            // replace it.
            std::string error = "nested prefabs cannot be loaded here";
            PrefabPtr nested = loadNested_ ? loadNested_(nestedPath, error) : nullptr;
            if (!nested) Fail(provisional, "prefab \"" + nestedPath + "\": " + error);
            // A deep copy: the nested prefab is shared and const, so patches must land on this
            // object's own tree. Its root name is kept unless the node gives one.
            object = nested->root();
        } else if (node.contains("overrides")) {
            Fail(provisional, "\"overrides\" needs \"prefab\"");
        }
        if (node.contains("name")) object.name = ReadName(node["name"], provisional);
        const std::string path = JoinPath(parentPath, object.name);

        ApplyPatch(node, object, path, instance);
        if (instance && node.contains("overrides")) {
            const json& overrides = node["overrides"];
            if (!overrides.is_object()) Fail(path, "\"overrides\": expected an object of paths");
            // Each path is looked up in the tree as patched so far, and nlohmann::json iterates
            // keys in sorted order. If "Body" is renamed to "Torso", a later override has to say
            // "Torso/Glow", because "Body/Glow" is no longer found.
            for (const auto& [childPath, patch] : overrides.items()) {
                PrefabObject* target = object.Find(childPath);
                if (!target) {
                    Fail(path, "override \"" + childPath + "\": no such child in prefab \"" +
                                   nestedPath + "\"");
                }
                if (!patch.is_object()) Fail(JoinPath(path, childPath), "expected an object");
                static const std::set<std::string> kPatchKeys = {
                    "name", "tag", "layer", "active", "transform", "components", "children"};
                CheckKeys(patch, kPatchKeys, JoinPath(path, childPath), "override");
                if (patch.contains("name"))
                    target->name = ReadName(patch["name"], JoinPath(path, childPath));
                ApplyPatch(patch, *target, JoinPath(path, childPath), true);
                AppendChildren(patch, *target, JoinPath(path, childPath), depth + 1);
            }
        }
        // Comes after the overrides, so their paths reach the nested prefab's children and not the
        // ones this node adds.
        AppendChildren(node, object, path, depth);
        return object;
    }

    void AppendChildren(const json& node, PrefabObject& object, const std::string& path,
                        int depth) {
        if (!node.contains("children")) return;
        const json& children = node["children"];
        if (!children.is_array()) Fail(path, "\"children\": expected an array");
        for (size_t i = 0; i < children.size(); ++i)
            object.children.push_back(ParseObject(children[i], path, i, depth + 1));
    }

    // After the whole tree is known: every reference must land inside it.
    void CheckReferences(const PrefabObject& root) {
        std::vector<const PrefabObject*> chain;
        CheckReferences(root, chain, root.name);
    }

    // Does not return, and callers count on that: the code after a failed check uses the value as
    // if the check had passed.
    [[noreturn]] void Fail(const std::string& objectPath, const std::string& what) const {
        throw LoadError{file_ + ": object \"" + objectPath + "\": " + what};
    }

  private:
    void CheckKeys(const json& node, const std::set<std::string>& allowed, const std::string& path,
                   const char* what) const {
        for (const auto& [key, value] : node.items()) {
            if (!allowed.count(key))
                Fail(path, std::string("unknown ") + what + " key \"" + key + "\"");
        }
    }

    std::string ReadName(const json& j, const std::string& path) const {
        if (!j.is_string())
            Fail(path, std::string("\"name\": expected string, got ") + JsonTypeName(j));
        std::string name = j.get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos)
            Fail(path, "\"name\": must be non-empty and contain no '/'");
        return name;
    }

    Vector3 ReadVector3(const json& j, const std::string& path, const char* what) const {
        Vector3 v;
        FieldContext ctx;
        std::string error = FieldCodec<Vector3>::Read(j, v, ctx);
        if (!error.empty()) Fail(path, std::string("transform \"") + what + "\": " + error);
        return v;
    }

    // Changes only what `node` mentions, which lets the same code fill a fresh object and patch a
    // copied one. With mergeComponents false, each entry adds a component, so a plain object may
    // hold two of one type; with true, an entry edits the first of its type. Name and children are
    // left to the caller.
    void ApplyPatch(const json& node, PrefabObject& object, const std::string& path,
                    bool mergeComponents) {
        if (node.contains("tag")) {
            if (!node["tag"].is_string())
                Fail(path,
                     std::string("\"tag\": expected string, got ") + JsonTypeName(node["tag"]));
            object.tag = node["tag"].get<std::string>();
        }
        if (node.contains("layer")) {
            const json& l = node["layer"];
            // The type test must come first, as get<long long> throws on a non-number. A value
            // such as 3.0 is a float in JSON terms and is refused.
            if (!l.is_number_integer() || l.get<long long>() < 0 || l.get<long long>() > 31)
                Fail(path, "\"layer\": expected an integer 0-31, got " + l.dump());
            object.layer = l.get<int>();
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean())
                Fail(path,
                     std::string("\"active\": expected bool, got ") + JsonTypeName(node["active"]));
            object.active = node["active"].get<bool>();
        }
        if (node.contains("transform")) ApplyTransform(node["transform"], object, path);
        if (node.contains("components")) {
            const json& list = node["components"];
            if (!list.is_array()) Fail(path, "\"components\": expected an array");
            for (const json& entry : list)
                ApplyComponent(entry, object, path, mergeComponents);
        }
    }

    void ApplyTransform(const json& t, PrefabObject& object, const std::string& path) const {
        if (!t.is_object()) Fail(path, "\"transform\": expected an object");
        static const std::set<std::string> kKeys = {"position", "rotation", "scale"};
        CheckKeys(t, kKeys, path, "transform");
        if (t.contains("position")) object.position = ReadVector3(t["position"], path, "position");
        if (t.contains("rotation")) object.rotation = ReadVector3(t["rotation"], path, "rotation");
        if (t.contains("scale")) {
            const json& s = t["scale"];
            object.scale = s.is_number() ? Vector3(s.get<float>()) : ReadVector3(s, path, "scale");
        }
    }

    void ApplyComponent(const json& entry, PrefabObject& object, const std::string& path,
                        bool merge) const {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Fail(path, "component entries need a \"type\" string");
        const std::string typeName = entry["type"].get<std::string>();
        static const std::set<std::string> kKeys = {"type", "enabled", "fields"};
        CheckKeys(entry, kKeys, path, ("component " + typeName).c_str());
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (!type) Fail(path, "unknown component type \"" + typeName + "\"");

        PrefabComponent* target = nullptr;
        if (merge) {
            for (PrefabComponent& c : object.components) {
                if (c.type == type) {
                    target = &c;
                    break;
                }
            }
        }
        if (!target) {
            object.components.push_back(PrefabComponent{type, true, {}});
            // Stays valid for the rest of the method because nothing else is added to
            // `components`.
            target = &object.components.back();
        }
        if (entry.contains("enabled")) {
            if (!entry["enabled"].is_boolean())
                Fail(path, "component " + typeName + ": \"enabled\": expected bool");
            target->enabled = entry["enabled"].get<bool>();
        }
        if (!entry.contains("fields")) return;
        const json& fields = entry["fields"];
        if (!fields.is_object())
            Fail(path, "component " + typeName + ": \"fields\": expected an object");
        for (const auto& [fieldName, value] : fields.items()) {
            const FieldInfo* info = type->FindField(fieldName);
            if (!info)
                Fail(path, "component " + typeName + ": unknown field \"" + fieldName + "\"");
            // Reads without a target object: the value is only checked, and the paths of any
            // references it holds are gathered in `check`. Mistakes thus surface at load time
            // rather than on instantiation.
            FieldContext check;
            std::string error = info->read(nullptr, value, check);
            if (!error.empty())
                Fail(path, "component " + typeName + ": field \"" + fieldName + "\" (" +
                               info->typeName + "): " + error);
            // Records this document as the source of the value. Fields inherited from a nested
            // prefab keep that prefab's file, so a bad reference is reported where it was written.
            PrefabField field{fieldName, value, file_, std::move(check.referencePaths)};
            bool replaced = false;
            // Keeps one entry per field name: a patched value takes the old one's place in the
            // order instead of following it.
            for (PrefabField& existing : target->fields) {
                if (existing.name == fieldName) {
                    existing = field;
                    replaced = true;
                }
            }
            if (!replaced) target->fields.push_back(std::move(field));
        }
    }

    // Follows a relative path from the last object in `chain`, which lists the ancestors from the
    // root down. The chain is taken by value so that climbing does not disturb the caller's. From
    // [Coin, Body], "../Glow" pops to [Coin] and then finds Glow among Coin's children. Climbing
    // past the root empties the chain and gives null; empty and "." parts stay where they are.
    static const PrefabObject* Resolve(std::vector<const PrefabObject*> chain,
                                       const std::string& path) {
        size_t start = 0;
        while (!chain.empty()) {
            const size_t slash = path.find('/', start);
            const size_t end = slash == std::string::npos ? path.size() : slash;
            const std::string part = path.substr(start, end - start);
            if (part == "..") {
                chain.pop_back();
            } else if (!part.empty() && part != ".") {
                const PrefabObject* next = nullptr;
                for (const PrefabObject& c : chain.back()->children) {
                    if (c.name == part) {
                        next = &c;
                        break;
                    }
                }
                if (!next) return nullptr;
                chain.push_back(next);
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return chain.empty() ? nullptr : chain.back();
    }

    // Visits parents before children, keeping `chain` equal to the path from the root to `object`;
    // each push is matched by a pop once the children are done. The stored pointers hold because
    // the tree is not changed during the walk. Each component type's own checks run before its
    // references are resolved.
    void CheckReferences(const PrefabObject& object, std::vector<const PrefabObject*>& chain,
                         const std::string& path) {
        chain.push_back(&object);
        for (const PrefabComponent& c : object.components) {
            for (const PrefabCheck& check : c.type->prefabChecks()) {
                const std::string problem = check(object, c);
                if (!problem.empty()) Fail(path, "component " + c.type->name() + " " + problem);
            }
            for (const PrefabField& f : c.fields) {
                for (const std::string& ref : f.referencePaths) {
                    if (!Resolve(chain, ref)) {
                        // Does not use Fail, which would name the outer document instead of the
                        // file the field came from.
                        throw LoadError{f.file + ": object \"" + path + "\": component " +
                                        c.type->name() + ": field \"" + f.name +
                                        "\": no object at \"" + ref + "\" in this prefab"};
                    }
                }
            }
        }
        for (const PrefabObject& child : object.children)
            CheckReferences(child, chain, path + "/" + child.name);
        chain.pop_back();
    }

    std::string file_;
    const NestedPrefabLoader& loadNested_;
};

}  // namespace

// Nested prefabs pass through here too when the loader parses them, so each must resolve its
// references within its own tree before being copied into a larger one.
PrefabPtr ParsePrefab(const std::string& path, const std::string& file, const json& document,
                      const NestedPrefabLoader& loadNested, std::string& error) {
    PrefabParser parser(file, loadNested);
    try {
        if (!document.is_object())
            throw LoadError{file + ": expected a JSON object at the top, got " +
                            JsonTypeName(document)};
        PrefabObject root;
        if (!document.contains("name") && !document.contains("prefab")) {
            // An unnamed root takes the file's name: "Props/Coin" makes "Coin".
            json named = document;
            // With no '/' in the path, find_last_of gives npos, and npos + 1 wraps to 0, so "Coin"
            // is taken whole. The name goes into a copy, as the document is const.
            named["name"] = path.substr(path.find_last_of('/') + 1);
            root = parser.ParseObject(named, "", 0);
        } else {
            root = parser.ParseObject(document, "", 0);
        }
        parser.CheckReferences(root);
        return std::make_shared<const Prefab>(path, file, std::move(root));
    } catch (const LoadError& e) {
        error = e.message;
        return nullptr;
    }
}

}  // namespace kiln
