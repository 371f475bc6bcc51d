// Device services: platform kind, calendar, vibrator, web pages, the two ad clients.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/callback.h"
#include "platform/refs.h"

namespace platform {

class Engine;

enum class PlatformKind : std::uint8_t { Desktop, Android, IPhone, Web };

// ---------------------------------------------------------------- video ads

enum class VideoAdLoadError : std::uint8_t { Unknown, Initialization, NoFill, Internal, InvalidArgument, Timeout };
enum class VideoAdShowError : std::uint8_t { Unknown, NotInitialized, NotReady, VideoPlayerError, NoConnection, AlreadyShowing, Internal };
enum class VideoAdCompletion : std::uint8_t { Completed, Skipped, Unknown };
enum class VideoAdInitError : std::uint8_t { Unknown, InternalError, InvalidArgument, AdBlockerDetected };

std::string_view toString(VideoAdLoadError e);
std::string_view toString(VideoAdShowError e);
std::string_view toString(VideoAdCompletion e);
std::string_view toString(VideoAdInitError e);

/// Told how a load went. Implemented by the behaviours that place video ads.
class VideoAdLoadListener {
public:
    virtual ~VideoAdLoadListener() = default;
    virtual void OnVideoAdLoaded(std::string_view unit) = 0;
    virtual void OnVideoAdFailedToLoad(std::string_view unit, VideoAdLoadError error, std::string_view message) = 0;
};

/// Told how a show went.
class VideoAdShowListener {
public:
    virtual ~VideoAdShowListener() = default;
    virtual void OnVideoAdShowFailure(std::string_view unit, VideoAdShowError error, std::string_view message) = 0;
    virtual void OnVideoAdShowStart(std::string_view unit) = 0;
    virtual void OnVideoAdShowClick(std::string_view unit) = 0;
    virtual void OnVideoAdShowComplete(std::string_view unit, VideoAdCompletion state) = 0;
};

class VideoAdInitListener {
public:
    virtual ~VideoAdInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VideoAdInitError error, std::string_view message) = 0;
};

/// A short text kept by value in place (an ad unit is a few dozen characters), so that a
/// callback that carries one is made without the heap; a longer one goes on the heap.
class ShortText {
public:
    ShortText() = default;
    explicit ShortText(std::string_view text) { assign(text); }
    ShortText(const ShortText& o) { assign(o); }
    ShortText(ShortText&&) noexcept = default;
    ShortText& operator=(const ShortText& o) {
        if (this != &o) assign(o);
        return *this;
    }
    ShortText& operator=(ShortText&&) noexcept = default;
    ~ShortText() = default;
    operator std::string_view() const {  // NOLINT(google-explicit-constructor): read as the text it is
        return long_.empty() ? std::string_view(room_, size_) : std::string_view(long_);
    }
    bool operator==(const ShortText& o) const { return std::string_view(*this) == std::string_view(o); }

private:
    static constexpr std::size_t kRoom = 47;
    void assign(std::string_view text) {
        if (text.size() <= kRoom) {
            text.copy(room_, text.size());
            size_ = static_cast<unsigned char>(text.size());
            long_.clear();
        } else {
            long_.assign(text);
        }
    }
    char room_[kRoom] = {};
    unsigned char size_ = 0;
    std::string long_;   ///< the text when it does not fit in room_
};

/// How the local stand-in for the video-ad network answers. Settable by tests and the runner.
struct VideoAdProvider {
    bool supported = true;     ///< the device can show video ads
    bool fill = true;          ///< a load finds an ad
    bool showFails = false;    ///< a show reports a failure instead of playing
    float delay = 0.5f;        ///< seconds of game time before a load or show answers
    float length = 5.0f;       ///< seconds an ad plays before it completes
};

/// A full-screen ad that is up now. Here it is a house ad: a front end draws a card about
/// the game over everything until it closes, by its length or by the player.
struct FullScreenAd {
    enum class Kind : std::uint8_t { Video, Interstitial };
    Kind kind = Kind::Video;
    std::string unit;
    double shownAt = 0;  ///< game time it came up
    float length = 0;    ///< seconds it stays up unless closed before
};

/// The video-ad service. Callbacks arrive later on the game thread, and only while the
/// listener's object (given with it) still lives. An ad asked to show comes up even when
/// its owner's scene has gone meanwhile (on a phone it plays over the next scene); only
/// the callbacks to the gone owner are dropped.
class VideoAds {
public:
    explicit VideoAds(Engine& engine) : engine_(engine) { loaded_.reserve(8); }
    VideoAdProvider provider;

    bool isInitialized() const { return initialized_; }
    bool isSupported() const { return provider.supported; }
    void initialize(std::string_view gameId, bool testMode, ObjectRef owner = {}, VideoAdInitListener* listener = nullptr);
    void load(std::string_view unit, ObjectRef owner, VideoAdLoadListener* listener);
    /// A show while another ad plays fails with AlreadyShowing.
    void show(std::string_view unit, ObjectRef owner, VideoAdShowListener* listener);
    bool testMode() const { return testMode_; }

    /// The ad playing now, or null.
    const FullScreenAd* showing() const { return playing_ ? &playing_->ad : nullptr; }
    /// Ends the ad playing now, as its close button does: the listener hears Skipped before
    /// the ad's length has passed and Completed after. False when none plays.
    bool close();

private:
    struct Playing {
        FullScreenAd ad;
        ObjectRef owner;
        VideoAdShowListener* listener = nullptr;
        std::uint64_t number = 0;  ///< which show this is, so a stale end timer does nothing
    };
    void finish(VideoAdCompletion state);

    Engine& engine_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::vector<ShortText> loaded_;  ///< units with an ad ready
    std::optional<Playing> playing_;
    std::uint64_t shows_ = 0;
};

// ---------------------------------------------------------------- banners and interstitials

/// How the local stand-in for the banner-and-interstitial network answers.
struct BannerAdProvider {
    bool fill = true;
    bool showFails = false; ///< an interstitial's show reports a failure and never closes
    float delay = 0.5f;     ///< seconds before a requested ad is loaded
    float length = 3.0f;    ///< seconds an interstitial stays up before it closes
};

class BannerAds;

/// One interstitial ad: created for a unit, loaded with a request, shown, destroyed.
class Interstitial {
public:
    bool isLoaded() const { return loaded_ && !destroyed_; }
    void show();
    void destroy();
    bool destroyed() const { return destroyed_; }
    bool showing() const { return showing_; }
    /// Closed event; runs on the game thread.
    Callback onClosed;

private:
    friend class BannerAds;
    void close(std::uint64_t number);
    Interstitial(Engine& engine, std::string unit, float length)
        : engine_(engine), unit_(std::move(unit)), length_(length) {}
    Engine& engine_;
    std::string unit_;
    float length_;   ///< seconds it stays up, the provider's length when it was created
    bool loaded_ = false;
    bool requested_ = false;
    bool destroyed_ = false;
    bool showing_ = false;
    bool failsToShow_ = false;  ///< the provider's showFails when it was created
    BannerAds* network_ = nullptr;
    std::uint64_t number_ = 0;  ///< which showing this is, so a stale close timer does nothing
};

class BannerAds {
public:
    /// Makes a few interstitials ahead, so that asking for one in a frame allocates nothing.
    explicit BannerAds(Engine& engine);
    BannerAdProvider provider;

    /// A banner of the standard size at the bottom of the screen, loaded at once. It stays
    /// up for the rest of the process (the game never hides it).
    void showBanner(std::string_view unit);
    /// The unit of the banner up now; empty when none is.
    const std::string& bannerUnit() const { return bannerUnit_; }
    /// A new interstitial for `unit`. The network keeps it alive until the process ends
    /// (a dropped handle is never freed under the game's feet).
    std::shared_ptr<Interstitial> createInterstitial(std::string_view unit);
    /// Starts loading it (a request with no targeting).
    void load(const std::shared_ptr<Interstitial>& ad);

    /// The interstitial up now, or null.
    const FullScreenAd* showing() const { return shown_ ? &shownAd_ : nullptr; }
    /// Closes it now, as its close button does (its closed event runs). False when none is up.
    bool close();

private:
    friend class Interstitial;
    Engine& engine_;
    std::vector<std::shared_ptr<Interstitial>> all_;
    std::vector<std::shared_ptr<Interstitial>> spares_;   ///< made ahead, never handed out yet
    std::string bannerUnit_;
    Interstitial* shown_ = nullptr;  ///< kept alive by all_
    FullScreenAd shownAd_;
    std::uint64_t shows_ = 0;
};

// ---------------------------------------------------------------- identifiers and links

/// The ad identifiers and web addresses the game uses. The defaults are compiled in; a
/// `device.json` beside the settings file (see Device::loadSettings) may override them.
struct DeviceSettings {
    std::string videoAdUnit = "standclear-rewarded";         ///< video-ad unit, both phone platforms
    std::string videoAdGame = "standclear-video-game";       ///< video-ad service's game id
    std::string bannerAdUnit = "standclear-banner";          ///< banner unit of the banner network
    std::string interstitialAdUnit = "standclear-interstitial";  ///< interstitial unit of that network
    std::string socialUrl = "https://standclear.example/news";          ///< the maker's social account
    std::string storeUrl = "https://standclear.example/store/standclear";  ///< this game's store page
    std::string otherGameUrl = "https://standclear.example/store/other";   ///< another game of the maker
    std::string makerUrl = "https://standclear.example/";               ///< the maker's home page
    std::string otherTitleUrl = "https://standclear.example/titles";    ///< another title of the maker
    std::string makerGamesUrl = "https://standclear.example/games";     ///< the maker's games page
};


/// Opens a web page outside the game. The desktop one starts the system's opener
/// directly (never through a shell); headless runs only report it.
using UrlOpener = std::function<bool(std::string_view url)>;

class Device {
public:
    explicit Device(Engine& engine);
    ~Device();

    PlatformKind platform = PlatformKind::Desktop;
    int month = 0;            ///< 1 to 12; 0 reads the local clock
    bool canVibrate = true;

    PlatformKind runningPlatform() const { return platform; }
    int localMonth() const;   ///< 1 to 12

    /// The vibrator service: "vibrate" for a duration in milliseconds.
    void vibrate(std::int64_t milliseconds);
    /// The engine's standard handheld vibration.
    void standardVibration();

    /// Opens an http or https address; anything else is refused with a log line.
    /// Returns whether it was handed on.
    bool openUrl(std::string_view url);
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    /// The desktop opener: starts xdg-open with the address as its only argument, directly
    /// (never through a shell), and does not wait for it. Returns whether it started.
    static bool openWithSystem(std::string_view url);

    VideoAds& videoAds() { return *videoAds_; }
    BannerAds& bannerAds() { return *bannerAds_; }
    const VideoAds& videoAds() const { return *videoAds_; }
    const BannerAds& bannerAds() const { return *bannerAds_; }

    /// The full-screen ad up now, whichever network shows it (the video ad when both are),
    /// or null. A front end draws it over the game and lets no game input through.
    const FullScreenAd* fullScreenAd() const;
    /// Closes that ad, through the same callbacks its end would use. False when none is up.
    bool closeFullScreenAd();

    DeviceSettings settings;

    /// Sets one device setting by its key (the table is in device.cpp and docs/sim.md):
    /// "ads.videoUnit", "links.maker", "ads.video.fill", "ads.interstitial.delay", ...
    /// `value` is JSON text. Returns an empty string, or why it was refused (nothing changed).
    std::string setSetting(std::string_view key, std::string_view value);
    /// Reads a JSON object of such keys. A file that cannot be read, is not an object, or
    /// holds an unknown key or a value of the wrong kind is one warning line naming the
    /// file and the key, and nothing of it is applied. Returns whether it was applied.
    bool loadSettings(const std::filesystem::path& file);
    /// The override file that belongs to a settings-store file: device.json beside it.
    static std::filesystem::path settingsFileBeside(const std::filesystem::path& storeFile);

private:
    Engine& engine_;
    UrlOpener opener_;
    std::unique_ptr<VideoAds> videoAds_;
    std::unique_ptr<BannerAds> bannerAds_;
};

/// Whether `url` is an http or https address with a host, and nothing that could be
/// taken for something else (no spaces or control characters).
bool isWebAddress(std::string_view url);

}  // namespace platform
