// Device services: vibrator, web pages, calendar, and the local stand-ins of the ad networks.
#include "platform/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/engine.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace {
using namespace platform;

bool g_inFrame = false;  ///< set by the test while Engine::runFrame runs

// What the ad listeners heard, in order; "!" marks a call made outside a frame.
std::vector<std::string>& heard() {
    static std::vector<std::string> entries;
    return entries;
}
// An entry made outside a frame gets a "!" in front, so the ordinary comparisons catch it: a late
// "init" reported between frames would read "!init" and no longer equal "init".
void hear(std::string entry) { heard().push_back(g_inFrame ? std::move(entry) : "!" + entry); }

// A behaviour that places video ads, as the game's ad behaviours do.
class SdAdUser : public Behaviour, public VideoAdInitListener, public VideoAdLoadListener, public VideoAdShowListener {
public:
    static void describe(ClassBuilder<SdAdUser>&) {}

    void OnInitializationComplete() override { hear("init"); }
    // The message text is ignored; entries hold the call, the unit and the result joined by
    // colons, so that one comparison of the list checks arguments and order together.
    void OnInitializationFailed(VideoAdInitError e, std::string_view) override {
        hear("initFailed:" + std::string(toString(e)));
    }
    void OnVideoAdLoaded(std::string_view unit) override { hear("loaded:" + std::string(unit)); }
    void OnVideoAdFailedToLoad(std::string_view unit, VideoAdLoadError e, std::string_view) override {
        hear("loadFailed:" + std::string(unit) + ":" + std::string(toString(e)));
    }
    void OnVideoAdShowFailure(std::string_view unit, VideoAdShowError e, std::string_view) override {
        hear("showFailed:" + std::string(unit) + ":" + std::string(toString(e)));
    }
    void OnVideoAdShowStart(std::string_view unit) override { hear("start:" + std::string(unit)); }
    void OnVideoAdShowClick(std::string_view unit) override { hear("click:" + std::string(unit)); }
    void OnVideoAdShowComplete(std::string_view unit, VideoAdCompletion c) override {
        hear("complete:" + std::string(unit) + ":" + std::string(toString(c)));
    }
};

// Runs for each user made, so adding the same class under the same name again has to be harmless
// and still yield a usable ClassInfo.
const ClassInfo& adUserClass() { return Registry::global().add<SdAdUser>("SdAdUser"); }

// Flattens events to text so that a whole event can be compared as one string. Each field is
// followed by a space, the last one too, which is why expected strings end in one, as in "ms=250
// ".
struct Recorder : EventSink {
    std::vector<std::pair<std::string, std::string>> events;  ///< kind, "key=value ..."
    void event(std::string_view kind, std::span<const EventField> fields) override {
        std::ostringstream out;
        for (const auto& f : fields) {
            out << f.key << '=';
            std::visit(
                [&out](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // A null, a bool and a Vec3 need their own branches: a bool would otherwise
                    // print as 1 or 0. Whatever else the field can hold goes to the stream as it
                    // is.
                    if constexpr (std::is_same_v<V, std::nullptr_t>) out << "null";
                    else if constexpr (std::is_same_v<V, bool>) out << (v ? "true" : "false");
                    else if constexpr (std::is_same_v<V, Vec3>) out << v.x << ',' << v.y << ',' << v.z;
                    else out << v;
                },
                f.value);
            out << ' ';
        }
        events.emplace_back(std::string(kind), out.str());
    }
    // Returns the texts of one kind in the order they came, or an empty list when there were none,
    // which the tests use to show that nothing was reported.
    std::vector<std::string> of(std::string_view kind) const {
        std::vector<std::string> out;
        for (const auto& [k, t] : events)
            if (k == kind) out.push_back(t);
        return out;
    }
};

class DeviceTest : public ::testing::Test {
protected:
    DeviceTest() : engine_(Engine::Options{std::filesystem::temp_directory_path(), 1}) {
        // The list is a static shared by the tests of this program, so what an earlier test left
        // must be dropped before this one listens.
        heard().clear();
        engine_.addSink(&rec_);
    }

    Device& device() { return engine_.device(); }
    VideoAds& videoAds() { return device().videoAds(); }
    BannerAds& bannerAds() { return device().bannerAds(); }

    /// Runs frames of a quarter second (exact in binary) for `seconds` of game time.
    void runFor(double seconds) {
        g_inFrame = true;
        // The time is rounded to whole frames: 1.75 seconds gives 7 frames, but 0.1 would give
        // none. Pass multiples of a quarter second where the exact moment matters.
        for (long n = std::lround(seconds / 0.25); n > 0; --n) engine_.runFrame(0.25f);
        g_inFrame = false;
    }

    /// A shown root object carrying the ad-placing behaviour.
    SdAdUser* makeAdUser() {
        World& w = engine_.world();
        // Created inactive, given its behaviour and only then activated, so the behaviour is
        // already attached when the object becomes active.
        GameObject* o = w.create("AdUser", nullptr, false);
        auto* user = static_cast<SdAdUser*>(w.attach(o, adUserClass()));
        w.activate(o);
        return user;
    }

    /// An initialised service with its answer already delivered.
    SdAdUser* readyAdUser() {
        SdAdUser* user = makeAdUser();
        // A test may call this more than once. Only the first initialize() on an engine is
        // answered, but later users can still load and show, and the clear below leaves each with
        // an empty list.
        videoAds().initialize("game", true, user->gameObject(), user);
        runFor(videoAds().provider.delay);
        heard().clear();
        return user;
    }

    // Declared before the engine, and so destroyed after it: the engine holds the recorder's
    // address for as long as it lives.
    Recorder rec_;
    Engine engine_;
};

// ---------------------------------------------------------------- vibrator, calendar, pages

TEST_F(DeviceTest, VibrateTellsItsDuration) {
    device().vibrate(250);
    EXPECT_EQ(rec_.of("vibrate"), std::vector<std::string>{"ms=250 "});
}

TEST_F(DeviceTest, LocalMonthIsTheSetOneOrTheClocks) {
    for (int m = 1; m <= 12; ++m) {
        device().month = m;
        EXPECT_EQ(device().localMonth(), m);
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Values outside 1 to 12 mean that no month is set, and the clock decides. tm_mon counts from
    // 0, so one is added: 0 in January becomes 1.
    for (int unset : {0, 13, -1}) {
        device().month = unset;
        EXPECT_EQ(device().localMonth(), local.tm_mon + 1) << "month " << unset;
    }
}

TEST_F(DeviceTest, OpenUrlHandsOnOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/tickets?line=3#top", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://exa mple.com", false},
        {"https://example.com\nrm -rf ~", false},
        {"https://example.com\t", false},
        {"https://-oProxyCommand=evil", false},
        {"mailto:guard@example.com", false},
        {"http:example.com", false},
        {" https://example.com", false},
        {"", false},
    };
    std::vector<std::string> opened;
    // Stands in for the real opener, so no page is opened during the test. It returns true, so a
    // false from openUrl() below can only come from the address check.
    device().setUrlOpener([&opened](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE("url: " + c.url);
        // The opener and the recorder outlive each case, so both lists are emptied before the next
        // address is tried.
        opened.clear();
        rec_.events.clear();
        EXPECT_EQ(device().openUrl(c.url), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_EQ(rec_.of("url").size(), 1u);
            EXPECT_TRUE(rec_.of("log").empty());
        } else {
            // A refused address must not reach the opener or be reported as opened; it leaves
            // exactly one log line instead.
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(rec_.of("url").empty());
            EXPECT_EQ(rec_.of("log").size(), 1u);
        }
    }
    // The opener's own failure is what the caller hears.
    device().setUrlOpener([](std::string_view) { return false; });
    EXPECT_FALSE(device().openUrl("https://example.com"));
}

// ---------------------------------------------------------------- video ads

TEST_F(DeviceTest, VideoAdsInitialiseOnce) {
    SdAdUser* user = makeAdUser();
    EXPECT_FALSE(videoAds().isInitialized());
    videoAds().initialize("game", true, user->gameObject(), user);
    // The second call differs in game id and test mode, so testMode() staying true shows that its
    // arguments were dropped, and the single "init" at the end shows that it gets no answer of its
    // own.
    videoAds().initialize("other", false, user->gameObject(), user);
    // True as soon as initialize() returns, although the listener has not been told yet.
    EXPECT_TRUE(videoAds().isInitialized());
    EXPECT_TRUE(videoAds().testMode());
    EXPECT_TRUE(heard().empty());  // the answer comes later, in a frame
    runFor(5);
    EXPECT_EQ(heard(), std::vector<std::string>{"init"});
}

TEST_F(DeviceTest, VideoAdLoadAnswersAfterTheDelayInAFrame) {
    // Both rounds run on one engine, the second with a new user. The list starts empty each time
    // because readyAdUser() clears it.
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        SdAdUser* user = readyAdUser();
        videoAds().provider.fill = fill;
        videoAds().provider.delay = 0.5f;
        videoAds().load("rewarded", user->gameObject(), user);
        EXPECT_TRUE(heard().empty());
        // Half of the 0.5 second delay: one frame is too early for the answer, and the second
        // frame brings it.
        runFor(0.25);
        EXPECT_TRUE(heard().empty());
        runFor(0.25);
        EXPECT_EQ(heard(), std::vector<std::string>{fill ? "loaded:rewarded" : "loadFailed:rewarded:NO_FILL"});
        // Keeps running well past the delay to show that a load is answered once, not again in
        // later frames.
        runFor(5);
        EXPECT_EQ(heard().size(), 1u);
    }
}

TEST_F(DeviceTest, ShowingALoadedVideoAdStartsThenCompletesAfterItsLength) {
    SdAdUser* user = readyAdUser();
    videoAds().provider.delay = 0.5f;
    videoAds().provider.length = 2.0f;
    videoAds().load("rewarded", user->gameObject(), user);
    runFor(0.5);
    heard().clear();

    // The delay applies to showing as well as loading: the start comes 0.5 seconds after this
    // call, and the 2 seconds of play count from the start. After 1.75 of them nothing has
    // changed; the last 0.25 brings the completion.
    videoAds().show("rewarded", user->gameObject(), user);
    EXPECT_TRUE(heard().empty());
    runFor(0.5);
    EXPECT_EQ(heard(), std::vector<std::string>{"start:rewarded"});
    runFor(1.75);
    EXPECT_EQ(heard().size(), 1u);
    runFor(0.25);
    EXPECT_EQ(heard(), (std::vector<std::string>{"start:rewarded", "complete:rewarded:COMPLETED"}));
}

TEST_F(DeviceTest, ShowingWithoutALoadFailsNotReady) {
    SdAdUser* user = readyAdUser();
    // Nothing was loaded, so the one answer is a failure, with no start before it and no
    // completion after.
    videoAds().show("rewarded", user->gameObject(), user);
    runFor(10);
    EXPECT_EQ(heard(), std::vector<std::string>{"showFailed:rewarded:NOT_READY"});
}

TEST_F(DeviceTest, NoVideoAdCallbackReachesADestroyedOwner) {
    // Destroyed while a load is on its way.
    SdAdUser* user = readyAdUser();
    // The answer is still pending when the owner is destroyed, so the service has to find out at
    // delivery that the owner has gone. `user` must not be used after the destroy.
    videoAds().load("rewarded", user->gameObject(), user);
    destroy(user->gameObject());
    runFor(5);
    EXPECT_TRUE(heard().empty());

    // Destroyed while its ad plays: the start arrives, the completion does not.
    user = readyAdUser();
    // A new user is needed because the first is gone. Its load and show are both heard, so the
    // later silence is due to the destroy and not to a service that stopped working.
    videoAds().load("rewarded", user->gameObject(), user);
    runFor(videoAds().provider.delay);
    videoAds().show("rewarded", user->gameObject(), user);
    runFor(videoAds().provider.delay);
    EXPECT_EQ(heard(), (std::vector<std::string>{"loaded:rewarded", "start:rewarded"}));
    destroy(user->gameObject());
    // One second past the end of the ad, so a completion that was still delivered would have
    // raised the count to three.
    runFor(videoAds().provider.length + 1);
    EXPECT_EQ(heard().size(), 2u);
}

// ---------------------------------------------------------------- the ad that is up

TEST_F(DeviceTest, VideoAdIsUpWhilePlayingAndClosingItEarlyIsASkip) {
    SdAdUser* user = readyAdUser();
    videoAds().provider.length = 4.0f;
    videoAds().load("rewarded", user->gameObject(), user);
    runFor(videoAds().provider.delay);
    // The ad is loaded but not shown; closing with nothing on the screen returns false and changes
    // nothing.
    EXPECT_FALSE(device().closeFullScreenAd()) << "nothing is up";
    videoAds().show("rewarded", user->gameObject(), user);
    EXPECT_EQ(device().fullScreenAd(), nullptr) << "it comes up after the delay";
    runFor(videoAds().provider.delay);
    const FullScreenAd* up = device().fullScreenAd();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->kind, FullScreenAd::Kind::Video);
    EXPECT_EQ(up->unit, "rewarded");
    EXPECT_FLOAT_EQ(up->length, 4.0f);
    // The ad came up in the last frame just run and the clock stands still between frames, so both
    // times are equal.
    EXPECT_DOUBLE_EQ(up->shownAt, engine_.time());
    runFor(1);
    g_inFrame = true;  // the window closes it between frames, as the game thread
    // Closing tells the listener within this call and not in a later frame. Without the flag set
    // by hand, the entry would read "!complete:rewarded:SKIPPED" and fail the comparison below.
    EXPECT_TRUE(device().closeFullScreenAd());
    g_inFrame = false;
    EXPECT_EQ(device().fullScreenAd(), nullptr);
    EXPECT_EQ(heard(), (std::vector<std::string>{"loaded:rewarded", "start:rewarded", "complete:rewarded:SKIPPED"}));
    EXPECT_EQ(rec_.of("ad").back(), "op=complete unit=rewarded state=SKIPPED ");
    // Its own end timer finds it gone and says nothing more.
    runFor(5);
    // The ad was closed 1 second into its 4, so its end timer falls due 3 seconds later, inside
    // the 5 just run. A second completion would make this four.
    EXPECT_EQ(heard().size(), 3u);
}

TEST_F(DeviceTest, VideoAdAskedForJustBeforeAScenesEndStillComesUp) {
    // The owner asks for the ad and its scene goes at once, as the scene loaders do.
    SdAdUser* user = readyAdUser();
    videoAds().load("rewarded", user->gameObject(), user);
    runFor(videoAds().provider.delay);
    heard().clear();
    videoAds().show("rewarded", user->gameObject(), user);
    // Goes before any frame has run, so the request outlives its owner: only the callbacks depend
    // on the owner, not the ad itself.
    destroy(user->gameObject());
    runFor(videoAds().provider.delay);
    ASSERT_NE(device().fullScreenAd(), nullptr);
    runFor(videoAds().provider.length);
    EXPECT_EQ(device().fullScreenAd(), nullptr);
    EXPECT_TRUE(heard().empty()) << "no callback reaches the gone owner";
    // The event sink still hears of the completion, which shows that the ad ran to its end even
    // though the listener heard nothing.
    EXPECT_EQ(rec_.of("ad").back(), "op=complete unit=rewarded state=COMPLETED ");
}

TEST_F(DeviceTest, SecondVideoAdWhileOneIsUpFailsAlreadyShowing) {
    SdAdUser* user = readyAdUser();
    videoAds().load("a", user->gameObject(), user);
    // Both units are loaded first, so that the refusal of "b" is about the screen being taken and
    // not NOT_READY.
    videoAds().load("b", user->gameObject(), user);
    runFor(videoAds().provider.delay);
    videoAds().show("a", user->gameObject(), user);
    runFor(videoAds().provider.delay);
    heard().clear();
    videoAds().show("b", user->gameObject(), user);
    // "a" has to be still playing when this answer comes, so the check relies on the provider's
    // length being longer than its delay.
    runFor(videoAds().provider.delay);
    EXPECT_EQ(heard(), std::vector<std::string>{"showFailed:b:ALREADY_SHOWING"});
    EXPECT_EQ(device().fullScreenAd()->unit, "a");
}

TEST_F(DeviceTest, InterstitialIsUpUntilClosedByTheButtonOrByItsLength) {
    bannerAds().provider.length = 3.0f;
    int closed = 0;
    auto first = bannerAds().createInterstitial("between-stations");
    auto second = bannerAds().createInterstitial("between-stations");
    // Goes through pointers to the two handles, so one loop prepares both; they share the counter,
    // which makes a double or missing close show up in the total.
    for (auto* ad : {&first, &second}) {
        (*ad)->onClosed = [&closed] { ++closed; };
        bannerAds().load(*ad);
    }
    runFor(bannerAds().provider.delay);
    // Unlike a video ad, an interstitial goes up within show(), with no delay, so the second is
    // refused at once, before any frame runs.
    first->show();
    second->show();  // one at a time on the screen
    EXPECT_EQ(rec_.of("ad").back(), "op=interstitial show failed unit=between-stations ");
    ASSERT_NE(device().fullScreenAd(), nullptr);
    EXPECT_EQ(device().fullScreenAd()->kind, FullScreenAd::Kind::Interstitial);
    EXPECT_TRUE(first->showing());
    runFor(1);
    // onClosed runs inside this call, so the count is already 1 on the next line.
    EXPECT_TRUE(device().closeFullScreenAd());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(device().fullScreenAd(), nullptr);
    // The next one goes up; the first one's old timer must not close it.
    runFor(1);
    // The refused show() did not use the ad up, so it can be shown now. Counting from the first
    // show, that ad was closed at 1 second and this one goes up at 2. The old timer falls due at
    // 3, the check at 3.5 must still find this ad, and its own 3 seconds end at 5.
    second->show();
    runFor(1.5);
    EXPECT_NE(device().fullScreenAd(), nullptr) << "closed by a stale timer";
    EXPECT_EQ(closed, 1);
    runFor(1.5);
    EXPECT_EQ(device().fullScreenAd(), nullptr);
    EXPECT_EQ(closed, 2);
}

TEST_F(DeviceTest, BannerStaysUpOnceShown) {
    EXPECT_TRUE(bannerAds().bannerUnit().empty());
    bannerAds().showBanner("strip");
    // A minute of frames shows that no timer takes the banner down; bannerUnit() is empty until
    // one is shown.
    runFor(60);
    EXPECT_EQ(bannerAds().bannerUnit(), "strip");
}

// ---------------------------------------------------------------- interstitials

TEST_F(DeviceTest, InterstitialLoadsAfterTheDelayOnlyWhenFilled) {
    bannerAds().provider.delay = 0.5f;
    auto ad = bannerAds().createInterstitial("between-stations");
    EXPECT_FALSE(ad->isLoaded());
    bannerAds().load(ad);
    EXPECT_FALSE(ad->isLoaded());
    // One frame covers 0.25 of the 0.5 seconds, so the ad is not loaded until the second.
    runFor(0.25);
    EXPECT_FALSE(ad->isLoaded());
    runFor(0.25);
    EXPECT_TRUE(ad->isLoaded());

    bannerAds().provider.fill = false;
    auto empty = bannerAds().createInterstitial("between-stations");
    bannerAds().load(empty);
    // Without fill the ad stays unloaded however long one waits; 30 seconds is sixty times the
    // delay set above.
    runFor(30);
    EXPECT_FALSE(empty->isLoaded());
}

TEST_F(DeviceTest, InterstitialClosesAfterTheLengthItWasCreatedWith) {
    bannerAds().provider.length = 7.0f;
    auto ad = bannerAds().createInterstitial("between-stations");
    // Set between creation and show to tell the two apart: if the length were read at show time,
    // the ad would close after 1 second and the check at 6.75 would fail.
    bannerAds().provider.length = 1.0f;  // later changes are for later ads
    int closed = 0;
    ad->onClosed = [&closed] { ++closed; };
    ad->show();  // not loaded yet: nothing to show
    bannerAds().load(ad);
    runFor(bannerAds().provider.delay);
    ASSERT_TRUE(ad->isLoaded());
    // Shows that the early show() was dropped, not kept for later: an ad that went up by itself on
    // loading would have closed after 7 of these 10 seconds.
    runFor(10);
    EXPECT_EQ(closed, 0);

    ad->show();
    // One frame short of the 7 seconds; the next frame closes the ad, and ten more seconds bring
    // no second close.
    runFor(6.75);
    EXPECT_EQ(closed, 0);
    runFor(0.25);
    EXPECT_EQ(closed, 1);
    runFor(10);
    EXPECT_EQ(closed, 1);
}

TEST_F(DeviceTest, DestroyedInterstitialNeitherLoadsShowsNorCloses) {
    int closed = 0;
    // Destroyed while it is up.
    auto shown = bannerAds().createInterstitial("between-stations");
    shown->onClosed = [&closed] { ++closed; };
    bannerAds().load(shown);
    runFor(bannerAds().provider.delay);
    shown->show();
    // Destroying an ad that is up is not a close: onClosed stays silent, both now and when the end
    // timer would have fallen due.
    shown->destroy();
    EXPECT_TRUE(shown->destroyed());
    EXPECT_FALSE(shown->isLoaded());
    runFor(bannerAds().provider.length + 1);
    EXPECT_EQ(closed, 0);

    // Destroyed while loading, then asked to load and show again.
    auto loading = bannerAds().createInterstitial("between-stations");
    loading->onClosed = [&closed] { ++closed; };
    bannerAds().load(loading);
    loading->destroy();
    // Two loads could now bring the ad back, the one pending at the destroy and this one made
    // after it; neither may mark it loaded.
    bannerAds().load(loading);
    runFor(bannerAds().provider.delay + 1);
    EXPECT_FALSE(loading->isLoaded());
    // Showing a destroyed ad is harmless and starts no end timer that could reach onClosed, so the
    // count stays 0.
    loading->show();
    runFor(bannerAds().provider.length + 1);
    EXPECT_EQ(closed, 0);
}

}  // namespace
