// Screenshots get a name of their own: a shot from an earlier session is never replaced;
// a picture that did not fit on the disk is a failure and leaves no half file.
#include "desktop/shots.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <png.h>

#include <csignal>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test runs in a folder of its own, filled by SetUp and removed by TearDown, so a test can
// judge the writer by what the folder holds afterwards. Everything is public because the case
// table further down reaches the folder and pixels through a plain Shots reference.
class Shots : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        dir_ = fs::path(::testing::TempDir()) /
               ("sc_shots_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by a killed run with the same id would shift the numbering and spoil the
        // checks for an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // A test that took away write permission may have ended early; without this its files
        // could not be deleted. The error_code overloads keep the cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The caller owns the counter, so calls that share it go on counting where the last one
    // stopped.
    bool shoot(int& next, fs::path& written, std::string& error) {
        return desktop::writeNewPng(dir_, "standclear-shot", 2, 2, pixels_, next, written, error);
    }

    fs::path dir_;
    // Two by two pixels of four bytes each: 16 bytes, all 200.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(2 * 2 * 4, 200);
};

TEST_F(Shots, AShotFromAnEarlierSessionIsKeptAndTheNextFreeNumberIsTaken) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // first shot looks for a free number.
    std::ofstream(dir_ / "standclear-shot-1.png") << "earlier";
    std::ofstream(dir_ / "standclear-shot-3.png") << "earlier too";
    int next = 1;  // a new session counts from 1 again
    std::vector<fs::path> written;
    for (int i = 0; i < 3; ++i) {
        fs::path file;
        std::string error;
        ASSERT_TRUE(shoot(next, file, error)) << error;
        written.push_back(file.filename());
    }
    // Number 1 is taken, so the first shot gets 2; 3 is taken, so the second gets 4; the third
    // gets 5.
    EXPECT_EQ(written, (std::vector<fs::path>{"standclear-shot-2.png", "standclear-shot-4.png", "standclear-shot-5.png"}));
    EXPECT_EQ(read(dir_ / "standclear-shot-1.png"), "earlier");
    EXPECT_EQ(read(dir_ / "standclear-shot-3.png"), "earlier too");
    // A PNG starts with the byte 0x89, and the letters follow from offset 1.
    EXPECT_EQ(read(dir_ / "standclear-shot-2.png").substr(1, 3), "PNG");
}

TEST_F(Shots, AFolderThatCannotBeWrittenIsAFailureThatSaysSoAndLeavesNothing) {
    if (::geteuid() == 0) {
        // root writes anywhere: a folder that does not exist stands in for it
        fs::path file;
        std::string error;
        int next = 1;
        EXPECT_FALSE(desktop::writeNewPng(dir_ / "missing", "standclear-shot", 2, 2, pixels_, next, file, error));
        EXPECT_NE(error.find("missing"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(dir_ / "missing"));
        return;
    }
    // Read and execute without write: the folder can still be searched, but no file can be created
    // in it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    fs::path file;
    std::string error;
    int next = 1;
    EXPECT_FALSE(shoot(next, file, error));
    EXPECT_FALSE(error.empty());
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dir_));
}

/// A file size limit makes writes fail partway, as a full disk does (root cannot bypass it).
class FullDisk {
public:
    // Going over the limit raises SIGXFSZ, which by default ends the process. It is ignored before
    // the limit drops, so that the write returns an error instead.
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old_;
        // Only the soft limit drops; the hard one stays, so the destructor may raise it again
        // without privileges. The PNG signature (8 bytes) and header chunk (25) take 33 bytes, so
        // the cut comes 7 bytes later, with part of the file already written.
        tight.rlim_cur = 40;  // a 2x2 picture is about 70 bytes
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

TEST_F(Shots, AShotThatDoesNotFitIsAFailureAndLeavesNoHalfFile) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the fixture comes in as
        // a parameter.
        bool (*write)(Shots&, std::string&);
    };
    const Case cases[] = {
        {"a screenshot",
         [](Shots& t, std::string& error) {
             fs::path file;
             int next = 1;
             return t.shoot(next, file, error);
         }},
        {"a named picture",
         [](Shots& t, std::string& error) { return desktop::writePng(t.dir_ / "shot.png", 2, 2, t.pixels_, error); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        bool ok = true;
        {
            // The limit holds for the whole process, so it ends with this block, before the checks
            // below may write test output to a file.
            FullDisk full;
            ok = c.write(*this, error);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        // This also gives the next case an empty folder to start from.
        EXPECT_TRUE(fs::is_empty(dir_));
    }
}

TEST_F(Shots, ADeviceThatTakesNothingIsAFailureAndIsNotRemoved) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::string error;
    // The device opens normally, but writes to it fail with "no space left".
    EXPECT_FALSE(desktop::writePng("/dev/full", 2, 2, pixels_, error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(Shots, ANamedPictureReplacesTheFileThere) {
    std::ofstream(dir_ / "shot.png") << "older and longer than the picture, much longer, truly much longer than it";
    std::string error;
    ASSERT_TRUE(desktop::writePng(dir_ / "shot.png", 2, 2, pixels_, error)) << error;
    const std::string png = read(dir_ / "shot.png");
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The file's last chunk is 12 bytes: length, type and checksum, 4 each. Its type therefore
    // starts 8 bytes from the end, and leftovers of the older text would push it away from there.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST_F(Shots, APictureReadsBackAsDrawnWhicheverWayItsRowsRun) {
    // Three by two, every pixel its own colour, the alpha anything: a shot is opaque.
    const std::vector<std::uint8_t> top = {10, 20, 30, 0,    40, 50, 60, 7,    70, 80, 90, 255,
                                           100, 110, 120, 3, 130, 140, 150, 9, 160, 170, 180, 200};
    // The same picture with its two 12-byte rows swapped, so both cases must read back as `top`.
    const std::vector<std::uint8_t> bottomFirst = {100, 110, 120, 3, 130, 140, 150, 9, 160, 170, 180, 200,
                                                   10,  20,  30,  0, 40,  50,  60,  7, 70,  80,  90,  255};
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* pixels;
        bool fromBottom;
    } cases[] = {{"rows from the top", &top, false}, {"rows from the bottom", &bottomFirst, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(desktop::writePng(dir_ / "shot.png", 3, 2, *c.pixels, error, c.fromBottom)) << error;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / "shot.png").c_str())) << image.message;
        EXPECT_EQ(image.width, 3u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // no alpha in the file
        // Until here the format describes the file; setting it now asks for the layout to decode
        // into, so the alpha check has to come first.
        image.format = PNG_FORMAT_RGB;
        std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
        std::vector<std::uint8_t> expected;
        // Dropping every fourth byte turns the 24 bytes into 18: 10, 20, 30, 0 becomes 10, 20, 30.
        for (std::size_t i = 0; i < top.size(); ++i)
            if (i % 4 != 3) expected.push_back(top[i]);
        EXPECT_EQ(rgb, expected);
    }
}

}  // namespace
