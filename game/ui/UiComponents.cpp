/*
 * Fills the engine's component registry with UI component types and the names they go by, so that
 * templates loaded later can be built with them. The engine's own UI, render and tween types go in
 * first, then the enum names, then the game's classes. It has to run before UIRoot opens its first
 * panel, since that panel is built from a template.
 */
#include "game/ui/UiComponents.h"

#include "game/tutorial/EventPermeate.h"
#include "game/tutorial/TutorialPanel.h"
#include "game/ui/ADButton.h"
#include "game/ui/ADPanel.h"
#include "game/ui/BaseItemCom.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/FailPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/FreePanel.h"
#include "game/ui/LoadPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/NewHatPanel.h"
#include "game/ui/NewLevelPanel.h"
#include "game/ui/OfflinePanel.h"
#include "game/ui/RedPoint.h"
#include "game/ui/SaveNoticePanel.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/UGUISpriteAnimation.h"
#include "game/ui/UIGraphicRaycaster.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UnlockOffers.h"
#include "game/ui/WinPanel.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/render/RenderReflection.h"
#include "kiln/tween/TweenReflection.h"
#include "kiln/ui/UIReflection.h"

namespace meltrun {

void RegisterUiComponents() {
    kiln::ui::RegisterUIComponents();
    kiln::RegisterRenderComponents();  // the UI root's camera
    kiln::RegisterTweenComponents();   // swinging needles, rising tips
    // These are the texts a template can use for this enum; a value added to RedPointType needs
    // its own pair here to have a name.
    kiln::RegisterEnumNames<RedPointType>(
        {{"None", RedPointType::None}, {"FreePeopleFull", RedPointType::FreePeopleFull}});

    auto& registry = kiln::ComponentRegistry::Instance();
    registry.Register<UIRoot>("UIRoot");
    registry.Register<UIGraphicRaycaster>("UIGraphicRaycaster");
    registry.Register<CustomButton>("CustomButton");
    registry.Register<RedPoint>("RedPoint");
    registry.Register<UGUISpriteAnimation>("UGUISpriteAnimation");
    // Panels register under kClassName, the same constant UIRoot::Add appends to "UI/" to find the
    // template and uses to name the class in errors. Changing it therefore also calls for changing
    // the template's name and the component name inside it.
    registry.Register<TutorialPanel>(TutorialPanel::kClassName);
    registry.Register<LoadPanel>(LoadPanel::kClassName);
    registry.Register<MainPanel>(MainPanel::kClassName);
    registry.Register<FinishPanel>(FinishPanel::kClassName);
    registry.Register<WinPanel>(WinPanel::kClassName);
    registry.Register<FailPanel>(FailPanel::kClassName);
    registry.Register<BaseItemCom>("BaseItemCom");
    registry.Register<ADButton>("ADButton");
    registry.Register<ADPanel>(ADPanel::kClassName);
    registry.Register<FreePanel>(FreePanel::kClassName);
    registry.Register<NewHatPanel>(NewHatPanel::kClassName);
    registry.Register<NewLevelPanel>(NewLevelPanel::kClassName);
    registry.Register<UnlockOffers>("UnlockOffers");
    registry.Register<SaveNoticePanel>(SaveNoticePanel::kClassName);
    registry.Register<SettingPanel>(SettingPanel::kClassName);
    registry.Register<DebugPanel>(DebugPanel::kClassName);
    registry.Register<OfflinePanel>(OfflinePanel::kClassName);
    registry.Register<EventPermeate>("EventPermeate");
    registry.Register<CamEventPermeate>("CamEventPermeate");
}

}  // namespace meltrun
