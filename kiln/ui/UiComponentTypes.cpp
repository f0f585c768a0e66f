/*
 * Makes the UI components loadable from prefab JSON and converts two kinds of field value, rects
 * and sprites. RegisterUiComponentTypes hands enum names and field lists to the registry, and the
 * FieldCodec specialisations at the end turn single JSON values into fields. Reading a rect value
 * queues a fixup that calls RectLayout::Apply, which passes the layout's values on to a rect
 * transform. Reading a sprite goes through LoadSprite and writing one through SpritePath. Both
 * share one mutex-guarded cache, so a path can be written back just for sprites that came from
 * LoadSprite.
 */
#include "kiln/ui/UiComponentTypes.h"

#include <map>
#include <mutex>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/assets/Resources.h"
#include "kiln/render/Camera.h"
#include "kiln/render/Texture.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/CanvasGroup.h"
#include "kiln/ui/CanvasScaler.h"
#include "kiln/ui/GraphicRaycaster.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/InputField.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

namespace kiln::ui {

// Runs from the fixup queued by the rect codec and again from Awake, so the flag lets just the
// first call do the work. Changing the layout's fields after that call does not move the rect;
// change the rect transform itself instead.
void RectLayout::Apply() {
    if (applied_) return;
    applied_ = true;
    RectTransform* rt = MakeRectTransform(gameObject());
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(anchoredPosition);
}

namespace {

// Two maps kept in step: path to sprite for loading, and sprite address to path for saving.
struct SpriteCache {
    std::mutex lock;
    // Holds a share of each cached sprite, so a sprite stays loaded after its last user lets go of
    // it.
    std::map<std::string, std::shared_ptr<Sprite>> byPath;
    // Keyed by address alone and owns nothing; it relies on byPath to keep the sprite alive so
    // that the address is not reused.
    std::map<const Sprite*, std::string> pathOf;
};

// A function-local static is built on first use and its initialisation is thread-safe, so sprites
// can be loaded at any point without depending on start-up order across source files.
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

// Graphic fields shared by images and texts.
template <class G>
void AddGraphicFields(FieldTable<G>& f) {
    // The members belong to the Graphic base, so G has to derive from Graphic. A field added here
    // appears in both the Image and Text prefab types.
    f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
}

// Selectable fields shared by buttons and input fields.
template <class S>
void AddSelectableFields(FieldTable<S>& f) {
    // As with the graphic fields, S has to derive from Selectable, and a field added here reaches
    // both Button and InputField.
    f.Add("transition", &Selectable::transition).Add("targetGraphic", &Selectable::targetGraphic);
}

// The strings are the spellings prefabs use, so renaming one breaks prefabs that contain it. An
// enumerator added to one of these enums needs an entry here before a prefab can name it.
void RegisterEnums() {
    RegisterEnumNames<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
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
    RegisterEnumNames<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                   {"UpperCenter", TextAnchor::UpperCenter},
                                   {"UpperRight", TextAnchor::UpperRight},
                                   {"MiddleLeft", TextAnchor::MiddleLeft},
                                   {"MiddleCenter", TextAnchor::MiddleCenter},
                                   {"MiddleRight", TextAnchor::MiddleRight},
                                   {"LowerLeft", TextAnchor::LowerLeft},
                                   {"LowerCenter", TextAnchor::LowerCenter},
                                   {"LowerRight", TextAnchor::LowerRight}});
    // "Overflow" is a name in both wrap enums; the template argument keeps the two lists apart.
    RegisterEnumNames<HorizontalWrapMode>(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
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
}

}  // namespace

// Looks in the cache first and reads the file just on a miss. Failures are not cached, so a later
// call for the same path tries the file again. The path is the key exactly as given: two spellings
// of one file make two sprites.
std::shared_ptr<Sprite> LoadSprite(const std::string& path, std::string& error) {
    SpriteCache& cache = Cache();
    {
        std::lock_guard guard(cache.lock);
        auto it = cache.byPath.find(path);
        if (it != cache.byPath.end()) return it->second;
    }
    // The lock is not held while the file is read and decoded, so a slow image does not hold up
    // callers asking for other sprites. On failure the reader's own error text goes back
    // unchanged.
    std::optional<std::string> bytes = Resources::ReadFile(path, error);
    if (!bytes) return nullptr;
    std::string decodeError;
    std::shared_ptr<Texture> texture =
        Texture::FromMemory(bytes->data(), bytes->size(), path, &decodeError);
    if (!texture) {
        // The decoder's message is prefixed with the path, giving for example: sprite "UI/a.png":
        // followed by the reason.
        error = "sprite \"" + path + "\": " + decodeError;
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite = Sprite::Create(texture);
    // Both maps change under one lock, so a thread that finds the sprite by path can also find its
    // path by address.
    std::lock_guard guard(cache.lock);
    cache.byPath[path] = sprite;
    cache.pathOf[sprite.get()] = path;
    return sprite;
}

// Compares the address and never looks inside the sprite. The empty result for an unknown sprite
// is what the codec's Write turns into JSON null.
std::string SpritePath(const Sprite* sprite) {
    SpriteCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    auto it = cache.pathOf.find(sprite);
    return it == cache.pathOf.end() ? std::string() : it->second;
}

// Enum names go in first, ahead of the component types whose fields use them. A field left out of
// these lists cannot be set from a prefab.
void RegisterUiComponentTypes() {
    RegisterEnums();
    auto& registry = ComponentRegistry::Instance();
    // Needs no lambda because RectLayout lists its own fields in DeclareFields.
    registry.Register<RectLayout>("RectLayout");
    // The engine's UI classes keep their headers free of prefab code, so their field lists
    // live here.
    registry.Register<Canvas>("Canvas", [](FieldTable<Canvas>& f) {
        f.Add("renderMode", &Canvas::renderMode)
            .Add("worldCamera", &Canvas::worldCamera)
            .Add("sortingOrder", &Canvas::sortingOrder)
            .Add("overrideSorting", &Canvas::overrideSorting);
    });
    registry.Register<CanvasScaler>("CanvasScaler", [](FieldTable<CanvasScaler>& f) {
        f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Add("scaleFactor", &CanvasScaler::scaleFactor)
            .Add("referenceResolution", &CanvasScaler::referenceResolution)
            .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    });
    registry.Register<CanvasGroup>("CanvasGroup", [](FieldTable<CanvasGroup>& f) {
        f.Add("alpha", &CanvasGroup::alpha)
            .Add("interactable", &CanvasGroup::interactable)
            .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    });
    registry.Register<Image>("Image", [](FieldTable<Image>& f) {
        AddGraphicFields(f);
        f.Add("sprite", &Image::sprite)
            .Add("type", &Image::type)
            .Add("fillMethod", &Image::fillMethod)
            .Add("fillOrigin", &Image::fillOrigin)
            .Add("fillClockwise", &Image::fillClockwise)
            .Add("preserveAspect", &Image::preserveAspect);
    });
    registry.Register<Text>("Text", [](FieldTable<Text>& f) {
        AddGraphicFields(f);
        f.Add("text", &Text::text)
            .Add("fontSize", &Text::fontSize)
            .Add("alignment", &Text::alignment)
            .Add("horizontalOverflow", &Text::horizontalOverflow)
            .Add("verticalOverflow", &Text::verticalOverflow)
            .Add("lineSpacing", &Text::lineSpacing)
            .Add("resizeTextForBestFit", &Text::resizeTextForBestFit)
            .Add("resizeTextMinSize", &Text::resizeTextMinSize)
            .Add("resizeTextMaxSize", &Text::resizeTextMaxSize);
    });
    // A button has no fields of its own here, just the shared selectable ones.
    registry.Register<Button>("Button", [](FieldTable<Button>& f) { AddSelectableFields(f); });
    registry.Register<GraphicRaycaster>("GraphicRaycaster", [](FieldTable<GraphicRaycaster>& f) {
        f.Add("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
            .Add("blockingObjects", &GraphicRaycaster::blockingObjects);
    });
    registry.Register<InputField>("InputField", [](FieldTable<InputField>& f) {
        AddSelectableFields(f);
        f.Add("textComponent", &InputField::textComponent)
            .Add("placeholder", &InputField::placeholder)
            .Add("lineType", &InputField::lineType)
            .Add("contentType", &InputField::contentType)
            .Add("characterLimit", &InputField::characterLimit);
    });
}

}  // namespace kiln::ui

namespace kiln {

std::string FieldCodec<ui::RectLayoutValue>::Read(const nlohmann::json& j, ui::RectLayoutValue& out,
                                                  FieldContext& ctx) {
    // RectLayoutValue derives from Vector2, so the plain Vector2 codec fills it in place. With a
    // read error, or no owner object, nothing is queued and the caller gets the result as it is.
    std::string error = FieldCodec<Vector2>::Read(j, out, ctx);
    if (!error.empty() || !ctx.owner) return error;
    GameObject* owner = ctx.owner;
    // Each rect field read queues its own fixup, so a layout with all five fields queues five; the
    // first applies the layout and the rest return early. Waiting also means the values are
    // complete, whatever order the fields were read in. The owner is captured as a raw pointer and
    // must still exist when the fixups run.
    ctx.fixups.push_back([owner]() -> std::string {
        for (ui::RectLayout* layout : owner->GetComponents<ui::RectLayout>())
            layout->Apply();
        return "";
    });
    return "";
}

std::string FieldCodec<std::shared_ptr<ui::Sprite>>::Read(const nlohmann::json& j,
                                                          std::shared_ptr<ui::Sprite>& out,
                                                          FieldContext&) {
    // Null and the empty string both mean "no sprite" and clear the field without an error.
    if (j.is_null()) {
        out.reset();
        return "";
    }
    if (!j.is_string())
        return "expected an image path (string) or null, got " + std::string(JsonTypeName(j));
    const std::string path = j.get<std::string>();
    if (path.empty()) {
        out.reset();
        return "";
    }
    std::string error;
    std::shared_ptr<ui::Sprite> sprite = ui::LoadSprite(path, error);
    // The field keeps its earlier sprite when loading fails, since it is assigned just after
    // success.
    if (!sprite) return error;
    out = std::move(sprite);
    return "";
}

nlohmann::json FieldCodec<std::shared_ptr<ui::Sprite>>::Write(const std::shared_ptr<ui::Sprite>& v,
                                                              const GameObject*) {
    if (!v) return nullptr;
    const std::string path = ui::SpritePath(v.get());
    // A sprite made in code has no path to save, so it is written as null and reads back as no
    // sprite.
    if (path.empty()) return nullptr;
    return path;
}

}  // namespace kiln
