// The markers that help read each level's track: every map carries them, and they find
// what they point at.
#include <gtest/gtest.h>

#include "game/core/CoreComponents.h"
#include "game/runner/CutBlock.h"
#include "game/runner/LookAtArrow.h"
#include "game/runner/Plane.h"
#include "game/runner/UI_3D.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/render/Material.h"
#include "kiln/render/Renderer.h"
#include "kiln/ui/Button.h"

using namespace meltrun;

// Instantiates maps L1 to L5 from the assets and checks what stands under each one's Markers
// child, so a reference that no longer resolves shows up here. The asset root and the component
// types are set up first because Instantiate depends on both. Each round gets a fresh world and
// log capture, keeping the maps apart.
TEST(MapMarkers, EveryMapPointsTheWayAndFindsItsTargets) {
    kiln::Resources::SetAssetRoot(std::string(TEST_DATA_DIR) + "/../../assets");
    RegisterGameComponents();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("Map/L" + std::to_string(n));
        kiln::World world;
        // Listens from before the map is loaded, so errors raised while loading count in the check
        // at the end of the round.
        kiln::LogCapture log;
        kiln::GameObject* map = kiln::Instantiate("Map/L" + std::to_string(n));
        ASSERT_NE(map, nullptr);
        kiln::Transform* markers = map->transform()->Find("Markers");
        ASSERT_NE(markers, nullptr);

        auto arrows = markers->gameObject()->GetComponentsInChildren<LookAtArrow>();
        ASSERT_FALSE(arrows.empty());
        for (LookAtArrow* arrow : arrows) {
            ASSERT_TRUE(arrow->Target);
            EXPECT_NE(arrow->Target->gameObject()->GetComponent<CutBlock>(), nullptr);
            // The arrow must stand at a smaller z than the block it points to.
            EXPECT_LT(arrow->transform()->position().z, arrow->Target->position().z);
        }
        auto strips = markers->gameObject()->GetComponentsInChildren<Plane>();
        ASSERT_FALSE(strips.empty());
        for (Plane* strip : strips) {
            ASSERT_TRUE(strip->Renderer);
            // An untouched material has a scale of 1; a negative one shows that the Plane
            // component has set this strip's tiling.
            EXPECT_LT(strip->Renderer->material()->mainTextureScale().y, 0);
        }
        auto signs = markers->gameObject()->GetComponentsInChildren<UI_3D>();
        EXPECT_GE(signs.size(), 2u);
        for (UI_3D* sign : signs) {
            EXPECT_TRUE(sign->Show && sign->UI && sign->ADButton);
            EXPECT_EQ(sign->type, UI_3DType::None) << "track signs lead nowhere";
        }
        EXPECT_EQ(log.CountLevel(kiln::LogLevel::Error), 0u);
    }
}
