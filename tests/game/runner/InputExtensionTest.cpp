// Whether a screen point is over UI that blocks the drag: only a first hit from the UI
// counts, and names starting with the filter let the drag through.
#include <gtest/gtest.h>

#include "game/runner/InputExtension.h"
#include "kiln/core/Screen.h"
#include "kiln/core/World.h"
#include "kiln/ui/UI.h"

using namespace meltrun;

TEST(InputExtension, OnlyAFirstUiHitBlocks) {
    kiln::Screen::SetSize(540, 960);
    kiln::World world;
    auto& events = *kiln::ui::EventSystem::current();
    kiln::GameObject* canvas = kiln::ui::CreateUIObject("Canvas");
    canvas->AddComponent<kiln::ui::Canvas>();
    canvas->AddComponent<kiln::ui::GraphicRaycaster>();
    kiln::GameObject* button = kiln::ui::CreateUIObject("Button", canvas->transform());
    auto* rt = dynamic_cast<kiln::ui::RectTransform*>(button->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({100, 100});
    button->AddComponent<kiln::ui::Image>();
    kiln::GameObject* track = world.CreateGameObject("Track");
    events.AddRaycaster([&](const kiln::Vector2&, std::vector<kiln::ui::RaycastResult>& out) {
        kiln::ui::RaycastResult hit;
        hit.gameObject = track;
        hit.distance = 3;
        out.push_back(hit);
    });
    world.GetService<kiln::ui::UISystem>().UpdateLayout();

    struct Case {
        kiln::Vector2 at;
        const char* filter;
        bool blocks;
    };
    const Case cases[] = {
        {{50, 50}, "Joy", true},     // the button is first
        {{50, 50}, "Butt", false},   // its name passes the filter
        {{50, 50}, "", false},       // an empty filter lets everything through
        {{300, 300}, "Joy", false},  // only the track under the point: not UI
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputExtension::Raycast(c.at, c.filter), c.blocks)
            << c.at.x << "," << c.at.y << " filter \"" << c.filter << "\"";
}
