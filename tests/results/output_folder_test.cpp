// kobu-results' output folder as one set of files: a rerun that writes fewer
// leaves only its own, a run that fails, is interrupted or is killed leaves
// the earlier results whole, a second run on the same folder is refused, and
// a link planted in the folder is replaced, never followed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "bench/bench_cases.hpp"
#include "results_fixture.hpp"
#include "support/process.hpp"
#include "tools/outputs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace results_testing;
using testing_support::filesUnder;

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override { conc = smallConcentrations(dir); }
    TempDir dir;
    std::string conc;
};

TEST_F(OutputFolder, ARerunWithFewerOutputsLeavesOnlyItsOwnFiles) {
    const std::string out = dir.file("out");
    ASSERT_EQ(runResults({smallDeck, conc, smallMet, "--out", out, "--formats", "csv,plot,tiff"}).status, 0);
    const auto before = filesUnder(out);
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& f) { return f.ends_with(".plt"); }),
              21);
    const Outcome fewer = runResults(
        {smallDeck, conc, smallMet, "--out", out, "--formats", "csv,plot", "--averages", "1", "--ranks", "1"});
    ASSERT_EQ(fewer.status, 0) << fewer.err;
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "plots/avg1h_rank1.plt", "plots/daymax1h_rank1.plt",
                                                         "plots/period.plt", "receptors.csv", "top.csv"}));
}

TEST_F(OutputFolder, ARunThatFailsLeavesTheEarlierResultsWhole) {
    const std::string out = dir.file("out");
    ASSERT_EQ(runResults({smallDeck, conc, smallMet, "--out", out, "--formats", "csv"}).status, 0);
    const std::string top = readFile(out + "/top.csv");
    // A file of the user's where the plot files' folder would go: the run
    // fails after its CSV files are made.
    writeFile(out + "/plots", "the user's");
    const Outcome failed = runResults({smallDeck, conc, smallMet, "--out", out, "--formats", "csv,plot", "--ranks", "2"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("cannot make the folder " + out + "/plots"), std::string::npos) << failed.err;
    EXPECT_EQ(readFile(out + "/top.csv"), top);
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "plots", "receptors.csv", "top.csv"}));
}

TEST_F(OutputFolder, ASecondRunOnTheSameFolderIsRefused) {
    const std::string out = dir.file("out");
    tools::Outputs first(out + ".lock");
    const Outcome second = runResults({smallDeck, conc, smallMet, "--out", out, "--formats", "csv"});
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "kobu-results: error: the outputs are in use by another run (it holds " + out +
                              ".lock)\n");
    EXPECT_FALSE(fs::exists(out + "/top.csv"));
}

TEST_F(OutputFolder, APlantedLinkIsReplacedAndTheFileItLeadsToUntouched) {
    const std::string out = dir.file("out");
    fs::create_directories(out);
    writeFile(dir.file("precious.txt"), "not kobu-results' to write");
    fs::create_symlink(dir.file("precious.txt"), out + "/top.csv");
    ASSERT_EQ(runResults({smallDeck, conc, smallMet, "--out", out, "--formats", "csv"}).status, 0);
    EXPECT_EQ(readFile(dir.file("precious.txt")), "not kobu-results' to write");
    EXPECT_FALSE(fs::is_symlink(out + "/top.csv"));
    EXPECT_TRUE(readFile(out + "/top.csv").starts_with("series,"));
}

// The kobu-results program on a year of the benchmark's largest case, ended
// by a signal once it has begun its files: the earlier results stay whole;
// Ctrl-C or a cancelled job also removes what it had begun, as the tool ends
// by the signal, and after SIGKILL the next run clears it.
TEST(InterruptedResults, TheEarlierResultsStayWhole) {
    TempDir dir;
    bench::writeCases(dir.path(), 8784);
    const std::string conc = dir.file("k1.conc");
    ASSERT_EQ(testing_support::runWithDeck(model::runModel, readFile(dir.file("k1.deck")), {dir.file("met.txt"), conc})
                  .status,
              0);
    const std::string out = dir.file("out");
    ASSERT_EQ(runResults({dir.file("k1.deck"), conc, dir.file("met.txt"), "--out", out, "--formats", "csv"}).status,
              0);
    const std::string top = readFile(out + "/top.csv");
    const auto begun = [&] {
        for (const auto& entry : fs::recursive_directory_iterator(out))
            if (entry.path().filename().string().rfind(".partial.", 0) == 0) return true;
        return false;
    };

    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = testing_support::startProcess(
            KOBU_RESULTS_PROGRAM, {dir.file("k1.deck"), conc, dir.file("met.txt"), "--out", out});
        ASSERT_GT(pid, 0);
        // Ended once a temporary file is there.
        int status = 0;
        bool ended = false;
        while (!begun() && !ended) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(ended) << "kobu-results ended before the signal";
        ::kill(pid, signal);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(readFile(out + "/top.csv"), top);
        EXPECT_EQ(begun(), signal == SIGKILL);
    }
    // The next run clears what the killed one left.
    ASSERT_EQ(runResults({dir.file("k1.deck"), conc, dir.file("met.txt"), "--out", out, "--formats", "csv"}).status,
              0);
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "receptors.csv", "top.csv"}));
}

}  // namespace
