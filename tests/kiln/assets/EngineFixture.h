#pragma once
// Loads Engine/Everything, a prefab with every engine component type, in a fresh world.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Prefab.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/World.h"

namespace engine_fixture {

class EngineComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kiln::RegisterEngineComponents();
        kiln::Resources::SetAssetRoot(TEST_DATA_DIR "/assets");
        root = kiln::Instantiate("Engine/Everything");
        ASSERT_NE(root, nullptr);
    }
    template <class T>
    T* Part(const char* path) {
        kiln::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject()->template GetComponent<T>() : nullptr;
    }
    kiln::World world;
    kiln::GameObject* root = nullptr;
};

// Parses a one-object prefab with one component; returns the error ("" when it loads).
inline std::string LoadError(const std::string& type, const nlohmann::json& fields) {
    const nlohmann::json doc = {{"name", "Thing"},
                                {"components", {{{"type", type}, {"fields", fields}}}}};
    std::string error;
    kiln::PrefabPtr prefab = kiln::ParsePrefab(
        "Inline/Thing", "Inline/Thing.json", doc,
        [](const std::string& path, std::string& e) { return kiln::Resources::Load(path, e); },
        error);
    return prefab ? "" : error;
}

}  // namespace engine_fixture
