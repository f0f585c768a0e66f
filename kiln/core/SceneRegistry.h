#pragma once
// Scenes are registered by name as builder functions. Loading one replaces every
// object that is not marked to survive scene loads, at the end of the frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kiln {

class World;

class SceneRegistry {
  public:
    using Builder = std::function<void(World&)>;

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const { return builders_.count(name) > 0; }
    std::vector<std::string> Names() const;

    // Asks for `name` to replace the current scene at the end of this frame.
    // Returns false (and logs) for an unknown scene.
    bool Load(const std::string& name);
    const std::string& activeSceneName() const { return active_; }
    bool hasPendingLoad() const { return !pending_.empty(); }
    // Called after a scene's builder ran, with the scene's name.
    void AddLoadedListener(std::function<void(const std::string&)> fn);

  private:
    friend class World;
    std::map<std::string, Builder> builders_;
    std::vector<std::function<void(const std::string&)>> loaded_;
    std::string active_;
    std::string pending_;
};

// Static helpers on the current world.
class SceneManager {
  public:
    static bool LoadScene(const std::string& name);
    static std::string ActiveSceneName();
};

}  // namespace kiln
