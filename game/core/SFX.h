#pragma once
// Pooled sound effects by name (Sounds/<name>); the template plays when it becomes active.
// Nothing plays while the player has sound switched off.
#include <string>
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace meltrun {

class SFX : public kiln::Component {
  public:
    static kiln::Transform* ShowSound(const std::string& Name);
    static void RemoveResources(kiln::Transform* tra);
    // Gives every sound now playing from this pool back to it, which stops it (the player
    // switched sound off).
    static void StopAll();

    static inline kiln::Transform* Tra = nullptr;
    static inline bool IsDestroy = true;

    std::vector<std::string> templates;
    std::string folder = "Sounds";

    static void DeclareFields(kiln::FieldTable<SFX>& f);

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace meltrun
