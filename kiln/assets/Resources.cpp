/*
 * Finds asset files under one root folder, parses them as JSON and keeps loaded prefabs in a
 * cache. Load checks the cache, reads the document through LoadJson and ReadFile, and hands it to
 * ParsePrefab, which calls back into Load for nested prefabs. Root, cache and the list of prefabs
 * in progress form one shared state behind a mutex, and failures travel back as an error text with
 * an empty result.
 */
#include "kiln/assets/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "kiln/core/Log.h"

#ifndef KILN_DEFAULT_ASSET_DIR
#define KILN_DEFAULT_ASSET_DIR "assets"
#endif

namespace kiln {
namespace {

// The mutex is recursive because Load holds it while it calls assetRoot and, for nested prefabs,
// itself. `root` stays unset until it is set or first asked for. `cache` holds successful loads
// only, so a failed path is tried again on the next call.
struct ResourceState {
    std::recursive_mutex mutex;
    std::optional<std::string> root;
    std::map<std::string, PrefabPtr> cache;
    std::vector<std::string> loading;  // prefabs being parsed, to catch nesting cycles
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

std::string DefaultRoot() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KILN_ASSET_DIR"); env && *env) return env;
    return KILN_DEFAULT_ASSET_DIR;
}

std::string FullPath(const std::string& relative) {
    std::string root = Resources::assetRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    return root + relative;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is 1-based and points at the offending character.
        const size_t at = e.byte == 0 ? 0 : std::min(text.size(), static_cast<size_t>(e.byte - 1));
        // Counts up to the offending byte. For "{", a newline, then " x", the error is at byte 4,
        // so three bytes are passed and the result is 2:2. Columns are bytes, so a multi-byte
        // character advances them by more than one.
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
        if (size_t colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        error = file + ":" + std::to_string(line) + ":" + std::to_string(column) +
                ": malformed JSON: " + what;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // Not a syntax error but still unreadable (a number too large for a double, say).
        std::string what = e.what();
        if (size_t bracket = what.find("] "); bracket != std::string::npos)
            what = what.substr(bracket + 2);
        error = file + ": malformed JSON: " + what;
        return std::nullopt;
    }
}

// Returns an empty string when the path is acceptable, else the message. Refusing empty and "."
// parts also gives each resource one spelling, so "Props//Coin" cannot become a second cache key
// for "Props/Coin".
std::string Resources::ValidatePath(const std::string& path) {
    if (path.empty()) return "empty resource path";
    if (path.front() == '/' || path.front() == '~')
        return "resource path \"" + path + "\" must be relative to the asset folder";
    if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
        return "resource path \"" + path + "\" may only use '/' separators";
    if (path.find('\0') != std::string::npos) return "resource path contains a NUL byte";
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return "resource path \"" + path + "\" may not contain empty, \".\" or \"..\" parts";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return "";
}

void Resources::SetAssetRoot(const std::string& directory) {
    std::lock_guard lock(State().mutex);
    State().root = directory;
    // The same path may name a different file under the new root. Prefabs still held elsewhere
    // live on through their shared pointers.
    State().cache.clear();
}

std::string Resources::assetRoot() {
    std::lock_guard lock(State().mutex);
    if (!State().root) State().root = DefaultRoot();
    return *State().root;
}

void Resources::ClearCache() {
    std::lock_guard lock(State().mutex);
    State().cache.clear();
}

std::optional<std::string> Resources::ReadFile(const std::string& relativeFile, std::string& error,
                                               FileKind kind) {
    if (std::string bad = ValidatePath(relativeFile); !bad.empty()) {
        error = bad;
        return std::nullopt;
    }
    const std::string full = FullPath(relativeFile);
    FileReadResult read = ReadWholeFile(full, kind);
    if (read.status == FileReadResult::Status::Missing) {
        error = "no resource \"" + relativeFile + "\" (looked for " + full + ")";
        return std::nullopt;
    }
    if (!read.ok()) {
        error = read.error;
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path, std::string& error) {
    // The bare path has to be checked before the suffix is added: ".." would become "...json",
    // which ReadFile's own check lets through.
    if (std::string bad = ValidatePath(path); !bad.empty()) {
        error = bad;
        return std::nullopt;
    }
    std::optional<std::string> text = ReadFile(path + ".json", error);
    if (!text) return std::nullopt;
    return ParseJsonText(*text, FullPath(path + ".json"), error);
}

PrefabPtr Resources::Load(const std::string& path) {
    std::string error;
    return Load(path, error);
}

// Holds the lock for the whole load, nested ones included, so `loading` describes a single chain
// of calls and other threads wait.
PrefabPtr Resources::Load(const std::string& path, std::string& error) {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;

    // Only the outermost call logs. Nested failures are passed up inside its message, so one bad
    // file gives one log entry.
    const bool outermost = s.loading.empty();
    auto fail = [&](std::string message) -> PrefabPtr {
        error = std::move(message);
        if (outermost) Log::Error("Resources::Load(\"", path, "\"): ", error);
        return nullptr;
    };
    // A prefab enters the cache only after parsing, so one that nests itself gets this far. If A
    // nests B and B nests A, the message reads "A -> B -> A".
    if (std::find(s.loading.begin(), s.loading.end(), path) != s.loading.end()) {
        std::string cycle;
        for (const std::string& p : s.loading)
            cycle += p + " -> ";
        return fail("prefab nesting cycle: " + cycle + path);
    }
    std::optional<nlohmann::json> document = LoadJson(path, error);
    if (!document) return fail(error);

    s.loading.push_back(path);
    std::string parseError;
    PrefabPtr prefab = ParsePrefab(
        path, FullPath(path + ".json"), *document,
        [](const std::string& nested, std::string& nestedError) {
            return Resources::Load(nested, nestedError);
        },
        parseError);
    // Must happen on failure as well, or the next load of this path would be taken for a cycle.
    s.loading.pop_back();
    if (!prefab) return fail(parseError);
    s.cache[path] = prefab;
    return prefab;
}

}  // namespace kiln
