#pragma once
// The click listeners a panel adds in Init and removes again in Close, kept together so
// that none is forgotten. Buttons that are gone (or were missing from the template) are
// skipped.
#include <functional>
#include <utility>
#include <vector>

#include "kiln/core/Handle.h"
#include "kiln/ui/Button.h"

namespace meltrun {

class ButtonListeners {
  public:
    void Add(const kiln::Handle<kiln::ui::Button>& button, std::function<void()> fn) {
        if (kiln::ui::Button* b = button.get())
            added_.emplace_back(button, b->onClick.AddListener(std::move(fn)));
    }
    void RemoveAll() {
        for (auto& [button, id] : added_)
            if (kiln::ui::Button* b = button.get()) b->onClick.RemoveListener(id);
        added_.clear();
    }

  private:
    std::vector<std::pair<kiln::Handle<kiln::ui::Button>, int>> added_;
};

}  // namespace meltrun
