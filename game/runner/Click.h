#pragma once
// A marker telling touch handling what a tapped collider is. It has no behaviour.
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"

namespace meltrun {

enum class CollisionType { None = 0, MeatArea = 1, Unlock = 2 };

class Click : public kiln::Component {
  public:
    int Layer = 0;  // not set by designers
    CollisionType m_CollisionType = CollisionType::None;

    static void DeclareFields(kiln::FieldTable<Click>& f) {
        f.Add("m_CollisionType", &Click::m_CollisionType);
    }
};

}  // namespace meltrun
