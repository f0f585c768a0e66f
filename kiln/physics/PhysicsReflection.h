#pragma once
// Makes the physics components available to prefabs (kiln/assets): BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, Ragdoll and LayerCollisionRules,
// by those names.
// Call RegisterPhysicsComponents() once at start-up (idempotent).
//
// Fields (sizes in the object's local units, as the setters take them):
//   every collider   isTrigger
//   BoxCollider      center, size
//   SphereCollider   center, radius
//   CapsuleCollider  center, radius, height, direction (0 x, 1 y, 2 z)
//   MeshCollider     vertices (a list of [x, y, z], the hull's points)
//   Rigidbody        isKinematic, mass, useGravity, drag, angularDrag, selfCollisionGroup
//   Ragdoll          partMass (its parts are every descendant with a collider)
//   LayerCollisionRules  ignore, meetsOnly (see kiln/physics/LayerCollisionRules.h)
namespace kiln {

void RegisterPhysicsComponents();

}  // namespace kiln
