// Layout calls that must not compile, one per value of CASE; CASE 0 is the
// same calls done right, which must compile.
#include <cstdint>
#include <sstream>
#include <string>

#include "common/listing.hpp"
#include "common/text_io.hpp"

void calls(common::Listing& listing, common::TextInput& deck) {
    const std::int32_t count = 3;
    const float value = 1.5f;
    const std::string name = "NAME";
#if CASE == 0
    listing.write(R"~(" COUNT ", I5, F10.3, 1X, A4, L2)~"_layout, count, value, name, true);
    listing.write(R"~(/, " NO VALUES")~"_layout);
    static constexpr auto row = R"~(2(I3, F6.1))~"_layout;
    listing.write(row, count, value, count, value, count);
    deck.read(R"~(A4, 6X, 3F10.0)~"_layout);
#elif CASE == 1
    // An integer where the layout has F10.3.
    listing.write(R"~(" COUNT ", F10.3)~"_layout, count);
#elif CASE == 2
    // A real where the layout has I5, taken up again by reversion.
    static constexpr auto row = R"~(2(I3, F6.1))~"_layout;
    listing.write(row, count, value, count, value, value);
#elif CASE == 3
    // A text where the layout has L2.
    listing.write(R"~(A4, L2)~"_layout, name, name);
#elif CASE == 4
    // A value for a layout that takes none.
    listing.write(R"~(/, " NO VALUES")~"_layout, count);
#elif CASE == 5
    // Two descriptors without a comma between them.
    listing.write(R"~(I5 I5)~"_layout, count, count);
#elif CASE == 6
    // A group that is never closed, in a read.
    deck.read(R"~(A4, (6X, 3F10.0)~"_layout);
#elif CASE == 7
    // A value of a type no descriptor takes.
    listing.write(R"~(F10.3)~"_layout, 1.5);
#endif
}

int main() {
    std::ostringstream out;
    std::istringstream in;
    common::Listing listing(out);
    common::TextInput deck(in, 5);
    calls(listing, deck);
}
