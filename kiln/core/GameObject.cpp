/*
 * Finds objects in the current world, changes their layer and active flag, and keeps their
 * component list, in which slot 0 is the transform. The static lookups start from World::Current()
 * and walk down from its root objects, giving null or an empty list when there is no world.
 * Activation and ordinary component attachment are handed to the World, while a transform is
 * swapped in place here. VisitHierarchy is the shared walk beneath the plain name search and the
 * tag search.
 */
#include "kiln/core/GameObject.h"

#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace kiln {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    World* w = World::Current();
    if (!w) {
        Log::Error("GameObject::Create(", name, "): no world");
        return nullptr;
    }
    return w->CreateGameObject(name, parent);
}

static GameObject* FindByPath(const std::string& path) {
    World* w = World::Current();
    if (!w) return nullptr;
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    // For "a/b/c", head is "a" and the transform search gets "b/c". A matching root that lacks the
    // rest does not end the loop, since several roots may share a name.
    for (GameObject* root : w->RootObjects()) {
        if (root->name != head || !root->activeInHierarchy()) continue;
        if (slash == std::string::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    World* w = World::Current();
    if (!w) return nullptr;
    if (nameOrPath.find('/') != std::string::npos) return FindByPath(nameOrPath);
    GameObject* found = nullptr;
    for (GameObject* root : w->RootObjects()) {
        root->VisitHierarchy(false, [&](const GameObject* g) {
            if (!found && g->name == nameOrPath && !g->isDestroying())
                found = const_cast<GameObject*>(g);
            // Returning false only prunes this branch; siblings are still visited, so the !found
            // test above is what keeps the first match.
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    World* w = World::Current();
    if (!w) return out;
    for (GameObject* root : w->RootObjects()) {
        root->VisitHierarchy(false, [&](const GameObject* g) {
            if (g->tag == tag && !g->isDestroying()) out.push_back(const_cast<GameObject*>(g));
            return true;
        });
    }
    return out;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject ", name, ": layer ", layer, " is outside 0-31");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Only this object's components are told; children keep their own layers.
    for (auto& c : components_)
        c->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivation(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    // A transform subclass (a rect transform from a prefab, say) takes the place of the
    // object's transform: an object has exactly one.
    if (auto* t = ComponentCast<Transform>(component.get())) {
        // Ownership must leave the first pointer before the second takes it, or the transform
        // would be deleted twice.
        component.release();
        return ReplaceTransform(std::unique_ptr<Transform>(t));
    }
    return world_->AttachComponent(this, std::move(component));
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform* old = transform_;
    Transform* t = replacement.get();
    t->owner_ = this;
    t->parent_ = old->parent_;
    t->children_ = std::move(old->children_);
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->eulerHint_ = old->eulerHint_;
    t->eulerHintValid_ = old->eulerHintValid_;
    t->watchers_ = std::move(old->watchers_);
    // The children and the parent's list still point at the old transform, so both are redirected
    // before it is destroyed. The parent's entry is overwritten in place, which keeps the sibling
    // order.
    for (Transform* c : t->children_)
        c->parent_ = t;
    if (t->parent_) {
        for (Transform*& s : t->parent_->children_)
            if (s == old) s = t;
    }
    old->parent_ = nullptr;
    transform_ = t;
    // Raw pointers to the old transform dangle from here on, while a Handle to it reads as null.
    components_[0] = std::move(replacement);  // destroys the old transform
    t->worldDirty_ = false;
    t->MarkWorldDirty();
    return t;
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::VisitHierarchy(bool includeInactive,
                                const std::function<bool(const GameObject*)>& visit) const {
    // An inactive object ends the walk for its whole subtree, before the visitor sees it.
    if (!includeInactive && !activeInHierarchy_) return;
    if (!visit(this)) return;
    // Index loop: a visitor may add children.
    for (size_t i = 0; i < transform_->children().size(); ++i)
        transform_->children()[i]->gameObject()->VisitHierarchy(includeInactive, visit);
}

}  // namespace kiln
