// blocktool: the level author's commands for a cut block's cubes. The cubes of a block live
// in a prefab of their own (the block prefab nests it) whose root carries the Group.
//
//   blocktool grid  <assets> <prefab> NX NY NZ [--seed N]
//       lays out NX x NY x NZ cubes of 0.25 units, the group's origin at the middle of the
//       bottom of its front face, coloured in layers from Textures/CubePalette.png, then
//       runs creat on them
//   blocktool creat <assets> <prefab> [--offset F] [--seed N]
//       Group.Creat: every child becomes a cube (a BaseCube, a trigger box, the layer
//       "Cube"), and the group's CubeList lists them; with --offset, Group.OffsetPos(F)
//       moves each cube up or down by a random amount within +-F
//
// <prefab> is an asset path such as Props/CutCubes. The file is rewritten atomically; on
// bad input the tool names the file and what is wrong, and leaves the file as it was.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/CoreComponents.h"
#include "game/runner/Group.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/Random.h"
#include "kiln/core/World.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kCubeSize = 0.25f;
constexpr const char* kPalette = "Textures/CubePalette.png";
constexpr int kPaletteSize = 8;

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int Usage() {
    std::cerr << "usage: blocktool grid <assets> <prefab> NX NY NZ [--seed N]\n"
                 "       blocktool creat <assets> <prefab> [--offset F] [--seed N]\n";
    return 2;
}

json Vec(const kiln::Vector3& v) {
    return {v.x, v.y, v.z};
}

// A component's fields that differ from a fresh component of its type.
json ChangedFields(const kiln::ComponentType& type, const kiln::Component& c) {
    const json now = type.WriteFields(c);
    const std::unique_ptr<kiln::Component> fresh = type.Create();
    const json defaults = type.WriteFields(*fresh);
    json out = json::object();
    for (const auto& [name, value] : now.items())
        if (!defaults.contains(name) || defaults[name] != value) out[name] = value;
    return out;
}

// The object tree as prefab JSON.
json WriteObject(const kiln::GameObject* go) {
    json o = {{"name", go->name}};
    if (go->tag != "Untagged") o["tag"] = go->tag;
    if (go->layer() != 0) o["layer"] = go->layer();
    if (!go->activeSelf()) o["active"] = false;
    const kiln::Transform* t = go->transform();
    json tr = json::object();
    if (t->localPosition() != kiln::Vector3(0, 0, 0)) tr["position"] = Vec(t->localPosition());
    if (t->localEulerAngles() != kiln::Vector3(0, 0, 0))
        tr["rotation"] = Vec(t->localEulerAngles());
    const kiln::Vector3 s = t->localScale();
    if (s != kiln::Vector3(1, 1, 1)) tr["scale"] = (s.x == s.y && s.y == s.z) ? json(s.x) : Vec(s);
    if (!tr.empty()) o["transform"] = tr;
    json components = json::array();
    for (const auto& c : go->components()) {
        const kiln::ComponentType* type = kiln::ComponentRegistry::Instance().Find(typeid(*c));
        if (!type) continue;  // the transform, and engine parts no prefab names
        json entry = {{"type", type->name()}};
        if (!c->enabled()) entry["enabled"] = false;
        json fields = ChangedFields(*type, *c);
        if (!fields.empty()) entry["fields"] = fields;
        components.push_back(entry);
    }
    if (!components.empty()) o["components"] = components;
    json children = json::array();
    for (const kiln::Transform* child : t->children())
        children.push_back(WriteObject(child->gameObject()));
    if (!children.empty()) o["children"] = children;
    return o;
}

fs::path FileOf(const std::string& assets, const std::string& prefab) {
    return fs::path(assets) / (prefab + ".json");
}

// Readable and compact: the root's keys on lines of their own, one child object a line.
std::string Format(const json& document) {
    std::string out = "{\n";
    bool first = true;
    for (const char* key : {"name", "tag", "layer", "active", "transform", "components"}) {
        if (!document.contains(key)) continue;
        out += std::string(first ? "" : ",\n") + "  \"" + key + "\": " + document[key].dump();
        first = false;
    }
    if (document.contains("children")) {
        out += std::string(first ? "" : ",\n") + "  \"children\": [\n";
        const json& children = document["children"];
        for (size_t i = 0; i < children.size(); ++i)
            out += "    " + children[i].dump() + (i + 1 < children.size() ? ",\n" : "\n");
        out += "  ]";
    }
    return out + "\n}\n";
}

void WriteAtomically(const fs::path& file, const json& document) {
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) throw ToolError(temporary.string() + ": cannot create the file");
        out << Format(document);
        if (!out) throw ToolError(temporary.string() + ": writing failed");
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) throw ToolError(file.string() + ": cannot replace the file: " + ec.message());
}

// The palette entry of cube (i, j, k): bands of colour by height, speckled.
int PaletteIndex(int j, int ny, std::mt19937& rng) {
    const float h = ny > 1 ? static_cast<float>(j) / static_cast<float>(ny - 1) : 0.0f;
    std::uniform_int_distribution<int> coin(0, 5);
    const int speck = coin(rng);
    if (h < 0.15f) return 6;                       // a brown crust at the bottom
    if (h < 0.45f) return speck == 0 ? 1 : 0;      // deep red
    if (h < 0.55f) return 4;                       // a cream stripe
    if (h < 0.85f) return speck == 0 ? 3 : 2;      // pink
    return speck == 0 ? 7 : (speck == 1 ? 5 : 4);  // cream top with sprinkles
}

json GridDocument(const std::string& name, int nx, int ny, int nz, uint32_t seed) {
    std::mt19937 rng(seed);
    const json material = {{"name", "Cube Palette"}, {"textures", {{"_MainTex", kPalette}}}};
    json children = json::array();
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float u =
                    (static_cast<float>(PaletteIndex(j, ny, rng)) + 0.5f) / kPaletteSize;
                const kiln::Vector3 p((static_cast<float>(i) - (nx - 1) * 0.5f) * kCubeSize,
                                      (static_cast<float>(j) + 0.5f) * kCubeSize,
                                      (static_cast<float>(k) + 0.5f) * kCubeSize);
                children.push_back(
                    {{"name",
                      "C" + std::to_string(i) + "_" + std::to_string(j) + "_" + std::to_string(k)},
                     {"transform", {{"position", Vec(p)}, {"scale", kCubeSize}}},
                     {"components",
                      {{{"type", "MeshFilter"},
                        {"fields", {{"mesh", {{"primitive", "Cube"}, {"uv", {u, 0.5f}}}}}}},
                       {{"type", "MeshRenderer"}, {"fields", {{"material", material}}}}}}});
            }
    return {{"name", name}, {"components", {{{"type", "Group"}}}}, {"children", children}};
}

void Creat(const std::string& assets, const std::string& prefab, bool offset, float amount) {
    kiln::Resources::SetAssetRoot(assets);
    std::string error;
    kiln::PrefabPtr loaded = kiln::Resources::Load(prefab, error);
    if (!loaded) throw ToolError(error);
    kiln::World world;
    kiln::GameObject* root = kiln::Instantiate(loaded);
    if (!root) throw ToolError(prefab + ": could not be built");
    auto* group = root->GetComponent<meltrun::Group>();
    if (!group) throw ToolError(FileOf(assets, prefab).string() + ": its root has no Group");
    group->Creat();
    if (offset) group->OffsetPos(amount);
    WriteAtomically(FileOf(assets, prefab), WriteObject(root));
    std::cout << FileOf(assets, prefab).string() << ": " << group->CubeList.size() << " cubes\n";
}

int Run(std::vector<std::string> args) {
    if (args.size() < 3) return Usage();
    const std::string command = args[0], assets = args[1], prefab = args[2];
    uint32_t seed = 1;
    bool offset = false;
    float amount = 0;
    std::vector<int> cells;
    for (size_t i = 3; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--seed" && hasValue) {
            seed = static_cast<uint32_t>(std::stoul(args[++i]));
        } else if (a == "--offset" && hasValue) {
            offset = true;
            amount = std::stof(args[++i]);
        } else if (command == "grid" && cells.size() < 3) {
            cells.push_back(std::stoi(a));
        } else {
            return Usage();
        }
    }
    meltrun::RegisterGameComponents();
    kiln::Random::Seed(seed);
    if (command == "grid") {
        if (cells.size() != 3 || cells[0] < 1 || cells[1] < 1 || cells[2] < 1) return Usage();
        const fs::path file = FileOf(assets, prefab);
        fs::create_directories(file.parent_path());
        WriteAtomically(file, GridDocument(fs::path(prefab).filename().string(), cells[0], cells[1],
                                           cells[2], seed));
        Creat(assets, prefab, false, 0);
        return 0;
    }
    if (command == "creat") {
        Creat(assets, prefab, offset, amount);
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ToolError& e) {
        std::cerr << "blocktool: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "blocktool: bad argument (" << e.what() << ")\n";
        return Usage();
    }
}
