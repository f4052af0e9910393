/*
 * Builds a one-line status text and redraws it in place on a terminal. An update must first pass
 * the time checks; it then overwrites the old line and stores the new length. That length tells
 * the next update how much to blank out, and finish whether there is anything to erase. The
 * destructor calls finish, so the line does not outlive the object.
 */
#include "model/progress.hpp"

#include <cmath>
#include <cstdio>

namespace model {

namespace {

constexpr auto quietStart = std::chrono::seconds(2);
constexpr auto interval = std::chrono::milliseconds(100);

std::string duration(double seconds) {
    // Rounding up comes first, so 59.2 becomes 60 and prints as "1 min 00 s". From an hour on the
    // seconds are dropped: 3725 prints as "1 h 02 min".
    const auto whole = static_cast<long long>(std::ceil(seconds));
    char text[32];
    if (whole < 60) std::snprintf(text, sizeof text, "%lld s", whole);
    else if (whole < 3600) std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    else std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole % 3600 / 60);
    return text;
}

}  // namespace

std::string progressText(std::int64_t done, std::int64_t expected, double seconds) {
    std::string text = "kobu: " + std::to_string(done);
    if (expected >= done && expected > 0) text += " of " + std::to_string(expected);
    text += " case-hours";
    if (seconds > 0.0) {
        const double rate = static_cast<double>(done) / seconds;
        text += ", " + std::to_string(static_cast<long long>(rate)) + " per second";
        // With nothing done yet the rate is zero, and dividing by it would give no finite time to
        // print.
        if (expected > done && rate > 0.0)
            text += ", " + duration(static_cast<double>(expected - done) / rate) + " left";
    }
    return text;
}

Progress::Progress(std::ostream* terminal, Clock::time_point start) : terminal_(terminal), start_(start) {}

Progress::~Progress() { finish(); }

void Progress::update(std::int64_t done, std::int64_t expected, Clock::time_point now) {
    if (!terminal_ || now - start_ < quietStart || (shown_ > 0 && now - last_ < interval)) return;
    last_ = now;
    const std::string text =
        progressText(done, expected, std::chrono::duration<double>(now - start_).count());
    // Over the line shown before: blanks where the new one is shorter.
    std::string line = "\r" + text;
    // A 37-character text over a 40-character one gets three blanks, or the old tail would stay
    // visible.
    if (text.size() < shown_) line.append(shown_ - text.size(), ' ');
    *terminal_ << line << std::flush;
    shown_ = text.size();
}

void Progress::finish() {
    if (!terminal_ || shown_ == 0) return;
    *terminal_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace model
