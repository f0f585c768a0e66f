#include "kiln/storage/SaveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <SDL.h>

#include "kiln/core/Log.h"

namespace kiln {
namespace fs = std::filesystem;

namespace {

struct DefaultState {
    std::optional<std::string> folder;
    std::string organisation = "kiln";
    std::string application = "kiln";
    std::unique_ptr<SaveStore> store;
};

DefaultState& Defaults() {
    static DefaultState state;
    return state;
}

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

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveStore::SaveStore(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) Log::Error("SaveStore: cannot create folder ", folder_, ": ", ec.message());
}

std::string SaveStore::ValidateKey(const std::string& key) {
    if (key.empty()) return "empty save key";
    if (key.size() > 128) return "save key longer than 128 characters";
    if (key.front() == '.') return "save key \"" + key + "\" may not start with '.'";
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

bool SaveStore::Has(const std::string& key) const {
    if (!ValidateKey(key).empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(PathFor(key), ec);
}

std::optional<nlohmann::json> SaveStore::Load(const std::string& key) {
    if (std::string bad = ValidateKey(key); !bad.empty()) {
        Log::Error("SaveStore::Load: ", bad);
        return std::nullopt;
    }
    const std::string path = PathFor(key);
    auto step = [&](ReadStep s) { return !readFaultHook || readFaultHook(s); };
    std::ifstream in;
    if (step(ReadStep::Open))
        in.open(path, std::ios::binary);
    else
        errno = EACCES;
    if (!in.is_open()) {
        const std::string why = Errno();  // before anything else can change errno
        std::error_code ec;
        if (fs::exists(path, ec)) {
            // It is there but unreadable: keep it safe from the next save.
            blocked_.insert(key);
            Log::Error("SaveStore: cannot read ", path, ": ", why);
        }
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!step(ReadStep::Read)) in.setstate(std::ios::badbit);
    if (in.bad()) {
        blocked_.insert(key);
        Log::Error("SaveStore: cannot read ", path);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and values nlohmann cannot hold (a number overflowing a double).
        in.close();
        SetAside(key, e.what());
        return std::nullopt;
    }
}

bool SaveStore::SetAside(const std::string& key, const std::string& why) {
    const std::string path = PathFor(key);
    std::string aside = folder_ + "/" + key + ".corrupt-" + UtcStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = folder_ + "/" + key + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        blocked_.insert(key);
        Log::Error("SaveStore: ", path, " cannot be parsed (", why, ") nor moved aside (",
                   ec.message(), "); it will not be overwritten");
        return false;
    }
    SyncFolder(folder_);
    blocked_.erase(key);
    Log::Error("SaveStore: ", path, " cannot be parsed (", why, "); kept as ", aside,
               "; starting from defaults");
    return true;
}

bool SaveStore::Save(const std::string& key, const nlohmann::json& record, std::string* error) {
    auto fail = [&](const std::string& message) {
        Log::Error("SaveStore::Save: ", message);
        if (error) *error = message;
        return false;
    };
    if (std::string bad = ValidateKey(key); !bad.empty()) return fail(bad);
    const std::string path = PathFor(key);
    if (blocked_.count(key))
        return fail(path + " could not be read or set aside; refusing to overwrite it");
    auto step = [&](WriteStep s) { return !faultHook || faultHook(s); };
    const std::string interrupted = "write of " + path + " interrupted";

    std::string data;
    try {
        data = record.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        return fail("record for \"" + key + "\" cannot be written as JSON: " + e.what());
    }
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp + ": " + Errno());
    if (!step(WriteStep::Opened)) {
        ::close(fd);
        return fail(interrupted);
    }
    if (!WriteAll(fd, data)) {
        const std::string why = Errno();
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("cannot write " + temp + ": " + why);
    }
    if (!step(WriteStep::Written)) {
        ::close(fd);
        return fail(interrupted);
    }
    if (::fsync(fd) != 0) {
        const std::string why = Errno();
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("cannot flush " + temp + ": " + why);
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return fail("cannot close " + temp + ": " + Errno());
    }
    if (!step(WriteStep::Synced) || !step(WriteStep::BeforeRename)) return fail(interrupted);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = Errno();
        ::unlink(temp.c_str());
        return fail("cannot replace " + path + ": " + why);
    }
    SyncFolder(folder_);
    return true;
}

bool SaveStore::Remove(const std::string& key) {
    if (std::string bad = ValidateKey(key); !bad.empty()) {
        Log::Error("SaveStore::Remove: ", bad);
        return false;
    }
    std::error_code ec;
    const bool removed = fs::remove(PathFor(key), ec);
    if (ec) Log::Error("SaveStore::Remove: ", PathFor(key), ": ", ec.message());
    return removed;
}

// ---------------------------------------------------------------- default store

void SaveStore::SetDefaultFolder(const std::string& folder) {
    Defaults().folder = folder;
    Defaults().store.reset();
}

void SaveStore::SetPrefPathNames(const std::string& organisation, const std::string& application) {
    Defaults().organisation = organisation;
    Defaults().application = application;
    Defaults().store.reset();
}

std::string SaveStore::DefaultFolder() {
    DefaultState& d = Defaults();
    if (d.folder) return *d.folder;
    if (char* pref = SDL_GetPrefPath(d.organisation.c_str(), d.application.c_str())) {
        std::string folder = pref;
        SDL_free(pref);
        return folder;
    }
    Log::Warning("SaveStore: no per-user data folder (", SDL_GetError(), "); saving under ./save");
    return "save";
}

SaveStore& SaveStore::Default() {
    DefaultState& d = Defaults();
    if (!d.store) d.store = std::make_unique<SaveStore>(DefaultFolder());
    return *d.store;
}

void SaveStore::ResetDefault() {
    Defaults().folder.reset();
    Defaults().store.reset();
}

}  // namespace kiln
