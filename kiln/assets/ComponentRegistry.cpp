/*
 * Maps component names to type descriptions, each a factory plus its field readers and writers.
 * Register asks FindExisting first, and a new type has its field table filled before Add stores
 * it. Prefab code then finds types and their fields by name. The map owns each description through
 * a unique_ptr, so pointers handed out stay valid as more types are added.
 */
#include "kiln/assets/ComponentRegistry.h"

#include "kiln/assets/Prefab.h"
#include "kiln/core/Log.h"

namespace kiln {

const FieldInfo* ComponentType::FindField(const std::string& fieldName) const {
    for (const FieldInfo& f : fields_)
        if (f.name == fieldName) return &f;
    return nullptr;
}

nlohmann::json ComponentType::WriteFields(const Component& component) const {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldInfo& f : fields_)
        out[f.name] = f.write(component);
    return out;
}

PrefabCheck RequireChildCheck(const std::string& path) {
    // The path is captured by value because the check is stored and runs long after this call.
    return [path](const PrefabObject& object, const PrefabComponent&) -> std::string {
        return object.Find(path) ? "" : "needs the child \"" + path + "\"";
    };
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::FindExisting(const std::string& name,
                                                     std::type_index type) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    // A clash still returns the first type, so Register skips the new declaration.
    if (it->second->type() != type) {
        // Keeping the first keeps prefabs meaning what they meant; the clash is a bug to fix.
        Log::Error("ComponentRegistry: \"", name,
                   "\" is already registered for another type; keeping the first");
    }
    return it->second.get();
}

const ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    const std::string name = type->name();
    auto& slot = byName_[name];
    // Would destroy an entry of the same name and leave its pointers dangling, hence the
    // FindExisting call beforehand.
    slot = std::move(type);
    return *slot;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    // A type registered under two names is found under the alphabetically first.
    for (const auto& [name, t] : byName_)
        if (t->type() == type) return t.get();
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : byName_)
        out.push_back(name);
    return out;
}

}  // namespace kiln
