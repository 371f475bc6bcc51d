// Drawing with no display: an EGL surfaceless OpenGL ES 3 context with a framebuffer object,
// for screenshots and the renderer's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/renderer.h"

namespace platform {
class Engine;
}

namespace desktop {

/// A GL context of its own, current on this thread while it lives, drawing into a
/// framebuffer of a fixed size, single-sampled as the window's is.
class OffscreenTarget {
public:
    OffscreenTarget();
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// False, with the reason, when no GL ES 3 context can be made.
    bool create(int width, int height, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Binds the framebuffer to draw into.
    void bind();
    /// The picture drawn so far, RGBA, rows from the top.
    std::vector<std::uint8_t> readPixels();
    bool writePng(const std::filesystem::path& file, std::string& error);

private:
    void destroy();

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned drawFbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    int width_ = 0, height_ = 0;
};

/// Draws one frame of the engine's current state and writes it as a PNG. False, with the
/// reason, when there is no GL or the file cannot be written.
bool renderShot(platform::Engine& engine, int width, int height, const std::filesystem::path& png,
                std::string& error, const DrawOptions& options = {});

}  // namespace desktop
