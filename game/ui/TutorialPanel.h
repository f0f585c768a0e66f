#pragma once
// The panel the tutorial steps draw on. Other panels keep it on top (BasePanel::Init).
#include "game/ui/BasePanel.h"

namespace meltrun {

class TutorialPanel : public BasePanel {
  public:
    static constexpr const char* kClassName = "TutorialPanel";
};

}  // namespace meltrun
