#include "kiln/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <SDL.h>

namespace kiln {

namespace {

constexpr size_t kMiB = size_t{1} << 20;

using Status = FileReadResult::Status;

FileReadResult Fail(Status status, const std::string& path, const std::string& why) {
    FileReadResult result;
    result.status = status;
    result.error = path + ": " + why;
    return result;
}

std::string SizeText(size_t bytes) {
    if (bytes >= kMiB) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

FileReadResult TooLarge(const std::string& path, FileKind kind) {
    return Fail(Status::TooLarge, path,
                std::string("larger than the ") + SizeText(MaxFileBytes(kind)) + " allowed for " +
                    (kind == FileKind::Image ? "an " : "a ") + FileKindName(kind) + " file");
}

const char* NotRegularWhat(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISLNK(mode)) return "is a symbolic link; refusing to follow it";
    return "is not a regular file";
}

// Reads everything from `rw` (which it closes), stopping one byte past the limit.
FileReadResult ReadAll(SDL_RWops* rw, const std::string& path, FileKind kind) {
    const size_t limit = MaxFileBytes(kind);
    FileReadResult result;
    const Sint64 size = SDL_RWsize(rw);
    if (size > static_cast<Sint64>(limit)) {
        SDL_RWclose(rw);
        return TooLarge(path, kind);
    }
    if (size > 0) result.bytes.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    SDL_ClearError();  // SDL_RWread returns 0 both at the end and on an error
    for (;;) {
        const size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (n == 0) break;
        if (result.bytes.size() + n > limit) {
            SDL_RWclose(rw);
            return TooLarge(path, kind);
        }
        result.bytes.append(chunk, n);
    }
    const std::string readError = SDL_GetError();
    const bool closeFailed = SDL_RWclose(rw) != 0;
    if (!readError.empty() || closeFailed)
        return Fail(
            Status::Unreadable, path,
            "read failed: " + (readError.empty() ? std::string(SDL_GetError()) : readError));
    result.status = Status::Ok;
    return result;
}

}  // namespace

size_t MaxFileBytes(FileKind kind) {
    switch (kind) {
        case FileKind::Save:
            return 4 * kMiB;  // a player's records are a few kilobytes
        case FileKind::Script:
            return 16 * kMiB;
        case FileKind::Table:
            return 16 * kMiB;
        case FileKind::Prefab:
            return 16 * kMiB;
        case FileKind::Image:
            return 64 * kMiB;
        case FileKind::Sound:
            return 64 * kMiB;
        case FileKind::Font:
            return 32 * kMiB;
    }
    return 0;
}

const char* FileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Save:
            return "save";
        case FileKind::Script:
            return "input script";
        case FileKind::Table:
            return "table";
        case FileKind::Prefab:
            return "map or template";
        case FileKind::Image:
            return "image";
        case FileKind::Sound:
            return "sound";
        case FileKind::Font:
            return "font";
    }
    return "file";
}

FileReadResult ReadWholeFile(const std::string& path, FileKind kind, FileReadOptions options) {
    if (path.empty()) return Fail(Status::Missing, "(no path)", "no file named");
#ifdef __ANDROID__
    // Relative paths name files inside the package, which only SDL can open.
    if (path.front() != '/') {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return Fail(Status::Missing, path, std::string("cannot open: ") + SDL_GetError());
        return ReadAll(rw, path, kind);
    }
#endif
    // Opened without blocking so that a FIFO cannot stall us, then checked on the open file
    // itself: nothing can be swapped in between the check and the read.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (options.noFollow) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Fail(Status::Missing, path, "cannot open: no such file");
        if (err == ELOOP && options.noFollow)
            return Fail(Status::NotRegular, path, NotRegularWhat(S_IFLNK));
        struct stat st {};
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0)  // a socket, or a FIFO for writing
            return Fail(Status::NotRegular, path, NotRegularWhat(st.st_mode));
        return Fail(Status::Unreadable, path, std::string("cannot open: ") + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Fail(Status::Unreadable, path, std::string("cannot inspect: ") + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(Status::NotRegular, path, NotRegularWhat(st.st_mode));
    }
    if (static_cast<unsigned long long>(st.st_size) > MaxFileBytes(kind)) {
        ::close(fd);
        return TooLarge(path, kind);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int err = errno;
        ::close(fd);
        return Fail(Status::Unreadable, path, std::string("cannot open: ") + std::strerror(err));
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        std::fclose(file);
        return Fail(Status::Unreadable, path, std::string("cannot open: ") + SDL_GetError());
    }
    return ReadAll(rw, path, kind);
}

}  // namespace kiln
