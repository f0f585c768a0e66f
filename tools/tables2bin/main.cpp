// tables2bin: turns the designers' tab-separated tables into GameConfigurations.bin.
//
//   tables2bin <tables-folder> <output-file>
//
// Reads <Table>.tsv for each of the seven tables (see ConfigTablesReader), checks them as
// the game will when it loads the file, and writes the message atomically (a temporary file
// renamed over the output), so a failed run never leaves a half-written file behind.
// Exit status 0 on success; 1 with a message naming the file, line and cell on bad input.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "game/data/ConfigTablesReader.h"
#include "game/data/DataContral.h"

namespace fs = std::filesystem;

namespace {

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void WriteAtomically(const fs::path& output, const std::string& bytes) {
    std::error_code ec;
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
    if (ec) throw ToolError(output.parent_path().string() + ": " + ec.message());
    const fs::path temporary = output.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ToolError(temporary.string() + ": cannot create the file");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) throw ToolError(temporary.string() + ": writing failed");
    }
    fs::rename(temporary, output, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw ToolError(output.string() + ": cannot replace the file");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tables2bin <tables-folder> <output-file>\n";
        return 2;
    }
    const fs::path output = argv[2];
    try {
        const meltrun::config::GameConfigurations data = meltrun::ConfigTablesReader::Read(argv[1]);
        std::string error;
        if (!meltrun::DataContral::ValidateGameConfigurations(data, output.string(), &error))
            throw ToolError(error);
        std::string bytes;
        if (!data.SerializeToString(&bytes)) throw ToolError("encoding the tables failed");
        WriteAtomically(output, bytes);
        std::cout << "tables2bin: wrote " << output.string() << " (" << bytes.size() << " bytes)\n";
        return 0;
    } catch (const std::exception& e) {
        // Table errors already name the file, line and cell.
        std::cerr << "tables2bin: error: " << e.what() << "\n";
        return 1;
    }
}
