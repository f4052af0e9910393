// Blocks of consecutive records of the analysed file, as PEAK, TOPVAL and
// CUMFREQ take them.
#include "post/block_reader.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::TempDir;

// A run-wide file set over the given file names, as the program has it.
struct Files {
    explicit Files(std::vector<std::string> names) : listing(out), files(std::move(names), listing, console) {}
    std::ostringstream out;
    std::istringstream console;
    common::Listing listing;
    common::FileSet files;
};

// What one readBlock handed over: position, MIX and the values.
struct Handed {
    std::int32_t position;
    std::int32_t mix;
    std::vector<float> values;
    bool operator==(const Handed&) const = default;
};

std::vector<Handed> readOneBlock(post::BlockReader& blocks, bool& complete) {
    std::vector<Handed> handed;
    complete = blocks.readBlock(
        [&handed](std::int32_t position, const common::ConcentrationHeader& header, std::span<const float> values) {
            handed.push_back({position, header.mix, {values.begin(), values.end()}});
        });
    return handed;
}

TEST(BlockReader, BlocksInPositionsAndTheBlockTheFileEndsInside) {
    TempDir dir;
    std::vector<Record> input;
    for (int k = 1; k <= 5; ++k) {
        const float tens = 10.0f * static_cast<float>(k);
        input.push_back(record(k, 0, 0, 0, {tens, tens + 1, tens + 2}));
    }
    writeConcentrationFile(dir.file("conc"), input);
    Files run({dir.file("conc")});
    post::BlockReader blocks(run.files, 2, 2);  // two records a block, the first two receptors
    EXPECT_FALSE(run.files.isOpen(post::analysedFile));  // opened by the first read, not before
    bool complete = false;
    EXPECT_EQ(readOneBlock(blocks, complete), (std::vector<Handed>{{1, 1, {10, 11}}, {2, 2, {20, 21}}}));
    EXPECT_TRUE(complete);
    EXPECT_TRUE(run.files.isOpen(post::analysedFile));
    EXPECT_EQ(readOneBlock(blocks, complete), (std::vector<Handed>{{1, 3, {30, 31}}, {2, 4, {40, 41}}}));
    EXPECT_TRUE(complete);
    EXPECT_EQ(readOneBlock(blocks, complete), (std::vector<Handed>{{1, 5, {50, 51}}}));
    EXPECT_FALSE(complete);
    EXPECT_TRUE(readOneBlock(blocks, complete).empty());
    EXPECT_FALSE(complete);
    EXPECT_TRUE(blocks.anyRecord());
}

TEST(BlockReader, EmptyFileGivesNoRecord) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {});
    Files run({dir.file("conc")});
    post::BlockReader blocks(run.files, 1, 1);
    bool complete = true;
    EXPECT_TRUE(readOneBlock(blocks, complete).empty());
    EXPECT_FALSE(complete);
    EXPECT_FALSE(blocks.anyRecord());
    EXPECT_THROW(post::BlockReader(run.files, 0, 1), std::logic_error);
    EXPECT_THROW(post::BlockReader(run.files, 1, 401), std::logic_error);
}

}  // namespace
