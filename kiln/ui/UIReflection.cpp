/*
 * Gives prefabs their way into the UI components: which keys a component has, which member or
 * setter each key reaches, and which strings name its enum values. The DeclareFields templates
 * describe a component to whatever table is passed in, derived components calling their base's
 * first, and RegisterUIComponents hands the component types to the one ComponentRegistry. The
 * templates' bodies are in this source file, so they can be instantiated implicitly only here, and
 * the Register calls have to stay beside them. Keys and names are part of the prefab format: after
 * a rename, prefabs written with the old string no longer match.
 */
#include "kiln/ui/UIReflection.h"

#include <map>
#include <memory>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Resources.h"
#include "kiln/render/Camera.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/InputField.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/SpriteField.h"
#include "kiln/ui/Text.h"

namespace kiln {

// C++ requires a specialisation to be declared before the first use that would instantiate it, so
// this stays above the field tables and the registration.
template <>
struct FieldCodec<ui::ColorBlock> {
    static const char* Name() { return "colour block"; }
    // Returns an empty string on success and a message otherwise. The values are read into a copy
    // of `out`, so a key the object lacks keeps the value it had, and a failed read changes
    // nothing: given a good normalColor and a bad fadeDuration, neither is applied.
    static std::string Read(const nlohmann::json& j, ui::ColorBlock& out, FieldContext& ctx) {
        if (!j.is_object()) return detail::Expected("object", j);
        ui::ColorBlock b = out;
        // These pointers aim into the copy, so a colour read before a later key fails never
        // reaches `out`.
        const std::pair<const char*, Color*> colours[] = {{"normalColor", &b.normalColor},
                                                          {"highlightedColor", &b.highlightedColor},
                                                          {"pressedColor", &b.pressedColor},
                                                          {"selectedColor", &b.selectedColor},
                                                          {"disabledColor", &b.disabledColor}};
        for (const auto& [key, value] : j.items()) {
            // A key counts as unknown until a match below replaces this text with its codec's
            // result, which is empty if the value was read. A misspelt key such as normalColour is
            // therefore an error and is not passed over.
            std::string error = "unknown key";
            for (const auto& [name, target] : colours)
                if (key == name) error = FieldCodec<Color>::Read(value, *target, ctx);
            if (key == "colorMultiplier")
                error = FieldCodec<float>::Read(value, b.colorMultiplier, ctx);
            if (key == "fadeDuration") error = FieldCodec<float>::Read(value, b.fadeDuration, ctx);
            // The first bad key ends the read. Its name goes in front of the inner message, so an
            // error deep in a prefab still tells which entry caused it.
            if (!error.empty()) return "\"" + key + "\": " + error;
        }
        // Reached only when each key was known and its value read; an empty object also gets here
        // and leaves `out` as it was.
        out = b;
        return "";
    }
    static nlohmann::json Write(const ui::ColorBlock& b, const GameObject* = nullptr) {
        // Each item is a pair that starts with a string, which makes the JSON library build an
        // object and not an array. The keys must stay the ones Read accepts, since it rejects any
        // other and the result could not be read back.
        return {{"normalColor", FieldCodec<Color>::Write(b.normalColor)},
                {"highlightedColor", FieldCodec<Color>::Write(b.highlightedColor)},
                {"pressedColor", FieldCodec<Color>::Write(b.pressedColor)},
                {"selectedColor", FieldCodec<Color>::Write(b.selectedColor)},
                {"disabledColor", FieldCodec<Color>::Write(b.disabledColor)},
                {"colorMultiplier", b.colorMultiplier},
                {"fadeDuration", b.fadeDuration}};
    }
};

}  // namespace kiln

namespace kiln::ui {

template <class Table>
void RectTransform::DeclareFields(Table& f) {
    // Binds the stored members themselves and names no setter for them.
    f.Add("anchorMin", &RectTransform::anchorMin_)
        .Add("anchorMax", &RectTransform::anchorMax_)
        .Add("pivot", &RectTransform::pivot_)
        .Add("anchoredPosition", &RectTransform::anchoredPosition_)
        .Add("sizeDelta", &RectTransform::sizeDelta_);
}

template <class Table>
void Canvas::DeclareFields(Table& f) {
    // Plain members are enough for the two sorting fields: UISystem compares overrideSorting with
    // the value it last collected, and reads sortingOrder again each time it makes the draw
    // groups, so neither has to announce a change.
    f.Add("renderMode", &Canvas::renderMode)
        .Add("worldCamera", &Canvas::worldCamera)
        .Add("planeDistance", &Canvas::planeDistance)
        .Add("sortingOrder", &Canvas::sortingOrder)
        .Add("overrideSorting", &Canvas::overrideSorting);
}

template <class Table>
void CanvasScaler::DeclareFields(Table& f) {
    f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Add("scaleFactor", &CanvasScaler::scaleFactor)
        .Add("referenceResolution", &CanvasScaler::referenceResolution)
        .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

template <class Table>
void GraphicRaycaster::DeclareFields(Table& f) {
    f.Add("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Add("blockingObjects", &GraphicRaycaster::blockingObjects);
}

template <class Table>
void CanvasGroup::DeclareFields(Table& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

template <class Table>
void Graphic::DeclareFields(Table& f) {
    // The `template` keyword is needed because the type of f depends on Table; without it the
    // compiler would read the following < as less-than. Colour goes through its setter, while
    // raycastTarget is bound as a plain member.
    f.template AddProperty<Color>("color", &Graphic::color, &Graphic::SetColor)
        .Add("raycastTarget", &Graphic::raycastTarget);
}

template <class Table>
void Image::DeclareFields(Table& f) {
    // Puts color and raycastTarget into the same table, ahead of the image's own keys. Further
    // down, fillAmount uses two lambdas where the other keys use the public getter and setter: a
    // prefab value of 1.5 is handed on as 1.5 and read back from the stored member.
    Graphic::DeclareFields(f);
    // Through the setters: each marks the image changed.
    f.template AddProperty<std::shared_ptr<Sprite>>("sprite", &Image::sprite, &Image::SetSprite)
        .template AddProperty<ImageType>("type", &Image::type, &Image::SetType)
        .template AddProperty<FillMethod>("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .template AddProperty<FillOrigin>("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .template AddProperty<bool>("fillClockwise", &Image::fillClockwise,
                                    &Image::SetFillClockwise)
        // As written, not clamped (a prefab's value was always kept as it is).
        .template AddProperty<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount_; },
            [](Image& i, float a) { i.SetInput(i.fillAmount_, a); })
        .template AddProperty<bool>("preserveAspect", &Image::preserveAspect,
                                    &Image::SetPreserveAspect);
}

template <class Table>
void Text::DeclareFields(Table& f) {
    // Without this call a prefab could not set color or raycastTarget on a Text.
    Graphic::DeclareFields(f);
    // Through the setters: each marks the text changed.
    f.template AddProperty<std::string>("text", &Text::text, &Text::SetText)
        .template AddProperty<float>("fontSize", &Text::fontSize, &Text::SetFontSize)
        .template AddProperty<TextAnchor>("alignment", &Text::alignment, &Text::SetAlignment)
        .template AddProperty<HorizontalWrapMode>("horizontalOverflow", &Text::horizontalOverflow,
                                                  &Text::SetHorizontalOverflow)
        .template AddProperty<VerticalWrapMode>("verticalOverflow", &Text::verticalOverflow,
                                                &Text::SetVerticalOverflow)
        .template AddProperty<float>("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .template AddProperty<bool>("resizeTextForBestFit", &Text::resizeTextForBestFit,
                                    &Text::SetResizeTextForBestFit)
        .template AddProperty<int>("resizeTextMinSize", &Text::resizeTextMinSize,
                                   &Text::SetResizeTextMinSize)
        .template AddProperty<int>("resizeTextMaxSize", &Text::resizeTextMaxSize,
                                   &Text::SetResizeTextMaxSize);
}

// Selectable is not registered under a name of its own here; these keys reach prefabs through
// Button and InputField, which both call this.
template <class Table>
void Selectable::DeclareFields(Table& f) {
    f.Add("interactable", &Selectable::interactable_)
        .Add("transition", &Selectable::transition)
        .Add("colors", &Selectable::colors)
        .Add("targetGraphic", &Selectable::targetGraphic);
}

template <class Table>
void Button::DeclareFields(Table& f) {
    // A button adds no key of its own, so a prefab can set on it just what Selectable declares.
    Selectable::DeclareFields(f);
}

template <class Table>
void InputField::DeclareFields(Table& f) {
    Selectable::DeclareFields(f);
    // The text key is bound to the stored string, unlike the one of Text, which goes through
    // SetText.
    f.Add("text", &InputField::text_)
        .Add("textComponent", &InputField::textComponent)
        .Add("placeholder", &InputField::placeholder)
        .Add("lineType", &InputField::lineType)
        .Add("contentType", &InputField::contentType)
        .Add("characterLimit", &InputField::characterLimit)
        .Add("caretBlinkRate", &InputField::caretBlinkRate);
}

// Apart from RegisterUIComponents, which calls it too, so that code needing only the anchor names
// can have them without registering the UI components.
void RegisterTextAnchorNames() {
    RegisterEnumNames<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                   {"UpperCenter", TextAnchor::UpperCenter},
                                   {"UpperRight", TextAnchor::UpperRight},
                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                   {"MiddleRight", TextAnchor::MiddleRight},
                                   {"LowerLeft", TextAnchor::LowerLeft},
                                   {"LowerCenter", TextAnchor::LowerCenter},
                                   {"LowerRight", TextAnchor::LowerRight}});
}

// The enum names go in ahead of the component types, so by the time Canvas is registered, for
// example, the strings for its renderMode are known.
void RegisterUIComponents() {
    RegisterEnumNames<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                   {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                   {"WorldSpace", RenderMode::WorldSpace}});
    RegisterEnumNames<ScaleMode>({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                  {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    RegisterEnumNames<ImageType>({{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    RegisterEnumNames<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                   {"Vertical", FillMethod::Vertical},
                                   {"Radial360", FillMethod::Radial360}});
    RegisterEnumNames<FillOrigin>({{"Bottom", FillOrigin::Bottom},
                                   {"Right", FillOrigin::Right},
                                   {"Top", FillOrigin::Top},
                                   {"Left", FillOrigin::Left}});
    RegisterTextAnchorNames();
    RegisterEnumNames<HorizontalWrapMode>(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    // Overflow is a name in both wrap enums; each call registers names for its own enum type.
    RegisterEnumNames<VerticalWrapMode>(
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    RegisterEnumNames<Transition>(
        {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}});
    RegisterEnumNames<LineType>(
        {{"SingleLine", LineType::SingleLine}, {"MultiLineNewline", LineType::MultiLineNewline}});
    RegisterEnumNames<ContentType>({{"Standard", ContentType::Standard},
                                    {"IntegerNumber", ContentType::IntegerNumber},
                                    {"DecimalNumber", ContentType::DecimalNumber},
                                    {"Alphanumeric", ContentType::Alphanumeric}});

    // Only types a prefab may name are registered here. The bases Graphic and Selectable are left
    // out, though their fields come along with the components built on them. A new component needs
    // both a DeclareFields above and a line here.
    auto& registry = ComponentRegistry::Instance();
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<InputField>("InputField");
}

}  // namespace kiln::ui
