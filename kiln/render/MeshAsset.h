#pragma once
// Meshes stored as assets: "Meshes/Ground" is <asset root>/Meshes/Ground.json, written by
// tools (the terrain builder) and named by a MeshFilter's "mesh" field in prefabs.
//
//   {"mesh": {"name": "Ground",
//             "vertices": [x, y, z, ...],  "uv": [u, v, ...],  "colors": [r, g, b, a, ...],
//             "triangles": [a, b, c, ...]}}
//
// "uv" and "colors" may be left out; normals and bounds are recomputed on load. A file that
// does not describe a valid mesh is an error naming the file and the problem.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "kiln/render/Mesh.h"

namespace kiln {

nlohmann::json MeshToJson(const Mesh& mesh);
// Null with `error` set when the document is not a valid mesh.
std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& document, std::string& error);

// The mesh asset at a resource path, loaded once and shared while anyone holds it.
std::shared_ptr<Mesh> LoadMeshAsset(const std::string& path, std::string& error);
// The resource path a mesh was loaded from, or "" when it was not loaded as an asset.
std::string MeshAssetPath(const Mesh* mesh);

// Writes the mesh to a file (any path; tools choose where), atomically.
bool SaveMeshAsset(const Mesh& mesh, const std::string& file, std::string& error);

}  // namespace kiln
