/*
 * Awake gathers the label's images and texts once; each OnEnable resets them and builds a new
 * sequence over them, which OnDisable kills. Graphics added under "Tip" after Awake are therefore
 * neither reset nor faded.
 */
#include "game/runner/Tip.h"

#include "kiln/core/Log.h"
#include "kiln/tween/Tweens.h"
#include "kiln/ui/Image.h"
#include "kiln/ui/Text.h"

namespace meltrun {

namespace {

template <class G>
void FadeTo(kiln::Sequence& sequence, G* graphic, double at, float alpha, double seconds) {
    // The tween's callbacks hold a handle, not the raw pointer, so a graphic destroyed mid-fade is
    // skipped.
    kiln::Handle<G> g(graphic);
    sequence.Insert(at, kiln::tween::DOFade([g] { return g ? g->color() : kiln::Color(); },
                                            [g](kiln::Color c) {
                                                if (g) g->SetColor(c);
                                            },
                                            alpha, seconds));
}

template <class G>
void SetAlpha(G* graphic, float alpha) {
    kiln::Color c = graphic->color();
    c.a = alpha;
    graphic->SetColor(c);
}

}  // namespace

void Tip::Awake() {
    TipTra = transform()->Find("Tip");
    if (!TipTra) {
        kiln::Log::Error("Tip \"", transform()->Path(), "\": no child \"Tip\"");
        return;
    }
    for (auto* image : TipTra->gameObject()->GetComponentsInChildren<kiln::ui::Image>(true))
        AllImages.emplace_back(image);
    for (auto* text : TipTra->gameObject()->GetComponentsInChildren<kiln::ui::Text>(true))
        AllTexts.emplace_back(text);
}

void Tip::OnEnable() {
    // Awake leaves TipTra null when the child is missing; the label then simply doesn't animate.
    if (!TipTra) return;
    kiln::Transform* tip = TipTra.get();
    // A finished play leaves the tip raised, full-size and transparent, so a reused label must be
    // reset first.
    tip->SetLocalPosition({0, 0, 0});
    tip->SetLocalScale({0, 0, 0});
    for (auto& image : AllImages)
        if (image) SetAlpha(image.get(), 1);
    for (auto& text : AllTexts)
        if (text) SetAlpha(text.get(), 1);

    sequence.Kill();
    sequence = kiln::tween::NewSequence();
    sequence.Insert(0, kiln::tween::DOScale(tip, Scale, 0.3));
    // The steps overlap: growth runs 0 to 0.3 s, the rise 0.18 to 0.78, the fade 0.6 to 1.2.
    sequence.Insert(0.18, kiln::tween::DOLocalMoveY(tip, LocalH, 0.6));
    for (auto& image : AllImages)
        if (image) FadeTo(sequence, image.get(), 0.6, 0, 0.6);
    for (auto& text : AllTexts)
        if (text) FadeTo(sequence, text.get(), 0.6, 0, 0.6);
    sequence.SetTarget(this);
}

void Tip::OnDisable() {
    sequence.Kill();
}

}  // namespace meltrun
