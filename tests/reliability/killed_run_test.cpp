// A kobu run killed or interrupted part way leaves the concentration file of
// an earlier run whole: the new file is written beside it and takes its name
// only when the run ends, and a signal that can be handled removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <thread>

#include "bench/bench_cases.hpp"
#include "support/run_program.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

// Starts kobu on `deck` (standard input) with `arguments`, its listing to
// `listing`, on one thread.
pid_t startKobu(const std::string& deck, const std::string& listing, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, deck.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{KOBU_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings{"KOBU_THREADS=1"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("KOBU_THREADS=", 0) != 0) settings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, KOBU_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// The file kobu writes beside `target` while it runs, once it holds records.
bool beingWritten(const fs::path& target) {
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("." + target.filename().string() + ".", 0) == 0 && entry.file_size() > 1000) return true;
    }
    return false;
}

// The files in `folder`, by name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Ctrl-C, a cancelled job or a closed terminal: the run ends by the signal
// as before, the earlier file stays whole, and the file it was writing
// beside it is gone.  (After SIGKILL, above, that file stays: nothing runs.)
TEST(InterruptedRun, LeavesTheEarlierFileAndNothingElse) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        testing_support::TempDir dir;
        bench::writeCases(dir.path(), 3000);
        const std::string conc = dir.file("conc.bin");
        testing_support::writeFile(conc, "the concentration file of an earlier run");
        const std::vector<std::string> before = namesIn(dir.path());

        const pid_t pid = startKobu(dir.file("k2.deck"), dir.file("k2.lst"), {dir.file("met.txt"), conc});
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        while (!beingWritten(conc) && !ended) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(ended) << "the run ended before the signal: give it more hours";
        ASSERT_EQ(::kill(pid, signal), 0);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(readFile(conc), "the concentration file of an earlier run");
        std::vector<std::string> after = namesIn(dir.path());
        after.erase(std::remove(after.begin(), after.end(), "k2.lst"), after.end());
        EXPECT_EQ(after, before);
    }
}

TEST(KilledRun, TheEarlierConcentrationFileStaysWhole) {
    testing_support::TempDir dir;
    bench::writeCases(dir.path(), 3000);
    const std::string conc = dir.file("conc.bin");
    testing_support::writeFile(conc, "the concentration file of an earlier run");

    const pid_t pid = startKobu(dir.file("k2.deck"), dir.file("k2.lst"), {dir.file("met.txt"), conc});
    ASSERT_GT(pid, 0);
    // Killed once it has written records, or once the file of the earlier
    // run has changed.
    int status = 0;
    bool ended = false;
    while (!beingWritten(conc) && fs::file_size(conc) == 40 && !ended) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << "the run ended before it was killed: give it more hours";
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readFile(conc), "the concentration file of an earlier run");

    // A run that ends gives the file its new records.
    const pid_t whole = startKobu(dir.file("k2.deck"), dir.file("k2.lst"), {dir.file("met.txt"), conc});
    ASSERT_GT(whole, 0);
    ASSERT_EQ(::waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(conc).size(), 1u + 3000u * (1616u + 26u) + 1u);
}

}  // namespace
