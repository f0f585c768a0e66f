// Kills the headless player with SIGKILL while it saves on every frame, again and again on
// the same save folder, and checks after each kill what the next start would find: every
// record parses and fits, the two records come from one save (a pair the player logged just
// before saving it), and nothing that was on disk before the kill is lost.
//
// The kill comes at a random moment after the first save, just after a temporary record
// appears, just after a save's list of records is committed, or just after one record of a
// save is put in place (before the other one is). MELTRUN_CRASH_KILLS sets the
// number of kills (default 200; scripts/crash-test runs the long form).
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/data/SaveRecords.h"
#include "kiln/core/Log.h"
#include "kiln/storage/SaveStore.h"
#include "tests/e2e/PlayerProcess.h"

namespace fs = std::filesystem;
using e2e::OutputDir;
using e2e::ReadText;

namespace {

using Pair = std::pair<long long, long long>;  // money, game time
constexpr Pair kNewPlayer = {100, 0};

enum class KillAt { RandomMoment, TemporaryFile, Commit, RecordInPlace };
constexpr int kMoments = 4;

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = {MELTRUN_PLAYER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Waits up to `timeout` for a file event in the folder that `wanted` accepts.
template <class Accept>
bool WaitForEvent(int inotify, std::chrono::milliseconds timeout, Accept wanted) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{inotify, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(inotify, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0 && wanted(e->mask, std::string(e->name))) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The pairs a run logged just before saving them (DataContral::SaveData logs every save).
void CollectLoggedPairs(const std::string& log, std::set<Pair>& into) {
    static const std::regex line(R"(saving: money (-?\d+), game time (-?\d+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it)
        into.insert({std::stoll((*it)[1]), std::stoll((*it)[2])});
}

// The records as they lie on disk, read directly (the player may be writing): each value
// only grows, so what is seen here is a lower bound for what must survive the kill.
Pair Peek(const std::string& folder) {
    Pair seen = kNewPlayer;
    const auto player =
        nlohmann::json::parse(ReadText(folder + "/PlayerInfo.json"), nullptr, false);
    if (player.is_object() && player.contains("WorldInfos") && player["WorldInfos"].is_array() &&
        !player["WorldInfos"].empty() && player["WorldInfos"][0]["Money"].is_number())
        seen.first = player["WorldInfos"][0]["Money"].get<long long>();
    const auto game = nlohmann::json::parse(ReadText(folder + "/GameData.json"), nullptr, false);
    if (game.is_object() && game["GameTime"].is_number())
        seen.second = game["GameTime"].get<long long>();
    return seen;
}

std::string Lines(const kiln::LogCapture& capture) {
    std::string out;
    for (const auto& line : capture.lines())
        out += line.text + "\n";
    return out;
}

}  // namespace

TEST(CrashConsistency, KilledWhileSavingNoSaveIsTornOrLost) {
    const char* fromEnv = std::getenv("MELTRUN_CRASH_KILLS");
    const int kills = fromEnv ? std::atoi(fromEnv) : 200;
    const std::string dir = OutputDir();
    // Saves go to memory when it can hold them: a kill does not care for fsync, and the
    // test runs many times faster without the waits.
    const std::string shm = "/dev/shm";
    const std::string folder =
        (fs::is_directory(shm) ? shm + "/meltrun-crash-" + std::to_string(::getpid()) : dir) +
        "/save";
    fs::remove_all(dir);
    fs::remove_all(folder);
    fs::create_directories(dir);
    fs::create_directories(folder);
    // Space adds money every other frame; at a third of a second a frame the game time ticks
    // every third frame; a save every sixth frame then finds both changed, so a pair made of
    // two saves' records was never logged.
    const std::string keys = dir + "/keys.txt";
    {
        std::ofstream out(keys);
        for (int frame = 4; frame < 3000; frame += 2)  // a run is killed long before
            out << frame << " key space\n";
    }
    const std::vector<std::string> args = {
        "--headless", "--dt",    "0.34",   "--autosave", "6",
        "--frames",   "3000",    "--seed", "1",          "--save-dir",
        folder,       "--input", keys,     "--assets",   MELTRUN_ASSET_DIR};

    std::mt19937 rng(20261224);
    std::set<Pair> logged = {kNewPlayer};
    Pair committed = kNewPlayer;
    int byMoment[kMoments] = {};
    int recovered = 0;
    int missed = 0;
    for (int k = 0; k < kills; ++k) {
        const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(inotify, 0);
        ASSERT_GE(inotify_add_watch(inotify, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
        const KillAt when = static_cast<KillAt>(rng() % kMoments);
        const std::string log = dir + "/run" + std::to_string(k) + ".log";
        std::vector<std::string> runArgs = args;
        runArgs.insert(runArgs.end(), {"--log", log});
        const pid_t pid = Spawn(runArgs);
        ASSERT_GT(pid, 0);

        // A few saves first, so that the kill can land in any of a save's steps.
        const int skip = static_cast<int>(rng() % 3);
        bool hit = true;
        for (int s = 0; s <= skip && hit; ++s)
            hit = WaitForEvent(inotify, std::chrono::seconds(20),
                               [](uint32_t mask, const std::string& n) {
                                   return (mask & IN_MOVED_TO) && n == "PlayerInfo.json";
                               });
        if (hit) {  // taken before the kill
            const Pair seen = Peek(folder);
            committed = {std::max(committed.first, seen.first),
                         std::max(committed.second, seen.second)};
        }
        if (hit && when == KillAt::RandomMoment) {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        } else if (hit && when == KillAt::TemporaryFile) {
            hit = WaitForEvent(inotify, std::chrono::seconds(5),
                               [](uint32_t mask, const std::string& n) {
                                   return (mask & IN_CREATE) && EndsWith(n, ".json.tmp");
                               });
        } else if (hit && when == KillAt::Commit) {
            hit = WaitForEvent(inotify, std::chrono::seconds(5),
                               [](uint32_t mask, const std::string& n) {
                                   return (mask & IN_MOVED_TO) && n == ".commit";
                               });
        } else if (hit) {
            hit = WaitForEvent(inotify, std::chrono::seconds(5),
                               [](uint32_t mask, const std::string& n) {
                                   return (mask & IN_MOVED_TO) && EndsWith(n, "Info.json");
                               });
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(inotify);
        if (!hit) ++missed;
        ++byMoment[static_cast<int>(when)];
        CollectLoggedPairs(ReadText(log), logged);
        fs::remove(log);

        // What the next start finds, through the store as the game opens it.
        kiln::LogCapture capture;
        kiln::SaveStore store(folder);
        if (capture.Contains("finished a save interrupted")) ++recovered;
        const auto player = store.Load(meltrun::PlayerInfo::kClassName);
        const auto game = store.Load(meltrun::GameData::kClassName);
        ASSERT_EQ(capture.CountLevel(kiln::LogLevel::Error), 0u)
            << "kill " << k << ": a record did not parse\n"
            << Lines(capture);
        Pair found = kNewPlayer;
        if (player) {
            meltrun::PlayerInfo info;
            ASSERT_TRUE(info.Fill(*player, "PlayerInfo")) << "kill " << k << ": " << player->dump();
            found.first = static_cast<long long>(info.WorldInfos[0].Money);
        }
        if (game) found.second = (*game)["GameTime"].get<long long>();
        ASSERT_TRUE(logged.count(found))
            << "kill " << k << ": money " << found.first << " and game time " << found.second
            << " were never saved together";
        ASSERT_GE(found.first, committed.first) << "kill " << k << ": saved money was lost";
        ASSERT_GE(found.second, committed.second) << "kill " << k << ": saved game time was lost";
        committed = found;
    }
    std::cout << "crash test: " << kills << " kills (" << byMoment[0] << " at a random moment, "
              << byMoment[1] << " just after a temporary record appeared, " << byMoment[2]
              << " just after a commit, " << byMoment[3]
              << " just after a record was put in place), " << recovered
              << " interrupted saves finished at the "
              << "next start, " << missed << " kills before the awaited moment; final money "
              << committed.first << ", game time " << committed.second << "\n";
    EXPECT_GT(committed.second, 0) << "progress was made and kept";
    if (folder.rfind(shm, 0) == 0) fs::remove_all(fs::path(folder).parent_path());
}
