// A small stand-in for libFuzzer, so that every fuzz target also builds with g++ in the
// ordinary (and the asan) build: it replays each file of the given corpus folders, then,
// for -seconds=N, feeds the target mutations of them (bit flips, byte changes, cuts,
// insertions and splices from a seeded random source). A fault stops the run under the
// sanitizers like any crash; the input that caused it is written to -artifact=PATH as the
// process dies.
//   fuzz_<name> [-seconds=N] [-seed=S] [-artifact=PATH] CORPUS_DIR...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define MELTRUN_HAVE_SANITIZER_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string g_artifact;
const std::string* g_current = nullptr;

// Called as the process dies (a sanitizer report or a fatal signal): keeps the input.
void SaveCurrentInput() {
    if (g_artifact.empty() || !g_current) return;
    const int fd = ::open(g_artifact.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, g_current->data(), g_current->size());
    (void)ignored;
    ::close(fd);
}

extern "C" void OnFatalSignal(int signal) {
    SaveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void Run(const std::string& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    g_current = nullptr;
}

std::string Mutate(std::string input, const std::vector<std::string>& corpus,
                   std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(pick(4));
    for (int s = 0; s < steps; ++s) {
        switch (pick(6)) {
            case 0:
                if (!input.empty()) input[pick(input.size())] ^= static_cast<char>(1u << pick(8));
                break;
            case 1:
                if (!input.empty()) input[pick(input.size())] = static_cast<char>(rng());
                break;
            case 2:
                if (!input.empty()) input.erase(pick(input.size()), 1 + pick(16));
                break;
            case 3:
                input.insert(pick(input.size() + 1), 1 + pick(8), static_cast<char>(rng()));
                break;
            case 4: {  // an interesting byte: digits, signs and JSON punctuation count most
                static const char kBytes[] = "0123456789-+.eE{}[]\":,\\\n\t \xff";
                input.insert(pick(input.size() + 1), 1, kBytes[pick(sizeof kBytes - 1)]);
                break;
            }
            default: {
                const std::string& other = corpus[pick(corpus.size())];
                if (other.empty()) break;
                const size_t from = pick(other.size());
                input.insert(pick(input.size() + 1), other.substr(from, 1 + pick(64)));
                break;
            }
        }
    }
    if (input.size() > 65536) input.resize(65536);
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    uint64_t seed = 1;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-seconds=", 0) == 0) {
            seconds = std::stod(arg.substr(9));
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::stoull(arg.substr(6));
        } else if (arg.rfind("-artifact=", 0) == 0) {
            g_artifact = arg.substr(10);
        } else if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                std::ifstream in(file, std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
            }
        } else {
            std::fprintf(stderr,
                         "usage: %s [-seconds=N] [-seed=S] [-artifact=PATH] CORPUS_DIR...\n",
                         argv[0]);
            return 2;
        }
    }
#ifdef MELTRUN_HAVE_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(SaveCurrentInput);
#endif
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(signal, OnFatalSignal);
    if (corpus.empty()) {
        std::fprintf(stderr, "%s: no corpus files\n", argv[0]);
        return 2;
    }
    for (const std::string& input : corpus)
        Run(input);
    std::mt19937_64 rng(seed);
    long long mutations = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (seconds > 0 && std::chrono::steady_clock::now() < end) {
        Run(Mutate(corpus[rng() % corpus.size()], corpus, rng));
        ++mutations;
    }
    std::printf("%zu corpus inputs and %lld mutations, no fault\n", corpus.size(), mutations);
    return 0;
}
