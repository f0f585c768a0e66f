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
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/UISystem.h"

namespace meltrun::test {

inline std::string GameAssetDir() {
    return std::string(TEST_DATA_DIR) + "/../../assets";
}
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
    // A root built in code: canvas, "Root" and "UICamera", on the UI layer.
    UIRoot* MakeRoot() {
        kiln::GameObject* go = world->CreateGameObject("UIRoot");
        go->SetLayer(5);
        go->AddComponent<kiln::ui::Canvas>();
        kiln::ui::MakeRectTransform(kiln::ui::CreateUIObject("Root", go->transform()))
            ->StretchToParent();
        world->CreateGameObject("UICamera", go->transform());
        return go->AddComponent<UIRoot>();
    }
    void Layout() { world->GetService<kiln::ui::UISystem>().UpdateLayout(); }

    std::unique_ptr<kiln::World> world;

  private:
    std::string assetRoot_;
};

}  // namespace meltrun::test
