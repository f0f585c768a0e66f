#pragma once
// The one way the engine and the game read a file: every save, script, table, map, template,
// image, sound and font goes through ReadWholeFile.
//
//  - Only regular files are read. A folder, FIFO, socket or device is refused without
//    blocking (a FIFO opened for reading would wait for a writer forever; /dev/zero never ends).
//  - Each kind of file has a size limit (MaxFileBytes); a larger file is refused before it
//    is parsed, so a planted 1 GB file costs no memory.
//  - Errors name the file and the reason: "<path>: <reason>".
//  - Absolute paths are read with the C library. On Android a relative path names a file
//    inside the application package, read through SDL's file access (SDL_RWops).
#include <cstddef>
#include <string>

namespace kiln {

enum class FileKind {
    Save,    // a saved record (JSON)
    Script,  // an input script
    Table,   // a balancing table (text) or the packed configuration tables
    Prefab,  // a map, template, scene or other JSON asset
    Image,   // PNG and other textures
    Sound,   // WAV
    Font,    // TrueType / OpenType
};

// The largest file of `kind` that is read, in bytes.
size_t MaxFileBytes(FileKind kind);
// "save", "input script", ... for messages.
const char* FileKindName(FileKind kind);

struct FileReadResult {
    enum class Status {
        Ok,
        Missing,     // nothing at that path
        NotRegular,  // a folder, FIFO, socket or device
        TooLarge,    // over MaxFileBytes(kind)
        Unreadable,  // exists but cannot be opened or read (permissions, I/O error)
    };
    Status status = Status::Missing;
    std::string bytes;  // the whole file when status is Ok
    std::string error;  // "<path>: <reason>" when it is not

    bool ok() const { return status == Status::Ok; }
};

struct FileReadOptions {
    // A symbolic link at `path` itself is refused (NotRegular) instead of followed.
    bool noFollow = false;
};

FileReadResult ReadWholeFile(const std::string& path, FileKind kind, FileReadOptions options = {});

}  // namespace kiln
