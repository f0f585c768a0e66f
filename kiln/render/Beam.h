#pragma once
// A beam: a textured strip from a start point to an end point, turned about its own axis to
// face the camera (lasers, rays, tethers). Points are in world space, or in the object's local
// space when `useWorldSpace` is false. A beam longer than `maxLength` is cut at that length
// from the start. The texture repeats along the beam every `textureLength` world units
// (0 stretches it once over the whole beam); `scrollSpeed` slides it along (per second).
#include <memory>

#include "kiln/core/Math.h"
#include "kiln/render/Mesh.h"
#include "kiln/render/Renderer.h"

namespace kiln {

class Beam : public Renderer {
  public:
    Vector3 start{0, 0, 0};
    Vector3 end{0, 0, 1};
    bool useWorldSpace = true;
    float width = 0.2f;
    float maxLength = 100.0f;
    float textureLength = 1.0f;
    float scrollSpeed = 0;
    Color color = Color::White();

    void SetPositions(const Vector3& from, const Vector3& to) {
        start = from;
        end = to;
    }
    // The end actually drawn (after the length limit), in the beam's space.
    Vector3 clampedEnd() const;
    float length() const;

    // Soft-edged white strip texture, the default beam look.
    static std::shared_ptr<Texture> DefaultTexture();

    void Collect(RenderQueue& queue, const Camera& camera) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    float scroll_ = 0;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

}  // namespace kiln
