// meltrun-levelcheck [--assets DIR] [MAP...]
//
// Builds each level map and checks it against the rules the game relies on (the track's,
// game/core/MapRules.h, and its objects', game/core/LevelRules.h), printing one line per
// problem: "<file>: <object path>: <what is wrong>". A MAP is a map file (any .json, for
// instance assets/Map/L3.json or a test fixture) or a resource path ("Map/L3"); with none,
// the five shipped maps Map/L1 ... Map/L5 are checked. The prefabs a map nests come from
// the asset folder (--assets, default: this checkout's assets/).
//
// Exit status: 0 when every map keeps every rule, 1 when any problem was found, 2 for a
// bad command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/CoreComponents.h"
#include "game/core/LevelRules.h"
#include "kiln/assets/EngineComponents.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/assets/Prefab.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace fs = std::filesystem;
using namespace meltrun;

namespace {

// The map's prefab from a file or a resource path; null with `error` set when it cannot be
// read or parsed (a broken nested prefab included).
kiln::PrefabPtr LoadMap(const std::string& arg, std::string& error) {
    if (!fs::is_regular_file(arg)) return kiln::Resources::Load(arg, error);
    std::string text, readError;
    {
        FILE* f = std::fopen(arg.c_str(), "rb");
        if (!f) {
            error = arg + ": cannot be read";
            return nullptr;
        }
        char buffer[8192];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    std::optional<nlohmann::json> doc = kiln::ParseJsonText(text, arg, error);
    if (!doc) return nullptr;
    const std::string path = "Map/" + fs::path(arg).stem().string();
    return kiln::ParsePrefab(
        path, arg, *doc,
        [](const std::string& nested, std::string& e) { return kiln::Resources::Load(nested, e); },
        error);
}

// Problems of one map, printed; the number found.
int CheckMap(const std::string& arg) {
    std::string error;
    kiln::PrefabPtr prefab;
    std::vector<MapProblem> problems;
    kiln::World world;
    {
        kiln::LogCapture quiet;  // what building the map logs is reported below, once
        prefab = LoadMap(arg, error);
        if (prefab) {
            kiln::GameObject* map = kiln::Instantiate(world, *prefab);
            if (!map) {
                error = arg + ": the map could not be built";
            } else {
                problems = LevelRules::Check(*map->transform(), arg);
            }
        }
        for (const kiln::LogLine& line : quiet.lines())
            if (line.level == kiln::LogLevel::Error)
                problems.push_back({arg, "", "building it logs: " + line.text});
    }
    if (!prefab || !error.empty()) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    for (const MapProblem& p : problems)
        std::printf("%s\n", p.ToString().c_str());
    return static_cast<int>(problems.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = MELTRUN_ASSET_DIR;
    std::vector<std::string> maps;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--help" || arg == "-h" || arg.rfind("--", 0) == 0) {
            std::fprintf(arg.rfind("--help", 0) == 0 || arg == "-h" ? stdout : stderr,
                         "usage: %s [--assets DIR] [MAP...]\n"
                         "  checks level maps (files or resource paths like Map/L1; default\n"
                         "  Map/L1 ... Map/L5) and prints one line per problem\n",
                         argv[0]);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        } else {
            maps.push_back(arg);
        }
    }
    if (maps.empty())
        for (int n = 1; n <= 5; ++n)
            maps.push_back("Map/L" + std::to_string(n));
    kiln::Log::SetConsoleEnabled(false);  // problems are printed here, one line each
    kiln::Resources::SetAssetRoot(assets);
    kiln::RegisterEngineComponents();
    RegisterGameComponents();
    int problems = 0;
    for (const std::string& map : maps)
        problems += CheckMap(map);
    if (problems == 0) std::printf("%zu map(s) keep every rule\n", maps.size());
    return problems == 0 ? 0 : 1;
}
