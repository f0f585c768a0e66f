#pragma once
// The save store: key -> JSON record, one file per key, <folder>/<key>.json.
//
// The folder is the user's data folder (SDL_GetPrefPath with the names given to
// SetPrefPathNames) unless SetDefaultFolder (the player's --save-dir) or a test says otherwise.
//
//  - Keys are letters, digits, '_', '-' and '.', up to 128 characters, not starting with '.'
//    and without "..": a key can never name a file outside the folder. Others are rejected
//    with an error.
//  - Writes are atomic: the record goes to <key>.json.tmp in the same folder, is flushed and
//    fsynced, then renamed over <key>.json (and the folder is fsynced). An interrupted write
//    leaves the previous record intact; a stray temporary file is ignored and replaced by the
//    next write.
//  - A record that cannot be parsed is moved aside to <key>.corrupt-<UTC time>, reported in the
//    log with both file names, and never overwritten; Load then reports no record, so the
//    caller starts from defaults. If it cannot even be moved aside, Save refuses that key
//    rather than destroy it.
//  - A record that exists but cannot be opened or read (permissions, an I/O error) is
//    reported, Load reports no record, and Save refuses that key rather than destroy it.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace kiln {

class SaveStore {
  public:
    // Creates the folder if needed.
    explicit SaveStore(std::string folder);

    // The record, or nullopt when there is none (missing, bad key, or set aside as corrupt).
    std::optional<nlohmann::json> Load(const std::string& key);
    // False (with the reason in the log and in `error`) when the record was not written.
    bool Save(const std::string& key, const nlohmann::json& record, std::string* error = nullptr);
    bool Remove(const std::string& key);
    bool Has(const std::string& key) const;

    const std::string& folder() const { return folder_; }
    // <folder>/<key>.json (the key is not checked).
    std::string PathFor(const std::string& key) const;

    // "" for a valid key, else why it is not.
    static std::string ValidateKey(const std::string& key);

    // Steps of a write, for the fault hook.
    enum class WriteStep { Opened, Written, Synced, BeforeRename };
    // Tests: called before each step; returning false stops the write right there, as a crash
    // would (the temporary file is left behind).
    std::function<bool(WriteStep)> faultHook;
    // Steps of a read, for the read fault hook.
    enum class ReadStep { Open, Read };
    // Tests: called before each step; returning false makes that step fail as a permission or
    // I/O error would (the record stays on disk, unread).
    std::function<bool(ReadStep)> readFaultHook;

    // The process-wide store in the default folder.
    static SaveStore& Default();
    static void SetDefaultFolder(const std::string& folder);
    // Organisation and application names for the platform's per-user data folder.
    static void SetPrefPathNames(const std::string& organisation, const std::string& application);
    static std::string DefaultFolder();
    static void ResetDefault();

  private:
    bool SetAside(const std::string& key, const std::string& why);

    std::string folder_;
    std::set<std::string> blocked_;  // corrupt records that could not be moved aside
};

}  // namespace kiln
