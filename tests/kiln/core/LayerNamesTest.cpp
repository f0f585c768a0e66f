/*
 * Gives a LayerNames component a list of names while the world is under construction, then checks
 * the static lookups in both directions and the mask built from them. A name's position in the
 * list is its layer number.
 */
#include <gtest/gtest.h>

#include "kiln/core/LayerNames.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

using namespace kiln;

TEST(LayerNames, SceneDataNamesLayersAndAClashingNameIsRefused) {
    // The table is static and not tied to this World, so it is emptied before and after.
    LayerNames::Clear();
    World world;
    world.BeginConstruction();
    GameObject* go = world.CreateGameObject("Layers");
    go->AddComponent<LayerNames>()->names = {"Default", "", "Melt", "Body", "Melt"};
    LogCapture log;
    world.EndConstruction(go);

    EXPECT_EQ(LayerNames::NameToLayer("Melt"), 2);
    EXPECT_EQ(LayerNames::NameToLayer("Body"), 3);
    EXPECT_EQ(LayerNames::NameToLayer(""), -1) << "an empty entry names nothing";
    EXPECT_EQ(LayerNames::NameToLayer("Cube"), -1);
    EXPECT_EQ(LayerNames::LayerToName(4), "") << "the second \"Melt\" was refused";
    EXPECT_TRUE(log.Contains("\"Melt\" already names layer 2"));
    EXPECT_EQ(LayerNames::LayerToName(40), "");
    EXPECT_EQ(LayerNames::GetMask({"Melt", "Body", "Nowhere"}), (1 << 2) | (1 << 3));
    LayerNames::Clear();
}
