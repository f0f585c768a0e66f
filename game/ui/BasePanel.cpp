/*
 * Provides the shared panel steps: stacking under an open tutorial, sort order, visibility and
 * teardown.
 */
#include "game/ui/BasePanel.h"

#include "game/tutorial/TutorialPanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/World.h"
#include "kiln/ui/Canvas.h"

namespace meltrun {

void BasePanel::Init() {
    UIRoot* root = UIRoot::Inst();
    if (!root) return;
    // With no tutorial panel open there is nothing to restack.
    if (TutorialPanel* tutorial = root->Get<TutorialPanel>())
        tutorial->transform()->SetAsLastSibling();
}

void BasePanel::SetCurrentSortLayer(int l) {
    currentSortLayer = l;
    if (auto* canvas = gameObject()->GetComponent<kiln::ui::Canvas>()) canvas->sortingOrder = l;
}

void BasePanel::Destroy() {
    // Runs while the panel's widgets still exist, so an override can remove its listeners from
    // them.
    Close();
    world().Destroy(gameObject());
}

void BasePanel::Show() {
    gameObject()->SetActive(true);
}

void BasePanel::Hide() {
    gameObject()->SetActive(false);
}

void BasePanel::Start() {
    if (auto* canvas = gameObject()->GetComponent<kiln::ui::Canvas>())
        canvas->overrideSorting = true;
}

}  // namespace meltrun
