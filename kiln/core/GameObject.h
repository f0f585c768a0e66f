#pragma once
// A GameObject is a named node of the world: a tag, a layer (0-31), an active flag,
// exactly one Transform and any number of components.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "kiln/core/Handle.h"

namespace kiln {

class Component;
template <class T, class From>
T* ComponentCast(From* c);
class Transform;
class World;

class GameObject : public Object {
  public:
    // Creates an object in the current world, optionally under `parent`.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // First active object with that name, or that "a/b/c" path from a root.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform* transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // True once Destroy has been requested (the object still exists until the frame ends).
    bool isDestroying() const { return destroyQueued_; }
    bool isPersistent() const { return persistent_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Adding a Transform subclass replaces the transform (see ReplaceTransform).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Swaps the transform for a subclass (a rect transform, say), keeping its place,
    // local pose and children.
    Transform* ReplaceTransform(std::unique_ptr<Transform> replacement);

    GameObject* parentObject() const;
    // Pre-order walk of this object and its descendants; `visit` returns false to skip a
    // subtree (and stops the walk of that branch). Inactive branches are skipped unless asked.
    void VisitHierarchy(bool includeInactive,
                        const std::function<bool(const GameObject*)>& visit) const;

  private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);

    World* world_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool persistent_ = false;
    size_t worldIndex_ = 0;
};

}  // namespace kiln

namespace kiln {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject* g) {
        if (!found) found = g->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](const GameObject* g) {
        for (T* c : g->GetComponents<T>())
            out.push_back(c);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parentObject())
        if (T* c = g->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace kiln

#include "kiln/core/Transform.h"
