// What the programs show on a terminal, with the programs themselves run on
// pseudo-terminals: kobu's progress line (shown only once a run has lasted
// two seconds, with one thread and with many, its total the hours of the
// file, erased at the end), and the warning about a file name taken from
// standard input, given when the names are piped in and not when they are
// typed at a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pre/day_records.hpp"
#include "support/run_program.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;
using testing_support::writeFile;

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A pseudo-terminal whose slave side passes bytes through unchanged (no
// echo, no line editing, no CR before LF), as both ends close on exec.
struct Terminal {
    Descriptor master;
    Descriptor slave;
};

Terminal openTerminal() {
    int master = -1;
    int slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return {};
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return {Descriptor(master), Descriptor(slave)};
}

struct Pipe {
    Descriptor read;
    Descriptor write;
};

Pipe openPipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

Descriptor openFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) ADD_FAILURE() << path << ": " << std::strerror(errno);
    return Descriptor(fd);
}

// Starts `program` with `arguments`, the three descriptors as its standard
// input, output and error, and KOBU_THREADS set to `threads`.
pid_t start(const std::string& program, const std::vector<std::string>& arguments, int in, int out, int err,
            const std::string& threads) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings{"KOBU_THREADS=" + threads};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("KOBU_THREADS=", 0) != 0) settings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0) << program;
    return failed == 0 ? pid : -1;
}

// The exit status of a process that ended normally, or -1.
int waitFor(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Everything read from `fd` until its other end is closed (on a terminal's
// master side: until the slave side is closed everywhere).
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return text;  // end of file, or EIO once the slave side is closed
        }
    }
}

// Writes `text` whole to `fd`.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0) << std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
}

// A site of one stack and one receptor with the detailed listing, so that
// every case-hour writes a good part of a kilobyte of listing.
const std::string deck =
    "PARAMETERS\nPR025   1.\n9999\n"
    "STACKS\n    10.000    20.000   300.000SO2\n"
    "ST1          100.000     4.000    15.000   420.000   250.000\n9999\n"
    "POINTS\nR1            10.000    18.000     310.0 2 KM SOUTH\n9999\n"
    "EXECUTE\n        360.   10.  600.    4.   50.\n";

// `hours` consecutive case-hours of a north wind from hour 1 of day 1 of
// 1985, each record 39 bytes.
std::string hoursOfWeather(int hours) {
    std::string text;
    char record[64];
    for (int k = 0; k < hours; ++k) {
        std::snprintf(record, sizeof record, "85%3d%2d   360.   10.  600.    4.   50.\n", 1 + k / 24, 1 + k % 24);
        text += record;
    }
    return text;
}

// A kobu run whose standard error is a terminal and whose listing goes to a
// pipe that is first read `heldFor` after the start.  Until then the run
// stands still once the pipe is full, without using the processor; once
// the listing is taken it runs to its end within a few milliseconds.
struct HeldRun {
    Terminal terminal;
    Pipe listing;
    pid_t pid = -1;
    std::string shown;  // everything written to the terminal
    std::thread reader;
    std::thread drain;

    HeldRun(const TempDir& dir, const std::string& threads, std::chrono::milliseconds heldFor, const std::string& name)
        : terminal(openTerminal()), listing(openPipe()) {
        const Descriptor in = openFile(dir.file("kobu.deck"), O_RDONLY);
        pid = start(KOBU_PROGRAM, {dir.file("met.txt"), dir.file(name)}, in.get(), listing.write.get(),
                    terminal.slave.get(), threads);
        terminal.slave.reset();
        listing.write.reset();
        reader = std::thread([this] { shown = readAll(terminal.master.get()); });
        drain = std::thread([this, heldFor] {
            std::this_thread::sleep_for(heldFor);
            readAll(listing.read.get());
        });
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

    int finish() {
        const int status = waitFor(pid);
        drain.join();
        reader.join();
        return status;
    }
};

constexpr int fileHours = 400;

// The progress line on the terminal and what follows it: the last text
// written after a carriage return before the run summary, the bytes that
// erase it, and the summary.
struct Shown {
    std::string line;    // the last progress text, empty when none was shown
    std::string erased;  // what follows it up to the run summary
    bool summaryFollows = false;
};

Shown progressOf(const std::string& shown) {
    Shown result;
    const std::size_t summary = shown.find("kobu: run summary\n");
    result.summaryFollows = summary != std::string::npos;
    const std::string before = shown.substr(0, summary);
    const std::size_t last = before.rfind("\rkobu: ");
    if (last == std::string::npos) {
        result.erased = before;
        return result;
    }
    const std::size_t end = before.find('\r', last + 1);
    result.line = before.substr(last + 1, end == std::string::npos ? std::string::npos : end - last - 1);
    if (end != std::string::npos) result.erased = before.substr(end);
    return result;
}

TEST(Terminal, TheProgressLineAfterTwoSecondsWithOneThreadAndWithManyIsErasedAtTheEnd) {
    TempDir dir;
    writeFile(dir.file("kobu.deck"), deck);
    writeFile(dir.file("met.txt"), hoursOfWeather(fileHours));
    // Three runs side by side: two held past two seconds, one thread and
    // four, and one held for one second only, which shows nothing.
    HeldRun one(dir, "1", 2300ms, "one.conc");
    HeldRun many(dir, "4", 2300ms, "many.conc");
    HeldRun quick(dir, "1", 1000ms, "quick.conc");
    EXPECT_EQ(one.finish(), 0);
    EXPECT_EQ(many.finish(), 0);
    EXPECT_EQ(quick.finish(), 0);

    for (const HeldRun* run : {&one, &many}) {
        SCOPED_TRACE(run == &one ? "one thread" : "four threads");
        const Shown progress = progressOf(run->shown);
        // "kobu: N of 400 case-hours, R per second, T left", N the hours
        // done when the listing was let go: some, not all.
        long done = 0;
        long total = 0;
        ASSERT_EQ(std::sscanf(progress.line.c_str(), "kobu: %ld of %ld case-hours, ", &done, &total), 2)
            << run->shown;
        EXPECT_EQ(total, fileHours);
        EXPECT_GT(done, 0);
        EXPECT_LT(done, fileHours);
        EXPECT_NE(progress.line.find(" per second, "), std::string::npos) << progress.line;
        EXPECT_TRUE(progress.line.ends_with(" left")) << progress.line;
        EXPECT_EQ(progress.erased, "\r" + std::string(progress.line.size(), ' ') + "\r");
        EXPECT_TRUE(progress.summaryFollows) << run->shown;
    }
    // A run of less than two seconds shows its summary alone.
    EXPECT_TRUE(quick.shown.starts_with("kobu: run summary\n")) << quick.shown;
}

// A day of ordinary weather for prekobu.
void writeDayFile(const std::string& path) {
    pre::DayRecord day;
    day.year = 89;
    day.dayValue = 45.0f;
    for (std::size_t h = 0; h < pre::hoursPerDay; ++h) {
        day.stabilityClass[h] = 4;
        day.windSpeed[h] = 2.0f;
        day.temperature[h] = 288.0f;
        day.flowDirection[h] = 90.0f;
        day.mixingHeight[h] = {500.0f, 900.0f};
    }
    pre::writeDayRecordFile(path, {1, 2, 3, 4}, std::vector<pre::DayRecord>{day});
}

// kobu and prekobu given no file names: each asks for them and takes them
// from standard input after its deck.  Typed at a terminal, that is what a
// user means; piped in with the deck, the next line is taken, seldom meant
// as a file name, and each name so taken is warned about.
TEST(Terminal, FileNamesTakenFromStandardInputAreWarnedAboutOnlyWhenPipedIn) {
    TempDir dir;
    writeFile(dir.file("met.txt"), hoursOfWeather(3));
    writeDayFile(dir.file("days.bin"));
    struct Case {
        const char* name;
        std::string program;
        std::string input;                // the deck, then the file names
        std::vector<int> units;           // of the files named, in order
        std::vector<std::string> files;   // as named
        bool terminal;
    };
    const std::string kobuInput = deck + dir.file("met.txt") + "\n" + dir.file("conc.bin") + "\n";
    const std::string prekobuInput = "    0    1\n" + dir.file("days.bin") + "\n" + dir.file("hourly.met") + "\n";
    const std::vector<Case> cases{
        {"kobu, typed", KOBU_PROGRAM, kobuInput, {7, 9}, {dir.file("met.txt"), dir.file("conc.bin")}, true},
        {"kobu, piped", KOBU_PROGRAM, kobuInput, {7, 9}, {dir.file("met.txt"), dir.file("conc.bin")}, false},
        {"prekobu, typed", PREKOBU_PROGRAM, prekobuInput, {2, 3}, {dir.file("days.bin"), dir.file("hourly.met")},
         true},
        {"prekobu, piped", PREKOBU_PROGRAM, prekobuInput, {2, 3}, {dir.file("days.bin"), dir.file("hourly.met")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(c.files.back());
        const Descriptor out = openFile(dir.file("listing"), O_WRONLY | O_CREAT | O_TRUNC);
        const Descriptor err = openFile(dir.file("errors"), O_WRONLY | O_CREAT | O_TRUNC);
        pid_t pid = -1;
        if (c.terminal) {
            // Everything typed ahead: the terminal holds it until it is read.
            Terminal terminal = openTerminal();
            writeAll(terminal.master.get(), c.input);
            pid = start(c.program, {}, terminal.slave.get(), out.get(), err.get(), "1");
            terminal.slave.reset();
            EXPECT_EQ(waitFor(pid), 0);
        } else {
            Pipe input = openPipe();
            writeAll(input.write.get(), c.input);
            input.write.reset();
            pid = start(c.program, {}, input.read.get(), out.get(), err.get(), "1");
            EXPECT_EQ(waitFor(pid), 0);
        }
        const std::string errors = testing_support::readFile(dir.file("errors"));
        for (std::size_t k = 0; k < c.units.size(); ++k) {
            const std::string warning = "warning: the name of file " + std::to_string(c.units[k]) +
                                        " was taken from standard input, which is not a terminal: \"" +
                                        c.files[k] + "\"";
            EXPECT_EQ(errors.find(warning) != std::string::npos, !c.terminal) << errors;
        }
        EXPECT_EQ(errors.find("which is not a terminal") != std::string::npos, !c.terminal) << errors;
        // The names were taken: the file last named was written.
        EXPECT_TRUE(std::filesystem::exists(c.files.back()));
    }
}

}  // namespace
