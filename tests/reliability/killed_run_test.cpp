// A kobu run killed or interrupted part way leaves the concentration file of
// an earlier run whole: the new file is written beside it and takes its name
// only when the run ends, and a signal that can be handled removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "bench/bench_cases.hpp"
#include "support/process.hpp"
#include "support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

// Starts kobu on `deck` (standard input) with `arguments`, its listing to
// `listing`, on one thread.
pid_t startKobu(const std::string& deck, const std::string& listing, const std::vector<std::string>& arguments) {
    return testing_support::startProcess(KOBU_PROGRAM, arguments,
                                         {.in = deck, .out = listing, .settings = {"KOBU_THREADS=1"}});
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

// Ended by a signal once it has written records: by Ctrl-C, a cancelled job
// or a closed terminal, the run removes the file it was writing and ends by
// the signal; by SIGKILL, nothing runs and that file stays beside the
// earlier one.  Either way the earlier file is whole, and a run that ends
// gives it its new records.
TEST(KilledRun, TheEarlierConcentrationFileStaysWhole) {
    testing_support::TempDir dir;
    bench::writeCases(dir.path(), 3000);
    const std::string conc = dir.file("conc.bin");
    const std::string earlier = "the concentration file of an earlier run";
    testing_support::writeFile(conc, earlier);
    const std::vector<std::string> before = namesIn(dir.path());

    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = startKobu(dir.file("k2.deck"), dir.file("k2.lst"), {dir.file("met.txt"), conc});
        ASSERT_GT(pid, 0);
        // Ended once it has written records, or once the file of the
        // earlier run has changed.
        int status = 0;
        bool ended = false;
        while (!beingWritten(conc) && readFile(conc) == earlier && !ended) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(ended) << "the run ended before the signal: give it more hours";
        ASSERT_EQ(::kill(pid, signal), 0);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(readFile(conc), earlier);
        std::vector<std::string> after = namesIn(dir.path());
        after.erase(std::remove(after.begin(), after.end(), "k2.lst"), after.end());
        if (signal == SIGKILL) {
            EXPECT_EQ(after.size(), before.size() + 1);
        } else {
            EXPECT_EQ(after, before);
        }
    }

    EXPECT_EQ(testing_support::exitStatusOf(
                  startKobu(dir.file("k2.deck"), dir.file("k2.lst"), {dir.file("met.txt"), conc})),
              0);
    EXPECT_EQ(readFile(conc).size(), 1u + 3000u * (1616u + 26u) + 1u);
}

}  // namespace
