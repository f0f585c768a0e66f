/*
 * Converts meshes to and from JSON and shares loaded ones by resource path. Loading runs from the
 * path cache through the JSON document to MeshFromJson, which checks the lists before it fills the
 * arrays and derives normals and bounds. The cache holds weak pointers, so it never keeps a mesh
 * alive by itself. Failures come back as a null pointer or false, with the reason in `error`.
 */
#include "kiln/render/MeshAsset.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "kiln/assets/Resources.h"

namespace kiln {
namespace {

// The numbers of `mesh[key]`, a flat list of N numbers per entry.
std::string ReadFlat(const nlohmann::json& mesh, const char* key, size_t n, std::vector<float>& out,
                     bool required) {
    // Returns the problem as text, or an empty string on success. A missing optional list also
    // succeeds and leaves `out` empty.
    out.clear();
    auto it = mesh.find(key);
    if (it == mesh.end()) return required ? std::string("no \"") + key + "\" list" : "";
    // A partial entry is refused here, so callers can step through `out` by n without a bounds
    // check: 7 numbers for "vertices" fail, as 7 % 3 is 1.
    if (!it->is_array() || it->size() % n != 0)
        return std::string("\"") + key + "\" must be a list of numbers, " + std::to_string(n) +
               " per entry";
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& v = (*it)[i];
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            return std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a finite number";
        out.push_back(v.get<float>());
    }
    return "";
}

std::map<std::string, std::weak_ptr<Mesh>>& Cache() {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    return cache;
}

}  // namespace

nlohmann::json MeshToJson(const Mesh& mesh) {
    nlohmann::json vertices = nlohmann::json::array(), uv = nlohmann::json::array(),
                   colors = nlohmann::json::array(), triangles = nlohmann::json::array();
    // Inserting a braced list appends its numbers one by one, which keeps the array flat: vertex
    // (1, 2, 3) adds three elements, not a nested array. Normals are not written, so hand-edited
    // ones are lost on a round trip.
    for (const Vector3& v : mesh.vertices)
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    for (const Vector2& t : mesh.uv)
        uv.insert(uv.end(), {t.x, t.y});
    for (const Color& c : mesh.colors)
        colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
    for (uint32_t i : mesh.triangles)
        triangles.push_back(i);
    nlohmann::json body = {{"name", mesh.name}, {"vertices", vertices}, {"triangles", triangles}};
    if (!mesh.uv.empty()) body["uv"] = uv;
    if (!mesh.colors.empty()) body["colors"] = colors;
    return {{"mesh", body}};
}

std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& document, std::string& error) {
    auto body = document.find("mesh");
    if (!document.is_object() || body == document.end() || !body->is_object()) {
        error = "expected an object {\"mesh\": {...}}";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    if (auto name = body->find("name"); name != body->end() && name->is_string())
        mesh->name = name->get<std::string>();
    std::vector<float> v, t, c, indices;
    error = ReadFlat(*body, "vertices", 3, v, true);
    if (error.empty()) error = ReadFlat(*body, "uv", 2, t, false);
    if (error.empty()) error = ReadFlat(*body, "colors", 4, c, false);
    if (error.empty()) error = ReadFlat(*body, "triangles", 3, indices, true);
    if (!error.empty()) return nullptr;
    for (size_t i = 0; i < v.size(); i += 3)
        mesh->vertices.emplace_back(v[i], v[i + 1], v[i + 2]);
    for (size_t i = 0; i < t.size(); i += 2)
        mesh->uv.emplace_back(t[i], t[i + 1]);
    for (size_t i = 0; i < c.size(); i += 4)
        mesh->colors.emplace_back(c[i], c[i + 1], c[i + 2], c[i + 3]);
    mesh->triangles.reserve(indices.size());
    for (float i : indices) {
        // Indices are read as floats like the other lists, so a fraction such as 1.5 has to be
        // caught before the cast would cut it to 1.
        if (i < 0 || i != std::floor(i)) {
            error = "\"triangles\" holds " + std::to_string(i) + ", not a vertex index";
            return nullptr;
        }
        mesh->triangles.push_back(static_cast<uint32_t>(i));
    }
    if (std::string problem = mesh->Validate(); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    // Normals come first because recalculating them raises the version, which would make bounds
    // worked out earlier stale again.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> LoadMeshAsset(const std::string& path, std::string& error) {
    // Indexing adds an empty entry for a new path. It locks to null, just like one whose mesh has
    // been released, and both lead to a load; a failed load is therefore tried again on the next
    // call.
    if (auto cached = Cache()[path].lock()) return cached;
    std::optional<nlohmann::json> document = Resources::LoadJson(path, error);
    if (!document) return nullptr;
    std::shared_ptr<Mesh> mesh = MeshFromJson(*document, error);
    if (!mesh) {
        error = path + ".json: " + error;
        return nullptr;
    }
    if (mesh->name.empty()) mesh->name = path;
    Cache()[path] = mesh;
    return mesh;
}

std::string MeshAssetPath(const Mesh* mesh) {
    // The null test matters: an expired entry also locks to null and would otherwise match a null
    // mesh.
    for (const auto& [path, entry] : Cache())
        if (mesh && entry.lock().get() == mesh) return path;
    return "";
}

bool SaveMeshAsset(const Mesh& mesh, const std::string& file, std::string& error) {
    const std::string temporary = file + ".tmp";
    {
        // The block closes the stream before the rename. Writing to a temporary file first means a
        // failed write leaves the existing asset untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << MeshToJson(mesh).dump() << '\n';
        out.flush();
        // Also catches a file that could not be opened, since the stream stays in its failed state
        // through the writes.
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kiln
