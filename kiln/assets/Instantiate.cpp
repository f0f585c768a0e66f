#include "kiln/assets/Instantiate.h"

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/core/World.h"

namespace kiln {
namespace {

struct BuildError {
    std::string message;
};

// `root` is set as soon as the first object exists, so a failure can remove what was built.
GameObject* Build(World& world, const PrefabObject& node, Transform* parent, FieldContext& ctx,
                  GameObject*& root) {
    GameObject* go = world.CreateGameObject(node.name, parent);
    if (!root) root = go;
    go->tag = node.tag;
    go->SetLayer(node.layer);
    Transform* t = go->transform();
    t->SetLocalPosition(node.position);
    t->SetLocalEulerAngles(node.rotation);
    t->SetLocalScale(node.scale);
    for (const PrefabComponent& c : node.components) {
        std::unique_ptr<Component> component = c.type->Create();
        if (!component) throw BuildError{"component " + c.type->name() + " could not be created"};
        ctx.owner = go;
        for (const PrefabField& f : c.fields) {
            // Built only for an error: a pooled effect's instance would pay for it per field.
            auto label = [&f, &c, go] {
                return f.file + ": object \"" + go->transform()->Path() + "\": component " +
                       c.type->name() + ": field \"" + f.name + "\": ";
            };
            const FieldInfo* info = c.type->FindField(f.name);
            const size_t firstFixup = ctx.fixups.size();
            std::string error = info ? info->read(component.get(), f.value, ctx) : "unknown field";
            if (!error.empty()) throw BuildError{label() + error};
            // References resolve once the whole tree exists; their errors keep this label.
            for (size_t i = firstFixup; i < ctx.fixups.size(); ++i) {
                ctx.fixups[i] = [inner = std::move(ctx.fixups[i]), label]() -> std::string {
                    std::string e = inner();
                    return e.empty() ? e : label() + e;
                };
            }
        }
        component->SetEnabled(c.enabled);
        go->AddComponent(std::move(component));
    }
    // The object's transform, read again: a component may have replaced it (a rect transform).
    for (const PrefabObject& child : node.children)
        Build(world, child, go->transform(), ctx, root);
    // Last, so children are built under an object whose flag is final but unwoken either way.
    if (!node.active) go->SetActive(false);
    return go;
}

}  // namespace

GameObject* Instantiate(World& world, const Prefab& prefab, Transform* parent) {
    world.BeginConstruction();
    GameObject* root = nullptr;
    try {
        FieldContext ctx;
        Build(world, prefab.root(), parent, ctx, root);
        for (auto& fixup : ctx.fixups) {
            std::string error = fixup();
            if (!error.empty()) throw BuildError{error};
        }
    } catch (const BuildError& e) {
        Log::Error("Instantiate(\"", prefab.path(), "\"): ", e.message);
        RunStatus::Report(RunFault::Content, prefab.path() + ": " + e.message);
        world.EndConstruction(nullptr);
        // Nothing woke yet, so removing the partial tree calls no component back.
        if (root) world.DestroyImmediate(root);
        return nullptr;
    }
    world.EndConstruction(root);
    return root;
}

GameObject* Instantiate(const PrefabPtr& prefab, Transform* parent) {
    if (!prefab) {
        Log::Error("Instantiate: no prefab");
        return nullptr;
    }
    World* world = parent ? &parent->world() : World::Current();
    if (!world) {
        Log::Error("Instantiate(\"", prefab->path(), "\"): no world");
        return nullptr;
    }
    return Instantiate(*world, *prefab, parent);
}

GameObject* Instantiate(const std::string& path, Transform* parent) {
    std::string error;
    PrefabPtr prefab = Resources::Load(path, error);
    if (!prefab) {
        RunStatus::Report(RunFault::Content, error);
        return nullptr;
    }
    return Instantiate(prefab, parent);
}

}  // namespace kiln
