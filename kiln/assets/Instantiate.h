#pragma once
// Builds a live object tree from a prefab.
//
// The whole tree (objects, transforms, components with their fields and references) is
// built inside World::BeginConstruction/EndConstruction, so no component sees Awake or
// OnEnable until every object exists; then the tree wakes in order (parents before children,
// components in prefab order). If anything fails, the partial tree is removed before any
// component woke, the error is logged and null is returned.
#include <string>

#include "kiln/assets/Prefab.h"

namespace kiln {

class GameObject;
class Transform;
class World;

// In `parent`'s world, or the current world when there is no parent.
GameObject* Instantiate(const PrefabPtr& prefab, Transform* parent = nullptr);
GameObject* Instantiate(World& world, const Prefab& prefab, Transform* parent = nullptr);
// Loads (or takes from the cache) and instantiates the prefab at a resource path.
GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);

}  // namespace kiln
