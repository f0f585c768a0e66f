/*
 * Tells the component registry which physics components exist and which fields each one offers by
 * name. Registration pairs a component's name with a function that fills its field table. Collider
 * and body fields are getter and setter pairs, so a value written through the table takes the same
 * route as one set by game code. The collider functions build on each other: the trigger flag
 * first, then the centre where there is one, then the fields of the one shape.
 */
#include "kiln/physics/PhysicsReflection.h"

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/physics/Colliders.h"
#include "kiln/physics/LayerCollisionRules.h"
#include "kiln/physics/Ragdoll.h"
#include "kiln/physics/Rigidbody.h"

namespace kiln {
namespace {

// Every collider's shape settings go through its setters, which re-sync the shape.
template <class C>
FieldTable<C>& DeclareCollider(FieldTable<C>& f) {
    // The `template` keyword is required because the table's type depends on C; without it the `<`
    // would be read as less-than. The table is returned so that calls can be chained.
    return f.template AddProperty<bool>(
        "isTrigger", [](const C& c) { return c.isTrigger(); },
        [](C& c, bool trigger) { c.SetTrigger(trigger); });
}

// Separate from DeclareCollider because the mesh collider declares a trigger flag but no centre.
template <class C>
FieldTable<C>& DeclareCenter(FieldTable<C>& f) {
    return f.template AddProperty<Vector3>(
        "center", [](const C& c) { return c.center(); },
        [](C& c, const Vector3& v) { c.SetCenter(v); });
}

void DeclareBox(FieldTable<BoxCollider>& f) {
    // The inner call runs first, so the fields are added in the order isTrigger, center, size.
    DeclareCenter(DeclareCollider(f))
        .AddProperty<Vector3>(
            "size", [](const BoxCollider& c) { return c.size(); },
            [](BoxCollider& c, const Vector3& v) { c.SetSize(v); });
}

void DeclareSphere(FieldTable<SphereCollider>& f) {
    DeclareCenter(DeclareCollider(f))
        .AddProperty<float>(
            "radius", [](const SphereCollider& c) { return c.radius(); },
            [](SphereCollider& c, float r) { c.SetRadius(r); });
}

// Radius and height are set separately but work together: the physics world takes a capsule's
// straight part as height minus twice the radius, never below zero. A shape of radius 0.5 and
// height 2 has a straight part of 1; with height 0.8 it has none and acts as a sphere.
void DeclareCapsule(FieldTable<CapsuleCollider>& f) {
    DeclareCenter(DeclareCollider(f))
        .AddProperty<float>(
            "radius", [](const CapsuleCollider& c) { return c.radius(); },
            [](CapsuleCollider& c, float r) { c.SetRadius(r); })
        .AddProperty<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, float h) { c.SetHeight(h); })
        .AddProperty<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, int axis) { c.SetDirection(axis); });
}

void DeclareMesh(FieldTable<MeshCollider>& f) {
    // The points are replaced as one whole list, not edited one at a time.
    DeclareCollider(f).AddProperty<std::vector<Vector3>>(
        "vertices", [](const MeshCollider& c) { return c.vertices(); },
        [](MeshCollider& c, const std::vector<Vector3>& v) { c.SetVertices(v); });
}

// Velocities are not among the fields. Two bodies with the same non-zero selfCollisionGroup do not
// collide with each other: 3 and 3 pass through, while 0 and 0 still collide because 0 means no
// group.
void DeclareBody(FieldTable<Rigidbody>& f) {
    f.AddProperty<bool>(
         "isKinematic", [](const Rigidbody& b) { return b.isKinematic(); },
         [](Rigidbody& b, bool k) { b.SetKinematic(k); })
        .AddProperty<float>(
            "mass", [](const Rigidbody& b) { return b.mass(); },
            [](Rigidbody& b, float m) { b.SetMass(m); })
        .AddProperty<bool>(
            "useGravity", [](const Rigidbody& b) { return b.useGravity(); },
            [](Rigidbody& b, bool g) { b.SetUseGravity(g); })
        .AddProperty<float>(
            "drag", [](const Rigidbody& b) { return b.drag(); },
            [](Rigidbody& b, float d) { b.SetDrag(d); })
        .AddProperty<float>(
            "angularDrag", [](const Rigidbody& b) { return b.angularDrag(); },
            [](Rigidbody& b, float d) { b.SetAngularDrag(d); })
        .AddProperty<int>(
            "selfCollisionGroup", [](const Rigidbody& b) { return b.selfCollisionGroup(); },
            [](Rigidbody& b, int g) { b.SetSelfCollisionGroup(g); });
}

}  // namespace

void RegisterPhysicsComponents() {
    auto& r = ComponentRegistry::Instance();
    // The names are spelled out as strings, so renaming a C++ class leaves the registered name as
    // it was; changing a string breaks prefabs that use it.
    r.Register<BoxCollider>("BoxCollider", DeclareBox);
    r.Register<SphereCollider>("SphereCollider", DeclareSphere);
    r.Register<CapsuleCollider>("CapsuleCollider", DeclareCapsule);
    r.Register<MeshCollider>("MeshCollider", DeclareMesh);
    r.Register<Rigidbody>("Rigidbody", DeclareBody);
    r.Register<LayerCollisionRules>("LayerCollisionRules", [](FieldTable<LayerCollisionRules>& f) {
        // These are bound as plain data members, with no setter to react when a value is written.
        f.Add("ignore", &LayerCollisionRules::ignore)
            .Add("meetsOnly", &LayerCollisionRules::meetsOnly);
    });
    r.Register<Ragdoll>("Ragdoll",
                        [](FieldTable<Ragdoll>& f) { f.Add("partMass", &Ragdoll::partMass); });
}

}  // namespace kiln
