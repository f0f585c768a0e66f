/*
 * Keeps a list of handles to parked instances for each template name, so that spawning can reuse
 * an object instead of building one. Give parks an instance at the back of its template's list and
 * Take pops from the same end, turning to CreateInstance when no live one is left. CreateInstance
 * puts a PooledObject mark on the new root; Give needs that mark to find the right list and to
 * notice a second return.
 */
#include "kiln/assets/ObjectPool.h"

#include <algorithm>

#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"

namespace kiln {

bool ObjectPool::AddTemplate(const std::string& name, PrefabPtr prefab) {
    if (!prefab) {
        Log::Error("ObjectPool: template \"", name, "\" has no prefab");
        return false;
    }
    auto it = templates_.find(name);
    if (it != templates_.end()) {
        // Adding the same prefab twice succeeds and changes nothing. The test compares pointers,
        // not contents.
        if (it->second.prefab == prefab) return true;
        Log::Error("ObjectPool: template \"", name, "\" is already defined by \"",
                   it->second.prefab->path(), "\"");
        return false;
    }
    templates_[name].prefab = std::move(prefab);
    return true;
}

bool ObjectPool::AddTemplate(const std::string& name, const std::string& prefabPath) {
    std::string error;
    PrefabPtr prefab = Resources::Load(prefabPath, error);
    if (!prefab) {
        Log::Error("ObjectPool: template \"", name, "\": ", error);
        return false;
    }
    return AddTemplate(name, std::move(prefab));
}

GameObject* ObjectPool::Take(const std::string& name, Transform* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Log::Error("ObjectPool: no template named \"", name, "\"");
        return nullptr;
    }
    Entry& entry = it->second;
    ++taken_;
    // The newest handle is tried first. Handles whose object was destroyed meanwhile are dropped
    // here for good.
    while (!entry.free.empty()) {
        GameObject* go = entry.free.back().get();
        entry.free.pop_back();
        if (!go || go->isDestroying()) continue;
        auto* mark = go->GetComponent<PooledObject>();
        mark->inPool_ = false;
        const PrefabObject& node = entry.prefab->root();
        // Only the root is reset; children and component fields stay as the last user left them.
        // Parent and pose are set before SetActive, so whatever runs on activation finds the
        // object in place.
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(node.position);
        go->transform()->SetLocalEulerAngles(node.rotation);
        go->transform()->SetLocalScale(node.scale);
        go->SetActive(true);
        return go;
    }
    return CreateInstance(name, entry, parent);
}

GameObject* ObjectPool::CreateInstance(const std::string& name, Entry& entry, Transform* parent) {
    GameObject* go = Instantiate(world_, *entry.prefab, parent);
    if (!go) return nullptr;
    auto* mark = go->AddComponent<PooledObject>();
    mark->templateName_ = name;
    // Keeps the capacity at or above the number ever made: the 1st instance reserves 8, the 9th
    // reserves 18.
    if (++entry.made > entry.free.capacity())
        entry.free.reserve(std::max<size_t>(8, 2 * entry.made));
    return go;
}

void ObjectPool::Give(GameObject* instance, Transform* parent) {
    if (!instance || instance->isDestroying()) return;
    auto* mark = instance->GetComponent<PooledObject>();
    auto it = mark ? templates_.find(mark->templateName_) : templates_.end();
    if (it == templates_.end()) {
        Log::Error("ObjectPool: \"", instance->transform()->Path(),
                   "\" did not come from this pool; left as it is");
        return;
    }
    if (mark->inPool_) {
        Log::Warning("ObjectPool: \"", instance->transform()->Path(), "\" was already given back");
        return;
    }
    // Set before SetActive, so a Give repeated from inside the deactivation stops at the check
    // above.
    mark->inPool_ = true;
    instance->SetActive(false);
    instance->transform()->SetParent(parent, false);
    it->second.free.emplace_back(instance);
}

void ObjectPool::Prewarm(const std::string& name, int count, Transform* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Log::Error("ObjectPool: no template named \"", name, "\"");
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Does not go through Take, so taken() leaves these out.
        GameObject* go = CreateInstance(name, it->second, parent);
        if (!go) return;
        Give(go, parent);
    }
}

size_t ObjectPool::freeCount(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) return 0;
    // Counts without removing: dead handles stay listed until Take meets them.
    size_t n = 0;
    for (const auto& h : it->second.free)
        if (h && !h->isDestroying()) ++n;
    return n;
}

}  // namespace kiln
