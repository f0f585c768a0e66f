#pragma once
// A headless world with the UI registered and a UI root, for the panel tests.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/core/EvtDispatcher.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"
#include "kiln/ui/UISystem.h"
#include "tests/game/NewPlayerData.h"

namespace meltrun::test {

using meltrun::testing::GameAssetDir;
inline std::string TestPanelDir() {
    return std::string(TEST_DATA_DIR) + "/ui";
}

class UiWorld : public ::testing::Test {
  protected:
    explicit UiWorld(std::string assetRoot = GameAssetDir()) : assetRoot_(std::move(assetRoot)) {}

    void SetUp() override {
        kiln::Screen::SetSize(540, 960);
        kiln::Resources::SetAssetRoot(assetRoot_);
        RegisterUiComponents();
        EvtDispatcher::RemoveAllListener();
        world = std::make_unique<kiln::World>();
    }
    void TearDown() override {
        world.reset();
        EvtDispatcher::RemoveAllListener();
    }

    // The game's own root template.
    UIRoot* MakeRootFromTemplate() {
        kiln::GameObject* go = kiln::Instantiate("UI/UIRoot");
        return go ? go->GetComponent<UIRoot>() : nullptr;
    }
    // A root built in code, laid out as the template is but with an overlay canvas, so UI
    // positions are screen pixels.
    UIRoot* MakeRoot() {
        kiln::GameObject* go = world->CreateGameObject("UIRoot");
        go->SetLayer(5);
        kiln::GameObject* rootGo = kiln::ui::CreateUIObject("Root", go->transform());
        rootGo->AddComponent<kiln::ui::Canvas>();
        world->CreateGameObject("UICamera", go->transform())->AddComponent<kiln::Camera>();
        return go->AddComponent<UIRoot>();
    }
    // Where a UI rect shows on the screen, in pixels, as its canvas's camera sees it.
    static kiln::Rect ScreenRectOf(kiln::Transform* t) {
        auto* rt = dynamic_cast<kiln::ui::RectTransform*>(t);
        auto* canvas = t->gameObject()->GetComponentInParent<kiln::ui::Canvas>();
        const kiln::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
        kiln::Vector3 c[4];
        rt->GetWorldCorners(c);
        const kiln::Vector2 a = kiln::ui::RectTransformUtility::WorldToScreenPoint(cam, c[0]);
        const kiln::Vector2 b = kiln::ui::RectTransformUtility::WorldToScreenPoint(cam, c[2]);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    void Layout() { world->GetService<kiln::ui::UISystem>().UpdateLayout(); }

    std::unique_ptr<kiln::World> world;

  private:
    std::string assetRoot_;
};

}  // namespace meltrun::test
