#pragma once
// A tween set up in a prefab: it animates its own object's local rotation, local position or
// scale from `from` to `to` whenever the object becomes active (a pooled instance replays it
// on every reuse), and stops when the object is deactivated (fields for prefabs: see
// kiln/tween/TweenReflection.h). The tween targets the object's
// transform, so tween::Pause(transform) / Play / Kill reach it as well.
//
//   {"type": "TweenAnimation", "fields": {"kind": "LocalRotate", "from": [0, 0, -30],
//    "to": [0, 0, 30], "duration": 0.8, "loops": -1, "loopType": "Yoyo", "ease": "Linear"}}
#include "kiln/core/Component.h"
#include "kiln/core/Math.h"
#include "kiln/tween/Ease.h"
#include "kiln/tween/Tween.h"

namespace kiln {

enum class TweenAnimationKind { LocalRotate, LocalMove, Scale };

class TweenAnimation : public Component {
  public:
    TweenAnimationKind kind = TweenAnimationKind::LocalRotate;
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    float duration = 1;
    float delay = 0;
    int loops = 1;  // plays in all; -1 forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool autoPlay = true;
    bool unscaledTime = false;

    // Starts over from `from`.
    void Restart();
    void Pause();
    void Play();
    bool IsPlaying() const { return tween_.IsPlaying(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Tween tween_;
};

}  // namespace kiln
