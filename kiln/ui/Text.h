#pragma once
// A UI text: UTF-8 text laid out in the rect (see TextLayout.h for the rules), drawn from the
// font's atlas in `color`. Without a font set it uses Font::Default().
#include <memory>
#include <string>

#include "kiln/ui/Graphic.h"
#include "kiln/ui/TextLayout.h"

namespace kiln::ui {

class Text : public Graphic {
  public:
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    const Font* activeFont() const;
    // The layout for the current rect and settings (cached until one of them changes).
    const TextLayoutResult& layout() const;
    // Size the text wants on one line per paragraph, and its height when wrapped to the
    // current rect's width.
    float preferredWidth() const;
    float preferredHeight() const;

    void PopulateMesh(UIMesh& mesh) const override;
    UITexture mainTexture() const override;
    // Sizes the rect to the preferred size.
    void SetNativeSize() override;

  protected:
    void AddMeshInputs(MeshInputs& inputs) const override;

  private:
    TextSettings Settings() const;
    mutable TextLayoutResult cached_;
    mutable TextSettings cachedSettings_;
    mutable std::string cachedText_;
    mutable const Font* cachedFont_ = nullptr;
    mutable bool cacheValid_ = false;
};

}  // namespace kiln::ui
