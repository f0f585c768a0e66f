/*
 * Builds a terrain mesh in three steps that Build runs in order: GeneratorTerrain fills the
 * vertex, colour, texture coordinate and triangle arrays, DrawMesh copies them into the object's
 * mesh, and DrawTexture puts a material on its renderer. Vertices lie row by row, so grid point
 * (i, j) is at i + j * wVertCount in the vertex, colour and coordinate arrays, and both the
 * triangles and HeightAt rely on that layout. HeightAt reads the vertex array, not the mesh, so
 * the array has to stay filled after drawing.
 */
#include "game/runner/MapGenerator.h"

#include <algorithm>
#include <cmath>

#include "kiln/assets/Resources.h"
#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"
#include "kiln/render/Material.h"
#include "kiln/render/MeshRenderer.h"

namespace meltrun {

using kiln::Log;

void MapGenerator::DeclareFields(kiln::FieldTable<MapGenerator>& f) {
    f.Add("gridW", &MapGenerator::gridW)
        .Add("gridH", &MapGenerator::gridH)
        .Add("width", &MapGenerator::width)
        .Add("yScale", &MapGenerator::yScale)
        .Add("heightMapTex", &MapGenerator::heightMapTex)
        .Add("textureMap", &MapGenerator::textureMap)
        .Add("renderColor", &MapGenerator::renderColor)
        .Add("buildOnAwake", &MapGenerator::buildOnAwake);
}

void MapGenerator::Awake() {
    if (buildOnAwake) Build();
}

void MapGenerator::Build() {
    GeneratorTerrain();
    DrawMesh();
    DrawTexture();
}

// A map that is already held wins over heightMapTex, whether it came from SetHeightMap or an
// earlier load, so a second Build does not read the file again.
bool MapGenerator::LoadHeightMap() {
    if (heightMap_) return true;
    if (heightMapTex.empty()) {
        Log::Error("MapGenerator on \"", name(), "\": no height map is set; the ground is flat");
        return false;
    }
    std::string error;
    const auto bytes = kiln::Resources::ReadFile(heightMapTex, error);
    if (bytes)
        heightMap_ = kiln::Texture::FromMemory(bytes->data(), bytes->size(), heightMapTex, &error);
    if (!heightMap_) {
        Log::Error("MapGenerator on \"", name(), "\": height map unreadable (", error,
                   "); the ground is flat");
        return false;
    }
    return true;
}

// Coordinates outside the map take the nearest edge pixel. The three colour weights add up to 1,
// so white gives 1 and the result stays within 0 to 1.
float MapGenerator::SampleGrey(int x, int y) const {
    const kiln::Texture& t = *heightMap_;
    x = std::clamp(x, 0, t.width() - 1);
    y = std::clamp(y, 0, t.height() - 1);
    const uint8_t* p = t.pixels().data() + (static_cast<size_t>(y) * t.width() + x) * t.channels();
    if (t.channels() == 1) return p[0] / 255.0f;
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
}

kiln::Color MapGenerator::EvaluateColor(float height) const {
    if (renderColor.empty()) return kiln::Color::White();
    if (renderColor.size() == 1) return renderColor.front();
    // With three colours, height 0.75 gives at = 1.5, so key = 1 and the result is halfway between
    // the second and the third. At height 1, key is held at 1 instead of 2, so key + 1 stays in
    // range and the fraction of 1 gives the last colour.
    const float at = std::clamp(height, 0.0f, 1.0f) * static_cast<float>(renderColor.size() - 1);
    const size_t key = std::min(static_cast<size_t>(at), renderColor.size() - 2);
    return kiln::Lerp(renderColor[key], renderColor[key + 1], at - static_cast<float>(key));
}

void MapGenerator::GeneratorTerrain() {
    _vertices.clear();
    _color.clear();
    _uvs.clear();
    _triangles.clear();
    // The arrays are already empty here, so Build goes on to an empty mesh and HeightAt returns 0.
    if (gridW <= 0 || gridH <= 0) {
        Log::Error("MapGenerator on \"", name(), "\": the grid is ", gridW, " x ", gridH,
                   " cells; nothing is built");
        hVertCount = wVertCount = 0;
        return;
    }
    hVertCount = gridH + 1;
    wVertCount = gridW + 1;
    const bool sampled = LoadHeightMap();
    // Pixels per cell, spread so that the last vertex lands on the last pixel: a map 1001 pixels
    // wide over 250 cells gives 4, and vertex 250 reads pixel 1000.
    const float fx = sampled ? static_cast<float>(heightMap_->width() - 1) / gridW : 0;
    const float fz = sampled ? static_cast<float>(heightMap_->height() - 1) / gridH : 0;

    const size_t count = static_cast<size_t>(wVertCount) * hVertCount;
    _vertices.resize(count);
    _color.resize(count);
    for (int j = 0; j < hVertCount; ++j) {
        for (int i = 0; i < wVertCount; ++i) {
            const float grey = sampled ? SampleGrey(static_cast<int>(std::floor(i * fx)),
                                                    static_cast<int>(std::floor(j * fz)))
                                       : 0;
            const size_t index = static_cast<size_t>(i) + static_cast<size_t>(j) * wVertCount;
            // Integer division on purpose: grid points land on whole units.
            _vertices[index] = {static_cast<float>(i * width / gridW), yScale * grey,
                                static_cast<float>(j * width / gridH)};
            _color[index] = EvaluateColor(grey);
        }
    }
    // Both calls need the vertex counts set above.
    SetTrianglesData();
    SetUVData();
}

void MapGenerator::SetTrianglesData() {
    _triangles.clear();
    _triangles.reserve(static_cast<size_t>(gridW) * gridH * 6);
    for (int i = 0; i < gridW; ++i) {
        for (int j = 0; j < gridH; ++j) {
            const uint32_t a = static_cast<uint32_t>(i + j * wVertCount);
            const uint32_t b = a + static_cast<uint32_t>(wVertCount);
            // In a grid 2 cells wide a row has 3 vertices, so cell (0, 0) has a = 0 and b = 3 and
            // gives the triangles 0, 3, 4 and 0, 4, 1, which share the diagonal from a to b + 1.
            _triangles.insert(_triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
}

void MapGenerator::SetUVData() {
    _uvs.resize(static_cast<size_t>(wVertCount) * hVertCount);
    for (int j = 0; j < hVertCount; ++j)
        for (int i = 0; i < wVertCount; ++i)
            _uvs[static_cast<size_t>(i) + static_cast<size_t>(j) * wVertCount] = {
                static_cast<float>(i) / gridW, static_cast<float>(j) / gridH};
}

void MapGenerator::DrawMesh() {
    auto* filter = gameObject()->GetComponent<kiln::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<kiln::MeshFilter>();
    if (!filter->sharedMesh()) {
        auto mesh = std::make_shared<kiln::Mesh>();
        mesh->name = "ssss";
        filter->SetSharedMesh(mesh);
    }
    kiln::Mesh* mesh = filter->mesh();
    mesh->Clear();
    mesh->vertices = _vertices;
    mesh->uv = _uvs;
    mesh->colors = _color;
    mesh->triangles = _triangles;
    // Normals and bounds are derived from the copied arrays, so they come after the copying.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    _mesh = filter->sharedMesh();
}

void MapGenerator::DrawTexture() {
    auto* renderer = gameObject()->GetComponent<kiln::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<kiln::MeshRenderer>();
    auto material = std::make_shared<kiln::Material>("Standard");
    material->name = "Terrain";
    if (!textureMap.empty()) {
        std::string error;
        const auto bytes = kiln::Resources::ReadFile(textureMap, error);
        std::shared_ptr<kiln::Texture> texture;
        if (bytes)
            texture = kiln::Texture::FromMemory(bytes->data(), bytes->size(), textureMap, &error);
        if (texture)
            material->SetMainTexture(texture);
        else
            Log::Error("MapGenerator on \"", name(), "\": texture unreadable (", error, ")");
    }
    // Set even when the texture failed to load, so the ground still has a material.
    renderer->SetSharedMaterial(material);
}

float MapGenerator::HeightAt(const kiln::Vector3& worldPoint) const {
    if (_vertices.empty() || width <= 0) return 0;
    const kiln::Vector3 local = transform()->InverseTransformPoint(worldPoint);
    const float gx = local.x * gridW / width, gz = local.z * gridH / width;
    if (gx < 0 || gz < 0 || gx > gridW || gz > gridH) return 0;
    // A point on the far edge belongs to the last cell: gx = 250 with gridW = 250 gives i = 249
    // and tx = 1, so the lookup of the right-hand vertex does not run past the row.
    const int i = std::min(static_cast<int>(gx), gridW - 1);
    const int j = std::min(static_cast<int>(gz), gridH - 1);
    const float tx = gx - i, tz = gz - j;
    auto y = [&](int di, int dj) {
        return _vertices[static_cast<size_t>(i + di) + static_cast<size_t>(j + dj) * wVertCount].y;
    };
    const float h =
        (y(0, 0) * (1 - tx) + y(1, 0) * tx) * (1 - tz) + (y(0, 1) * (1 - tx) + y(1, 1) * tx) * tz;
    // Goes back through the transform, so the object's own position and scale count in the result.
    return transform()->TransformPoint({local.x, h, local.z}).y;
}

}  // namespace meltrun
