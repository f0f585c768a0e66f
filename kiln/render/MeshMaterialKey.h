#pragma once
// What makes two instances one batch: the same mesh drawn with the same material. A hash-map
// key for the render pipeline's batches and the instance cache's groups.
#include <cstddef>
#include <functional>

namespace kiln {

class Mesh;
class Material;

struct MeshMaterialKey {
    const Mesh* mesh;
    const Material* material;
    bool operator==(const MeshMaterialKey&) const = default;

    struct Hash {
        size_t operator()(const MeshMaterialKey& k) const {
            return std::hash<const void*>()(k.mesh) * 31 + std::hash<const void*>()(k.material);
        }
    };
};

}  // namespace kiln
