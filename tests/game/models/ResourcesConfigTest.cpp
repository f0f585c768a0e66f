// The resources configuration: the shipped file and the errors of broken ones.
#include <gtest/gtest.h>

#include "game/data/ResourcesConfig.h"

using meltrun::ResourcesConfig;
using nlohmann::json;

// Loads the shipped configuration through Load, then feeds in-memory JSON to FromJson, checking
// both the values that come back and the wording of the errors. Both calls return an optional and
// report a failure through the string passed in, so the ASSERT_TRUE on the optional must come
// before anything is read through it.
TEST(ResourcesConfig, TheShippedFileLoads) {
    std::string error;
    std::optional<ResourcesConfig> config = ResourcesConfig::Load(error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->Skins.size(), 9u);
    EXPECT_EQ(config->HatIcons.size(), 9u);
    EXPECT_GE(config->LevelTargetNum.size(), 7u) << "one target per free-mode map";
}

TEST(ResourcesConfig, ListsAreOptionalAndTyped) {
    std::string error;
    auto config = ResourcesConfig::FromJson(
        json{{"TipHs", {1.5, 2}}, {"LevelTargetNum", {3, 4}}, {"AIList", {"Free/AI1"}}}, "cfg.json",
        error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->TipHs, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(config->LevelTargetNum, (std::vector<int>{3, 4}));
    EXPECT_EQ(config->AIList, (std::vector<std::string>{"Free/AI1"}));
    EXPECT_TRUE(config->Skins.empty());

    struct Case {
        json doc;
        std::string fragment;
    };
    // Each row breaks one rule. The message must carry the source label and, for a bad element,
    // its key and zero-based index: in {1, 2.5} the 1 passes and the error names
    // LevelTargetNum[1]. 1LL << 40 is whole but too large for a 32-bit int.
    const Case cases[] = {
        {json::array(), "cfg.json: the resources configuration must be a JSON object"},
        {json{{"CamHs", 6}}, "cfg.json: CamHs must be a list"},
        {json{{"LevelTargetNum", {1, 2.5}}}, "cfg.json: LevelTargetNum[1] must be a whole number"},
        {json{{"Skins", {"a", 3}}}, "cfg.json: Skins[1] must be a resource path"},
        {json{{"TipHs", {"high"}}}, "cfg.json: TipHs[0] must be a number"},
        {json{{"EvolutionaryLVs", {1LL << 40}}}, "cfg.json: EvolutionaryLVs[0] is out of range"},
    };
    for (const Case& c : cases) {
        std::string e;
        EXPECT_FALSE(ResourcesConfig::FromJson(c.doc, "cfg.json", e)) << c.doc.dump();
        EXPECT_NE(e.find(c.fragment), std::string::npos) << e;
    }
}
