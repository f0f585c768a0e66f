#pragma once
// Makes TweenAnimation available to prefabs, with the names of its enums ("LocalRotate",
// "Yoyo", every Ease by its name). Call once at start-up (idempotent).
namespace kiln {

void RegisterTweenComponents();

}  // namespace kiln
