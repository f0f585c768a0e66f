/*
 * Keeps JSON records as files and replaces them so that a crash leaves either the old save or the
 * new one. A save is checked and serialised in memory, written to temporaries, committed, then
 * renamed into place; the constructor first completes a committed save that was cut short. Loading
 * moves unusable files aside, and keys whose files could be neither read nor moved go into
 * blocked_, which SaveAll consults before it writes. The static functions manage one shared store,
 * built on first use.
 */
#include "kiln/storage/SaveStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "kiln/core/FileReader.h"
#include "kiln/core/Log.h"
#include "kiln/core/SdlLibrary.h"

namespace kiln {
namespace fs = std::filesystem;

namespace {

// Settings behind the shared store. An unset `folder` means that DefaultFolder works it out from
// the two names.
struct DefaultState {
    std::optional<std::string> folder;
    std::string organisation = "kiln";
    std::string application = "kiln";
    std::unique_ptr<SaveStore> store;
};

// A local static is built on first call, so the setters also work during the start-up of other
// static objects.
DefaultState& Defaults() {
    static DefaultState state;
    return state;
}

// Gives 16 characters, date and time to the second, with no colon or space, so it fits in a file
// name. Two calls within one second give the same text, which is why SetAside also looks for a
// free name.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string Errno() {
    return std::strerror(errno);
}

// write may take fewer bytes than asked. If 4096 of 10000 go out, `done` becomes 4096 and the next
// call offers the remaining 5904. A signal that interrupts the call before it writes anything just
// repeats it. On false, errno still holds the reason for the caller's message.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A rename changes the folder, not the file, so the file's own fsync does not make the new name
// durable; this flush asks for that. It is best effort: a failure is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveStore::SaveStore(std::string folder) : folder_(std::move(folder)) {
    // PathFor adds its own slash, so "saves//" becomes "saves". The size test keeps the root
    // folder "/" whole.
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The folder itself is tested rather than `ec`, which serves just to explain a failure. With
    // folderError_ set, recovery is skipped and SaveAll and LockFolder refuse to work.
    if (!fs::is_directory(folder_)) {
        folderError_ = folder_ + " is not a folder" + (ec ? " (" + ec.message() + ")" : "");
        Log::Error("SaveStore: cannot keep saves: ", folderError_);
        return;
    }
    Recover();
}

SaveStore::~SaveStore() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

std::string SaveStore::ValidateKey(const std::string& key) {
    // The empty case has to come first, because front() on an empty string is undefined.
    if (key.empty()) return "empty save key";
    if (key.size() > 128) return "save key longer than 128 characters";
    if (key.front() == '.') return "save key \"" + key + "\" may not start with '.'";
    // Tested apart from the character loop, which accepts single dots: "level.1" passes,
    // "level..1" does not.
    if (key.find("..") != std::string::npos)
        return "save key \"" + key + "\" may not contain \"..\"";
    for (char ch : key) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.';
        if (!ok) return "save key \"" + key + "\" may only use letters, digits, '_', '-' and '.'";
    }
    return "";
}

std::string SaveStore::PathFor(const std::string& key) const {
    return folder_ + "/" + key + ".json";
}

std::string SaveStore::CommitPath() const {
    // A valid key cannot start with a dot, so no record's path can be the same as this one.
    return folder_ + "/.commit";
}

bool SaveStore::Has(const std::string& key) const {
    if (!ValidateKey(key).empty()) return false;
    std::error_code ec;
    // symlink_status looks at the link itself, so a symbolic link does not count as a record, in
    // line with Load, which does not follow links either.
    return fs::is_regular_file(fs::symlink_status(PathFor(key), ec));
}

// Reads the whole file, then sorts the outcome: parsed JSON is returned, a missing file is a plain
// nullopt, an unsuitable or unparsable one goes through SetAside, and an unreadable one stays
// where it is with its key blocked.
std::optional<nlohmann::json> SaveStore::Load(const std::string& key) {
    if (std::string bad = ValidateKey(key); !bad.empty()) {
        Log::Error("SaveStore::Load: ", bad);
        return std::nullopt;
    }
    using Status = FileReadResult::Status;
    const std::string path = PathFor(key);
    // Without a hook every step passes.
    auto step = [&](ReadStep s) { return !readFaultHook || readFaultHook(s); };
    FileReadResult read;
    if (step(ReadStep::Open)) {
        read = ReadWholeFile(path, FileKind::Save, {.noFollow = true});
        if (read.ok() && !step(ReadStep::Read)) {
            read.status = Status::Unreadable;
            // Injected errors start with the path and ": " because the cases below cut off
            // path.size() + 2 characters before logging the rest.
            read.error = path + ": read failed: Input/output error";
        }
    } else if (fs::exists(fs::symlink_status(path))) {
        read.status = Status::Unreadable;
        read.error = path + ": cannot open: Permission denied";
    }
    switch (read.status) {
        case Status::Ok:
            break;
        case Status::Missing:
            return std::nullopt;
        case Status::NotRegular:
        case Status::TooLarge:
            // Not a record this store wrote: keep it (and whatever a link points to) untouched.
            SetAside(key, read.error.substr(path.size() + 2));
            return std::nullopt;
        case Status::Unreadable:
            // It is there but unreadable: keep it safe from the next save.
            blocked_.insert(key);
            Log::Error("SaveStore: cannot read ", path, ": ", read.error.substr(path.size() + 2));
            return std::nullopt;
    }
    try {
        return nlohmann::json::parse(read.bytes);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and values nlohmann cannot hold (a number overflowing a double).
        SetAside(key, std::string("cannot be parsed: ") + e.what());
        return std::nullopt;
    }
}

bool SaveStore::KeepAside(const std::string& key, const std::string& why) {
    if (std::string bad = ValidateKey(key); !bad.empty()) {
        Log::Error("SaveStore::KeepAside: ", bad);
        return false;
    }
    return SetAside(key, why);
}

// Renames the record out of the way and keeps blocked_ in step with the result: a failed rename
// adds the key, so SaveAll refuses it, and a successful one takes it out again, since there is
// then nothing left to overwrite.
bool SaveStore::SetAside(const std::string& key, const std::string& why) {
    const std::string path = PathFor(key);
    std::string aside = folder_ + "/" + key + ".corrupt-" + UtcStamp();
    std::error_code ec;
    // Looks for a free name, because rename would silently replace an earlier copy. If the plain
    // stamp is taken, the next tries end in "-2", "-3" and so on.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = folder_ + "/" + key + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    // rename moves a link itself, never what it points to.
    fs::rename(path, aside, ec);
    if (ec) {
        blocked_.insert(key);
        Log::Error("SaveStore: ", path, " ", why, ", and cannot be moved aside (", ec.message(),
                   "); it will not be overwritten");
        return false;
    }
    SyncFolder(folder_);
    blocked_.erase(key);
    Log::Error("SaveStore: ", path, " ", why, "; kept as ", aside, "; starting from defaults");
    return true;
}

namespace {

// The JSON path of the first number in `v` that is not finite, if any.
std::optional<std::string> NonFinite(const nlohmann::json& v, const std::string& path) {
    // Walks the record depth first and builds the path on the way down. For the key "progress" and
    // {"runs": [{"time": NaN}]} it returns "progress.runs[0].time". Integers cannot be NaN or
    // infinite, so floats alone are tested.
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return path;
    if (v.is_object()) {
        for (const auto& [name, member] : v.items())
            if (auto found = NonFinite(member, path + "." + name)) return found;
    } else if (v.is_array()) {
        for (size_t k = 0; k < v.size(); ++k)
            if (auto found = NonFinite(v[k], path + "[" + std::to_string(k) + "]")) return found;
    }
    return std::nullopt;
}

}  // namespace

// Leaves a complete, flushed and closed temporary beside the record, ready for SaveAll to rename.
// The record itself is not touched, so a failure at any step here costs nothing already saved.
bool SaveStore::WriteTemporary(const std::string& key, const std::string& data,
                               std::string& error) {
    auto step = [&](WriteStep s) { return !faultHook || faultHook(s); };
    const std::string temp = PathFor(key) + ".tmp";
    const std::string interrupted = "write of " + PathFor(key) + " interrupted";
    // Created afresh: a file or link left at the temporary name (a crash, or planted) is
    // removed, never opened, so the write cannot land anywhere but in this folder.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0644);
    // One retry, and just for a leftover name: O_EXCL makes open fail with EEXIST while the name
    // is in use. If the name is taken again in between, the second open fails and is reported.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
        fd = ::open(temp.c_str(), kFlags, 0644);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + Errno();
        return false;
    }
    // Callers build `why` before the call, so its errno text is fixed before close and unlink can
    // change errno. Real failures remove the temporary; simulated crashes leave it, as a real
    // crash would.
    auto abandon = [&](std::string why, bool removeTemp) {
        ::close(fd);
        if (removeTemp) ::unlink(temp.c_str());
        error = std::move(why);
        return false;
    };
    if (!step(WriteStep::Opened)) return abandon(interrupted, false);
    if (!WriteAll(fd, data)) return abandon("cannot write " + temp + ": " + Errno(), true);
    if (!step(WriteStep::Written)) return abandon(interrupted, false);
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an empty or partial file.
    if (::fsync(fd) != 0) return abandon("cannot flush " + temp + ": " + Errno(), true);
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        error = "cannot close " + temp + ": " + Errno();
        return false;
    }
    // The descriptor is already closed here, so `abandon`, which closes it, cannot be used.
    if (!step(WriteStep::Synced)) {
        error = interrupted;
        return false;
    }
    return true;
}

bool SaveStore::Save(const std::string& key, const nlohmann::json& record, std::string* error) {
    // A list of one never forms a group in SaveAll, so a single save needs no commit list.
    return SaveAll({{key, record}}, error);
}

// Works in stages whose order carries the guarantee: check and serialise everything, drop
// unchanged records, write the temporaries, commit the key list if there are several, rename, then
// remove the list. Until the commit, a failure leaves the old records in force; after it, the
// temporaries and the list on disk are enough for Recover to complete the save.
bool SaveStore::SaveAll(const Records& records, std::string* error) {
    auto fail = [&](const std::string& message) {
        Log::Error("SaveStore::Save: ", message);
        if (error) *error = message;
        return false;
    };
    if (!folderError_.empty()) return fail("cannot keep saves: " + folderError_);
    if (!readOnly_.empty()) return fail(readOnly_);
    auto step = [&](WriteStep s) { return !faultHook || faultHook(s); };

    // Everything is checked and serialised before the first byte is written.
    std::vector<std::string> texts;
    // Each pass either adds one text or returns, so texts[k] belongs to records[k] in the loop
    // further down.
    for (const auto& [key, record] : records) {
        if (std::string bad = ValidateKey(key); !bad.empty()) return fail(bad);
        if (blocked_.count(key))
            return fail(PathFor(key) + " could not be read or set aside; refusing to overwrite it");
        if (auto where = NonFinite(record, key))
            return fail("record for \"" + key + "\" holds a number that is not finite at " +
                        *where + "; not written");
        // dump throws on strings that are not valid UTF-8.
        try {
            texts.push_back(record.dump(2) + "\n");
        } catch (const nlohmann::json::exception& e) {
            return fail("record for \"" + key + "\" cannot be written as JSON: " + e.what());
        }
    }
    // Only the records that differ from their files are written: each write costs flushes
    // to the disk, and a save on quit or on a focus change often finds a record as it was.
    // While an interrupted save's list is pending, the next start would put its records in
    // place, so then everything is written.
    std::error_code ec;
    const bool pending = fs::exists(fs::symlink_status(CommitPath(), ec));
    std::vector<std::pair<std::string, std::string>> writes;  // key, text
    for (size_t k = 0; k < records.size(); ++k) {
        const std::string& key = records[k].first;
        if (!pending) {
            FileReadResult onDisk = ReadWholeFile(PathFor(key), FileKind::Save, {.noFollow = true});
            // The comparison is byte for byte, so a change to the indentation or the final newline
            // above makes every record count as changed once.
            if (onDisk.ok() && onDisk.bytes == texts[k]) continue;
        }
        writes.emplace_back(key, std::move(texts[k]));
    }
    if (writes.empty()) return true;

    std::string why;
    // No rename has begun yet, so a failure on the third record still leaves the first two as they
    // were on disk.
    for (const auto& [key, text] : writes)
        if (!WriteTemporary(key, text, why)) return fail(why);

    // One record needs no list: its rename is the commit. Several are committed by the list.
    const bool group = writes.size() > 1;
    if (group) {
        nlohmann::json keys = nlohmann::json::array();
        for (const auto& entry : writes)
            keys.push_back(entry.first);
        // A list left by an earlier interrupted save would make the O_EXCL open fail, so it is
        // removed first.
        const std::string commitTemp = CommitPath() + ".tmp";
        ::unlink(commitTemp.c_str());
        const int fd =
            ::open(commitTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return fail("cannot create " + commitTemp + ": " + Errno());
        const bool written = WriteAll(fd, keys.dump() + "\n") && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written) {
            ::unlink(commitTemp.c_str());
            return fail("cannot write " + commitTemp + ": " + Errno());
        }
        // This rename is the moment of commit: Recover discards a list still under its temporary
        // name and acts on one under the final name.
        if (::rename(commitTemp.c_str(), CommitPath().c_str()) != 0) {
            ::unlink(commitTemp.c_str());
            return fail("cannot commit the save in " + folder_ + ": " + Errno());
        }
        // Flushed before the first record is renamed; otherwise a crash could keep some of the
        // renames but lose the list that completes them.
        SyncFolder(folder_);
        if (!step(WriteStep::Committed)) return fail("save in " + folder_ + " interrupted");
    }
    for (const auto& entry : writes) {
        const std::string path = PathFor(entry.first);
        const std::string temp = path + ".tmp";
        if (!step(WriteStep::BeforeRename)) return fail("write of " + path + " interrupted");
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            // Taken before unlink, which can change errno.
            const std::string reason = Errno();
            // Before the commit the old save stands; after it the next start finishes it.
            if (!group) ::unlink(temp.c_str());
            return fail("cannot replace " + path + ": " + reason);
        }
    }
    // The renames are flushed before the list goes. In the other order, a crash could lose a
    // rename together with the list needed to repeat it.
    SyncFolder(folder_);
    if (group) {
        ::unlink(CommitPath().c_str());
        SyncFolder(folder_);
    }
    return true;
}

// Runs from the constructor, before a caller can load anything, so the records it sees already
// belong to one save.
void SaveStore::Recover() {
    const std::string commit = CommitPath();
    ::unlink((commit + ".tmp").c_str());  // a list never committed: that save did not happen
    FileReadResult read = ReadWholeFile(commit, FileKind::Save, {.noFollow = true});
    // The usual start: no list, so no committed save is waiting.
    if (read.status == FileReadResult::Status::Missing) return;
    std::vector<std::string> keys;
    bool readable = read.ok();
    if (readable) {
        // Text that is not JSON and entries that are not strings both throw, and both make the
        // list unreadable.
        try {
            for (const auto& key : nlohmann::json::parse(read.bytes))
                keys.push_back(key.get<std::string>());
        } catch (const nlohmann::json::exception&) {
            readable = false;
        }
    }
    if (!readable) {
        // The list is renamed into place only once complete, so this was not written here.
        Log::Error("SaveStore: ", commit, " is not a save list this store wrote; removed");
        ::unlink(commit.c_str());
        SyncFolder(folder_);
        return;
    }
    // If a save of three records stopped after its first rename, that temporary is gone and
    // skipped, the other two are renamed, and the log says 2 of 3. Repeating the work is harmless
    // for the same reason.
    int finished = 0;
    for (const std::string& key : keys) {
        // Keys come from a file, so they are checked again before they become part of a path.
        if (!ValidateKey(key).empty()) continue;
        const std::string path = PathFor(key);
        const std::string temp = path + ".tmp";
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // already in place
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            Log::Error("SaveStore: cannot finish the interrupted save of ", path, ": ", Errno());
            return;  // the list stays, so the next start tries again
        }
        ++finished;
    }
    SyncFolder(folder_);
    ::unlink(commit.c_str());
    SyncFolder(folder_);
    Log::Warning("SaveStore: finished a save interrupted in ", folder_, " (", finished, " of ",
                 keys.size(), " records put in place)");
}

// The lock belongs to the open descriptor, not to the presence of .lock. A .lock file left by a
// crash therefore does not stop the next start, and lockFd_ must stay open for as long as the lock
// is needed. A second call on a locked store returns true at once.
bool SaveStore::LockFolder(std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (lockFd_ >= 0) return true;
    if (!folderError_.empty()) return fail("cannot keep saves: " + folderError_);
    const std::string lockPath = folder_ + "/.lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open " + lockPath + ": " + Errno());
    // LOCK_NB makes a held lock fail at once instead of waiting for the other process to exit.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, and both the test and the message below need the value from
        // flock.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return fail("another copy of the game is using the save folder " + folder_);
        return fail("cannot lock " + lockPath + ": " + std::strerror(err));
    }
    lockFd_ = fd;
    return true;
}

bool SaveStore::Remove(const std::string& key) {
    if (std::string bad = ValidateKey(key); !bad.empty()) {
        Log::Error("SaveStore::Remove: ", bad);
        return false;
    }
    std::error_code ec;
    // A record that does not exist gives false without an error, so false alone does not mean that
    // the removal failed.
    const bool removed = fs::remove(PathFor(key), ec);
    if (ec) Log::Error("SaveStore::Remove: ", PathFor(key), ": ", ec.message());
    return removed;
}

// ---------------------------------------------------------------- default store

void SaveStore::SetDefaultFolder(const std::string& folder) {
    Defaults().folder = folder;
    // Destroys the current store and releases its lock, so references obtained from Default() are
    // no longer valid. The next Default() builds a store for the new folder.
    Defaults().store.reset();
}

void SaveStore::SetPrefPathNames(const std::string& organisation, const std::string& application) {
    Defaults().organisation = organisation;
    Defaults().application = application;
    Defaults().store.reset();
}

// Tries the folder that was set, then SDL's per-user folder, then "save" under the working
// directory. `error` holds the reason from whichever SDL step failed, for the warning.
std::string SaveStore::DefaultFolder() {
    DefaultState& d = Defaults();
    if (d.folder) return *d.folder;
    std::string error;
    if (const SdlLibrary* sdl = SdlLibrary::Open(error)) {
        if (char* pref = sdl->GetPrefPath(d.organisation.c_str(), d.application.c_str())) {
            // Copied first, because the buffer belongs to SDL and is released on the next line.
            std::string folder = pref;
            sdl->free(pref);
            return folder;
        }
        error = sdl->GetError();
    }
    Log::Warning("SaveStore: no per-user data folder (", error, "); saving under ./save");
    return "save";
}

SaveStore& SaveStore::Default() {
    DefaultState& d = Defaults();
    // Creation is delayed to this point so that the setters can run first; the constructor creates
    // the folder and finishes an interrupted save.
    if (!d.store) d.store = std::make_unique<SaveStore>(DefaultFolder());
    return *d.store;
}

void SaveStore::ResetDefault() {
    // Clears the folder choice and the store but keeps the organisation and application names.
    Defaults().folder.reset();
    Defaults().store.reset();
}

}  // namespace kiln
