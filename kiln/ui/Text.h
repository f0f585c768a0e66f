#pragma once
// A UI text: UTF-8 text laid out in the rect (see TextLayout.h for the rules), drawn from the
// font's atlas in `color`. Without a font set it uses Font::Default().
#include <memory>
#include <string>
#include <string_view>

#include "kiln/ui/Graphic.h"
#include "kiln/ui/TextLayout.h"

namespace kiln::ui {

class Text : public Graphic {
  public:
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    Text() { SetColor(Color(0.196f, 0.196f, 0.196f, 1)); }

    // Setters, so that the text knows when to build again (see Graphic.h).
    const std::string& text() const { return text_; }
    void SetText(std::string_view text) {
        if (text_ == text) return;
        text_.assign(text);
        MarkInputsChanged();
    }
    const std::shared_ptr<Font>& font() const { return font_; }  // null: the default font
    void SetFont(std::shared_ptr<Font> font) {
        if (font_ == font) return;
        font_ = std::move(font);
        MarkInputsChanged();
    }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { SetInput(fontSize_, size); }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { SetInput(alignment_, alignment); }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { SetInput(horizontalOverflow_, mode); }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode) { SetInput(verticalOverflow_, mode); }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { SetInput(lineSpacing_, spacing); }
    bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
    void SetResizeTextForBestFit(bool bestFit) { SetInput(resizeTextForBestFit_, bestFit); }
    int resizeTextMinSize() const { return resizeTextMinSize_; }
    void SetResizeTextMinSize(int size) { SetInput(resizeTextMinSize_, size); }
    int resizeTextMaxSize() const { return resizeTextMaxSize_; }
    void SetResizeTextMaxSize(int size) { SetInput(resizeTextMaxSize_, size); }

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
    std::string text_;
    std::shared_ptr<Font> font_;
    float fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool resizeTextForBestFit_ = false;
    int resizeTextMinSize_ = 10;
    int resizeTextMaxSize_ = 40;

    TextSettings Settings() const;
    mutable TextLayoutResult cached_;
    mutable TextSettings cachedSettings_;
    mutable std::string cachedText_;
    mutable const Font* cachedFont_ = nullptr;
    mutable bool cacheValid_ = false;
};

}  // namespace kiln::ui
