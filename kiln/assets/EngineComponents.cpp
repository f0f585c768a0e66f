/*
 * Fills the shared registry with the engine's component types, one module after another, then adds
 * LayerNames itself.
 */
#include "kiln/assets/EngineComponents.h"

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/core/LayerNames.h"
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
    // Declaring the field in a lambda means LayerNames needs no DeclareFields of its own.
    ComponentRegistry::Instance().Register<LayerNames>(
        "LayerNames", [](FieldTable<LayerNames>& f) { f.Add("names", &LayerNames::names); });
}

}  // namespace kiln
