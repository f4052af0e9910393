// The progress line of a long run: nothing for the first two seconds, at most
// ten updates a second, erased at the end, nothing at all without a terminal.
#include "model/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using model::Progress;
using namespace std::chrono_literals;

TEST(Progress, TextGivesDoneOfExpectedRateAndTimeLeft) {
    EXPECT_EQ(model::progressText(3000, 8784, 2.0), "kobu: 3000 of 8784 case-hours, 1500 per second, 4 s left");
    EXPECT_EQ(model::progressText(100, 0, 4.0), "kobu: 100 case-hours, 25 per second");
    EXPECT_EQ(model::progressText(100, 87840, 4.0), "kobu: 100 of 87840 case-hours, 25 per second, 58 min 30 s left");
    EXPECT_EQ(model::progressText(10, 87840, 4.0), "kobu: 10 of 87840 case-hours, 2 per second, 9 h 45 min left");
    // An estimate below what is already done is no estimate.
    EXPECT_EQ(model::progressText(500, 400, 1.0), "kobu: 500 case-hours, 500 per second");
}

TEST(Progress, QuietForTwoSecondsThenAtMostTenTimesASecondAndErasedAtTheEnd) {
    std::ostringstream terminal;
    const Progress::Clock::time_point start{};
    {
        Progress progress(&terminal, start);
        progress.update(100, 1000, start + 1999ms);
        EXPECT_EQ(terminal.str(), "");
        progress.update(200, 1000, start + 2s);
        const std::string first = "\rkobu: 200 of 1000 case-hours, 100 per second, 8 s left";
        EXPECT_EQ(terminal.str(), first);
        progress.update(201, 1000, start + 2099ms);  // within a tenth of a second
        EXPECT_EQ(terminal.str(), first);
        progress.update(300, 1000, start + 3s);
        const std::string second = "\rkobu: 300 of 1000 case-hours, 100 per second, 7 s left";
        EXPECT_EQ(terminal.str(), first + second);
        // A shorter line is written over the longer one.
        progress.update(300, 0, start + 4s);
        EXPECT_EQ(terminal.str(), first + second + "\rkobu: 300 case-hours, 75 per second" + std::string(19, ' '));
        const std::size_t before = terminal.str().size();
        progress.finish();
        EXPECT_EQ(terminal.str().substr(before), "\r" + std::string(35, ' ') + "\r");
        const std::size_t erased = terminal.str().size();
        progress.finish();
        EXPECT_EQ(terminal.str().size(), erased);
    }
    Progress none(nullptr, start);
    none.update(500, 1000, start + 10s);
    none.finish();
}

}  // namespace
