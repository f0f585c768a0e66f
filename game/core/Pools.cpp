// The effect and sound pools and the automatic return of pooled instances.
#include <algorithm>

#include "game/core/ParticleDestroySelf.h"
#include "game/core/SFX.h"
#include "game/core/VFX.h"
#include "game/data/DataContral.h"
#include "kiln/assets/ObjectPool.h"
#include "kiln/render/ParticleSystem.h"
#include "kiln/routine/RoutineScheduler.h"

namespace meltrun {
namespace {

// Each template is registered under its bare name and loaded from "folder/name". Effects and
// sounds share the world's one pool, so a name already present keeps its first template; this also
// lets a later Awake list the same names again.
void AddTemplates(kiln::World& world, const std::string& folder,
                  const std::vector<std::string>& names) {
    auto& pool = world.GetService<kiln::ObjectPool>();
    for (const std::string& name : names)
        if (!pool.HasTemplate(name)) pool.AddTemplate(name, folder + "/" + name);
}

// Null when there is no current world or the pool hands out nothing, so callers must test the
// result.
kiln::Transform* Take(const std::string& name, kiln::Transform* parent) {
    kiln::World* world = kiln::World::Current();
    if (!world) return nullptr;
    kiln::GameObject* go = world->GetService<kiln::ObjectPool>().Take(name, parent);
    return go ? go->transform() : nullptr;
}

// `home` is the transform passed along for the returned object; VFX and SFX pass their own.
void Give(kiln::Transform* tra, kiln::Transform* home) {
    if (!tra) return;
    tra->gameObject()->world().GetService<kiln::ObjectPool>().Give(tra->gameObject(), home);
}

}  // namespace

// ---------------------------------------------------------------- VFX

void VFX::DeclareFields(kiln::FieldTable<VFX>& f) {
    f.Add("templates", &VFX::templates).Add("folder", &VFX::folder);
}

// The flag and transform are shared by the static calls below, so each new VFX has to reset what
// the last one's OnDestroy left behind.
void VFX::Awake() {
    Tra = transform();
    IsDestroy = false;
    AddTemplates(world(), folder, templates);
}

// From here on, taking gives null and returning does nothing, so a late return routine does not
// reach for a home that is gone.
void VFX::OnDestroy() {
    IsDestroy = true;
    Tra = nullptr;
}

kiln::Transform* VFX::GetResources(const std::string& Name) {
    return IsDestroy ? nullptr : Take(Name, nullptr);
}

kiln::Transform* VFX::GetResources(const std::string& Name, kiln::Transform* parent) {
    return IsDestroy ? nullptr : Take(Name, parent);
}

void VFX::RemoveResources(kiln::Transform* tra) {
    if (!IsDestroy) Give(tra, Tra);
}

// ---------------------------------------------------------------- SFX

void SFX::DeclareFields(kiln::FieldTable<SFX>& f) {
    f.Add("templates", &SFX::templates).Add("folder", &SFX::folder);
}

// Unlike VFX, this object is kept across scene loads, so sounds can be taken and returned in any
// scene.
void SFX::Awake() {
    Tra = transform();
    IsDestroy = false;
    world().DontDestroyOnLoad(gameObject());
    AddTemplates(world(), folder, templates);
}

void SFX::OnDestroy() {
    IsDestroy = true;
    Tra = nullptr;
}

kiln::Transform* SFX::ShowSound(const std::string& Name) {
    if (IsDestroy) return nullptr;
    // Missing player data counts as sound switched on; only a loaded setting of false silences it.
    if (DataContral::playerData && !DataContral::playerData->HasMusic) return nullptr;
    return Take(Name, nullptr);
}

void SFX::RemoveResources(kiln::Transform* tra) {
    if (!IsDestroy) Give(tra, Tra);
}

// The pool keeps no list of playing sounds here, so they are picked out of all pooled objects in
// the world by template name. The names come from the component on Tra, as this call is static.
void SFX::StopAll() {
    if (IsDestroy || !Tra) return;
    const SFX* pool = Tra->gameObject()->GetComponent<SFX>();
    if (!pool) return;
    for (kiln::PooledObject* sound :
         Tra->gameObject()->world().FindObjectsOfType<kiln::PooledObject>()) {
        const auto& names = pool->templates;
        // Skips objects already back in the pool, which must not be returned twice, and effects,
        // whose templates are not in this list.
        if (sound->inPool() ||
            std::find(names.begin(), names.end(), sound->templateName()) == names.end())
            continue;
        RemoveResources(sound->transform());
    }
}

// ---------------------------------------------------------------- automatic return

void ParticleDestroySelf::DeclareFields(kiln::FieldTable<ParticleDestroySelf>& f) {
    f.Add("poolType", &ParticleDestroySelf::poolType).Add("Time", &ParticleDestroySelf::Time);
}

// The object's own particle system is preferred; otherwise its children are searched. It may stay
// null, as for a sound.
void ParticleDestroySelf::Awake() {
    particle = gameObject()->GetComponent<kiln::ParticleSystem>();
    if (!particle) particle = gameObject()->GetComponentInChildren<kiln::ParticleSystem>(true);
}

void ParticleDestroySelf::OnEnable() {
    kiln::StartRoutine(this, IReturn());
}

// Begun anew by each OnEnable, so a reused instance gets its full `Time` again. The type decides
// which home it returns to.
kiln::Routine ParticleDestroySelf::IReturn() {
    co_await kiln::WaitForSeconds(Time);
    if (poolType == PoolType::SFX) {
        SFX::RemoveResources(transform());
    } else {
        VFX::RemoveResources(transform());
    }
    co_await kiln::NextFrame();
}

}  // namespace meltrun
