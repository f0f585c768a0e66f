#pragma once
// The save store: key -> JSON record, one file per key, <folder>/<key>.json.
//
// The folder is the user's data folder (SDL_GetPrefPath with the names given to
// SetPrefPathNames) unless SetDefaultFolder (the player's --save-dir) or a test says otherwise.
//
//  - Keys are letters, digits, '_', '-' and '.', up to 128 characters, not starting with '.'
//    and without "..": a key can never name a file outside the folder. Others are rejected
//    with an error.
//  - Writes are atomic: the record goes to <key>.json.tmp in the same folder, created afresh
//    (an existing file or link of that name is removed, never followed or written through),
//    flushed and fsynced, then renamed over <key>.json (and the folder is fsynced). An
//    interrupted write leaves the previous record intact.
//  - SaveAll writes several records as one save: all of them or none. Their temporary files
//    are written first; then the list of keys is committed as <folder>/.commit, the
//    temporaries are renamed into place and .commit is removed. Opening the store finishes a
//    save that was committed but not fully renamed and drops temporaries of one that was not
//    committed, so after any crash the records are those of one save.
//  - A record whose file already holds exactly what would be written is left alone (no
//    flush to disk for nothing); SaveAll then writes only the records that changed.
//  - A record that cannot be parsed, that is a symbolic link or not a regular file, or that
//    is larger than a save may be, is moved aside to <key>.corrupt-<UTC time>, reported in
//    the log with both file names, and never overwritten; Load then reports no record, so
//    the caller starts from defaults. KeepAside does the same for a record that parsed but
//    that the caller could not use. If a record cannot even be moved aside, Save refuses that
//    key rather than destroy it.
//  - A record that exists but cannot be opened or read (permissions, an I/O error) is
//    reported, Load reports no record, and Save refuses that key rather than destroy it.
//  - A record holding a number that is not finite (NaN, infinity) is refused: JSON cannot
//    hold one, and writing it as null would lose the value.
//  - LockFolder takes an exclusive lock on the folder for this process: a second program on
//    the same folder would overwrite the first one's progress. SetReadOnly makes every write
//    fail with a reason (a second instance that runs on without saving).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace kiln {

class SaveStore {
  public:
    // Creates the folder if needed.
    explicit SaveStore(std::string folder);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Empty when the folder exists and is a folder, else why it cannot hold saves.
    const std::string& folderError() const { return folderError_; }

    // The record, or nullopt when there is none (missing, bad key, or set aside as corrupt).
    std::optional<nlohmann::json> Load(const std::string& key);
    // False (with the reason in the log and in `error`) when the record was not written.
    bool Save(const std::string& key, const nlohmann::json& record, std::string* error = nullptr);
    // Writes every record as one save: after any crash either all of them or none are there.
    using Records = std::vector<std::pair<std::string, nlohmann::json>>;
    bool SaveAll(const Records& records, std::string* error = nullptr);
    // Moves the record aside as <key>.corrupt-<time> (it parsed, but the caller could not use
    // it: `why` says what did not fit). False if it could not be moved; it is then never
    // overwritten.
    bool KeepAside(const std::string& key, const std::string& why);
    bool Remove(const std::string& key);
    bool Has(const std::string& key) const;

    const std::string& folder() const { return folder_; }
    // <folder>/<key>.json (the key is not checked).
    std::string PathFor(const std::string& key) const;

    // "" for a valid key, else why it is not.
    static std::string ValidateKey(const std::string& key);

    // Takes an exclusive lock on the folder, held until the store is destroyed. False (with
    // the reason in `error`) when another process holds it or the lock cannot be taken.
    bool LockFolder(std::string* error = nullptr);
    bool locked() const { return lockFd_ >= 0; }
    // Every later write fails with `reason`; an empty reason allows writes again.
    void SetReadOnly(std::string reason) { readOnly_ = std::move(reason); }
    const std::string& readOnlyReason() const { return readOnly_; }

    // Steps of a write, for the fault hook. In SaveAll, Opened..Synced come once per record,
    // Committed once when the key list is in place, BeforeRename once per record.
    enum class WriteStep { Opened, Written, Synced, Committed, BeforeRename };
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

    // <folder>/.commit: the keys of a save being put in place.
    std::string CommitPath() const;

  private:
    bool SetAside(const std::string& key, const std::string& why);
    // Writes, flushes and closes <key>.json.tmp; false with `error` set.
    bool WriteTemporary(const std::string& key, const std::string& data, std::string& error);
    // Finishes or drops a save interrupted by a crash.
    void Recover();

    std::string folder_;
    std::string folderError_;
    std::string readOnly_;
    int lockFd_ = -1;
    std::set<std::string> blocked_;  // corrupt records that could not be moved aside
};

}  // namespace kiln
