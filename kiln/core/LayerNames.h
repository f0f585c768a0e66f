#pragma once
// Names of the 32 object layers, given by scene data:
//
//   {"type": "LayerNames", "fields": {"names": ["Default", "", "", "", "", "UI", "Sensor"]}}
//
// entry i names layer i ("" leaves it unnamed). The names live as long as the process, like
// the layer numbers they stand for; a later scene naming a layer again replaces its name.
#include <string>
#include <vector>

#include "kiln/core/Component.h"

namespace kiln {

class LayerNames : public Component {
  public:
    std::vector<std::string> names;

    // The layer called `name`, or -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    // The name of `layer`, "" when it has none or is out of range.
    static std::string LayerToName(int layer);
    // The bit of each named layer, or'ed together (names without a layer add nothing).
    static int GetMask(const std::vector<std::string>& layerNames);
    // Forgets every name (tests).
    static void Clear();

    // Applies `names` (Awake does this).
    void Apply();

  protected:
    void Awake() override { Apply(); }
};

}  // namespace kiln
