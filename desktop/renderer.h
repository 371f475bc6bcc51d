// Draws a platform::World with OpenGL ES 3: the 3D view through the shown camera, then the
// screen items on the 1920 x 1080 canvas, letterboxed into the window.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frame_stats.h"
#include "platform/components.h"
#include "platform/math.h"

namespace platform {
class Engine;
class GameObject;
class World;
struct FullScreenAd;
}  // namespace platform

namespace desktop {

inline constexpr float kCanvasWidth = 1920;
inline constexpr float kCanvasHeight = 1080;

struct CanvasPoint {
    float x = 0, y = 0;
};

/// Where the canvas sits in a window of some size: scaled uniformly to fill the height or
/// the width, centred, with bars on the other sides. Window pixels have their origin at the
/// top left, like the canvas.
struct CanvasMapping {
    float scale = 1;           ///< window pixels per canvas unit
    float left = 0, top = 0;   ///< window pixel of the canvas origin

    CanvasPoint toCanvas(float px, float py) const { return {(px - left) / scale, (py - top) / scale}; }
    CanvasPoint toPixels(float cx, float cy) const { return {left + cx * scale, top + cy * scale}; }
    bool onCanvas(CanvasPoint c) const { return c.x >= 0 && c.y >= 0 && c.x <= kCanvasWidth && c.y <= kCanvasHeight; }
};

CanvasMapping canvasMapping(int widthPx, int heightPx);

/// An announcement playing now, as its caption.
struct ShownCaption {
    std::string_view text;
    platform::Rgba color = 0xfff6c0ff;
};

/// Where announcement captions are stacked: one box each, newest at the bottom, each
/// wrapped to the area's width. Canvas units.
inline constexpr float kCaptionLeft = 330, kCaptionWidth = 1300, kCaptionBottom = 790;
inline constexpr float kCaptionSize = 36;
/// At most this many captions show; older ones give way.
inline constexpr std::size_t kMaxCaptions = 4;

/// The house ad's card, drawn over everything while the device shows a full-screen ad:
/// its close button comes after a moment (the card also closes itself after its length).
inline constexpr platform::ScreenRect kAdCloseRect{1740, 40, 140, 140};
inline constexpr double kAdClosableAfter = 1.5;  ///< seconds of game time before the close button shows
/// Whether the player may close the ad now (game time `now`).
bool adClosable(const platform::FullScreenAd& ad, double now);
/// Whether a canvas point is on the ad's close button while it may be closed.
bool onAdClose(const platform::FullScreenAd& ad, double now, float canvasX, float canvasY);

/// The banner strip's size, and where it goes: the first of bottom centre, bottom left,
/// bottom right and top centre that covers no shown button or joystick of the scene
/// (bottom centre when every place does). It takes no input, so it never blocks a button.
inline constexpr float kBannerWidth = 720, kBannerHeight = 64;
platform::ScreenRect bannerRect(const platform::World& world);

struct DrawOptions {
    /// Announcement captions on (the player's switch). Labels of objects whose own clip is
    /// an announcement are never drawn in place: their words come through `shownCaptions`.
    /// Notices, banners and every other label are drawn whatever this says.
    bool captions = true;
    std::span<const ShownCaption> shownCaptions;   ///< oldest first
    /// Buttons to draw pressed besides the held ones (the pointer is down on one, or a key
    /// clicked it a moment ago).
    std::span<const platform::GameObject* const> pressedButtons;
    const platform::GameObject* focused = nullptr;  ///< the button the keyboard's Enter presses: ringed
    bool devOverlay = false;
    std::vector<std::string> overlayLines;   ///< drawn at the top left while devOverlay is on
    const FrameTimes* frameTimes = nullptr;  ///< drawn as a histogram under those lines
    /// Drawn as a centred panel when not empty; a form feed splits it into two columns.
    std::string helpText;
    std::string mark;                        ///< a small badge at the top centre ("REPLAY", "captions off")
    float markProgress = -1;                 ///< 0 to 1: a bar under the mark; negative: none
    platform::Rgba background = 0x1a1e25ff;  ///< the tunnel behind everything in the 3D view
    platform::Rgba bars = 0x000000ff;        ///< the letterbox bars outside the canvas
    /// The 3D view's resolution, as a share of the canvas's pixels each way (0.25 to 1):
    /// below 1 it is drawn smaller and stretched over the canvas, while the screen items
    /// stay at the full resolution. The window lowers it when frames run late.
    float sceneScale = 1;
};

/// What the last drawn frame took, for the developer overlay and the benchmarks.
struct DrawCounts {
    int drawCalls = 0;
    int shapes = 0;          ///< boxes and panels of the 3D view drawn
    int culled = 0;          ///< those left out, wholly outside the view
    double sceneCpuMs = 0;   ///< building and handing over the 3D view (the rasteriser's work may come later)
    double screenCpuMs = 0;  ///< the same for the screen items over it
    float sceneScale = 1;    ///< the 3D view's resolution it was drawn at
    int glyphsBaked = 0;     ///< glyph pictures drawn into the atlas during the frame (none once prepared)
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the shaders and the shared shapes in the current GL context. False, with the
    /// reason, when that context cannot draw. A font that cannot be read is not a failure:
    /// text is then not drawn, and that is reported once on standard error.
    bool init(std::string& error);
    /// Gets ready to draw a freshly loaded scene: bakes, in every size set, the glyphs of its
    /// texts, of what the game writes into labels (numbers, scores, train names) and of
    /// `alsoShown`, the caller's own texts drawn over it.
    void prepare(platform::Engine& engine, std::span<const std::string_view> alsoShown = {});
    /// Draws one frame into the framebuffer bound now, whose size is given in pixels.
    void draw(platform::Engine& engine, int widthPx, int heightPx, const DrawOptions& options);
    CanvasMapping mapping(int widthPx, int heightPx) const { return canvasMapping(widthPx, heightPx); }
    bool drawsText() const;
    const DrawCounts& counts() const;

    /// The view: the first object in creation order shown in the hierarchy with a camera.
    static const platform::GameObject* viewCamera(const platform::World& world);

    /// Frees the GL objects while the context that made them is still current.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
