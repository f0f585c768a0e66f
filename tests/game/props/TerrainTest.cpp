// The terrain builder and mesh assets: vertex layout and heights from a small height map,
// flat ground from a broken one, and the asset round trip.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/runner/MapGenerator.h"
#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"
#include "kiln/render/MeshAsset.h"
#include "kiln/render/MeshRenderer.h"

using namespace meltrun;

namespace {

// A 3 x 2 grey height map: row 0 (bottom) 0, 51, 102; row 1 153, 204, 255.
std::shared_ptr<kiln::Texture> SmallHeightMap() {
    // Alpha stays 255 throughout, so the grey value is the one thing that varies from pixel to
    // pixel.
    auto t = std::make_shared<kiln::Texture>(3, 2, 4);
    // The greys rise in steps of 51, a fifth of 255, so the six samples come out as 0, 0.2, 0.4,
    // 0.6, 0.8 and 1.0 and the expected heights stay easy to work out.
    const uint8_t grey[2][3] = {{0, 51, 102}, {153, 204, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            t->SetPixel(x, y, grey[y][x], grey[y][x], grey[y][x], 255);
    return t;
}

// Sets the grid fields only and builds nothing. The caller still has to supply a height map and
// then call Build or GeneratorTerrain, so each test can choose what happens in between. gridW and
// gridH count cells, not vertices.
MapGenerator* MakeGenerator(kiln::World& world, int gridW, int gridH, int width, float yScale) {
    auto* gen = world.CreateGameObject("Ground")->AddComponent<MapGenerator>();
    gen->gridW = gridW;
    gen->gridH = gridH;
    gen->width = width;
    gen->yScale = yScale;
    return gen;
}

}  // namespace

TEST(MapGenerator, BuildsTheGridFromTheHeightMap) {
    kiln::World world;
    MapGenerator* gen = MakeGenerator(world, 2, 1, 10, 8);
    gen->SetHeightMap(SmallHeightMap());
    // With the two ends black and white, a vertex colour blended by height has its red channel
    // equal to the grey sampled there, which lets the loop below check colour against the same
    // number as height.
    gen->renderColor = {kiln::Color(0, 0, 0, 1), kiln::Color(1, 1, 1, 1)};
    gen->Build();

    // A row of n cells needs n + 1 vertices: 2 x 1 cells give 3 x 2 = 6 vertices.
    ASSERT_EQ(gen->wVertCount, 3);
    ASSERT_EQ(gen->hVertCount, 2);
    ASSERT_EQ(gen->_vertices.size(), 6u);
    // fx = (3 - 1) / 2 = 1, fz = (2 - 1) / 1 = 1: vertex (i, j) samples pixel (i, j).
    // x = i * 10 / 2 and z = j * 10 / 1 as whole numbers.
    struct Case {
        int i, j;
        float x, z, grey;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 0.0f}, Case{1, 0, 5, 0, 0.2f}, Case{2, 0, 10, 0, 0.4f},
                          Case{0, 1, 0, 10, 0.6f}, Case{2, 1, 10, 10, 1.0f}}) {
        // Vertices are stored row by row from z = 0, three to a row, so (2, 1) is at 2 + 1 * 3 =
        // 5. Colours and UVs share this index.
        const kiln::Vector3 v = gen->_vertices[c.i + c.j * 3];
        EXPECT_FLOAT_EQ(v.x, c.x) << c.i << "," << c.j;
        EXPECT_FLOAT_EQ(v.z, c.z) << c.i << "," << c.j;
        // Height is yScale times grey: vertex (2, 0) has grey 0.4 and so y = 8 * 0.4 = 3.2.
        EXPECT_NEAR(v.y, 8 * c.grey, 1e-4) << c.i << "," << c.j;
        EXPECT_NEAR(gen->_color[c.i + c.j * 3].r, c.grey, 1e-4);
        // UVs divide by the cell count, not the vertex count, so the last column and row land on
        // exactly 1.
        EXPECT_NEAR(gen->_uvs[c.i + c.j * 3].x, c.i / 2.0f, 1e-6);
        EXPECT_NEAR(gen->_uvs[c.i + c.j * 3].y, c.j / 1.0f, 1e-6);
    }
    // Two cells, two triangles each: (a, b, b + 1) and (a, b + 1, a + 1).
    EXPECT_EQ(gen->_triangles, (std::vector<uint32_t>{0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2}));

    // The test adds no filter or renderer itself. Build has to leave both on the generator's own
    // object.
    auto* filter = gen->gameObject()->GetComponent<kiln::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh()->vertices.size(), 6u);
    EXPECT_EQ(filter->sharedMesh()->Validate(), "");
    // Faces point up: the triangles wind clockwise seen from above.
    EXPECT_GT(filter->sharedMesh()->normals[0].y, 0);
    EXPECT_NE(gen->gameObject()->GetComponent<kiln::MeshRenderer>(), nullptr);
}

// A width of 10 does not divide evenly by 3 cells, so the spacing is uneven: 3, 3 and then 4.
// Multiplying before dividing keeps the last vertex on the full width, 3 * 10 / 3 = 10.
TEST(MapGenerator, IntegerDivisionPlacesGridPointsOnWholeUnits) {
    kiln::World world;
    MapGenerator* gen = MakeGenerator(world, 3, 3, 10, 1);
    gen->SetHeightMap(SmallHeightMap());
    // GeneratorTerrain is enough here because just the vertex array is read, not the mesh made
    // from it.
    gen->GeneratorTerrain();
    // 1 * 10 / 3 = 3 and 2 * 10 / 3 = 6, not 3.33 and 6.67.
    EXPECT_FLOAT_EQ(gen->_vertices[1].x, 3);
    EXPECT_FLOAT_EQ(gen->_vertices[2].x, 6);
    EXPECT_FLOAT_EQ(gen->_vertices[3].x, 10);
}

TEST(MapGenerator, HeightAtFollowsTheSurface) {
    kiln::World world;
    MapGenerator* gen = MakeGenerator(world, 2, 1, 10, 8);
    gen->SetHeightMap(SmallHeightMap());
    // The ground is moved off the origin so that a mix-up of world and local coordinates shows.
    // World x = -5 is local x = 0, and the 1 in y is added to every height found on the grid.
    gen->transform()->SetPosition({-5, 1, 0});
    gen->GeneratorTerrain();
    EXPECT_NEAR(gen->HeightAt({-5, 0, 0}), 1, 1e-4);            // corner, grey 0
    EXPECT_NEAR(gen->HeightAt({5, 0, 10}), 1 + 8, 1e-4);        // far corner, grey 1
    // Local x is -2.5 + 5 = 2.5, midway between the vertices at 0 (height 0) and 5 (height 8 * 0.2
    // = 1.6), so the surface is 0.8 above the ground object.
    EXPECT_NEAR(gen->HeightAt({-2.5f, 0, 0}), 1 + 0.8f, 1e-4);  // halfway along the first cell
    // Off the grid the answer is plain 0, without the object's own y of 1.
    EXPECT_FLOAT_EQ(gen->HeightAt({50, 0, 50}), 0);             // off the grid
}

TEST(MapGenerator, ABrokenHeightMapIsReportedAndGivesFlatGround) {
    // The asset root is shared by the whole process, so a test that loads by relative path sets
    // the root it needs first.
    kiln::Resources::SetAssetRoot(TEST_DATA_DIR);
    struct Case {
        const char* name;
        std::string path;
        std::shared_ptr<kiln::Texture> texture;
        const char* expected;
    };
    for (const Case& c : {Case{"missing file", "Props/NoSuchMap.png", nullptr, "unreadable"},
                          Case{"not an image", "props/not-an-image.png", nullptr, "unreadable"},
                          Case{"no path", "", nullptr, "no height map"},
                          Case{"zero size", "props/empty.png", nullptr, "0 bytes"}}) {
        kiln::World world;
        // The capture is made before Build and anew for each case, so a message from an earlier
        // case cannot satisfy this one.
        kiln::LogCapture log;
        MapGenerator* gen = MakeGenerator(world, 2, 2, 4, 5);
        gen->heightMapTex = c.path;
        if (c.texture) gen->SetHeightMap(c.texture);
        gen->Build();
        EXPECT_TRUE(log.Contains(c.expected)) << c.name;
        // A bad map costs the relief but not the ground: 2 x 2 cells still give 3 x 3 = 9
        // vertices, all at height 0 although yScale is 5.
        ASSERT_EQ(gen->_vertices.size(), 9u) << c.name;
        for (const kiln::Vector3& v : gen->_vertices)
            EXPECT_FLOAT_EQ(v.y, 0) << c.name;
    }
}

TEST(MapGenerator, AnEmptyGridBuildsNothing) {
    kiln::World world;
    kiln::LogCapture log;
    // No cells across but four deep. Counting vertices as cells plus one would still give 1 x 5
    // points, so the empty result shows that the grid size is checked first.
    MapGenerator* gen = MakeGenerator(world, 0, 4, 10, 1);
    gen->SetHeightMap(SmallHeightMap());
    gen->GeneratorTerrain();
    EXPECT_TRUE(gen->_vertices.empty());
    EXPECT_TRUE(log.Contains("nothing is built"));
}

TEST(MeshAsset, RoundTripsThroughAFileAndAPrefabField) {
    kiln::World world;
    MapGenerator* gen = MakeGenerator(world, 2, 1, 10, 8);
    gen->SetHeightMap(SmallHeightMap());
    // One colour instead of two: each vertex must still get an entry, which is why six colours are
    // expected after loading.
    gen->renderColor = {kiln::Color(0.2f, 0.6f, 0.1f, 1)};
    gen->Build();
    const std::string dir = std::string(TEST_OUTPUT_DIR) + "/meshes";
    // The folder is made up front so that the save does not depend on its being there.
    std::filesystem::create_directories(dir + "/Meshes");
    std::string error;
    auto* filter = gen->gameObject()->GetComponent<kiln::MeshFilter>();
    ASSERT_TRUE(kiln::SaveMeshAsset(*filter->sharedMesh(), dir + "/Meshes/Small.json", error))
        << error;

    // Moving the root to the output folder lets the mesh be loaded the way a prefab field names
    // it, relative to the root and without the .json ending.
    kiln::Resources::SetAssetRoot(dir);
    std::shared_ptr<kiln::Mesh> loaded = kiln::LoadMeshAsset("Meshes/Small", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->vertices, filter->sharedMesh()->vertices);
    EXPECT_EQ(loaded->triangles, filter->sharedMesh()->triangles);
    EXPECT_EQ(loaded->uv, filter->sharedMesh()->uv);
    EXPECT_EQ(loaded->colors.size(), 6u);
    // The mesh can be traced back to its path from the pointer alone, which is what writing it
    // into a prefab field needs.
    EXPECT_EQ(kiln::MeshAssetPath(loaded.get()), "Meshes/Small");
    EXPECT_EQ(kiln::LoadMeshAsset("Meshes/Small", error), loaded);  // shared
}

TEST(MeshAsset, ABadDocumentNamesTheProblem) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Vertices are a flat list of numbers, three to a point, so two numbers are refused. With a
    // single vertex the only valid index is 0: an index of 1 is out of range, while -1 is refused
    // with a different message because it cannot be an index at all.
    for (const Case& c : {
             Case{R"([1, 2])", "expected an object"},
             Case{R"({"mesh": {"triangles": []}})", "no \"vertices\""},
             Case{R"({"mesh": {"vertices": [0, 0], "triangles": []}})", "3 per entry"},
             Case{R"({"mesh": {"vertices": [0, 0, 0], "triangles": [0, 0, 1]}})", "range"},
             Case{R"({"mesh": {"vertices": [0, 0, "x"], "triangles": []}})", "finite"},
             Case{R"({"mesh": {"vertices": [0, 0, 0], "triangles": [0, 0, -1]}})",
                  "not a vertex index"},
         }) {
        std::string error;
        EXPECT_EQ(kiln::MeshFromJson(nlohmann::json::parse(c.json), error), nullptr) << c.json;
        // Matching part of the text leaves the rest of the wording free to change.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << ": " << error;
    }
}
