// The standard benchmark cases: a site of 35 stacks and 400 receptors on
// terrain that rises away from the source, an hourly meteorological file
// with every optional field, and the model and post-processor decks of the
// cases K1, K2, K3 and P1.  Everything is computed from fixed formulas, so
// the same arguments always give the same bytes.  Used by make-bench-cases
// and by the test that checks the model's output against recorded digests.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "common/text_io.hpp"

namespace bench {

inline constexpr int stackCount = 35;
inline constexpr int rings = 10;
inline constexpr int directions = 36;
inline constexpr float ringKm[rings] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 7.0f, 10.0f, 15.0f};
inline constexpr float baseFeet = 500.0f;
inline constexpr float beginningFeet = 600.0f;
inline constexpr float contourFeet = 100.0f;
inline constexpr int yearHours = 8784;  // a leap year

// Terrain elevation (feet) at r km downwind for wind from direction d
// (degrees): a slope that varies with direction, steepest towards a ridge.
inline float slopeFeetPerKm(float directionDegrees) {
    const float a = directionDegrees * 0.0174533f;
    return 70.0f + 35.0f * std::cos(a - 1.2f) + 15.0f * std::cos(2.0f * a);  // 20 to 120
}

inline float elevationFeet(float rKm, float directionDegrees) {
    return baseFeet + slopeFeetPerKm(directionDegrees) * rKm;
}

// A small deterministic generator (xorshift32).
struct Random {
    std::uint32_t state = 2463534242u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

inline void writeStacks(common::TextOutput& out) {
    out.writeRecord("STACKS");
    out.write("3F10.3, A4"_layout, 0.0f, 0.0f, baseFeet, std::string("SO2 "));
    for (int i = 1; i <= stackCount; ++i) {
        const float f = static_cast<float>(i);
        const float height = 30.0f + std::fmod(f * 37.0f, 220.0f);
        const float diameter = 1.0f + std::fmod(f * 1.7f, 7.0f);
        const float velocity = 5.0f + std::fmod(f * 5.3f, 25.0f);
        const float temperature = 350.0f + std::fmod(f * 23.0f, 150.0f);
        const float rate = 10.0f + std::fmod(f * 47.0f, 490.0f);
        const std::string name = "S" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " ";
        out.write("A4, 6X, 5F10.3"_layout, name, height, diameter, velocity, temperature, rate);
    }
    out.writeRecord("9999");
}

inline void writePoints(common::TextOutput& out) {
    out.writeRecord("POINTS");
    int number = 0;
    auto receptor = [&](float xKm, float yKm, float heightFeet) {
        ++number;
        const std::string code = "R" + std::to_string(number % 1000);
        out.write("A4, 6X, 3F10.3, A4, 4X, I3"_layout, code, xKm, yKm, heightFeet, std::string("RING"), number);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int d = 1; d <= directions; ++d) {
            // Receptor downwind of wind direction 10 d lies at bearing 10 d + 180.
            const float bearing = (static_cast<float>(d) * 10.0f + 180.0f) * 0.0174533f;
            const float r = ringKm[ring];
            receptor(r * std::sin(bearing), r * std::cos(bearing), elevationFeet(r, static_cast<float>(d) * 10.0f));
        }
    }
    Random random;
    while (number < 400) {
        const float r = 1.0f + 12.0f * random.next();
        const float windFrom = 360.0f * random.next();
        const float bearing = (windFrom + 180.0f) * 0.0174533f;
        receptor(r * std::sin(bearing), r * std::cos(bearing), elevationFeet(r, windFrom) + 80.0f * random.next());
    }
    out.writeRecord("9999");
}

inline void writeTerrain(common::TextOutput& out) {
    out.writeRecord("TERRAIN");
    out.write("2F10.3"_layout, beginningFeet, contourFeet);
    for (int d = 1; d <= directions; ++d) {
        float distances[20];
        const float slope = slopeFeetPerKm(static_cast<float>(d) * 10.0f);
        int count = 0;
        for (int j = 0; j < 20; ++j) {
            const float km = (beginningFeet + static_cast<float>(j) * contourFeet - baseFeet) / slope;
            if (km > 99.0f) break;
            distances[count++] = km;
        }
        if (count < 20) distances[count++] = -1.0f;
        for (int j = count; j < 20; ++j) distances[j] = 0.0f;
        out.write("I3, 7X, 10F7.2, /, 10X, 10F7.2"_layout, d * 10, distances[0], distances[1], distances[2], distances[3],
                  distances[4], distances[5], distances[6], distances[7], distances[8], distances[9],
                  distances[10], distances[11], distances[12], distances[13], distances[14], distances[15],
                  distances[16], distances[17], distances[18], distances[19]);
    }
}

struct Weather {
    float direction, speed, mixing, stability, temperature, iy, iz, vptgPlume, vptgHcrit, shear, exponent, speed2;
};

inline void writeWeatherCard(common::TextOutput& out, const std::string& prefix, const Weather& w) {
    out.write("A8, F6.1, F6.2, F6.0, F6.0, F6.1, 7F6.3"_layout, prefix, w.direction, w.speed, w.mixing, w.stability,
              w.temperature, w.iy, w.iz, w.vptgPlume, w.vptgHcrit, w.shear, w.exponent, w.speed2);
}

// The weather of hour `hourOfYear` (0 is hour 1 of day 1); the hours must be
// generated in order from 0 with one Random and one direction.
inline Weather hourWeather(int hourOfYear, Random& random, float& direction) {
    const int hour = hourOfYear % 24 + 1;
    const int day = hourOfYear / 24 + 1;
    const float season = std::cos((static_cast<float>(day) - 200.0f) / 366.0f * 6.283185f);  // 1 in summer
    const float sun = std::sin((static_cast<float>(hour) - 6.0f) / 24.0f * 6.283185f);        // > 0 by day
    direction += 25.0f * (random.next() - 0.5f);
    if (direction < 0.0f) direction += 360.0f;
    if (direction > 360.0f) direction -= 360.0f;
    Weather w{};
    w.direction = direction;
    const float metres = 1.5f + 6.0f * random.next() + (sun > 0.0f ? 2.0f : 0.0f);
    w.speed = metres / 0.4471f;
    int stability;
    if (sun > 0.5f) stability = metres < 3.0f ? 1 + static_cast<int>(2.0f * random.next()) : 3;
    else if (sun > 0.0f) stability = metres < 5.0f ? 3 : 4;
    else stability = metres < 3.0f ? 6 : (metres < 5.0f ? 5 : 4);
    w.stability = static_cast<float>(stability);
    w.mixing = sun > 0.0f ? 400.0f + 1800.0f * sun * (0.6f + 0.4f * season) : 150.0f + 300.0f * random.next();
    const float celsius = 10.0f + 12.0f * season + 6.0f * sun + 2.0f * random.next();
    w.temperature = celsius * 1.8f + 32.0f;
    w.iy = 0.04f + 0.05f * static_cast<float>(7 - stability) * random.next();
    w.iz = 0.02f + 0.03f * static_cast<float>(7 - stability) * random.next();
    w.vptgPlume = stability >= 5 ? 0.01f + 0.03f * random.next() : 0.0f;
    w.vptgHcrit = w.vptgPlume;
    w.shear = 0.05f * random.next();
    w.exponent = 0.1f + 0.05f * static_cast<float>(stability);
    w.speed2 = w.speed * 1.2f;
    return w;
}

// The hourly meteorological file: `hours` records from hour `firstHour` of
// the year on (hours before it are generated but not written, so a window
// of the year has the same weather as in the whole file).
inline void writeMeteorologicalFile(common::TextOutput& out, int hours, int firstHour = 0) {
    Random random;
    float direction = 200.0f;
    for (int h = 0; h < firstHour + hours; ++h) {
        const Weather w = hourWeather(h, random, direction);
        if (h < firstHour) continue;
        const int day = h / 24 + 1;
        const int hour = h % 24 + 1;
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%2d%3d%2d ", 84, (day - 1) % 366 + 1, hour);
        writeWeatherCard(out, stamp, w);
    }
}

// A model deck: PARAMETERS with the given cards (one per line), STACKS,
// POINTS, TERRAIN when asked for, and EXECUTE with the weather of hour 1.
inline void writeModelDeck(common::TextOutput& out, const std::string& parameters, bool terrain) {
    out.writeRecord("PARAMETERS");
    for (std::size_t start = 0; start < parameters.size();) {
        auto end = parameters.find('\n', start);
        if (end == std::string::npos) end = parameters.size();
        out.writeRecord(parameters.substr(start, end - start));
        start = end + 1;
    }
    out.writeRecord("9999");
    writeStacks(out);
    writePoints(out);
    if (terrain) writeTerrain(out);
    out.writeRecord("EXECUTE");
    Random random;
    float direction = 200.0f;
    writeWeatherCard(out, "        ", hourWeather(0, random, direction));
}

// A parameter card: name in columns 1-5, two values in F8.4 from column 9.
inline std::string card(const std::string& name, float v1, float v2 = 0.0f) {
    char text[64];
    std::snprintf(text, sizeof text, "%-5s   %8.4f%8.4f", name.c_str(), static_cast<double>(v1),
                  static_cast<double>(v2));
    return std::string(text) + "\n";
}

// A parameter card with up to six values in F8.4 from column 9.
inline std::string card(const std::string& name, std::initializer_list<float> values) {
    std::string text = name;
    text.resize(8, ' ');
    for (const float v : values) {
        char field[32];
        std::snprintf(field, sizeof field, "%8.4f", static_cast<double>(v));
        text += field;
    }
    return text + "\n";
}

// The sector-width card that follows a PR023 card.
inline const std::string sectorWidths = "        22.5    22.5    22.5    22.5    22.5    22.5\n";

// K1: flat, full reflection, sector averaging.
inline std::string k1Parameters() { return card("PR022", 0.0f) + card("PR023", 2.0f) + sectorWidths; }

// K2: terrain, partial reflection, partial penetration (sector averaging by
// default).
inline std::string k2Parameters() { return card("PR022", 1.0f) + card("PR009", 1.0f, 0.006f); }

// K3: K1 with Gaussian spreads from hourly turbulence intensities.
inline std::string k3Parameters() {
    return card("PR022", 0.0f) + card("PR023", 1.0f) + sectorWidths + card("PR016", 1.0f) + card("PR017", 1.0f);
}

namespace detail {

class FileWriter {
public:
    explicit FileWriter(const std::filesystem::path& path) : file_(path, std::ios::binary), out_(file_, 0) {
        if (!file_) throw std::runtime_error("cannot write " + path.string());
    }
    common::TextOutput& out() { return out_; }

private:
    std::ofstream file_;
    common::TextOutput out_;
};

}  // namespace detail

// Writes met.txt (`hours` hours), k1.deck, k2.deck, k3.deck and one
// post-processor deck per P1 analysis into `dir`, which must exist.
inline void writeCases(const std::filesystem::path& dir, int hours) {
    {
        detail::FileWriter met(dir / "met.txt");
        writeMeteorologicalFile(met.out(), hours);
    }
    const auto modelDeck = [&](const char* name, const std::string& parameters, bool terrain) {
        detail::FileWriter deck(dir / name);
        writeModelDeck(deck.out(), parameters, terrain);
    };
    modelDeck("k1.deck", k1Parameters(), false);
    modelDeck("k2.deck", k2Parameters(), true);
    modelDeck("k3.deck", k3Parameters(), false);
    // One post-processor deck per analysis, so that each can be timed alone.
    const auto postDeck = [&](const char* name, const std::function<void(common::TextOutput&)>& cards) {
        detail::FileWriter post(dir / name);
        cards(post.out());
        post.out().writeRecord("END");
    };
    postDeck("p1-peak.deck", [](common::TextOutput& out) {
        out.writeRecord("PEAK");
        out.write("10X, I5, 3F10.3, I10"_layout, 3, 200.0f, 0.0f, 0.0f, 1);
        out.write("10X, F10.1, A8, 2X, L10, I5, F10.3"_layout, 1000000.0f, std::string("UG/M**3 "), false, 400, 1.0f);
    });
    postDeck("p1-topval.deck", [](common::TextOutput& out) {
        out.writeRecord("TOPV");
        out.write("10X, 3I5, 2F10.1"_layout, 24, 1, 6, 0.0f, 0.0f);
        out.write("10X, I10, F10.1"_layout, 400, 1000000.0f);
    });
    postDeck("p1-cumfreq.deck", [](common::TextOutput& out) {
        out.writeRecord("CUMF");
        out.write("30X, 3F10.1, I10, 2I5"_layout, 0.0f, 0.0f, 1000000.0f, 1, 10, 400);
        out.write("10X, 6F10.1"_layout, 1.0f, 5.0f, 10.0f, 25.0f, 50.0f, 100.0f, 200.0f, 400.0f, 800.0f, 1600.0f);
    });
    postDeck("p1-average.deck", [](common::TextOutput& out) {
        out.writeRecord("AVER");
        out.write("2I5"_layout, 24, 400);
    });
    postDeck("p1-seqadd.deck", [](common::TextOutput& out) {
        out.writeRecord("SEQA");
        out.writeRecord("2 400");
        out.writeRecord("1.0 -1.0");
    });
}

}  // namespace bench
