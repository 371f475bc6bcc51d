// Whole runs through `standclear sim` against their recorded streams: the subway run on
// several timetables, seeds and both lines, each classic stage to its end, and the classic
// unlock chain script. Any change to what a run prints, byte for byte, fails here; a change
// meant to alter the stream records it again:
//
//   STANDCLEAR_GOLDEN_UPDATE=1 build/default/tests/sc_sim_tests --gtest_filter='*GoldenStreams*'
//
// The recorded form is the stream's SHA-256, its line count and the exit status
// (sim/tests/golden/streams.txt), so a whole run costs one line of the repository.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sim/tests/child_process.h"
#include "tests/case_name.h"

namespace {

namespace fs = std::filesystem;

/// The repository: the folder the game's scenes are in.
const fs::path kSource = fs::path(STANDCLEAR_SCENE_DIR).parent_path();

/// SHA-256 of a byte string, as 64 lower-case hex digits.
std::string sha256(std::string_view data) {
    static constexpr std::array<std::uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    // The state carried from block to block; it is a local copy, so one call leaves nothing behind
    // for the next.
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // n must stay within 1 to 31, since a shift by 32 is undefined on a 32-bit word; the calls
    // below use 2 to 25.
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    std::string msg(data);
    // The length goes in as bits of the text before padding, so it is counted from data and not
    // from msg: "abc" gives 24.
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    // The marker byte goes in even when the text already fills a block, then zeros up to 56 modulo
    // 64 leave eight bytes for the length. "abc" pads to one block of 64; a text of 56 bytes is 57
    // after the marker, so it pads to 120 and ends as two blocks.
    msg += static_cast<char>(0x80);
    while (msg.size() % 64 != 56) msg += '\0';
    // High byte first. These eight bytes bring msg to a multiple of 64, which keeps the block
    // loop's reads within it.
    for (int i = 7; i >= 0; --i) msg += static_cast<char>((bits >> (8 * i)) & 0xff);
    for (std::size_t block = 0; block < msg.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        // Four bytes make a word, the first one highest. Without the cast to unsigned char, a byte
        // of 0x80 or more could sign-extend and set the word's upper bits.
        for (std::size_t i = 0; i < 16; ++i)
            for (std::size_t b = 0; b < 4; ++b)
                w[i] = (w[i] << 8) | static_cast<unsigned char>(msg[block + 4 * i + b]);
        // Each further word needs words up to 16 places back, so the loop must run upwards. The
        // sums wrap modulo 2^32, which unsigned arithmetic guarantees.
        for (std::size_t i = 16; i < 64; ++i) {
            std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The rounds work on a copy, because h is needed unchanged for the addition after them.
        auto v = h;
        for (std::size_t i = 0; i < 64; ++i) {
            std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            std::uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
            std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            std::uint32_t t2 = s0 + maj;
            // The braces build a whole new array before the assignment, so every element is read
            // from the old v; assigning in place one by one would read values already overwritten.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (std::size_t i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::string hex;
    static const char* digits = "0123456789abcdef";
    // Eight digits a word from the top four bits down, leading zeros included: 0x1f comes out as
    // 0000001f, so the result has 64 digits whatever the data.
    for (std::uint32_t x : h)
        for (int i = 28; i >= 0; i -= 4) hex += digits[(x >> i) & 15];
    return hex;
}

// The lengths cover the padding paths: nothing at all, one short block, 56 bytes whose length
// field spills into a second block, and 1000 bytes, which pad to 1024 and so chain 16 blocks.
TEST(GoldenStreamHash, MatchesTheKnownDigests) {
    EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(sha256(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

/// One recorded run: `standclear sim ARGS` with the script file, if any, as its input.
struct GoldenCase {
    // Key of the recorded row and part of the work folder's name, so it must be unique and hold no
    // space: a row is split at its first space.
    std::string name;
    std::vector<std::string> args;
    std::string script;  ///< a file of the repository, or empty
};

// The bool goes through to_string as a number: subway(3, false, 3, 3) gives dia=3, kudari=0,
// train=3 and seed 3.
std::vector<std::string> subway(int dia, bool downLine, int seed, int train = 1) {
    return {"--scene", "ZarnoStage", "--store", "dia=" + std::to_string(dia), "--store", "kudari=" + std::to_string(downLine),
            "--store", "train=" + std::to_string(train), "--seed", std::to_string(seed), "--autopilot"};
}

std::vector<std::string> classic(const char* stage, int seed) {
    return {"--scene", stage, "--seed", std::to_string(seed), "--autopilot"};
}

const GoldenCase kCases[] = {
    {"Dia1Up", subway(1, false, 1), ""},
    {"Dia1Down", subway(1, true, 1), ""},
    {"Dia2Up", subway(2, false, 1), ""},
    {"Dia2Down", subway(2, true, 1), ""},
    {"Dia2UpSeed7", subway(2, false, 7), ""},
    {"Dia2DownSeed42", subway(2, true, 42), ""},
    {"Dia3UpSeed3Train3", subway(3, false, 3, 3), ""},
    {"Dia4DownSeed11Train5", subway(4, true, 11, 5), ""},
    {"Dia5Up", subway(5, false, 1), ""},
    {"Dia5DownSeed99Train2", subway(5, true, 99, 2), ""},
    {"Stage01", classic("Stage01", 1), ""},
    {"Stage02", classic("Stage02", 1), ""},
    {"Stage022", classic("Stage022", 1), ""},
    {"Stage03", classic("Stage03", 1), ""},
    {"Stage032", classic("Stage032", 1), ""},
    {"Stage04", classic("Stage04", 1), ""},
    {"Stage05", classic("Stage05", 1), ""},
    {"Stage06", classic("Stage06", 1), ""},
    {"Stage062", classic("Stage062", 1), ""},
    {"Stage07", classic("Stage07", 1), ""},
    {"Stage03Seed5", classic("Stage03", 5), ""},
    {"Stage07Seed8", classic("Stage07", 8), ""},
    {"ClassicUnlockChain", {"--scene", "Train"}, "sim/scripts/classic-unlock-chain.sim"},
};

// Built from kSource, which has to stay above it: objects of one file are initialised in the order
// they are defined.
const fs::path kGoldenFile = kSource / "sim/tests/golden/streams.txt";

/// The recorded rows by case name: "SHA256 LINES EXIT".
std::map<std::string, std::string> readGolden() {
    std::map<std::string, std::string> rows;
    // A file that can't be opened gives an empty map and no error: an update then starts a new
    // file, and a comparison fails on the missing row.
    std::ifstream in(kGoldenFile);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        auto space = line.find(' ');
        // "Dia1Up ab12 900 0" is stored as "ab12 900 0" under "Dia1Up". A line without a space
        // gives an empty row, which matches no run; of two lines with one name the later wins.
        rows[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return rows;
}

void writeGolden(const std::map<std::string, std::string>& rows) {
    // Opening the file empties it, so rows must already hold the rows of the other cases too. The
    // map writes them sorted by name, whatever the order of kCases.
    std::ofstream out(kGoldenFile);
    out << "# The recorded stream of each case of sim/tests/golden_streams_test.cpp: NAME SHA256 LINES EXIT.\n"
           "# Written by: STANDCLEAR_GOLDEN_UPDATE=1 build/default/tests/sc_sim_tests --gtest_filter='*GoldenStreams*'\n";
    for (const auto& [name, row] : rows) out << name << ' ' << row << '\n';
}

class GoldenStreams : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenStreams, StayByteIdentical) {
    const GoldenCase& c = GetParam();
    const fs::path work = fs::path(testing::TempDir()) / ("standclear-golden-" + c.name);
    fs::create_directories(work);
    std::vector<std::string> args = {"sim", "--month", "6"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string input;
    // Without the check an empty script would name the repository folder itself as the file to
    // read.
    if (!c.script.empty()) input = simchild::readFile(kSource / c.script);
    simchild::Run run = simchild::runStandclear(work, args, input, true);
    // Checked before the update branch, so a run that wrote to its error stream is never recorded.
    // The exit status is not asserted here but is part of the row.
    ASSERT_EQ(run.err, "");
    std::size_t lines = 0;
    for (char ch : run.out) lines += ch == '\n';
    const std::string row = sha256(run.out) + ' ' + std::to_string(lines) + ' ' + std::to_string(run.exit);

    auto rows = readGolden();
    // A variable that is set but empty counts as not set. An update reads the file again, replaces
    // this case's row and writes the whole file back, so the cases must be recorded one after
    // another.
    if (const char* update = std::getenv("STANDCLEAR_GOLDEN_UPDATE"); update && *update) {
        rows[c.name] = row;
        writeGolden(rows);
        return;
    }
    // This must come before rows[c.name], which would insert an empty row for a missing name.
    ASSERT_TRUE(rows.contains(c.name)) << "no recorded stream for " << c.name << " in " << kGoldenFile;
    // The stream stays in the work folder (stdout.txt) to compare with a run of the old binary.
    EXPECT_EQ(row, rows[c.name]) << "the stream of " << c.name << " changed; it is in " << (work / "stdout.txt");
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenStreams, testing::ValuesIn(kCases), testnames::ByName());

}  // namespace
