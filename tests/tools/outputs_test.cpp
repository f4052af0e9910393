// A tool's outputs as one set: written beside their names and renamed when
// the run commits, the last run's files that are not written again removed,
// one run at a time, nothing written through a planted link, nothing left by
// a run a signal ends.
#include "tools/outputs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/signal_cleanup.hpp"
#include "support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::filesUnder;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// One complete run: the lock is taken at a path beside the folder, the folder is claimed, the
// files are written and the set is committed. The Outputs object is destroyed on return, which has
// to free the lock, since the tests call this repeatedly on one folder.
void run(const fs::path& out, const std::vector<std::pair<std::string, std::string>>& files) {
    tools::Outputs outputs(out.string() + ".lock");
    outputs.ownFolder(out);
    for (const auto& [name, bytes] : files) outputs.write(out / name, bytes);
    outputs.commit();
}

TEST(Outputs, ARunWithFewerFilesLeavesOnlyItsOwn) {
    TempDir dir;
    const fs::path out = dir.path() / "results";
    run(out, {{"top.csv", "1"}, {"plots/a.plt", "a"}, {"plots/b.plt", "b"}, {"grids/g.tif", "g"}});
    // The manifest appears although the caller never named it. The lock does not, because it lies
    // next to the folder as results.lock and not inside it.
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "grids/g.tif", "plots/a.plt", "plots/b.plt",
                                                         "top.csv"}));
    // A file of the user's in the folder is not the tool's to remove.
    writeFile((out / "notes.txt").string(), "mine");
    // This run repeats two of the four names, so plots/b.plt and grids/g.tif have to go, while
    // plots keeps a.plt and therefore stays.
    run(out, {{"top.csv", "2"}, {"plots/a.plt", "A"}});
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "notes.txt", "plots/a.plt", "top.csv"}));
    EXPECT_EQ(readFile((out / "top.csv").string()), "2");
    EXPECT_FALSE(fs::exists(out / "grids"));  // emptied by the removal, and removed
}

TEST(Outputs, ARunThatFailsBeforeItCommitsLeavesTheEarlierFilesWhole) {
    TempDir dir;
    const fs::path out = dir.path() / "results";
    run(out, {{"top.csv", "earlier"}, {"report.html", "earlier report"}});
    {
        // The inner scope ends without a commit, so the destructor has to discard what was written
        // before the checks below look at the folder.
        tools::Outputs outputs(out.string() + ".lock");
        outputs.ownFolder(out);
        outputs.write(out / "top.csv", "new");
        // Here the bytes are put in the temporary file by other code than Outputs::write, as a
        // library that wants a path would do. It has to be cleared all the same.
        const fs::path gdal = outputs.temporaryFor(out / "grid.tif");
        writeFile(gdal.string(), "half a grid");
        // ... and the run fails here.
    }
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "report.html", "top.csv"}));
    EXPECT_EQ(readFile((out / "top.csv").string()), "earlier");
}

TEST(Outputs, AKilledRunsFilesAreClearedByTheNextRun) {
    TempDir dir;
    const fs::path out = dir.path() / "results";
    run(out, {{"top.csv", "earlier"}});
    const pid_t child = ::fork();
    // Leaving through _exit runs no destructors, so the child's temporary files stay on disk and
    // its lock is never released by the object. The next run must get past both.
    if (child == 0) {
        tools::Outputs outputs(out.string() + ".lock");
        outputs.ownFolder(out);
        outputs.write(out / "top.csv", "half");
        outputs.write(out / "plots/a.plt", "half");
        ::_exit(0);  // killed: no commit, no clean-up
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(readFile((out / "top.csv").string()), "earlier");
    run(out, {{"top.csv", "new"}});
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "top.csv"}));
}

// A run ended by a signal the tools handle removes its temporary files and
// still ends by that signal; one committed is not undone.
TEST(Outputs, ARunEndedBySignalLeavesNothingOfItself) {
    TempDir dir;
    const fs::path out = dir.path() / "results";
    run(out, {{"top.csv", "earlier"}});
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            // Installed in the child alone, so the test process keeps its own handling. The reset
            // to the default comes first because a forked child inherits ignored signals, as
            // SIGHUP is under nohup.
            common::removeTemporaryFilesOnSignal();
            tools::Outputs outputs(out.string() + ".lock");
            outputs.ownFolder(out);
            outputs.write(out / "top.csv", "half");
            outputs.write(out / "plots/a.plt", "half");
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If the handler returned without ending the process, the child would reach _exit(0) and
        // this would fail. WTERMSIG means something only once this holds.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(filesUnder(out), (std::vector<std::string>{".manifest", "top.csv"}));
        EXPECT_EQ(readFile((out / "top.csv").string()), "earlier");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        common::removeTemporaryFilesOnSignal();
        {
            // The set is committed and its object gone before the signal is raised, so the
            // clean-up must no longer count top.csv among the files to remove.
            tools::Outputs outputs(out.string() + ".lock");
            outputs.ownFolder(out);
            outputs.write(out / "top.csv", "committed");
            outputs.commit();
        }
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(readFile((out / "top.csv").string()), "committed");
}

TEST(Outputs, ASecondRunOnTheSameOutputsIsRefused) {
    TempDir dir;
    const fs::path out = dir.path() / "results";
    // Held to the end of the test. Neither object claims a folder or writes a file, so the lock
    // path alone decides the refusal, even within one process.
    tools::Outputs first(out.string() + ".lock");
    try {
        tools::Outputs second(out.string() + ".lock");
        FAIL() << "two runs on one folder";
    } catch (const tools::OutputError& error) {
        EXPECT_EQ(error.kind(), tools::OutputError::Kind::inUse);
        EXPECT_NE(std::string(error.what()).find("results.lock"), std::string::npos) << error.what();
    }
}

TEST(Outputs, APlantedLinkIsReplacedNeverFollowed) {
    TempDir dir;
    const fs::path out = dir.path() / "results";
    fs::create_directories(out);
    writeFile(dir.file("precious"), "outside the outputs");
    // One link stands at a final name and one at a partial name. Writing through either would
    // change the text of precious to "report" or "top".
    fs::create_symlink(dir.path() / "precious", out / "report.html");
    fs::create_symlink(dir.path() / "precious", out / ".partial.top.csv");
    run(out, {{"report.html", "report"}, {"top.csv", "top"}});
    EXPECT_EQ(readFile(dir.file("precious")), "outside the outputs");
    // Reading report.html would give "report" through a followed link too, so the link itself has
    // to be shown gone.
    EXPECT_FALSE(fs::is_symlink(out / "report.html"));
    EXPECT_EQ(readFile((out / "report.html").string()), "report");
    // A subfolder that is a link is refused.
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", out / "plots");
    tools::Outputs outputs(out.string() + ".lock");
    outputs.ownFolder(out);
    // The refusal has to come from the write itself, before anything is created through the link,
    // which the empty target folder then confirms.
    EXPECT_THROW(outputs.write(out / "plots/a.plt", "a"), tools::OutputError);
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
}

}  // namespace
