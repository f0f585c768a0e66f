#pragma once
// The UI components as prefab types, so templates can be written as JSON:
//
//   {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
//                                     "pivot": [0.5, 1], "anchoredPosition": [0, -40],
//                                     "sizeDelta": [0, 200]}}
//   {"type": "Image", "fields": {"color": "#FFC83DFF", "sprite": "UI/Sprites/coin.png"}}
//   {"type": "Text", "fields": {"text": "level 1", "fontSize": 64, "alignment": "MiddleCenter"}}
//
// Prefabs describe plain transforms, so a UI object names its rect with a RectLayout: when the
// object wakes, the layout installs a rect transform (keeping the object's place and children)
// and gives it these values. Registered types: RectLayout, Canvas, CanvasScaler, CanvasGroup,
// Image, Text, Button, GraphicRaycaster and InputField, with their enums by name.
//
// Sprites are written as paths of image files under the asset root; each file is read once
// and shared. A file that cannot be read is a load error naming the field and the file.
#include <memory>
#include <string>

#include "kiln/assets/FieldCodec.h"
#include "kiln/core/Component.h"
#include "kiln/core/Math.h"
#include "kiln/ui/Sprite.h"

namespace kiln::ui {

// A rect value written in a prefab. Reading one while a tree is built also asks for the
// object's RectLayout to be applied once the whole tree exists, before anything wakes, so
// components that look their children up on Awake already find the rect transforms.
struct RectLayoutValue : Vector2 {
    using Vector2::Vector2;
    RectLayoutValue(const Vector2& v) : Vector2(v) {}
};

// The rect of a UI object as a prefab gives it (see RectTransform.h for the meaning).
class RectLayout : public Component {
  public:
    RectLayoutValue anchorMin{0.5f, 0.5f};
    RectLayoutValue anchorMax{0.5f, 0.5f};
    RectLayoutValue pivot{0.5f, 0.5f};
    RectLayoutValue anchoredPosition{0, 0};
    RectLayoutValue sizeDelta{100, 100};

    // Installs the rect transform (if needed) and applies the values, once. Runs when the
    // prefab's tree is complete, or on Awake for a layout added by code.
    void Apply();

    template <class Table>
    static void DeclareFields(Table& f) {
        f.Add("anchorMin", &RectLayout::anchorMin)
            .Add("anchorMax", &RectLayout::anchorMax)
            .Add("pivot", &RectLayout::pivot)
            .Add("anchoredPosition", &RectLayout::anchoredPosition)
            .Add("sizeDelta", &RectLayout::sizeDelta);
    }

  protected:
    void Awake() override { Apply(); }

  private:
    bool applied_ = false;
};

// Reads the image file at `path` (relative to the asset root) as a sprite of the whole
// image, cached by path. Null with `error` set when the file is missing or not an image.
std::shared_ptr<Sprite> LoadSprite(const std::string& path, std::string& error);
// The resource path a sprite was loaded from ("" for sprites made in code).
std::string SpritePath(const Sprite* sprite);

// Registers the UI types above with the ComponentRegistry (idempotent).
void RegisterUiComponentTypes();

}  // namespace kiln::ui

namespace kiln {

template <>
struct FieldCodec<ui::RectLayoutValue> {
    static const char* Name() { return "Vector2"; }
    static std::string Read(const nlohmann::json& j, ui::RectLayoutValue& out, FieldContext& ctx);
    static nlohmann::json Write(const ui::RectLayoutValue& v, const GameObject* = nullptr) {
        return {v.x, v.y};
    }
};

template <>
struct FieldCodec<std::shared_ptr<ui::Sprite>> {
    static const char* Name() { return "sprite"; }
    static std::string Read(const nlohmann::json& j, std::shared_ptr<ui::Sprite>& out,
                            FieldContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<ui::Sprite>& v, const GameObject* = nullptr);
};

}  // namespace kiln
