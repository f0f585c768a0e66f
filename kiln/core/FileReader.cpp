/*
 * Reads a whole file into memory under a size limit set by its kind, and reports failures as a
 * status with a message. ReadWholeFile opens the path, checks the type and size of the opened
 * descriptor, then hands a chunk-reading callback to ReadAll, which enforces the limit again while
 * copying. On Android, relative paths go to ReadPackageFile, which feeds the same ReadAll from
 * SDL. A failed read returns no partial contents.
 */
#include "kiln/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef __ANDROID__
#include "kiln/core/SdlLibrary.h"
#endif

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
    // Integer division rounds down, which loses nothing for the limits in MaxFileBytes because
    // they are whole MiB.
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

// Reads chunks from `read` until it returns 0, stopping one byte past the limit.
// `read(buffer, size, error)` fills `buffer` and returns how much it read; 0 with `error`
// set on a failure. `sizeHint` (negative: unknown) is what the source says it holds.
template <class ReadChunk>
FileReadResult ReadAll(ReadChunk&& read, long long sizeHint, const std::string& path,
                       FileKind kind) {
    const size_t limit = MaxFileBytes(kind);
    FileReadResult result;
    // The hint lets an oversized source be refused before any byte is read. A negative or zero
    // hint skips both this and the reservation, leaving the check in the loop to hold the limit.
    if (sizeHint > static_cast<long long>(limit)) return TooLarge(path, kind);
    if (sizeHint > 0) result.bytes.reserve(static_cast<size_t>(sizeHint));
    char chunk[64 * 1024];
    std::string readError;
    for (;;) {
        const size_t n = read(chunk, sizeof chunk, readError);
        if (n == 0) break;
        // Checked before appending, so the result never grows past the limit even if the file grew
        // after its size was taken. With the 4 MiB save limit, a file of exactly 4 MiB passes and
        // one more byte fails.
        if (result.bytes.size() + n > limit) return TooLarge(path, kind);
        result.bytes.append(chunk, n);
    }
    // The callback returns 0 both at the end and on a failure; only the error text tells them
    // apart, and the bytes gathered so far are dropped.
    if (!readError.empty()) return Fail(Status::Unreadable, path, "read failed: " + readError);
    result.status = Status::Ok;
    return result;
}

#ifdef __ANDROID__
// Relative paths name files inside the package, which only SDL can open.
FileReadResult ReadPackageFile(const std::string& path, FileKind kind) {
    std::string error;
    const SdlLibrary* sdl = SdlLibrary::Open(error);
    if (!sdl) return Fail(Status::Unreadable, path, "cannot open: " + error);
    SDL_RWops* rw = sdl->RWFromFile(path.c_str(), "rb");
    if (!rw) return Fail(Status::Missing, path, std::string("cannot open: ") + sdl->GetError());
    sdl->ClearError();  // SDL_RWread returns 0 both at the end and on an error
    FileReadResult result = ReadAll(
        [&](char* buffer, size_t size, std::string& readError) {
            // An item size of 1 makes the returned count a number of bytes, as ReadAll expects.
            const size_t n = sdl->RWread(rw, buffer, 1, size);
            if (n == 0 && *sdl->GetError()) readError = sdl->GetError();
            return n;
        },
        sdl->RWsize(rw), path, kind);
    if (sdl->RWclose(rw) != 0 && result.ok())
        return Fail(Status::Unreadable, path, std::string("read failed: ") + sdl->GetError());
    return result;
}
#endif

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
    // Reached only for a value outside the enum; a zero limit then refuses a file with any
    // content.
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
    if (path.front() != '/') return ReadPackageFile(path, kind);
#endif
    // Opened without blocking so that a FIFO cannot stall us, then checked on the open file
    // itself: nothing can be swapped in between the check and the read.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (options.noFollow) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // Copied at once because the later stat call can overwrite errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Fail(Status::Missing, path, "cannot open: no such file");
        // With O_NOFOLLOW, open reports a link in the last path component as ELOOP. The link mode
        // is passed as a constant because stat would follow the link and describe its target.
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
    // On success the stream owns the descriptor and fclose closes it, so the failure branch here
    // must close fd by hand while the code after it must not.
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int err = errno;
        ::close(fd);
        return Fail(Status::Unreadable, path, std::string("cannot open: ") + std::strerror(err));
    }
    FileReadResult result = ReadAll(
        [file](char* buffer, size_t size, std::string& readError) {
            const size_t n = std::fread(buffer, 1, size, file);
            if (n == 0 && std::ferror(file)) readError = std::strerror(errno);
            return n;
        },
        static_cast<long long>(st.st_size), path, kind);
    // A close failure turns only a good result into an error; an earlier failure keeps its own
    // status and message.
    if (std::fclose(file) != 0 && result.ok())
        return Fail(Status::Unreadable, path, std::string("read failed: ") + std::strerror(errno));
    return result;
}

}  // namespace kiln
