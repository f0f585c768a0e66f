// mapgen: builds terrain from a height map and writes it as a mesh asset.
//
//   mapgen <height-map image> <output .json> [--grid W H] [--width N] [--yscale F]
//          [--color R,G,B]...
//
// The grid has W x H cells (default 250 x 250) over N x N units (default 1080); a white
// pixel is F units high (default 120); each --color adds a key to the height gradient, from
// the lowest ground to the highest (white when none is given). The mesh is the one the
// game's MapGenerator builds, so a map can name the written asset ("Meshes/<name>") in a
// MeshFilter instead of building its ground at run time. Exit status 0 on success, 1 with a
// message on a height map that cannot be read, 2 on bad arguments.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "game/runner/MapGenerator.h"
#include "kiln/core/World.h"
#include "kiln/render/MeshAsset.h"
#include "kiln/render/MeshRenderer.h"

namespace {

int Usage(const std::string& why) {
    std::cerr << "mapgen: " << why << "\n"
              << "usage: mapgen <height-map image> <output .json> [--grid W H] [--width N] "
                 "[--yscale F] [--color R,G,B]...\n";
    return 2;
}

bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

bool ReadColor(const std::string& text, kiln::Color& out) {
    std::stringstream in(text);
    float c[3];
    char comma;
    if (!(in >> c[0] >> comma >> c[1] >> comma >> c[2]) || !in.eof()) return false;
    out = kiln::Color(c[0], c[1], c[2], 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage("a height map and an output file are needed");
    kiln::World world;
    auto* gen = world.CreateGameObject("Terrain")->AddComponent<meltrun::MapGenerator>();
    for (int i = 3; i < argc; ++i) {
        const std::string flag = argv[i];
        double a = 0, b = 0;
        if (flag == "--grid" && i + 2 < argc && ReadNumber(argv[i + 1], a) &&
            ReadNumber(argv[i + 2], b) && a >= 1 && b >= 1 && a <= 4096 && b <= 4096) {
            gen->gridW = static_cast<int>(a);
            gen->gridH = static_cast<int>(b);
            i += 2;
        } else if (flag == "--width" && i + 1 < argc && ReadNumber(argv[i + 1], a) && a >= 1) {
            gen->width = static_cast<int>(a);
            ++i;
        } else if (flag == "--yscale" && i + 1 < argc && ReadNumber(argv[i + 1], a)) {
            gen->yScale = static_cast<float>(a);
            ++i;
        } else if (kiln::Color c; flag == "--color" && i + 1 < argc && ReadColor(argv[i + 1], c)) {
            gen->renderColor.push_back(c);
            ++i;
        } else {
            return Usage("bad argument \"" + flag + "\"");
        }
    }
    std::string error;
    std::shared_ptr<kiln::Texture> heightMap = kiln::Texture::Load(argv[1], &error);
    if (!heightMap) {
        std::cerr << "mapgen: " << error << "\n";
        return 1;
    }
    gen->SetHeightMap(heightMap);
    gen->GeneratorTerrain();
    gen->DrawMesh();
    const std::shared_ptr<kiln::Mesh> mesh = gen->_mesh;
    mesh->name = "Terrain";
    if (!kiln::SaveMeshAsset(*mesh, argv[2], error)) {
        std::cerr << "mapgen: " << error << "\n";
        return 1;
    }
    std::cout << "mapgen: wrote " << argv[2] << " (" << mesh->vertices.size() << " vertices, "
              << mesh->triangles.size() / 3 << " triangles)\n";
    return 0;
}
