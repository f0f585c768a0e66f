/*
 * Checks the data a renderer is fed, with no world, camera or backend running: geometry, material
 * properties and decoded images. The mesh tests hold Validate, bounds, normals and version against
 * the vertex and index arrays, and the material test writes properties, clones, and reads both
 * sides back. The texture tests expect a null result for a bad image, with an error text that
 * names the source and the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kiln/render/Material.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Texture.h"

using namespace kiln;

// Every primitive is consistent, its triangles wind clockwise seen from the side their
// normals point to (so back-face culling keeps the outside), and its size is the usual one.
TEST(Mesh, PrimitivesAreConsistentAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
        // True for shapes that surround the origin, where outwards can also be judged from a
        // triangle's position.
        bool closed;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
        {PrimitiveType::Capsule, {1, 2, 1}, true},  {PrimitiveType::Cylinder, {1, 2, 1}, true},
        {PrimitiveType::Plane, {10, 0, 10}, false}, {PrimitiveType::Quad, {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        auto m = Mesh::Primitive(c.type);
        SCOPED_TRACE(m->name);
        EXPECT_EQ(m->Validate(), "");
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        const Vector3 size = m->bounds().extents * 2.0f;
        EXPECT_LT(glm::length(size - c.size), 1e-3f);
        int wrong = 0;
        for (size_t t = 0; t < m->triangles.size(); t += 3) {
            const Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
                          cc = m->vertices[m->triangles[t + 2]];
            // Clockwise corners give a cross product towards the viewer: (0,0,0), (0,1,0), (1,1,0)
            // give (0,1,0) x (1,1,0) = (0,0,-1), towards a camera on the -z side.
            const Vector3 face = glm::cross(b - a, cc - a);
            if (glm::length(face) < 1e-9f) continue;  // degenerate triangles at the poles
            // Corner normals may differ on round shapes, so their sum stands for the triangle;
            // only its sign against the face is used, so it needs no scaling.
            const Vector3 n = m->normals[m->triangles[t]] + m->normals[m->triangles[t + 1]] +
                              m->normals[m->triangles[t + 2]];
            if (glm::dot(face, n) <= 0) ++wrong;
            // Catches winding and normals that both point inwards, which agree with each other and
            // pass the test above. Open shapes are left out: for a flat one through the origin
            // this product is zero.
            if (c.closed && glm::dot(face, (a + b + cc) / 3.0f) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->normals[0], Vector3(0, 0, -1))
        << "a quad faces a camera that looks along +z";
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->normals[0], Vector3(0, 1, 0));
}

TEST(Mesh, BuiltAtRunTime) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    m.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3};
    m.RecalculateNormals();
    m.MarkChanged();
    EXPECT_EQ(m.Validate(), "");
    for (const Vector3& n : m.normals)
        EXPECT_LT(glm::length(n - Vector3(0, 0, -1)), 1e-6f);
    EXPECT_EQ(m.bounds().center, Vector3(0.5f, 0.5f, 0));

    const uint64_t before = m.version();
    // A whole triangle is added so that the index 7, with only vertices 0 to 3 present, is the one
    // thing wrong.
    m.triangles.push_back(7);
    m.triangles.push_back(0);
    m.triangles.push_back(1);
    m.MarkChanged();
    EXPECT_GT(m.version(), before);
    EXPECT_NE(m.Validate().find("out of range"), std::string::npos);
    // The six good indices are back, so the complaint must now be about two colours for four
    // vertices. MarkChanged isn't called here, so Validate has to look at the arrays as they
    // stand.
    m.triangles.resize(6);
    m.colors.resize(2);
    EXPECT_NE(m.Validate().find("colors"), std::string::npos);

    Mesh copy(m);
    EXPECT_NE(copy.id(), m.id()) << "a copy is a different mesh to the backend";
}

TEST(Material, PropertiesDefaultsAndClone) {
    Material m("Unlit");
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    EXPECT_EQ(m.GetFloat("_Cutoff"), 0.0f);
    EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
    m.SetColor("_Color", Color::Red());
    m.SetFloat("_Cutoff", 0.5f);
    m.SetVector("_Wind", {1, 2, 3, 4});
    m.SetMainTexture(Texture::White());
    m.SetMainTextureScale({2, 3});
    m.SetMainTextureOffset({0.5f, 0});
    auto copy = m.Clone();
    EXPECT_NE(copy->id(), m.id());
    EXPECT_EQ(copy->shader, "Unlit");
    EXPECT_EQ(copy->color(), Color::Red());
    EXPECT_EQ(copy->GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(copy->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(copy->mainTexture(), Texture::White());
    EXPECT_EQ(copy->mainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(copy->mainTextureOffset(), Vector2(0.5f, 0));
    // The clone has its own values: turning it blue must leave the source red.
    copy->SetColor(Color::Blue());
    EXPECT_EQ(m.color(), Color::Red());
}

TEST(Texture, LoadErrorsNameTheFile) {
    std::string error;
    EXPECT_EQ(Texture::Load("/no/such/file.png", &error), nullptr);
    EXPECT_NE(error.find("/no/such/file.png"), std::string::npos);
    const std::string bad = std::string(TEST_OUTPUT_DIR) + "/not_an_image.png";
    // An output stream makes no directories and fails silently, which would turn this into a
    // second missing-file case.
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    // The unnamed stream closes at the end of the statement, so the text is written out before
    // Load reads it.
    std::ofstream(bad) << "this is not a PNG";
    EXPECT_EQ(Texture::Load(bad, &error), nullptr);
    EXPECT_NE(error.find(bad), std::string::npos);
    EXPECT_NE(error.find("cannot decode"), std::string::npos);
}

// Found by fuzzing: a PNG chunk claiming more bytes than the file holds made the decoder ask
// for gigabytes; a header claiming a huge image would as well. Both are refused up front.
TEST(Texture, PngsThatClaimMoreThanTheyHoldAreRefused) {
    // The length is passed because the data holds zero bytes, at which a string made from a bare
    // pointer would end.
    const std::string good(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
        "\x00\x02"
        "\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x15\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
        "\xc0\xf0"
        "\x1f\x08\x1b\x18\x80\x34\x08\x30\x00\x00\x43\xd3\x08\x79\xc9\x15\x1c\x0f\x00\x00\x00\x00"
        "\x49\x45"
        "\x4e\x44\xae\x42\x60\x82",
        78);
    const std::string claims2Gb(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
        "\x00\x02"
        "\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x15\x49\x44\x41\x54\x78\x9c\x63\x00\x00"
        "\x02\x08"
        "\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x15\x49\x44\x41\x54\x78\x9c\x63\x00\x00\x15"
        "\x49\x44"
        "\x41\x54\x78\x9c\x63\x00\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x15\x49"
        "\x44\x42"
        "\x60\x82",
        98);
    std::string huge = good;  // the same pixels, with a header saying 9000 x 2
    // PNG stores the width high byte first at offset 16: 0x2328 is 9000. The explicit 4 keeps the
    // leading zero bytes.
    huge.replace(16, 4, std::string("\x00\x00\x23\x28", 4));
    // Also found by fuzzing: "P5" makes it a PNM, whose reader makes nothing of the rest and
    // returns an image of no pixels.
    std::string empty = good;
    empty[0] = 'P';
    empty[1] = '5';
    std::string error;
    auto tex = Texture::FromMemory(good.data(), good.size(), "good.png", &error);
    ASSERT_NE(tex, nullptr) << error;
    EXPECT_EQ(tex->width(), 2);
    struct Case {
        const char* name;
        const std::string& bytes;
        const char* reason;
    };
    for (const Case& c : {Case{"claims.png", claims2Gb, "claims"}, Case{"huge.png", huge, "9000x2"},
                          Case{"empty.png", empty, "no pixels"}}) {
        // Emptied so that text left by an earlier case can't satisfy the searches below.
        error.clear();
        EXPECT_EQ(Texture::FromMemory(c.bytes.data(), c.bytes.size(), c.name, &error), nullptr);
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
