#pragma once
// Pooled visual effects by name. The pool object lists its templates (Effects/<name>);
// once it is destroyed, requests return null instead of touching a dead pool.
#include <string>
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace meltrun {

class VFX : public kiln::Component {
  public:
    static kiln::Transform* GetResources(const std::string& Name);
    static kiln::Transform* GetResources(const std::string& Name, kiln::Transform* parent);
    static kiln::Transform* GetTentacle(kiln::Transform* parent) {
        return GetResources("Tentacl_UV", parent);
    }
    static void RemoveResources(kiln::Transform* tra);

    static inline kiln::Transform* Tra = nullptr;
    static inline bool IsDestroy = true;

    // Template names; each is the prefab "<folder>/<name>".
    std::vector<std::string> templates;
    std::string folder = "Effects";

    static void DeclareFields(kiln::FieldTable<VFX>& f);

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace meltrun
