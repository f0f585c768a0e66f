#pragma once
// Terrain from a height map: a grid of gridW x gridH cells, `width` units wide along x and
// z, whose heights are the grey level of the height map times yScale, coloured by height
// through renderColor and textured with textureMap.
//
// An authoring tool first of all (tools/mapgen writes the mesh as an asset that maps then
// name), but a scene can also build its ground when it wakes (buildOnAwake). A missing,
// unreadable or empty height map is reported and gives flat ground, so a scene still has
// something to stand on.
#include <memory>
#include <string>
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Texture.h"

namespace meltrun {

class MapGenerator : public kiln::Component {
  public:
    // Sampling count
    int gridW = 250;
    int gridH = 250;
    // Size
    int width = 1080;
    // Y-axis scale
    float yScale = 120;
    // Asset paths of the height map (grey level = height) and of the colour texture.
    std::string heightMapTex;
    std::string textureMap;
    // Vertex colour by height: keys spread evenly from height 0 to 1 (white when empty).
    std::vector<kiln::Color> renderColor;
    bool buildOnAwake = false;

    int hVertCount = 0;
    int wVertCount = 0;
    std::vector<kiln::Vector3> _vertices;
    std::vector<kiln::Vector2> _uvs;
    std::vector<uint32_t> _triangles;
    std::vector<kiln::Color> _color;
    std::shared_ptr<kiln::Mesh> _mesh;

    // The height map to sample (loaded from heightMapTex when not given).
    void SetHeightMap(std::shared_ptr<kiln::Texture> texture) { heightMap_ = std::move(texture); }

    // Vertices and colours from the height map, then triangles and texture coordinates.
    void GeneratorTerrain();
    void SetTrianglesData();
    void SetUVData();
    // Puts the arrays into the object's mesh (creating a mesh holder when there is none).
    void DrawMesh();
    // Gives the object a renderer and a material showing textureMap.
    void DrawTexture();
    // All of the above.
    void Build();

    // The terrain's height under a world point (bilinear between grid vertices); 0 outside
    // the grid or before it is generated.
    float HeightAt(const kiln::Vector3& worldPoint) const;

    kiln::Color EvaluateColor(float height) const;

    static void DeclareFields(kiln::FieldTable<MapGenerator>& f);

  protected:
    void Awake() override;

  private:
    // Grey level (0..1) of the height map at a pixel; 0 without a usable map.
    float SampleGrey(int x, int y) const;
    bool LoadHeightMap();

    std::shared_ptr<kiln::Texture> heightMap_;
};

}  // namespace meltrun
