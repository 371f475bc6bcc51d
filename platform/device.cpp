// Device services and the local stand-ins for the two ad networks.
#include "platform/device.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/engine.h"

// Plays the part of the ad networks with engine timers, and handles vibration, device settings and
// the opening of web addresses. A video ad goes through initialize, load and show, which answer
// through listeners after the provider's delay; an interstitial is created, loaded and shown
// through its own handle. Each of the two services has at most one full-screen ad up, and numbers
// its showings so that an old close timer cannot end a newer one. The settings table points at the
// same provider fields the ads read, so a change reaches later calls.
extern char** environ;

namespace platform {

std::string_view toString(VideoAdLoadError e) {
    switch (e) {
        case VideoAdLoadError::Unknown: return "UNKNOWN";
        case VideoAdLoadError::Initialization: return "INITIALIZE_FAILED";
        case VideoAdLoadError::NoFill: return "NO_FILL";
        case VideoAdLoadError::Internal: return "INTERNAL_ERROR";
        case VideoAdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case VideoAdLoadError::Timeout: return "TIMEOUT";
    }
    // There is no default label, so a compiler can warn about an enumerator without a case; a
    // value that matches none ends here.
    return "UNKNOWN";
}

std::string_view toString(VideoAdShowError e) {
    switch (e) {
        case VideoAdShowError::Unknown: return "UNKNOWN";
        case VideoAdShowError::NotInitialized: return "NOT_INITIALIZED";
        case VideoAdShowError::NotReady: return "NOT_READY";
        case VideoAdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case VideoAdShowError::NoConnection: return "NO_CONNECTION";
        case VideoAdShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case VideoAdShowError::Internal: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view toString(VideoAdCompletion e) {
    switch (e) {
        case VideoAdCompletion::Completed: return "COMPLETED";
        case VideoAdCompletion::Skipped: return "SKIPPED";
        case VideoAdCompletion::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

std::string_view toString(VideoAdInitError e) {
    switch (e) {
        case VideoAdInitError::Unknown: return "UNKNOWN";
        case VideoAdInitError::InternalError: return "INTERNAL_ERROR";
        case VideoAdInitError::InvalidArgument: return "INVALID_ARGUMENT";
        case VideoAdInitError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

// ---------------------------------------------------------------- video ads

void VideoAds::initialize(std::string_view gameId, bool testMode, ObjectRef owner, VideoAdInitListener* listener) {
    engine_.emit("ad", {{"op", std::string_view("initialize")}, {"game", gameId}, {"test", testMode}});
    // A repeated call still emits its event, but keeps the first test mode and never calls its
    // listener.
    if (initialized_) return;
    // Set at once and not after the delay, so a load made right after this call passes the check
    // in its callback.
    initialized_ = true;
    testMode_ = testMode;
    if (listener)
        engine_.schedule(provider.delay, owner, [listener] { listener->OnInitializationComplete(); });
}

void VideoAds::load(std::string_view unit, ObjectRef owner, VideoAdLoadListener* listener) {
    engine_.emit("ad", {{"op", std::string_view("load")}, {"unit", unit}});
    ShortText u(unit);   // not const: the callback moves it into place
    engine_.schedule(provider.delay, owner, [this, u, listener] {
        // Checked when the delay is over, not at the call: a load asked for just before initialize
        // still succeeds if initialize comes in time.
        if (!initialized_) {
            if (listener) listener->OnVideoAdFailedToLoad(u, VideoAdLoadError::Initialization, "the ad service is not initialised");
            return;
        }
        if (!provider.fill) {
            engine_.emit("ad", {{"op", std::string_view("load failed")}, {"unit", std::string_view(u)}});
            if (listener) listener->OnVideoAdFailedToLoad(u, VideoAdLoadError::NoFill, "no ad available");
            return;
        }
        // A unit is listed once however often it is loaded, so two loads before a show still allow
        // one show.
        if (std::find(loaded_.begin(), loaded_.end(), u) == loaded_.end()) loaded_.push_back(u);
        engine_.emit("ad", {{"op", std::string_view("loaded")}, {"unit", std::string_view(u)}});
        if (listener) listener->OnVideoAdLoaded(u);
    });
}

void VideoAds::show(std::string_view unit, ObjectRef owner, VideoAdShowListener* listener) {
    engine_.emit("ad", {{"op", std::string_view("show")}, {"unit", unit}});
    ShortText u(unit);   // not const: the callback moves it into place
    auto it = std::find(loaded_.begin(), loaded_.end(), u);
    bool ready = it != loaded_.end();
    // The unit is used up at the call, before it is known whether the ad can play. A show that
    // then fails needs a new load.
    if (ready) loaded_.erase(it);  // one load, one show
    // Not tied to the owner: the ad comes up even if the owner's scene has gone by then
    // (it was asked for just before a scene change); the callbacks check the owner.
    engine_.schedule(provider.delay, {}, [this, u, owner, listener, ready] {
        // Slot 0 means the show was asked for without an owner, which counts as alive.
        const bool ownerLives = owner.slot == 0 || owner.get();
        if (!ready || provider.showFails || playing_) {
            // A unit gets into the loaded list only after initialize, so an uninitialised service
            // is also not ready and needs no test of its own in the condition above.
            VideoAdShowError e = !initialized_ ? VideoAdShowError::NotInitialized
                                 : !ready      ? VideoAdShowError::NotReady
                                 : playing_    ? VideoAdShowError::AlreadyShowing
                                               : VideoAdShowError::VideoPlayerError;
            std::string_view why = !ready ? "no ad is loaded" : playing_ ? "another ad is showing" : "the ad could not be played";
            if (listener && ownerLives) listener->OnVideoAdShowFailure(u, e, why);
            return;
        }
        const std::uint64_t number = ++shows_;
        // Set before the start callback, so a close called from inside it finds the ad.
        playing_ = Playing{{FullScreenAd::Kind::Video, std::string(u), engine_.time(), provider.length}, owner, listener, number};
        if (listener && ownerLives) listener->OnVideoAdShowStart(u);
        // An ad closed early leaves this timer pending. With a length of 15 s, close ad 1 after 5
        // s and start ad 2 at 8 s: the timer at 15 s finds number 2 in place of 1 and does
        // nothing, and ad 2 runs on to 23 s.
        engine_.schedule(provider.length, {}, [this, number] {
            if (playing_ && playing_->number == number) finish(VideoAdCompletion::Completed);
        });
    });
}

bool VideoAds::close() {
    if (!playing_) return false;
    // The small margin absorbs rounding in the sum. An ad shown at 10 s with a length of 5 s is
    // skipped when closed at 14.9 s and completed when closed at 15 s.
    const bool early = engine_.time() + 1e-6 < playing_->ad.shownAt + playing_->ad.length;
    finish(early ? VideoAdCompletion::Skipped : VideoAdCompletion::Completed);
    return true;
}

void VideoAds::finish(VideoAdCompletion state) {
    // playing_ must hold an ad here; close and the timer both check that first. It is moved out
    // because the unit, owner and listener are still needed after the reset.
    Playing done = std::move(*playing_);
    playing_.reset();  // before the callback, which may show the next ad
    engine_.emit("ad", {{"op", std::string_view("complete")}, {"unit", std::string_view(done.ad.unit)},
                        {"state", toString(state)}});
    if (done.listener && (done.owner.slot == 0 || done.owner.get()))
        done.listener->OnVideoAdShowComplete(done.ad.unit, state);
}

// ---------------------------------------------------------------- banners and interstitials

void BannerAds::showBanner(std::string_view unit) {
    // A later call replaces the unit; the banner has no load step and no timer.
    bannerUnit_ = std::string(unit);
    engine_.emit("ad", {{"op", std::string_view("banner")}, {"unit", unit}, {"position", std::string_view("bottom")}});
}

namespace {
// Interstitials made ahead; when they run out, createInterstitial allocates each further one.
constexpr std::size_t kSpareInterstitials = 4;
constexpr std::size_t kUnitRoom = 64;   ///< characters a spare's unit takes without growing
}  // namespace

BannerAds::BannerAds(Engine& engine) : engine_(engine) {
    all_.reserve(64);
    spares_.reserve(kSpareInterstitials);
    for (std::size_t i = 0; i < kSpareInterstitials; ++i) {
        spares_.emplace_back(new Interstitial(engine_, std::string(), 0));
        spares_.back()->unit_.reserve(kUnitRoom);
    }
}

std::shared_ptr<Interstitial> BannerAds::createInterstitial(std::string_view unit) {
    std::shared_ptr<Interstitial> ad;
    if (!spares_.empty()) {
        // Never handed out: as new, but for the unit and length it is made for now.
        ad = std::move(spares_.back());
        spares_.pop_back();
        ad->unit_.assign(unit);
        ad->length_ = provider.length;
    } else {
        ad.reset(new Interstitial(engine_, std::string(unit), provider.length));
    }
    // Read once, at creation: changing showFails or the length later does not reach an ad already
    // made.
    ad->failsToShow_ = provider.showFails;
    ad->network_ = this;
    // destroy does not take the entry out, because the close timer and shown_ hold bare pointers
    // to the ad.
    all_.push_back(ad);
    return ad;
}

void BannerAds::load(const std::shared_ptr<Interstitial>& ad) {
    if (!ad || ad->destroyed_) return;
    ad->requested_ = true;
    engine_.emit("ad", {{"op", std::string_view("interstitial load")}, {"unit", std::string_view(ad->unit_)}});
    if (!provider.fill) return;  // a failed load just leaves it not loaded
    std::weak_ptr<Interstitial> weak = ad;
    engine_.schedule(provider.delay, {}, [weak] {
        // destroy clears loaded_, and this check keeps a load still under way from setting it
        // again.
        if (auto a = weak.lock(); a && !a->destroyed_) a->loaded_ = true;
    });
}

void Interstitial::show() {
    // A show that comes before the load is done, or while this ad is up, is ignored without an
    // event.
    if (!isLoaded() || showing_) return;
    // A refusal leaves the ad's state alone, so one refused because another interstitial was up
    // can be shown later.
    if (failsToShow_ || network_->shown_) {
        engine_.emit("ad", {{"op", std::string_view("interstitial show failed")}, {"unit", std::string_view(unit_)}});
        return;
    }
    showing_ = true;
    number_ = ++network_->shows_;
    network_->shown_ = this;
    network_->shownAd_ = {FullScreenAd::Kind::Interstitial, unit_, engine_.time(), length_};
    engine_.emit("ad", {{"op", std::string_view("interstitial show")}, {"unit", std::string_view(unit_)}});
    // The network keeps the ad alive (BannerAds holds it), so `this` outlives the close.
    const std::uint64_t number = number_;
    engine_.schedule(length_, {}, [this, number] { close(number); });
}

void Interstitial::close(std::uint64_t number) {
    if (!showing_ || number != number_) return;  // closed before: this timer is stale
    // Cleared before onClosed runs, so that the handler can show another interstitial at once. A
    // destroyed ad still leaves the screen, but its handler is not called.
    showing_ = false;
    if (network_->shown_ == this) network_->shown_ = nullptr;
    if (!destroyed_ && onClosed) onClosed();
}

bool BannerAds::close() {
    if (!shown_) return false;
    // Passing the ad's current number gets it past the stale-timer check. The timer still pending
    // later finds showing_ false or a newer number.
    shown_->close(shown_->number_);
    return true;
}

// An ad that is up stays up: showing_ and shown_ are left for close to clear, by hand or by the
// timer.
void Interstitial::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    engine_.emit("ad", {{"op", std::string_view("interstitial destroy")}, {"unit", std::string_view(unit_)}});
}

// ---------------------------------------------------------------- the device

Device::Device(Engine& engine)
    : engine_(engine), videoAds_(std::make_unique<VideoAds>(engine)), bannerAds_(std::make_unique<BannerAds>(engine)) {}

Device::~Device() = default;

const FullScreenAd* Device::fullScreenAd() const {
    // Video comes first here and in closeFullScreenAd, so when both kinds are up the ad reported
    // is the one closed.
    if (const FullScreenAd* v = videoAds_->showing()) return v;
    return bannerAds_->showing();
}

bool Device::closeFullScreenAd() {
    // Closes one ad at a time: with both kinds up, the interstitial needs a second call.
    return videoAds_->close() || bannerAds_->close();
}

int Device::localMonth() const {
    // A month from 1 to 12 overrides the clock; any other value, such as 0, means the real local
    // month.
    if (month >= 1 && month <= 12) return month;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0: December is 11 and gives 12.
    return local.tm_mon + 1;
}

void Device::vibrate(std::int64_t milliseconds) {
    engine_.emit("vibrate", {{"ms", milliseconds}});
}

void Device::standardVibration() { engine_.emit("vibrate", {{"ms", std::int64_t{-1}}, {"kind", std::string_view("standard")}}); }

// ---------------------------------------------------------------- device settings

namespace {

/// One row per device setting: its key, and where its value lives.
struct SettingRow {
    std::string_view key;
    // Each row sets one of these three and leaves the others null; the one set decides which JSON
    // type the setting takes. The device is passed in at use, so the table itself can be constant.
    std::string* (*text)(Device&);
    bool* (*flag)(Device&);
    float* (*seconds)(Device&);
};

constexpr SettingRow kSettings[] = {
    {"ads.videoUnit", [](Device& d) { return &d.settings.videoAdUnit; }, nullptr, nullptr},
    {"ads.videoGame", [](Device& d) { return &d.settings.videoAdGame; }, nullptr, nullptr},
    {"ads.bannerUnit", [](Device& d) { return &d.settings.bannerAdUnit; }, nullptr, nullptr},
    {"ads.interstitialUnit", [](Device& d) { return &d.settings.interstitialAdUnit; }, nullptr, nullptr},
    {"links.social", [](Device& d) { return &d.settings.socialUrl; }, nullptr, nullptr},
    {"links.store", [](Device& d) { return &d.settings.storeUrl; }, nullptr, nullptr},
    {"links.otherGame", [](Device& d) { return &d.settings.otherGameUrl; }, nullptr, nullptr},
    {"links.maker", [](Device& d) { return &d.settings.makerUrl; }, nullptr, nullptr},
    {"links.otherTitle", [](Device& d) { return &d.settings.otherTitleUrl; }, nullptr, nullptr},
    {"links.makerGames", [](Device& d) { return &d.settings.makerGamesUrl; }, nullptr, nullptr},
    {"ads.video.supported", nullptr, [](Device& d) { return &d.videoAds().provider.supported; }, nullptr},
    {"ads.video.fill", nullptr, [](Device& d) { return &d.videoAds().provider.fill; }, nullptr},
    {"ads.video.showFails", nullptr, [](Device& d) { return &d.videoAds().provider.showFails; }, nullptr},
    {"ads.video.delay", nullptr, nullptr, [](Device& d) { return &d.videoAds().provider.delay; }},
    {"ads.video.length", nullptr, nullptr, [](Device& d) { return &d.videoAds().provider.length; }},
    {"ads.interstitial.fill", nullptr, [](Device& d) { return &d.bannerAds().provider.fill; }, nullptr},
    {"ads.interstitial.showFails", nullptr, [](Device& d) { return &d.bannerAds().provider.showFails; }, nullptr},
    {"ads.interstitial.delay", nullptr, nullptr, [](Device& d) { return &d.bannerAds().provider.delay; }},
    {"ads.interstitial.length", nullptr, nullptr, [](Device& d) { return &d.bannerAds().provider.length; }},
};

const SettingRow* settingRow(std::string_view key) {
    for (const SettingRow& r : kSettings)
        if (r.key == key) return &r;
    return nullptr;
}

/// Why `value` does not fit the row, or an empty string.
std::string misfit(const SettingRow& row, const nlohmann::json& value) {
    // The reasons are worded to follow the key, as in "ads.video.fill takes true or false".
    if (row.text && !value.is_string()) return "takes a text";
    if (row.flag && !value.is_boolean()) return "takes true or false";
    if (row.seconds) {
        if (!value.is_number()) return "takes seconds (a number)";
        const double v = value.get<double>();
        // Both ends are allowed. The negated form also refuses a NaN, for which every comparison
        // is false.
        if (!(v >= 0 && v <= 3600)) return "takes 0 to 3600 seconds";
    }
    return {};
}

// The value must have passed misfit for this row, because get throws on a type that does not
// match.
void apply(Device& device, const SettingRow& row, const nlohmann::json& value) {
    if (row.text) *row.text(device) = value.get<std::string>();
    if (row.flag) *row.flag(device) = value.get<bool>();
    if (row.seconds) *row.seconds(device) = value.get<float>();
}

}  // namespace

// Returns why the value was refused, or an empty string once it is applied.
std::string Device::setSetting(std::string_view key, std::string_view value) {
    const SettingRow* row = settingRow(key);
    if (!row) return "unknown device setting \"" + std::string(key) + "\"";
    // With false as the last argument, bad input gives a discarded value and no exception. The
    // value must be JSON, so a text needs its quotes: abc without them is refused.
    nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
    if (parsed.is_discarded()) return std::string(key) + " takes a JSON value, got \"" + std::string(value) + "\"";
    if (std::string why = misfit(*row, parsed); !why.empty()) return std::string(key) + " " + why;
    apply(*this, *row, parsed);
    return {};
}

bool Device::loadSettings(const std::filesystem::path& file) {
    // Every refusal comes before the loop that applies values, so false means that no setting has
    // changed.
    const auto refuse = [&](std::string_view why) {
        engine_.log("device settings " + file.string() + ": " + std::string(why) + "; the defaults stay");
        return false;
    };
    std::string text;
    if (int err = readRegularFile(file, text); err != 0)
        return refuse(err == kNotARegularFile ? "is not a regular file" : "cannot be read");
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refuse("is not valid JSON");
    if (!doc.is_object()) return refuse("is not a JSON object of settings");
    // Checked whole before anything is applied: a bad file is never half-applied.
    for (const auto& [key, value] : doc.items()) {
        const SettingRow* row = settingRow(key);
        if (!row) return refuse("unknown setting \"" + key + "\"");
        if (std::string why = misfit(*row, value); !why.empty()) return refuse("\"" + key + "\" " + why);
    }
    // settingRow cannot give null here, as the loop above found a row for each key.
    for (const auto& [key, value] : doc.items()) apply(*this, *settingRow(key), value);
    return true;
}

std::filesystem::path Device::settingsFileBeside(const std::filesystem::path& storeFile) {
    // A store at saves/game.json gives saves/device.json; a bare file name gives device.json in
    // the working directory.
    return storeFile.parent_path() / "device.json";
}

bool isWebAddress(std::string_view url) {
    std::string_view rest;
    // substr shortens itself to the text there is, so a url shorter than the prefix just fails to
    // match. Case counts: a scheme in capitals is refused.
    if (url.substr(0, 7) == "http://") rest = url.substr(7);
    else if (url.substr(0, 8) == "https://") rest = url.substr(8);
    else return false;
    // Something must follow the prefix, and a leading slash would mean an empty host.
    if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
    // Refuses spaces and control characters. The unsigned type matters: with a signed char, UTF-8
    // bytes from 0x80 up would be negative and fail the test as well.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Device::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        engine_.log(std::string("openUrl refused: not an http or https address: ").append(url));
        return false;
    }
    engine_.emit("url", {{"url", url}});
    // Without an opener the event is all that happens, and the call counts as a success.
    return opener_ ? opener_(url) : true;
}

bool Device::openWithSystem(std::string_view url) {
    if (!isWebAddress(url)) return false;
    // argv needs writable text ending in a zero, which a view does not promise.
    std::string address(url);
    char program[] = "xdg-open";
    char* argv[] = {program, address.data(), nullptr};
    pid_t pid = 0;
    // Started directly with the address as its one argument: no shell ever reads it.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // The opener may take a while (it can start the browser itself); the game goes on and
    // a thread of its own collects its exit so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means that the opener was started, not that it opened the address; its exit status is
    // collected but not looked at.
    return true;
}

}  // namespace platform
