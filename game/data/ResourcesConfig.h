#pragma once
// The resources configuration, read from the resource "Config/ResourcesConfig"
// (assets/Config/ResourcesConfig.json): lists the designers edit by hand. Images,
// materials and templates are given as resource paths.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace meltrun {

class ResourcesConfig {
  public:
    static constexpr const char* kResourcePath = "Config/ResourcesConfig";

    std::vector<int> EvolutionaryLVs;
    std::vector<int> CamHs;
    std::vector<std::string> Skins;  // materials
    std::vector<float> TipHs;
    std::vector<std::string> ColorIcons;  // images
    std::vector<std::string> HatIcons;    // images
    std::vector<std::string> AIList;      // character templates
    std::vector<int> LevelTargetNum;      // free mode: characters to eat on each map

    // The configuration from its resource. On failure returns nothing and `error` names the
    // file and the fault.
    static std::optional<ResourcesConfig> Load(std::string& error);
    // The same from a parsed document; `fileName` is only used in the messages. Every list
    // is optional (absent reads empty); a list of the wrong type is an error.
    static std::optional<ResourcesConfig> FromJson(const nlohmann::json& doc,
                                                   const std::string& fileName, std::string& error);
};

}  // namespace meltrun
