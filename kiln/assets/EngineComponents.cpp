#include "kiln/assets/EngineComponents.h"

#include "kiln/audio/AudioSource.h"
#include "kiln/physics/PhysicsReflection.h"
#include "kiln/render/RenderReflection.h"
#include "kiln/tween/TweenReflection.h"
#include "kiln/ui/UIReflection.h"

namespace kiln {

void RegisterEngineComponents() {
    RegisterAudioComponents();
    ui::RegisterUIComponents();
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    RegisterTweenComponents();
}

}  // namespace kiln
