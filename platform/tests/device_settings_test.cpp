// Device settings: compiled-in identifiers and links, the override file beside the store, the ad stand-ins.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"

namespace {
using namespace platform;

// Copies the "line" text of "log" events and drops other kinds, so the tests can compare warnings
// word for word. The text must arrive as a string_view: std::get throws if the field holds another
// type.
struct Lines : EventSink {
    std::vector<std::string> logs;
    void event(std::string_view kind, std::span<const EventField> fields) override {
        if (kind != "log") return;
        for (const auto& f : fields)
            if (f.key == "line") logs.emplace_back(std::get<std::string_view>(f.value));
    }
};

class DeviceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder its own, so tests run side by side do
        // not share a device.json.
        dir = std::filesystem::temp_directory_path() /
              ("standclear-device-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The sink is attached before a test touches the device, so a warning raised while
        // settings are read ends up in `lines`.
        engine = std::make_unique<Engine>(Engine::Options{dir, 1});
        engine->addSink(&lines);
    }
    void TearDown() override {
        // The engine was given the address of `lines`, which is declared after it and so would be
        // destroyed first; resetting here ends the engine while its sink still exists.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    void overrideWith(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the store is opened below.
        std::ofstream(dir / "device.json") << text;
        // No test writes settings.json, so the store starts empty. Its own warnings are discarded
        // here; the ones checked come through the engine's sink.
        engine->setStore(SettingsStore::open(dir / "settings.json", [](std::string_view) {}));
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    Lines lines;
};

TEST_F(DeviceSettingsTest, DefaultsAreWebAddressesAndNamedUnits) {
    const DeviceSettings& s = engine->device().settings;
    for (const std::string* url : {&s.socialUrl, &s.storeUrl, &s.otherGameUrl, &s.makerUrl, &s.otherTitleUrl, &s.makerGamesUrl})
        EXPECT_TRUE(isWebAddress(*url)) << *url;
    EXPECT_FALSE(s.videoAdUnit.empty());
    EXPECT_FALSE(s.interstitialAdUnit.empty());
}

TEST_F(DeviceSettingsTest, OverrideFileBesideTheStoreIsApplied) {
    // The keys cover a link, a unit name and provider switches. "ads.video." keys show up in
    // videoAds().provider and "ads.interstitial." keys in bannerAds().provider.
    overrideWith(R"({"links.maker": "https://example.org/", "ads.videoUnit": "unit-7",
                     "ads.video.fill": false, "ads.interstitial.delay": 2.5, "ads.interstitial.showFails": true})");
    const Device& d = engine->device();
    EXPECT_EQ(d.settings.makerUrl, "https://example.org/");
    EXPECT_EQ(d.settings.videoAdUnit, "unit-7");
    EXPECT_FALSE(engine->device().videoAds().provider.fill);
    EXPECT_FLOAT_EQ(engine->device().bannerAds().provider.delay, 2.5f);
    EXPECT_TRUE(engine->device().bannerAds().provider.showFails);
    EXPECT_TRUE(lines.logs.empty());
}

TEST_F(DeviceSettingsTest, BadOverrideIsOneWarningAndNothingOfItIsApplied) {
    // The first two cases put a valid links.maker before the bad entry, so applying entries one by
    // one as they are read would leave the maker's link changed and fail the test.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"links.maker": "https://example.org/", "ads.video.fill": "yes"})", "\"ads.video.fill\" takes true or false"},
        {R"({"links.maker": "https://example.org/", "links.nowhere": "x"})", "unknown setting \"links.nowhere\""},
        {R"({"ads.video.delay": -1})", "\"ads.video.delay\" takes 0 to 3600 seconds"},
        {R"(["links.maker"])", "is not a JSON object of settings"},
        {R"({"links.maker": )", "is not valid JSON"},
    };
    const std::string defaultMaker = DeviceSettings{}.makerUrl;
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        // The engine and its sink live through all the cases, so the lines of the case before must
        // go for the count of one to hold.
        lines.logs.clear();
        overrideWith(text);
        EXPECT_EQ(engine->device().settings.makerUrl, defaultMaker);
        EXPECT_TRUE(engine->device().videoAds().provider.fill);
        // Stops the test when the count is wrong, because the next check indexes the first entry.
        ASSERT_EQ(lines.logs.size(), 1u);
        EXPECT_EQ(lines.logs[0], "device settings " + (dir / "device.json").string() + ": " + why + "; the defaults stay");
    }
}

TEST_F(DeviceSettingsTest, AFifoInPlaceOfTheOverrideFileIsRefusedUnread) {
    // overrideWith() cannot be used here, since opening a FIFO for writing waits for a reader.
    // Nothing ever writes to this one, so code that opened it for an ordinary read would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "device.json").c_str(), 0644), 0);
    engine->setStore(SettingsStore::open(dir / "settings.json", [](std::string_view) {}));
    EXPECT_EQ(engine->device().settings.makerUrl, DeviceSettings{}.makerUrl);
    ASSERT_EQ(lines.logs.size(), 1u);
    EXPECT_EQ(lines.logs[0],
              "device settings " + (dir / "device.json").string() + ": is not a regular file; the defaults stay");
}

TEST_F(DeviceSettingsTest, OneSettingAtATimeAsTheRunnerSetsThem) {
    Device& d = engine->device();
    // setSetting() answers with an empty string on success and with the reason otherwise. The
    // value is JSON text, so "\"soon\"" parses but has the wrong type, while "not json" fails to
    // parse and is quoted back.
    EXPECT_EQ(d.setSetting("ads.video.showFails", "true"), "");
    EXPECT_TRUE(d.videoAds().provider.showFails);
    EXPECT_EQ(d.setSetting("ads.video.delay", "\"soon\""), "ads.video.delay takes seconds (a number)");
    EXPECT_EQ(d.setSetting("ads.colour", "1"), "unknown device setting \"ads.colour\"");
    EXPECT_EQ(d.setSetting("links.store", "not json"), "links.store takes a JSON value, got \"not json\"");
}

}  // namespace
