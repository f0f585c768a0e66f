#pragma once
// kiln/ui: screen and world UI for phones. Include this for everything, or single headers.
//
// Index
//   RectTransform.h         rects relative to the parent's rect: anchors, pivot, size, corners
//   Canvas.h, CanvasScaler.h  roots: overlay or world space, sort order, reference resolution
//   CanvasGroup.h           alpha / interactable / blocks-raycasts for a subtree
//   Graphic.h, Image.h, Text.h  what is drawn (and hit): colour, sprite, fill, text
//   Font.h, TextLayout.h, Utf8.h  baked fonts and text layout (shared with 3D text meshes)
//   Selectable.h, Button.h, InputField.h  interactive elements, listener lists (UIEvent.h)
//   GraphicRaycaster.h, EventSystem.h, EventData.h  hits and event delivery
//   RectTransformUtility.h  screen <-> world <-> local conversions through a camera
//   UISystem.h, UIBatcher.h, UIRenderer.h  draw order, vertex lists, the render passes
//   UIReflection.h          prefab support (call RegisterUIComponents once at start-up)
//
// A screen in five lines
//   GameObject* root = ui::CreateUIObject("HUD");
//   root->AddComponent<ui::Canvas>();                 // overlay, covers the screen
//   root->AddComponent<ui::GraphicRaycaster>();       // takes taps (and starts the events)
//   GameObject* go = ui::CreateUIObject("Play", root->transform());
//   go->AddComponent<ui::Image>(); go->AddComponent<ui::Button>()->onClick.AddListener(fn);
//
// Everything but drawing works headless; drawing goes through kiln/render's pipeline.
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/EventSystem.h"
#include "kiln/ui/Font.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/InputField.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"
#include "kiln/ui/Text.h"
#include "kiln/ui/TextLayout.h"
#include "kiln/ui/UIEvent.h"
#include "kiln/ui/UISystem.h"
