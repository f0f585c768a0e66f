#pragma once
// Makes the UI components available to prefabs (kiln/assets): registers RectTransform,
// Canvas, CanvasScaler, GraphicRaycaster, CanvasGroup, Image, Text, Button and InputField by
// those names, with their serialised fields and enum names. Call once at start-up (idempotent).
//
// A "RectTransform" component in a prefab replaces the object's transform. A sprite field is
// the asset-relative path of an image file ("UI/coin.png"); files are loaded once and shared.
namespace kiln::ui {

void RegisterUIComponents();
// The names of TextAnchor values ("MiddleCenter"), shared with world-space text.
void RegisterTextAnchorNames();

}  // namespace kiln::ui
