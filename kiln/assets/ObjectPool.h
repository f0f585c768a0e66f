#pragma once
// Reusable instances of named templates (prefabs), per world:
//
//     auto& pool = world.GetService<kiln::ObjectPool>();
//     pool.AddTemplate("Spark", "Effects/Spark");
//     GameObject* spark = pool.Take("Spark", parent);   // active, under `parent`
//     ...
//     pool.Give(spark, poolRoot);                        // deactivated, under `poolRoot`
//
// Take reuses a given-back instance when there is one (its local pose reset to the
// template's), otherwise it instantiates the template. Instances that were destroyed while
// in the pool (a scene load took their parent, say) are skipped. The pool is a WorldService,
// so templates live as long as the world; instances live where they are parented.
#include <map>
#include <string>
#include <vector>

#include "kiln/assets/Prefab.h"
#include "kiln/core/World.h"

namespace kiln {

// Marks an instance with the template it came from.
class PooledObject : public Component {
  public:
    const std::string& templateName() const { return templateName_; }
    bool inPool() const { return inPool_; }

  private:
    friend class ObjectPool;
    std::string templateName_;
    bool inPool_ = false;
};

class ObjectPool : public WorldService {
  public:
    explicit ObjectPool(World& world) : world_(world) {}

    // Returns false (and logs) when the prefab is missing or the name is taken by another.
    bool AddTemplate(const std::string& name, PrefabPtr prefab);
    bool AddTemplate(const std::string& name, const std::string& prefabPath);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) > 0; }

    // Null (and an error naming the template) when there is no such template.
    GameObject* Take(const std::string& name, Transform* parent = nullptr);
    // Deactivates `instance` and parks it under `parent` for reuse.
    void Give(GameObject* instance, Transform* parent = nullptr);
    // Makes `count` instances ahead of time, parked under `parent`.
    void Prewarm(const std::string& name, int count, Transform* parent = nullptr);
    // Instances waiting in the pool for `name` (live ones only).
    size_t freeCount(const std::string& name) const;
    // Instances handed out by Take so far, reused or new (a benchmark tells spawning frames
    // by it).
    unsigned long long taken() const { return taken_; }

  private:
    struct Entry {
        PrefabPtr prefab;
        // Room for every instance made: giving one back (often in a frame that spawns
        // nothing) never grows the list.
        std::vector<Handle<GameObject>> free;
        size_t made = 0;
    };
    GameObject* CreateInstance(const std::string& name, Entry& entry, Transform* parent);

    World& world_;
    std::map<std::string, Entry> templates_;
    unsigned long long taken_ = 0;
};

}  // namespace kiln
