/*
 * Runs ReadWholeFile against real file system entries made under one output folder: a plain file,
 * a pipe, a socket, a symbolic link, an oversized file, a device and a locked file. Each test
 * looks at the status, the bytes and the error text that come back. The folder outlives a run, so
 * entries that cannot be created twice are removed before they are made again.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kiln/core/FileReader.h"

using namespace kiln;
namespace fs = std::filesystem;
using Status = FileReadResult::Status;

namespace {

std::string Folder() {
    const std::string folder = std::string(TEST_OUTPUT_DIR) + "/file-reader";
    fs::create_directories(folder);
    return folder;
}

}  // namespace

TEST(FileReader, ReadsARegularFileWhole) {
    const std::string path = Folder() + "/plain.txt";
    std::string content(200000, 'x');
    content[0] = '\0';  // binary content survives
    std::ofstream(path, std::ios::binary) << content;
    const FileReadResult read = ReadWholeFile(path, FileKind::Script);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.bytes, content);
}

// What must never be read: each refused without blocking, with the file and the reason.
TEST(FileReader, RefusesWhatIsNotARegularFileWithinTheLimit) {
    const std::string folder = Folder();
    const std::string fifo = folder + "/pipe";
    // mkfifo fails when the name already exists, so a pipe left by an earlier run has to go first.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);  // opening it for reading would wait forever
    const std::string big = folder + "/big.json";
    {
        // The inner scope closes the stream, so all the bytes, one more than a save may have, are
        // on disk before the file is read.
        std::ofstream out(big, std::ios::binary);
        out << std::string(MaxFileBytes(FileKind::Save) + 1, ' ');
    }
    const std::string link = folder + "/link.json";
    // Removes the link itself, not the file it points to; create_symlink would throw if the name
    // were still taken.
    fs::remove(link);
    fs::create_symlink(big, link);
    const std::string socketPath = folder + "/sock";
    fs::remove(socketPath);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // bind is what creates the socket's entry in the folder. Where it fails, the socket case is
    // left out and the other cases still run.
    const bool haveSocket =
        ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;

    struct Case {
        std::string path;
        FileKind kind;
        FileReadOptions options;
        Status status;
        std::string reason;
    };
    std::vector<Case> cases = {
        {folder + "/absent.json", FileKind::Save, {}, Status::Missing, "no such file"},
        {folder, FileKind::Prefab, {}, Status::NotRegular, "is a folder"},
        {fifo, FileKind::Script, {}, Status::NotRegular, "pipe"},
        {"/dev/zero", FileKind::Table, {}, Status::NotRegular, "device"},
        {big, FileKind::Save, {}, Status::TooLarge, "larger than the 4 MiB allowed for a save"},
        {link, FileKind::Save, {.noFollow = true}, Status::NotRegular, "symbolic link"},
    };
    if (haveSocket)
        cases.push_back({socketPath, FileKind::Sound, {}, Status::NotRegular, "socket"});
    for (const Case& c : cases) {
        const FileReadResult read = ReadWholeFile(c.path, c.kind, c.options);
        EXPECT_EQ(read.status, c.status) << c.path << ": " << read.error;
        // rfind with position 0 can only match at the very start, so the message must open with
        // the path and a colon.
        EXPECT_EQ(read.error.rfind(c.path + ": ", 0), 0u) << read.error;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        EXPECT_TRUE(read.bytes.empty());
    }
    // The same link followed reads its target, which is within an image's limit.
    EXPECT_TRUE(ReadWholeFile(link, FileKind::Image).ok());
    ::close(sock);
}

TEST(FileReader, UnreadableFileIsToldApartFromAMissingOne) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = Folder() + "/locked.json";
    std::ofstream(path) << "{}";
    fs::permissions(path, fs::perms::none);
    const FileReadResult read = ReadWholeFile(path, FileKind::Save);
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the
    // permissions.
    EXPECT_EQ(read.status, Status::Unreadable) << read.error;
    // Without this the next run could not open the file to write it again.
    fs::permissions(path, fs::perms::owner_all);
}
