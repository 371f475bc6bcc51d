// Draws a platform::World with OpenGL ES 3: the 3D view through the shown camera, then the
// screen items on the 1920 x 1080 canvas, letterboxed into the window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/math.h"

namespace platform {
class Engine;
class GameObject;
class World;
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

struct DrawOptions {
    /// False hides the labels of objects that carry an audio source (announcement captions).
    bool captions = true;
    /// When set, a caption is drawn only while this says its sound plays.
    std::function<bool(const platform::GameObject&)> captionPlaying;
    bool devOverlay = false;
    std::vector<std::string> overlayLines;   ///< drawn at the top left while devOverlay is on
    std::string helpText;                    ///< drawn as a centred panel when not empty
    platform::Rgba background = 0x1a1e25ff;  ///< the tunnel behind everything in the 3D view
    platform::Rgba bars = 0x000000ff;        ///< the letterbox bars outside the canvas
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
    /// Gets ready to draw a freshly loaded scene (bakes the glyphs of its texts).
    void prepare(platform::Engine& engine);
    /// Draws one frame into the framebuffer bound now, whose size is given in pixels.
    void draw(platform::Engine& engine, int widthPx, int heightPx, const DrawOptions& options);
    CanvasMapping mapping(int widthPx, int heightPx) const { return canvasMapping(widthPx, heightPx); }
    bool drawsText() const;

    /// The view: the first object in creation order shown in the hierarchy with a camera.
    static const platform::GameObject* viewCamera(const platform::World& world);

    /// Frees the GL objects while the context that made them is still current.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
