/*
 * Development aids: one component jumps to a chosen level as it starts, another draws a live frame
 * rate on screen, and a third only exposes a field. The frame counter builds its own canvas and
 * label in Start, and Update then counts frames and refreshes that label.
 */
#include "game/core/DevTools.h"

#include <cstdio>

#include "game/data/DataContral.h"
#include "kiln/core/Time.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void SwitchScene::DeclareFields(kiln::FieldTable<SwitchScene>& f) {
    f.Add("SelectLv", &SwitchScene::SelectLv);
}

void SwitchScene::Start() {
    // Set before the load is requested, so the level choice is already in place when S0 starts.
    DataContral::TestLv = SelectLv;
    kiln::SceneManager::LoadScene("S0");
}

void Edit::DeclareFields(kiln::FieldTable<Edit>& f) {
    f.Add("TargetObj", &Edit::TargetObj);
}

void FPSCounter::DeclareFields(kiln::FieldTable<FPSCounter>& f) {
    f.Add("UpdateInterval", &FPSCounter::UpdateInterval);
}

std::string FPSCounter::Label() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "FPS:%.2f", _fps);
    return buf;
}

void FPSCounter::Start() {
    // The first measuring window opens here; otherwise the first average would not be timed from
    // the counter's start.
    _lastInterval = kiln::Time::realtimeSinceStartup();
    _frames = 0;
    // An overlay canvas of its own, above everything else.
    kiln::GameObject* canvasObject = world().CreateGameObject("FPSCanvas", transform());
    auto* canvas = canvasObject->AddComponent<kiln::ui::Canvas>();
    canvas->sortingOrder = 30000;
    kiln::GameObject* labelObject = world().CreateGameObject("FPS", canvasObject->transform());
    auto* rect = static_cast<kiln::ui::RectTransform*>(
        labelObject->ReplaceTransform(std::make_unique<kiln::ui::RectTransform>()));
    // Anchors and pivot share the top-left corner, so the 200 by 200 box keeps its size and its
    // offset from that corner at any canvas size.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({100, -100});
    rect->SetSizeDelta({200, 200});
    auto* text = labelObject->AddComponent<kiln::ui::Text>();
    text->SetFontSize(40);
    text->SetColor(kiln::Color(1, 1, 1, 1));
    text->SetAlignment(kiln::ui::TextAnchor::MiddleCenter);
    label_ = text;
}

void FPSCounter::Update() {
    ++_frames;
    const double now = kiln::Time::realtimeSinceStartup();
    if (now > _lastInterval + UpdateInterval) {
        // Divides by the time really elapsed, not UpdateInterval, as a window ends late: 31 frames
        // in 0.52 s give 59.62.
        _fps = static_cast<float>(_frames / (now - _lastInterval));
        _frames = 0;
        _lastInterval = now;
    }
    if (label_) label_->SetText(Label());
}

}  // namespace meltrun
