/*
 * Opens an EGL context with no window surface and draws into a framebuffer object, whose pixels
 * are read back to memory or written as a PNG. create() finds a display, makes the context current
 * and only then builds the renderbuffers; a failed step leaves its reason in `error`. Drawing,
 * reading and destroy() all act on the calling thread's current context, so they belong on the
 * thread that called create(). renderShot() runs the whole path once for a single frame.
 */
#include "desktop/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include "desktop/renderer.h"
#include "desktop/shots.h"

namespace desktop {

namespace {

// eglGetError() reports on the latest EGL call of this thread and resets the code, so this has to
// run right after the call that failed, before any cleanup.
std::string eglFailure(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

// With no display server, Mesa's surfaceless platform is the way to a context; a machine
// with a display may still offer the default display.
EGLDisplay openDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
#ifdef EGL_PLATFORM_SURFACELESS_MESA
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
#endif
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

OffscreenTarget::OffscreenTarget() = default;

OffscreenTarget::~OffscreenTarget() { destroy(); }

// Runs from the destructor, at the start of create() and when the framebuffer turns out
// incomplete; with no context it only resets the names. GL names are deleted in whichever context
// is current, so this target's has to be current here, and they go before the context is let go.
void OffscreenTarget::destroy() {
    if (context_) {
        GLuint rbs[2] = {colorRb_, depthRb_};
        glDeleteFramebuffers(1, &drawFbo_);
        glDeleteRenderbuffers(2, rbs);
        // A context that is still current is only marked for deletion, so it is released from the
        // thread first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised: EGL displays are shared by the process, and a later
    // target would open the same one again.
    context_ = nullptr;
    drawFbo_ = colorRb_ = depthRb_ = 0;
}

bool OffscreenTarget::create(int width, int height, std::string& error) {
    destroy();
    // Checked before any EGL work; at the upper limit readPixels() holds 8192 x 8192 x 4 bytes,
    // 256 MiB.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "the picture size must be 1 to 8192 pixels each way";
        return false;
    }
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = eglFailure("opening an EGL display");
        return false;
    }
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglFailure("choosing OpenGL ES");
        return false;
    }
    // Surface type 0 asks for no kind of surface; left out, EGL would default to window support,
    // which a surfaceless display need not offer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed with no match, hence the test of the count.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        error = eglFailure("finding an OpenGL ES 3 configuration");
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("creating an OpenGL ES 3 context");
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The message is built before the context is destroyed, as that call would replace the
        // error code.
        error = eglFailure("making the context current without a surface");
        eglDestroyContext(display, context);
        return false;
    }
    // Stored only once the context is current: from here on destroy() cleans up, while the
    // failures above undo their own work.
    context_ = context;
    width_ = width;
    height_ = height;

    // Single-sampled, like the window's own framebuffer: a shot and the window benchmark
    // show what the player sees, drawn the way it is drawn there.
    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        error = "the offscreen framebuffer is not complete";
        destroy();
        return false;
    }
    bind();
    return true;
}

void OffscreenTarget::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, width_, height_);
}

std::vector<std::uint8_t> OffscreenTarget::readPixels() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!context_) return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    bind();
    // GL gives the bottom row first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    // A height of 5 swaps rows 0 and 4, then 1 and 3; the middle row stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool OffscreenTarget::writePng(const std::filesystem::path& file, std::string& error) {
    // As GL gives them, the bottom row first: the writer takes them so, and leaves out the
    // alpha (a screenshot is opaque).
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (context_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        bind();
    }
    // Qualified, since the member of the same name hides the free function.
    return desktop::writePng(file, width_, height_, pixels, error, true);
}

bool renderShot(platform::Engine& engine, int width, int height, const std::filesystem::path& png,
                std::string& error, const DrawOptions& options) {
    OffscreenTarget target;
    if (!target.create(width, height, error)) return false;
    Renderer renderer;
    if (!renderer.init(error)) return false;
    // draw() takes whichever framebuffer is bound as its destination, so the target's has to be
    // bound by now.
    target.bind();
    renderer.draw(engine, width, height, options);
    bool ok = target.writePng(png, error);
    // The renderer's GL objects go while the context is still current; `target` is declared first,
    // so it is destroyed last.
    renderer.release();
    return ok;
}

}  // namespace desktop
