// Files written under a temporary name beside them and given their own name
// when the files are closed: an earlier file of that name stays whole until
// then; links, devices and a file's permissions are kept.
#include "common/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <sstream>

#include "common/errors.hpp"
#include "support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

struct Files {
    explicit Files(std::vector<std::string> names) : files(std::move(names), console, input) {}
    std::ostringstream listing;
    common::Listing console{listing};
    std::istringstream input;
    common::FileSet files;
};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WrittenFiles, TheEarlierFileStaysWholeUntilTheFilesAreClosed) {
    TempDir dir;
    writeFile(dir.file("out.txt"), "earlier run\r\n");
    ::chmod(dir.file("out.txt").c_str(), 0640);
    Files f({dir.file("out.txt")});
    f.files.textOutput(9).writeRecord("new");
    f.files.textOutput(9).flush();
    EXPECT_EQ(readFile(dir.file("out.txt")), "earlier run\r\n");
    ASSERT_EQ(namesIn(dir.path()).size(), 2u);  // the file and the one being written beside it
    f.files.closeAll();
    EXPECT_EQ(readFile(dir.file("out.txt")), "new\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(fs::status(dir.file("out.txt")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(f.files.nameOf(9), dir.file("out.txt"));
}

TEST(WrittenFiles, AFileNeverClosedLeavesTheEarlierOneAndNoTemporary) {
    TempDir dir;
    writeFile(dir.file("out.bin"), "earlier");
    {
        Files f({dir.file("out.bin")});
        std::byte record[4]{};
        f.files.unformattedOutput(9).writeRecord(record);
    }
    EXPECT_EQ(readFile(dir.file("out.bin")), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.bin"});
}

TEST(WrittenFiles, ALinkIsWrittenThroughAndStaysALink) {
    TempDir dir;
    fs::create_directory(dir.path() / "data");
    writeFile(dir.file("data/real.txt"), "earlier\r\n");
    fs::create_symlink("data/real.txt", dir.path() / "link.txt");
    // A link to a file that does not exist yet: writing makes the file.
    fs::create_symlink("data/new.txt", dir.path() / "dangling.txt");
    Files f({dir.file("link.txt"), dir.file("dangling.txt")});
    f.files.textOutput(9).writeRecord("through the link");
    f.files.textOutput(10).writeRecord("made");
    f.files.closeAll();
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.txt"));
    EXPECT_EQ(readFile(dir.file("data/real.txt")), "through the link\r\n");
    EXPECT_EQ(readFile(dir.file("data/new.txt")), "made\r\n");
    EXPECT_EQ(namesIn(dir.path() / "data"), (std::vector<std::string>{"new.txt", "real.txt"}));
}

TEST(WrittenFiles, ADeviceIsWrittenInPlaceAndNeverReplaced) {
    // A null device of the test's own, so that a fault replaces only it.
    TempDir dir;
    const std::string device = dir.file("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here (not root)";
    Files f({device});
    f.files.textOutput(9).writeRecord("gone");
    f.files.closeAll();
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"null"});
}

TEST(WrittenFiles, ANameWrittenOnceIsNeitherWrittenAgainNorRead) {
    TempDir dir;
    const std::string name = dir.file("new.bin");  // does not exist until the files are closed
    Files twice({name, name});
    twice.files.unformattedOutput(9);
    EXPECT_THROW(twice.files.unformattedOutput(10), common::RuntimeError);
    Files readBack({name, name});
    readBack.files.unformattedOutput(9);
    try {
        readBack.files.unformattedInput(10);
        FAIL() << "a file being written was read";
    } catch (const common::RuntimeError& error) {
        EXPECT_NE(std::string(error.what()).find("is being written as unit 9 and cannot also be read"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
