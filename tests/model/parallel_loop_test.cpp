// The hourly loop on several threads writes exactly what it writes on one:
// the listing, the concentration file, the exit status and standard error
// (but its wall time), for plain and detailed runs, hourly emissions, a
// fatal stop and a run-time error half way through the hours; and a run
// asked to end part way stops between hours on any number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_cases.hpp"
#include "model/kobu.hpp"
#include "model/threads.hpp"
#include "standard_decks.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::readFile;
using testing_support::TempDir;

struct Outputs {
    int status = 0;
    std::string listing;
    std::string concentrations;
    std::string errors;  // standard error, the wall time left out
};

// Standard error without its one line that differs from run to run.
std::string withoutWallTime(const std::string& errors) {
    std::string kept;
    std::istringstream in(errors);
    std::string line;
    while (std::getline(in, line))
        if (!line.starts_with("wall time:")) kept += line + "\n";
    return kept;
}

struct LoopCase {
    const char* name;
    std::string parameters;
    bool terrain;
    int firstHour;
    int hours;
    // Changes the hourly file (and writes an emissions file) after it is written.
    void (*prepare)(const TempDir& dir, std::string& met);
    bool emissions;      // PR024 1: the emissions file is named before the concentration file
    bool concToDevFull;  // the concentration file cannot be written
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

// The emissions records of every stack for every hour of `met`: the values
// of the STACKS section scaled from hour to hour, with some missing.
std::string emissionsFor(const std::string& met, int stacks) {
    std::ostringstream text;
    common::TextOutput out(text, 8);
    std::istringstream in(met);
    std::string line;
    int hour = 0;
    while (std::getline(in, line)) {
        const std::string stamp = line.substr(0, 7);
        for (int s = 1; s <= stacks; ++s) {
            const float scale = 0.5f + 0.01f * static_cast<float>((hour * 7 + s * 3) % 100);
            const bool missing = (hour + s) % 17 == 0;
            char card[64];
            std::snprintf(card, sizeof card, "%s   %10.3f%10.3f%10.3f", stamp.c_str(),
                          missing ? -1.0 : 50.0 * static_cast<double>(scale), 15.0 * static_cast<double>(scale),
                          missing ? -1.0 : 420.0);
            out.writeRecord(card);
        }
        ++hour;
    }
    return text.str();
}

void withEmissions(const TempDir& dir, std::string& met) {
    testing_support::writeFile(dir.file("emis.txt"), emissionsFor(met, bench::stackCount));
}

// Hour 40's emissions record of stack 7 is of another hour.
void withLateTimeDisagreement(const TempDir& dir, std::string& met) {
    std::string emissions = emissionsFor(met, bench::stackCount);
    std::size_t at = 0;
    for (int record = 0; record < 39 * bench::stackCount + 6; ++record) at = emissions.find('\n', at) + 1;
    emissions.replace(at, 7, "84 99 9");
    testing_support::writeFile(dir.file("emis.txt"), emissions);
}

// Hour 36 of the hourly file cannot be read.
void withLateFormatError(const TempDir&, std::string& met) {
    std::size_t at = 0;
    for (int record = 0; record < 35; ++record) at = met.find('\n', at) + 1;
    met.replace(at + 8, 6, "  x.xx");
}

Outputs runModel(const LoopCase& c, int threads) {
    TempDir dir;
    const std::string metPath = dir.file("met.txt");
    std::ostringstream metText;
    {
        common::TextOutput out(metText, 7);
        bench::writeMeteorologicalFile(out, c.hours, c.firstHour);
    }
    std::string met = metText.str();
    if (c.prepare) c.prepare(dir, met);
    testing_support::writeFile(metPath, met);
    std::ostringstream deck;
    {
        common::TextOutput out(deck, 5);
        bench::writeModelDeck(out, c.parameters, c.terrain);
    }
    const std::string concPath = c.concToDevFull ? std::string("/dev/full") : dir.file("conc.bin");
    std::vector<std::string> arguments{metPath};
    if (c.emissions) arguments.push_back(dir.file("emis.txt"));
    arguments.push_back(concPath);

    std::istringstream in(deck.str());
    std::ostringstream out;
    std::ostringstream errors;
    common::ProgramIo io{in, out, in, arguments, &errors};
    io.program = "kobu";
    io.threads = threads;
    Outputs outputs;
    outputs.status = model::runModel(io);
    outputs.listing = out.str();
    // The files' names differ from run to run: each run has a folder of its own.
    std::string text = withoutWallTime(errors.str());
    for (std::size_t at; (at = text.find(dir.path().string())) != std::string::npos;)
        text.replace(at, dir.path().string().size(), "DIR");
    outputs.errors = text;
    if (!c.concToDevFull) outputs.concentrations = readFile(concPath);
    return outputs;
}

class ParallelLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ParallelLoopTest, EveryThreadCountWritesTheBytesOfOneThread) {
    const LoopCase& c = GetParam();
    const Outputs serial = runModel(c, 1);
    for (const int threads : {2, 3, 0}) {
        const Outputs parallel = runModel(c, threads);
        EXPECT_EQ(parallel.status, serial.status) << threads << " threads";
        EXPECT_TRUE(parallel.listing == serial.listing) << threads << " threads: the listings differ";
        EXPECT_TRUE(parallel.concentrations == serial.concentrations)
            << threads << " threads: the concentration files differ";
        EXPECT_EQ(parallel.errors, serial.errors) << threads << " threads: standard error differs";
    }
    // The runs are what they are meant to be.
    const bool failed = c.prepare == withLateFormatError || c.prepare == withLateTimeDisagreement;
    EXPECT_EQ(serial.listing.find("FATAL") != std::string::npos, failed) << serial.listing.substr(0, 400);
    EXPECT_EQ(serial.status, c.concToDevFull ? 1 : failed ? 2 : 0);
    // Standard error says what happened, in the same words on every thread count.
    EXPECT_NE(serial.errors.find(failed || c.concToDevFull ? ": error: " : "run summary"), std::string::npos)
        << serial.errors;
    if (failed) {
        EXPECT_GT(serial.concentrations.size(), 30u * 1642u);
    } else if (c.concToDevFull) {
        EXPECT_NE(serial.listing.find("Run-time error"), std::string::npos);
    } else {
        EXPECT_EQ(serial.concentrations.size(), 2u + static_cast<std::size_t>(c.hours) * 1642u);
    }
}

using namespace standard_decks;

INSTANTIATE_TEST_SUITE_P(
    StandardSite, ParallelLoopTest,
    ::testing::Values(
        LoopCase{"K1", bench::k1Parameters(), false, 0, 72, nullptr, false, false},
        LoopCase{"K2", bench::k2Parameters(), true, 0, 72, nullptr, false, false},
        LoopCase{"K3", bench::k3Parameters(), false, 0, 72, nullptr, false, false},
        LoopCase{"K2Detailed", bench::k2Parameters() + card("PR025", 1.0f), true, windowStart, windowHours,
                 nullptr, false, false},
        LoopCase{"OptionsADetailed", optionsA(), true, windowStart, windowHours, nullptr, false, false},
        LoopCase{"HourlyEmissions", bench::k2Parameters() + card("PR024", 1.0f), true, 0, 48, withEmissions, true,
                 false},
        LoopCase{"FatalStopHalfWay", bench::k1Parameters(), false, 0, 72, withLateFormatError, false, false},
        LoopCase{"EmissionsOfAnotherHourHalfWay", bench::k1Parameters() + card("PR024", 1.0f), false, 0, 72,
                 withLateTimeDisagreement, true, false},
        LoopCase{"RunTimeErrorHalfWay", bench::k1Parameters(), false, 0, 120, nullptr, false, true}),
    [](const ::testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.name); });

// A concentration file in memory that asks the run to end once it holds a
// given number of bytes.
class InterruptingBuffer : public std::stringbuf {
public:
    InterruptingBuffer(std::atomic<bool>& interruption, std::size_t after)
        : interruption_(interruption), after_(after) {}

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        const std::streamsize written = std::stringbuf::xsputn(bytes, count);
        written_ += static_cast<std::size_t>(written);
        if (written_ >= after_) interruption_ = true;
        return written;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()) && ++written_ >= after_) interruption_ = true;
        return std::stringbuf::overflow(c);
    }

private:
    std::atomic<bool>& interruption_;
    std::size_t after_;
    std::size_t written_ = 0;
};

// A run asked to end (ProgramIo::interruption) stops between hours: the
// hours read before it are written whole, then the files are closed and the
// run ends as at a run-time error, on one thread after the very hour during
// whose writing it was asked, on several after the hours already read.
TEST(Interruption, EndsTheRunBetweenHoursAsARunTimeError) {
    constexpr std::size_t record = 1642;  // K1's 400 receptors and the weather, framed
    constexpr int hours = 400;
    TempDir dir;
    {
        std::ofstream met(dir.file("met.txt"), std::ios::binary);
        common::TextOutput out(met, 7);
        bench::writeMeteorologicalFile(out, hours, 0);
    }
    std::ostringstream deck;
    {
        common::TextOutput out(deck, 5);
        bench::writeModelDeck(out, bench::k1Parameters(), false);
    }
    for (const int threads : {1, 3}) {
        for (const std::size_t after : {std::size_t{0}, 5 * record}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, asked after " + std::to_string(after) + " bytes");
            std::atomic<bool> interruption = after == 0;
            InterruptingBuffer buffer(interruption, after == 0 ? SIZE_MAX : after);
            std::ostream concentrations(&buffer);
            std::istringstream in(deck.str());
            std::ostringstream listing, errors;
            common::ProgramIo io{in, listing, in, {dir.file("met.txt")}, &errors};
            io.program = "kobu";
            io.threads = threads;
            io.outputStreams[9] = &concentrations;
            io.interruption = &interruption;
            EXPECT_EQ(model::runModel(io), 1);
            EXPECT_TRUE(listing.str().ends_with("Run-time error: the run was interrupted\r\n"))
                << listing.str().substr(listing.str().size() - std::min<std::size_t>(200, listing.str().size()));
            EXPECT_NE(errors.str().find("kobu: error: the run was interrupted"), std::string::npos) << errors.str();
            // Whole records and the end byte (nothing, when no record was written).
            const std::size_t size = buffer.str().size();
            ASSERT_TRUE(size == 0 || (size >= 2 && (size - 2) % record == 0)) << size;
            const std::size_t written = size == 0 ? 0 : (size - 2) / record;
            if (after == 0) {
                EXPECT_EQ(written, 0u);
            } else if (threads == 1) {
                EXPECT_EQ(written, 5u);
            } else {
                EXPECT_GE(written, 5u);
                EXPECT_LT(written, static_cast<std::size_t>(hours));
            }
        }
    }
}

TEST(ThreadSetting, KobuThreadsTakesAWholeNumberOfThreads) {
    EXPECT_EQ(model::threadSetting(nullptr).threads, 0);
    EXPECT_EQ(model::threadSetting("").threads, 0);
    EXPECT_EQ(model::threadSetting("1").threads, 1);
    EXPECT_EQ(model::threadSetting("12").threads, 12);
    EXPECT_TRUE(model::threadSetting("12").warning.empty());
    EXPECT_EQ(model::threadSetting("1024").threads, 1024);
    for (const char* bad : {"0", "-2", "four", "3x", "2000", "1025", " 4", "4 ", "+8", "08", "0x10", "12345"}) {
        const model::ThreadSetting setting = model::threadSetting(bad);
        EXPECT_EQ(setting.threads, 0) << bad;
        EXPECT_NE(setting.warning.find(std::string("KOBU_THREADS=") + bad), std::string::npos) << bad;
    }
}

}  // namespace
