/*
 * Holds scene builders by name and notes which scene is wanted next. Load only checks the name and
 * records it; no builder runs here. SceneManager forwards to the registry of the current World.
 */
#include "kiln/core/SceneRegistry.h"

#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/core/World.h"

namespace kiln {

void SceneRegistry::Register(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder.
    builders_[name] = std::move(builder);
}

std::vector<std::string> SceneRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : builders_)
        out.push_back(name);
    return out;
}

bool SceneRegistry::Load(const std::string& name) {
    if (!Has(name)) {
        Log::Error("LoadScene: no scene named \"", name, "\"");
        RunStatus::Report(RunFault::Content, "no scene named \"" + name + "\"");
        return false;
    }
    // A second request made while one is pending overwrites it, so the last one wins.
    pending_ = name;
    return true;
}

void SceneRegistry::AddLoadedListener(std::function<void(const std::string&)> fn) {
    loaded_.push_back(std::move(fn));
}

bool SceneManager::LoadScene(const std::string& name) {
    World* w = World::Current();
    return w && w->scenes().Load(name);
}

std::string SceneManager::ActiveSceneName() {
    World* w = World::Current();
    return w ? w->scenes().activeSceneName() : std::string();
}

}  // namespace kiln
