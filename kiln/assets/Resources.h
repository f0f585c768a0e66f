#pragma once
// Resources by path: "Props/Coin" is <asset root>/Props/Coin.json.
//
// The asset root is the build's KILN_DEFAULT_ASSET_DIR unless the environment variable
// KILN_ASSET_DIR or SetAssetRoot (the player's --assets flag) says otherwise. Paths are
// relative, slash-separated and may not leave the root: absolute paths, "..", backslashes and
// empty parts are rejected with an error.
//
// Parsed prefabs are cached by path until ClearCache() or SetAssetRoot(). Failures are not
// cached, so a fixed file loads on the next try. Every failure is logged as an error and
// returned in `error`: a missing file names the path, malformed JSON names the file, line and
// column, a bad prefab names the file, the object path and the field.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kiln/assets/Prefab.h"
#include "kiln/core/FileReader.h"

namespace kiln {

class Resources {
  public:
    static PrefabPtr Load(const std::string& path);
    static PrefabPtr Load(const std::string& path, std::string& error);
    // Any JSON document under the asset root (maps, configuration), parsed, uncached.
    static std::optional<nlohmann::json> LoadJson(const std::string& path, std::string& error);
    // The raw bytes of <asset root>/<relativeFile> (the extension is part of the name), read
    // within the size limit of `kind` (kiln/core/FileReader.h).
    static std::optional<std::string> ReadFile(const std::string& relativeFile, std::string& error,
                                               FileKind kind = FileKind::Prefab);

    static void SetAssetRoot(const std::string& directory);
    static std::string assetRoot();
    static void ClearCache();

    // Checks a resource path; returns an error message, or "" when it is acceptable.
    static std::string ValidatePath(const std::string& path);
};

// Parses JSON text; a syntax error becomes "<file>:<line>:<column>: malformed JSON: ...".
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            std::string& error);

}  // namespace kiln
