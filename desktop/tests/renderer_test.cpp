// The renderer, drawn offscreen (EGL surfaceless, no display) from scene files and read back.
#include "desktop/renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/input.h"
#include "desktop/offscreen.h"
#include "desktop/text.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/world.h"

// Counts the program's heap allocations, so a test can see that steady drawing makes none.
std::atomic<long> g_allocations{0};

// Every form is replaced, so that whatever allocates, the matching release frees it.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
// GCC takes a replaced pair for a mismatched one when it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using desktop::CanvasMapping;
using desktop::DrawOptions;

constexpr int kWidth = 480, kHeight = 270;  // a quarter of the canvas, same shape
constexpr std::uint32_t kBackground = 0x204060ff;
constexpr std::uint32_t kBars = 0x000000ff;

struct Pixel {
    int r, g, b;
};

Pixel rgb(std::uint32_t c) {
    return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff)};
}

bool near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool reddish(Pixel p) { return p.r > 80 && p.g < 40 && p.b < 40; }

std::ostream& operator<<(std::ostream& out, Pixel p) {
    return out << "rgb(" << p.r << "," << p.g << "," << p.b << ")";
}

// One GL context and renderer for the whole file: making contexts is the slow part.
class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        target_ = new desktop::OffscreenTarget;
        if (!target_->create(kWidth, kHeight, setupError_)) return;
        renderer_ = new desktop::Renderer;
        if (!renderer_->init(setupError_)) {
            delete renderer_;
            renderer_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (renderer_) renderer_->release();
        delete renderer_;
        delete target_;
        renderer_ = nullptr;
        target_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(renderer_, nullptr) << "no offscreen GL: " << setupError_;
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("sc_renderer_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        options_.background = kBackground;
        options_.bars = kBars;
    }
    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Loads a scene made of these objects (JSON array items), assets and animators.
    void load(const std::string& objects, const std::string& assets = "{}", const std::string& animators = "{}") {
        std::ofstream(dir_ / "T.json") << R"({"scene": "T", "assets": )" << assets << R"(, "animators": )"
                                       << animators << R"(, "objects": [)" << objects << "]}";
        engine_ = std::make_unique<platform::Engine>(platform::Engine::Options{dir_, 1});
        std::string error = engine_->loadNow("T");
        ASSERT_EQ(error, "") << error;
    }

    // Draws a window of the given size into the top-left corner of the target and reads it.
    void draw(int width = kWidth, int height = kHeight) {
        target_->bind();
        renderer_->draw(*engine_, width, height, options_);
        pixels_ = target_->readPixels();
        drawnHeight_ = height;
    }

    // A pixel of the drawn window, counted from its top left. The window was drawn at the
    // bottom left of the target (GL's origin), so rows shift when it is shorter.
    Pixel at(int x, int y) const {
        int row = y + (kHeight - drawnHeight_);
        std::size_t i = (static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    Pixel atFraction(float fx, float fy) const {
        return at(static_cast<int>(fx * (kWidth - 1)), static_cast<int>(fy * (kHeight - 1)));
    }

    // Pixels near `color` inside (or outside) a canvas rectangle.
    int countIn(float x, float y, float w, float h, std::uint32_t color, bool inside) const {
        CanvasMapping m = desktop::canvasMapping(kWidth, kHeight);
        int n = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px) {
                desktop::CanvasPoint c = m.toCanvas(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
                bool in = c.x >= x && c.x <= x + w && c.y >= y && c.y <= y + h;
                if (in == inside && near(at(px, py), rgb(color), 40)) ++n;
            }
        return n;
    }

    static inline desktop::OffscreenTarget* target_ = nullptr;
    static inline desktop::Renderer* renderer_ = nullptr;
    static inline std::string setupError_;
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    std::vector<std::uint8_t> pixels_;
    int drawnHeight_ = kHeight;
    DrawOptions options_;
};

// ---------------------------------------------------------------- the 3D view

const char* kCamera = R"({"name": "Cam", "position": [0, 0, 0], "camera": {"fov": 60}})";
const char* kRedBox = R"({"name": "Box", "position": [0, 0, 5], "visual": {"shape": "box", "size": [1.5, 1.5, 1.5], "color": "#ff0000"}})";

struct ViewCase {
    const char* name;
    std::string objects;
    float fx, fy;          ///< where to look, as a fraction of the window
    bool expectRed;        ///< red box there, or the background
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class RendererView : public RendererTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(RendererView, DrawsWhatTheCameraSees) {
    const ViewCase& c = GetParam();
    load(c.objects);
    draw();
    Pixel p = atFraction(c.fx, c.fy);
    if (c.expectRed)
        EXPECT_TRUE(reddish(p)) << p;
    else
        EXPECT_TRUE(near(p, rgb(kBackground), 6)) << p;
}

const std::string kBoxAt = R"({"name": "Box", "position": [X, 0, 5], "visual": {"shape": "box", "size": [1, 1, 1], "color": "#ff0000"}})";
std::string boxAt(const char* x) {
    std::string s = kBoxAt;
    s.replace(s.find('X'), 1, x);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererView,
    ::testing::Values(
        ViewCase{"BoxAheadFillsTheCentre", std::string(kCamera) + "," + kRedBox, 0.5f, 0.5f, true},
        ViewCase{"CornerIsTheBackground", std::string(kCamera) + "," + kRedBox, 0.02f, 0.03f, false},
        ViewCase{"HiddenBoxIsNotDrawn",
                 std::string(kCamera) + R"(,{"name": "Box", "shown": false, "position": [0, 0, 5], "visual": {"shape": "box", "size": [1.5, 1.5, 1.5], "color": "#ff0000"}})",
                 0.5f, 0.5f, false},
        ViewCase{"BoxUnderAHiddenParentIsNotDrawn",
                 std::string(kCamera) + R"(,{"name": "P", "shown": false, "children": [)" + kRedBox + "]}", 0.5f, 0.5f,
                 false},
        ViewCase{"BoxBehindTheCameraIsNotDrawn",
                 std::string(kCamera) + R"(,{"name": "Box", "position": [0, 0, -5], "visual": {"shape": "box", "size": [1.5, 1.5, 1.5], "color": "#ff0000"}})",
                 0.5f, 0.5f, false},
        // Looking along +z, +x is to the right and +y up.
        ViewCase{"PlusXIsRight", std::string(kCamera) + "," + boxAt("2"), 0.7f, 0.5f, true},
        ViewCase{"PlusXIsNotLeft", std::string(kCamera) + "," + boxAt("2"), 0.3f, 0.5f, false},
        ViewCase{"PlusYIsUp",
                 std::string(kCamera) + R"(,{"name": "Box", "position": [0, 1.6, 5], "visual": {"shape": "box", "size": [1, 1, 1], "color": "#ff0000"}})",
                 0.5f, 0.2f, true},
        // Yaw +90 turns the view from +z to +x; a positive pitch looks down.
        ViewCase{"YawTurnsTheView",
                 R"({"name": "Cam", "rotation": [0, 90, 0], "camera": {"fov": 60}},{"name": "Box", "position": [5, 0, 0], "visual": {"shape": "box", "size": [1.5, 1.5, 1.5], "color": "#ff0000"}})",
                 0.5f, 0.5f, true},
        ViewCase{"PitchLooksDown",
                 R"({"name": "Cam", "rotation": [30, 0, 0], "camera": {"fov": 60}},{"name": "Box", "position": [0, -2.9, 5], "visual": {"shape": "box", "size": [1, 1, 1], "color": "#ff0000"}})",
                 0.5f, 0.5f, true},
        // A camera inside a box (a car body) sees out through its walls.
        ViewCase{"SeesOutOfABoxItIsIn",
                 std::string(kCamera) +
                     R"(,{"name": "Shell", "visual": {"shape": "car", "size": [3, 3, 3], "color": "#00ff00"}},)" + kRedBox,
                 0.5f, 0.5f, true},
        // The view is through the first shown camera in creation order.
        ViewCase{"FirstShownCameraIsTheView",
                 R"({"name": "Off", "shown": false, "rotation": [0, 180, 0], "camera": {"fov": 60}},{"name": "On", "camera": {"fov": 60}},)" +
                     std::string(kRedBox),
                 0.5f, 0.5f, true},
        ViewCase{"FirstCameraWinsOverALaterOne",
                 R"({"name": "First", "rotation": [0, 180, 0], "camera": {"fov": 60}},)" + std::string(kCamera) + "," +
                     kRedBox,
                 0.5f, 0.5f, false},
        ViewCase{"NoCameraDrawsOnlyTheBackground", kRedBox, 0.5f, 0.5f, false},
        // A person stands on its origin: its body is above the origin, nothing below.
        ViewCase{"PersonStandsOnItsOrigin",
                 std::string(kCamera) + R"(,{"name": "Man", "position": [0, -0.9, 3], "visual": {"shape": "person", "size": [0.5, 1.7, 0.35], "color": "#ff0000"}})",
                 0.5f, 0.5f, true},
        ViewCase{"NothingBelowAPersonsFeet",
                 std::string(kCamera) + R"(,{"name": "Man", "position": [0, 0.2, 3], "visual": {"shape": "person", "size": [0.5, 1.7, 0.35], "color": "#ff0000"}})",
                 0.5f, 0.62f, false}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(RendererTest, LampShinesAtLeastInItsOwnColourWhereABoxIsShaded) {
    // Side by side: the box is shaded by the light, the lamp is not (its glow only adds).
    load(std::string(kCamera) +
         R"(,{"name": "Lamp", "position": [-1, 0, 5], "visual": {"shape": "lamp", "size": [1, 1, 0.2], "color": "#ff8040"}})"
         R"(,{"name": "Box", "position": [1, 0, 5], "visual": {"shape": "box", "size": [1, 1, 0.2], "color": "#ff8040"}})");
    draw();
    Pixel lamp = atFraction(0.5f - 0.1f, 0.5f), box = atFraction(0.5f + 0.1f, 0.5f);
    EXPECT_GE(lamp.r, 250) << lamp;
    EXPECT_GE(lamp.g, 0x80 - 4) << lamp;
    EXPECT_GE(lamp.b, 0x40 - 4) << lamp;
    EXPECT_LT(box.r, 200) << box;
}

TEST_F(RendererTest, NearerBoxHidesAFartherOne) {
    load(std::string(kCamera) + "," + kRedBox +
         R"(,{"name": "Far", "position": [0, 0, 9], "visual": {"shape": "box", "size": [1, 1, 1], "color": "#00ff00"}})");
    draw();
    EXPECT_TRUE(reddish(atFraction(0.5f, 0.5f))) << atFraction(0.5f, 0.5f);
}

// Each frame paints its own background: what the last frame left never shows where this
// one's faces leave it, at any resolution of the view, with or without a camera or glows.
struct RepaintCase {
    const char* name;
    std::string objects;   ///< the second frame's scene; the first's is all red
    float scale;           ///< its 3D view's resolution
    float fx, fy;          ///< a place this one leaves to the background
    bool glow = false;     ///< a lamp's glow lies over it
};

void PrintTo(const RepaintCase& c, std::ostream* out) { *out << c.name; }

class RendererRepaints : public RendererTest, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RendererRepaints, BackgroundWhereTheLastFrameHadFaces) {
    const RepaintCase& c = GetParam();
    load(std::string(kCamera) +
         R"(,{"name": "Wall", "position": [0, 0, 5], "visual": {"shape": "box", "size": [40, 40, 1], "color": "#ff0000"}})");
    draw();
    ASSERT_TRUE(reddish(atFraction(c.fx, c.fy))) << atFraction(c.fx, c.fy);
    constexpr std::uint32_t kOther = 0x30a050ff;
    options_.background = kOther;
    options_.sceneScale = c.scale;
    load(c.objects);
    draw();
    const Pixel p = atFraction(c.fx, c.fy);
    if (c.glow) {
        // A glow adds its colour to the background under it, not to what the last frame left.
        EXPECT_LT(p.r, 0x50) << p;
        EXPECT_TRUE(near({p.r, p.g, 0}, {0x30, 0xa0, 0}, 10)) << p;
        EXPECT_GT(p.b, 0x50 + 8) << p;
    } else {
        EXPECT_TRUE(near(p, rgb(kOther), 6)) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererRepaints,
    ::testing::Values(
        RepaintCase{"BesideABox", std::string(kCamera) + "," + kRedBox, 1.0f, 0.05f, 0.5f},
        RepaintCase{"NothingInView", kCamera, 1.0f, 0.5f, 0.5f},
        RepaintCase{"NoCamera", kRedBox, 1.0f, 0.5f, 0.5f},
        RepaintCase{"UnderAGlow",
                    std::string(kCamera) +
                        R"(,{"name": "Lamp", "position": [0, 0, 10], "visual": {"shape": "lamp", "size": [0.4, 0.4, 0.1], "color": "#2020ff"}})",
                    1.0f, 0.5f, 0.545f, true},
        RepaintCase{"AtALowerResolution", std::string(kCamera) + "," + kRedBox, 0.5f, 0.05f, 0.5f}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- screen items

TEST_F(RendererTest, PictureIsDrawnOverTheView) {
    load(std::string(kCamera) + "," + kRedBox +
             R"(,{"name": "Card", "picture": {"picture": "blue", "rect": [760, 340, 400, 400], "color": "#ffffff"}})",
         R"({"pictures": {"blue": {"color": "#3060ff"}}})");
    draw();
    EXPECT_TRUE(near(atFraction(0.5f, 0.5f), rgb(0x3060ffff), 3)) << atFraction(0.5f, 0.5f);
}

TEST_F(RendererTest, PictureColourIsTheAssetColourTimesItsOwn) {
    load(R"({"name": "Card", "picture": {"picture": "white", "rect": [0, 0, 1920, 1080], "color": "#80ff40"}})",
         R"({"pictures": {"white": {"color": "#ffffff"}}})");
    draw();
    EXPECT_TRUE(near(atFraction(0.5f, 0.5f), rgb(0x80ff40ff), 3)) << atFraction(0.5f, 0.5f);
}

TEST_F(RendererTest, LaterSiblingIsDrawnOverAnEarlierOne) {
    load(R"({"name": "Panel", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#ff0000"}, "children": [
            {"name": "A", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#00ff00"}},
            {"name": "B", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#0000ff"}}]})",
         R"({"pictures": {"p": {"color": "#ffffff"}}})");
    draw();
    EXPECT_TRUE(near(atFraction(0.5f, 0.5f), rgb(0x0000ffff), 3)) << atFraction(0.5f, 0.5f);
}

// Shapes and text are drawn by two programs in as few calls as can be: what is drawn later
// still covers what was drawn before it, whichever of the two each is.
struct OrderCase {
    const char* name;
    std::string objects;
    bool textShows;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class RendererOrder : public RendererTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RendererOrder, LaterItemCoversAnEarlierOneOfTheOtherKind) {
    ASSERT_TRUE(renderer_->drawsText());
    load(GetParam().objects, R"({"pictures": {"p": {"color": "#ffffff"}}})");
    draw();
    EXPECT_EQ(countIn(460, 340, 1000, 400, 0x00ff00ff, true) > 300, GetParam().textShows);
}

const char* kGreenText = R"({"name": "L", "label": {"text": "HHHH", "rect": [460, 340, 1000, 400], "size": 200, "color": "#00ff00"}})";
const char* kBluePicture = R"({"name": "P", "picture": {"picture": "p", "rect": [400, 300, 1100, 500], "color": "#0000ff"}})";
const char* kOtherText = R"({"name": "M", "label": {"text": "x", "rect": [0, 0, 100, 100], "size": 60, "color": "#ffffff"}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererOrder,
    ::testing::Values(OrderCase{"TextOverAPicture", std::string(kBluePicture) + "," + kGreenText, true},
                      OrderCase{"PictureOverText", std::string(kGreenText) + "," + kBluePicture, false},
                      // Text elsewhere drawn between them must not pull the picture under the label.
                      OrderCase{"PictureOverTextWithOtherTextBetween",
                                std::string(kGreenText) + "," + kOtherText + "," + kBluePicture, false},
                      OrderCase{"PictureOverTextAfterAnEarlierPicture",
                                std::string(R"({"name": "Q", "picture": {"picture": "p", "rect": [0, 900, 100, 100]}},)") +
                                    kGreenText + "," + kBluePicture,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// What an opaque item paints over is left out of the 3D view before it is drawn: only
// that. Through a translucent item the view still shows, and beside an opaque one (or
// outside a button's rounded corner) the view is whole, at either resolution of the view.
struct CoverCase {
    const char* name;
    const char* item;       ///< over the red box, which fills the canvas from (820, 400) to (1100, 680)
    float inX, inY;         ///< a canvas point on the item
    bool redShowsThrough;   ///< whether the box's red is part of that point's colour
    float outX, outY;       ///< a canvas point beside the item, where the box shows plain
};

void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }

class RendererCovers : public RendererTest, public ::testing::WithParamInterface<std::tuple<CoverCase, float>> {};

TEST_P(RendererCovers, ViewShowsWhereverTheItemLetsItShow) {
    const auto& [c, scale] = GetParam();
    load(std::string(kCamera) + "," + kRedBox + "," + c.item, R"({"pictures": {"p": {"color": "#ffffff"}}})");
    options_.sceneScale = scale;
    draw();
    CanvasMapping m = desktop::canvasMapping(kWidth, kHeight);
    auto atCanvas = [&](float x, float y) {
        desktop::CanvasPoint p = m.toPixels(x, y);
        return at(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Pixel in = atCanvas(c.inX, c.inY);
    EXPECT_TRUE(in.b > 80) << in;   // the item is there
    EXPECT_EQ(in.r > 60, c.redShowsThrough) << in;
    EXPECT_TRUE(reddish(atCanvas(c.outX, c.outY))) << atCanvas(c.outX, c.outY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererCovers,
    ::testing::Combine(
        ::testing::Values(
            CoverCase{"OpaquePicture", R"({"name": "P", "picture": {"picture": "p", "rect": [900, 480, 120, 120], "color": "#0030ff"}})",
                      960, 540, false, 886, 540},
            CoverCase{"TranslucentPicture",
                      R"({"name": "P", "picture": {"picture": "p", "rect": [900, 480, 120, 120], "color": "#0030ff80"}})", 960,
                      540, true, 886, 540},
            CoverCase{"OpaqueButton", R"({"name": "B", "button": {"rect": [880, 460, 160, 160], "color": "#0030ff"}})", 960,
                      540, false, 882, 462},
            CoverCase{"TranslucentButton", R"({"name": "B", "button": {"rect": [880, 460, 160, 160], "color": "#0030ff40"}})",
                      960, 540, true, 882, 462},
            CoverCase{"OpaquePictureInAHiddenParent",
                      R"({"name": "H", "shown": false, "children": [{"name": "P", "picture": {"picture": "p", "rect": [820, 400, 280, 280], "color": "#0030ff"}}]},
                         {"name": "Q", "picture": {"picture": "p", "rect": [900, 480, 120, 120], "color": "#0030ff80"}})",
                      960, 540, true, 886, 540}),
        ::testing::Values(1.0f, 0.5f)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) < 1 ? "SmallerView" : "");
    });

TEST_F(RendererTest, DrawCallsDoNotGrowWithTheShapesInView) {
    auto boxes = [](int n) {
        std::string objects = kCamera;
        for (int i = 0; i < n; ++i)
            objects += R"(, {"name": "B)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 10 - 5) + ", " +
                       std::to_string(i / 10 - 2) + R"(, 20], "visual": {"shape": "box", "size": [0.5, 0.5, 0.5], "color": "#ff0000"}},
                       {"name": "M)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 10 - 5) + ", " +
                       std::to_string(i / 10 - 2) + R"(, 15], "visual": {"shape": "person", "size": [0.5, 1.7, 0.35], "color": "#3050a0"}})";
        return objects;
    };
    load(boxes(2));
    draw();
    const int few = renderer_->counts().drawCalls;
    load(boxes(50));
    draw();
    EXPECT_EQ(renderer_->counts().drawCalls, few);
    EXPECT_LE(few, 4);
}

TEST_F(RendererTest, ShapesWhollyOutsideTheViewAreLeftOutAndTheRestDrawn) {
    // The camera looks along +z from the origin with a 60 degree view.
    auto box = [](const char* name, const char* position, const char* size) {
        return std::string(R"(, {"name": ")") + name + R"(", "position": )" + position +
               R"(, "visual": {"shape": "box", "size": )" + size + R"(, "color": "#ff0000"}})";
    };
    load(std::string(kCamera) + box("Ahead", "[0, 0, 5]", "[1, 1, 1]") + box("Behind", "[0, 0, -5]", "[1, 1, 1]") +
         box("FarLeft", "[-40, 0, 5]", "[1, 1, 1]") + box("Above", "[0, 30, 5]", "[1, 1, 1]") +
         // Reaching into the view from outside it, and one the camera stands inside.
         box("Edge", "[4.5, 0, 5]", "[3, 1, 1]") + box("Tunnel", "[0, 0, -100]", "[8, 8, 400]"));
    draw();
    EXPECT_EQ(renderer_->counts().shapes, 3);
    EXPECT_EQ(renderer_->counts().culled, 3);
    EXPECT_TRUE(reddish(atFraction(0.5f, 0.5f))) << atFraction(0.5f, 0.5f);
}

TEST_F(RendererTest, LowerViewResolutionKeepsTheViewAndLeavesTheScreenItemsSharp) {
    ASSERT_TRUE(renderer_->drawsText());
    load(std::string(kCamera) + "," + kRedBox + "," + kGreenText);
    draw();
    const std::vector<std::uint8_t> full = pixels_;
    EXPECT_EQ(renderer_->counts().sceneScale, 1.0f);
    options_.sceneScale = 0.5f;
    draw();
    EXPECT_NEAR(renderer_->counts().sceneScale, 0.5f, 0.01f);
    // Just above the label, which lies across the middle.
    EXPECT_TRUE(reddish(atFraction(0.5f, 0.4f))) << atFraction(0.5f, 0.4f);
    EXPECT_TRUE(near(atFraction(0.1f, 0.1f), rgb(kBackground), 3)) << atFraction(0.1f, 0.1f);
    // The label's strokes are drawn at the window's resolution: the same pixels as before.
    int same = 0, text = 0;
    CanvasMapping m = desktop::canvasMapping(kWidth, kHeight);
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            std::size_t i = (static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)) * 4;
            Pixel a{full[i], full[i + 1], full[i + 2]};
            if (!near(a, rgb(0x00ff00ff), 20)) continue;
            ++text;
            same += near(at(px, py), a, 8) ? 1 : 0;
        }
    (void)m;
    ASSERT_GT(text, 300);
    EXPECT_EQ(same, text);
}

TEST_F(RendererTest, OverlayHistogramShowsLateFramesInRed) {
    load(R"({"name": "Card", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#000000"}})",
         R"({"pictures": {"p": {"color": "#ffffff"}}})");
    options_.devOverlay = true;
    options_.overlayLines = {"frame 1"};
    auto barsIn = [&](std::uint32_t colour) { return countIn(12, 60, 700, 160, colour, true); };
    desktop::FrameTimes times;
    options_.frameTimes = &times;
    for (int i = 0; i < 100; ++i) times.add(10, kWidth, kHeight);
    draw();
    EXPECT_GT(barsIn(0x60d070ff), 20);
    EXPECT_EQ(barsIn(0xe05050ff), 0);
    for (int i = 0; i < 400; ++i) times.add(40, kWidth, kHeight);  // the fast ones have left the window
    draw();
    EXPECT_GT(barsIn(0xe05050ff), 20);
    EXPECT_EQ(barsIn(0x60d070ff), 0);
}

TEST_F(RendererTest, LabelTextCoversPixelsOfItsRectWithItsColour) {
    ASSERT_TRUE(renderer_->drawsText()) << "font " << desktop::defaultFontFile();
    load(R"({"name": "L", "label": {"text": "HHHH 発車", "rect": [460, 340, 1000, 400], "size": 200, "color": "#00ff00"}})");
    draw();
    EXPECT_GT(countIn(460, 340, 1000, 400, 0x00ff00ff, true), 300);
    EXPECT_EQ(countIn(440, 320, 1040, 440, 0x00ff00ff, false), 0);
}

// Once a scene is prepared, no glyph is baked while it runs: not for its labels at any size
// the window gives them, nor for the numbers and train names the game writes into them.
struct BakeCase {
    const char* name;
    int width, height;     ///< the window
    const char* unheardOf; ///< a character no scene holds, baked when first drawn
};

void PrintTo(const BakeCase& c, std::ostream* out) { *out << c.name; }

class RendererBakes : public RendererTest, public ::testing::WithParamInterface<BakeCase> {};

TEST_P(RendererBakes, PreparedSceneBakesNothingWhileItRuns) {
    ASSERT_TRUE(renderer_->drawsText()) << "font " << desktop::defaultFontFile();
    const BakeCase& c = GetParam();
    // Characters no other test draws, so that the atlas cannot hold them already.
    load(R"({"name": "Big", "label": {"text": "鷺 Quay", "rect": [100, 100, 1600, 200], "size": 150}},
            {"name": "Mid", "label": {"text": "鴎 kiosk", "rect": [100, 400, 1600, 60], "size": 34}},
            {"name": "Small", "label": {"text": "鵜 zephyr", "rect": [100, 500, 1600, 40], "size": 20}},
            {"name": "Clock", "label": {"text": "", "rect": [100, 600, 600, 60], "size": 30}},
            {"name": "Sign", "picture": {"picture": "sign", "rect": [100, 700, 300, 100]}},
            {"name": "Guide", "video": {"clip": "guide", "rect": [900, 600, 800, 450]}})",
         R"({"pictures": {"sign": {"color": "#f4f0e0", "text": "鶴橋"}},
             "videos": {"guide": {"length": 60, "demo": "boarding", "captions": [[0, "鷹 hawk"]]}}})");
    renderer_->prepare(*engine_);
    platform::GameObject* clock = engine_->world().find("Clock");
    ASSERT_NE(clock, nullptr);
    const char* written[] = {"7:0:14", "1010レ", "+31 Point", "98 %", "14 °C", "2145レ"};
    for (const char* text : written) {
        clock->label->text = text;
        engine_->runFrame(1.0f / 60.0f);
        target_->bind();
        renderer_->draw(*engine_, c.width, c.height, options_);
        EXPECT_EQ(renderer_->counts().glyphsBaked, 0) << text;
    }
    // The count is real: a label's text the scene did not hold is baked when first drawn.
    clock->label->text = c.unheardOf;
    target_->bind();
    renderer_->draw(*engine_, c.width, c.height, options_);
    EXPECT_GT(renderer_->counts().glyphsBaked, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, RendererBakes,
                         ::testing::Values(BakeCase{"Full", 1920, 1080, "鸛"}, BakeCase{"Smaller", 1280, 720, "鵬"},
                                           BakeCase{"Quarter", kWidth, kHeight, "鶯"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The caption switch covers announcements only: a notice's label stays, an announcement's
// own label gives way to the caption area, and the area follows the switch.
struct CaptionCase {
    const char* name;
    const char* clip;      ///< the label object's own clip
    bool captions;         ///< the player's switch
    bool playing;          ///< a caption is in the list to show
    bool inPlace;          ///< the label is drawn in its own rectangle
    bool inArea;           ///< the caption area shows text
};

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class RendererCaptions : public RendererTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(RendererCaptions, OnlyAnnouncementsFollowTheSwitch) {
    const CaptionCase& c = GetParam();
    load(std::string(R"({"name": "L", "label": {"text": "WWWW", "rect": [460, 100, 1000, 300], "size": 200, "color": "#00ff00"}, "source": {"clip": ")") +
             c.clip + R"("}})",
         R"({"clips": {"talk": {"length": 2, "synth": {"kind": "announcement", "text": "WWWW"}}, "beep": {"length": 1}}})");
    const desktop::ShownCaption shown[] = {{"WWWW WWWW", 0x00ff00ff}};
    options_.captions = c.captions;
    if (c.playing) options_.shownCaptions = shown;
    draw();
    EXPECT_EQ(countIn(460, 100, 1000, 300, 0x00ff00ff, true) > 100, c.inPlace);
    EXPECT_EQ(countIn(desktop::kCaptionLeft, 600, desktop::kCaptionWidth, desktop::kCaptionBottom - 600,
                      0x00ff00ff, true) > 20,
              c.inArea);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererCaptions,
    ::testing::Values(CaptionCase{"NoticeStaysWithCaptionsOff", "beep", false, false, true, false},
                      CaptionCase{"NoticeStaysWithCaptionsOn", "beep", true, false, true, false},
                      CaptionCase{"AnnouncementLabelIsNotDrawnInPlace", "talk", true, false, false, false},
                      CaptionCase{"PlayingAnnouncementShowsInTheArea", "talk", true, true, false, true},
                      CaptionCase{"CaptionsOffHideTheArea", "talk", false, true, false, false}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

/// Rows (canvas y, top to bottom) where a column of the drawn window runs through one colour.
std::vector<std::pair<float, float>> runsDown(const std::function<Pixel(int, int)>& at, int px, std::uint32_t color) {
    CanvasMapping m = desktop::canvasMapping(kWidth, kHeight);
    std::vector<std::pair<float, float>> runs;
    bool in = false;
    for (int py = 0; py < kHeight; ++py) {
        bool hit = near(at(px, py), rgb(color), 30);
        float cy = m.toCanvas(0, static_cast<float>(py) + 0.5f).y;
        if (hit && !in) runs.push_back({cy, cy});
        if (hit) runs.back().second = cy;
        in = hit;
    }
    return runs;
}

TEST_F(RendererTest, SimultaneousCaptionsStackOneBoxEachAndLongOnesWrap) {
    load("");
    // Three at once, the middle one too long for one line.
    const desktop::ShownCaption shown[] = {
        {"Kutikawa行き、発車します。", 0xffff00ff},
        {"列車が遅れまして、大変ご迷惑をおかけしております。列車が遅れまして、大変ご迷惑をおかけしております。", 0xffff00ff},
        {"Zarno. お忘れ物のないようご注意ください。", 0xffff00ff}};
    options_.shownCaptions = shown;
    draw();
    CanvasMapping m = desktop::canvasMapping(kWidth, kHeight);
    int barX = static_cast<int>(m.toPixels(desktop::kCaptionLeft + 4, 0).x);
    auto boxes = runsDown([this](int x, int y) { return at(x, y); }, barX, 0xffff00ff);
    ASSERT_EQ(boxes.size(), 3u) << "one marked box per caption";
    for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_GT(boxes[i].first, boxes[i - 1].second) << "boxes overlap";
    float one = boxes[0].second - boxes[0].first, two = boxes[1].second - boxes[1].first;
    EXPECT_GT(two, one * 1.6f) << "the long caption takes two lines";
    EXPECT_LE(boxes[2].second, desktop::kCaptionBottom + 4);
    // Nothing of the captions spills past the area's sides.
    EXPECT_EQ(countIn(desktop::kCaptionLeft - 2, 0, desktop::kCaptionWidth + 4, 1080, 0xffff00ff, false), 0);
}

TEST_F(RendererTest, HeldButtonLooksPressed) {
    load(R"({"name": "B", "button": {"rect": [560, 240, 800, 600], "color": "#3080c0"}})");
    draw();
    Pixel up = atFraction(0.5f, 0.5f);
    engine_->world().find("B")->button->held = true;
    draw();
    Pixel down = atFraction(0.5f, 0.5f);
    EXPECT_TRUE(near(up, rgb(0x3080c0ff), 3)) << up;
    EXPECT_LT(down.r + down.g + down.b, up.r + up.g + up.b - 30) << down;
    // The window draws a button pressed as soon as the pointer is down on it (or a key
    // clicked it), before the game has seen the press.
    engine_->world().find("B")->button->held = false;
    const platform::GameObject* pressed[] = {engine_->world().find("B")};
    options_.pressedButtons = pressed;
    draw();
    Pixel shown = atFraction(0.5f, 0.5f);
    EXPECT_TRUE(near(shown, down, 3)) << shown;
}

TEST_F(RendererTest, JoystickKnobFollowsTheStick) {
    load(R"({"name": "J", "joystick": {"rect": [660, 240, 600, 600]}})");
    auto knobAt = [&](float fx, float fy) {
        Pixel p = atFraction(fx, fy);
        return p.r > 180 && p.g > 180 && p.b > 180;
    };
    draw();
    EXPECT_TRUE(knobAt(0.5f, 0.5f));
    engine_->world().find("J")->joystick->horizontal = 1;
    draw();
    EXPECT_FALSE(knobAt(0.5f, 0.5f));
    EXPECT_TRUE(knobAt(0.5f + 190.0f / 1920.0f, 0.5f));
}

TEST_F(RendererTest, HelpPanelAndOverlayAreDrawnOnTop) {
    load(R"({"name": "Card", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#ff0000"}})",
         R"({"pictures": {"p": {"color": "#ffffff"}}})");
    options_.helpText = "OPEN\nCLOSE";
    options_.devOverlay = true;
    options_.overlayLines = {"frame 1"};
    draw();
    EXPECT_FALSE(reddish(atFraction(0.5f, 0.5f))) << "help panel";
    EXPECT_FALSE(reddish(atFraction(0.02f, 0.04f))) << "overlay";
    EXPECT_TRUE(reddish(atFraction(0.98f, 0.98f)));
}

// ---------------------------------------------------------------- ads

constexpr float kFrame = 1.0f / 60.0f;

/// Puts a video ad (or an interstitial) up the way the game does: load, then show.
void putAdUp(platform::Engine& engine, bool interstitial, float length) {
    auto& device = engine.device();
    if (interstitial) {
        device.bannerAds().provider.delay = 0;
        device.bannerAds().provider.length = length;
        static std::shared_ptr<platform::Interstitial> ad;  // the network keeps it anyway
        ad = device.bannerAds().createInterstitial("inter");
        device.bannerAds().load(ad);
        engine.runFrame(kFrame);
        ad->show();
    } else {
        auto& ads = device.videoAds();
        ads.provider.delay = 0;
        ads.provider.length = length;
        ads.initialize("game", true);
        ads.load("video", {}, nullptr);
        engine.runFrame(kFrame);
        ads.show("video", {}, nullptr);
        engine.runFrame(kFrame);
    }
}

void runSeconds(platform::Engine& engine, float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.runFrame(kFrame);
}

const char* kRedScreenWithAButton =
    R"({"name": "Card", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#ff0000"}},
       {"name": "Go", "button": {"rect": [1700, 20, 200, 200], "color": "#ff0000"}},
       {"name": "Mid", "button": {"rect": [700, 400, 500, 300], "color": "#ff0000"}})";

class RendererAdCard : public RendererTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RendererAdCard, CoversTheGameOffersItsCloseButtonAfterAMomentAndClosesByIt) {
    load(kRedScreenWithAButton, R"({"pictures": {"p": {"color": "#ffffff"}}})");
    putAdUp(*engine_, GetParam(), 5);
    const platform::FullScreenAd* ad = engine_->device().fullScreenAd();
    ASSERT_NE(ad, nullptr);
    const float closeX = desktop::kAdCloseRect.x + desktop::kAdCloseRect.w / 2;
    const float closeY = desktop::kAdCloseRect.y + desktop::kAdCloseRect.h / 2;
    draw();
    EXPECT_EQ(countIn(0, 0, 1920, 1080, 0xff0000ff, true), 0) << "the card covers the whole game";
    EXPECT_EQ(countIn(desktop::kAdCloseRect.x, desktop::kAdCloseRect.y, desktop::kAdCloseRect.w,
                      desktop::kAdCloseRect.h, 0xf0f0f0ff, true), 0)
        << "no close button yet";
    // Under the card no press reaches the game, not even on the spot of the close button.
    EXPECT_FALSE(desktop::gameInputOpen(*engine_));
    EXPECT_EQ(desktop::pressPointer(*engine_, 950, 550), nullptr) << "a button under the card";
    EXPECT_EQ(desktop::pressPointer(*engine_, closeX, closeY), nullptr);
    EXPECT_NE(engine_->device().fullScreenAd(), nullptr) << "closed before it may be";

    runSeconds(*engine_, static_cast<float>(desktop::kAdClosableAfter));
    draw();
    EXPECT_GT(countIn(desktop::kAdCloseRect.x, desktop::kAdCloseRect.y, desktop::kAdCloseRect.w,
                      desktop::kAdCloseRect.h, 0xf0f0f0ff, true), 50)
        << "the close button shows";
    EXPECT_TRUE(desktop::pointerPress(*engine_, closeX, closeY).closesAd);
    EXPECT_FALSE(desktop::pointerPress(*engine_, 950, 550).closesAd) << "only the button closes it";
    EXPECT_EQ(desktop::pressPointer(*engine_, closeX, closeY), nullptr) << "the press closes the ad, nothing else";
    EXPECT_EQ(engine_->device().fullScreenAd(), nullptr);
    EXPECT_TRUE(desktop::gameInputOpen(*engine_));
    EXPECT_EQ(desktop::pressPointer(*engine_, 950, 550), engine_->world().find("Mid"));
    draw();
    EXPECT_GT(countIn(0, 0, 1920, 1080, 0xff0000ff, true), 1000) << "the game shows again";
}

TEST_P(RendererAdCard, ClosesItselfAfterItsLength) {
    load(kRedScreenWithAButton, R"({"pictures": {"p": {"color": "#ffffff"}}})");
    putAdUp(*engine_, GetParam(), 3);
    runSeconds(*engine_, 2.9f);
    draw();
    EXPECT_EQ(countIn(0, 0, 1920, 1080, 0xff0000ff, true), 0);
    runSeconds(*engine_, 0.2f);
    EXPECT_EQ(engine_->device().fullScreenAd(), nullptr);
    draw();
    EXPECT_GT(countIn(0, 0, 1920, 1080, 0xff0000ff, true), 1000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RendererAdCard, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Interstitial" : "VideoAd"); });

struct BannerCase {
    const char* name;
    const char* buttons;             ///< the scene's buttons (JSON items), or ""
    platform::ScreenRect expected;   ///< where the strip goes
};

void PrintTo(const BannerCase& c, std::ostream* out) { *out << c.name; }

class RendererBanner : public RendererTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(RendererBanner, StripGoesWhereNoButtonIs) {
    const BannerCase& c = GetParam();
    std::string objects = R"({"name": "Card", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#ff0000"}})";
    if (*c.buttons) objects += std::string(",") + c.buttons;
    load(objects, R"({"pictures": {"p": {"color": "#ffffff"}}})");
    const platform::ScreenRect& e = c.expected;
    engine_->device().bannerAds().showBanner("strip");
    draw();
    platform::ScreenRect r = desktop::bannerRect(engine_->world());
    EXPECT_FLOAT_EQ(r.x, e.x);
    EXPECT_FLOAT_EQ(r.y, e.y);
    EXPECT_EQ(countIn(e.x + 4, e.y + 4, e.w - 8, e.h - 8, 0xff0000ff, true), 0) << "the strip is drawn there";
    // Thin: the rest of the screen is the game's.
    EXPECT_LE(e.h, 80.0f);
    EXPECT_GT(countIn(0, 0, 1920, 1080 - 100, 0xff0000ff, true), 1000);
    // It takes no press: a button under it (when every place has one) is still pressed.
    for (const platform::GameObject* o : engine_->world().objects())
        if (o->button && o->shownInHierarchy()) {
            const auto& b = o->button->rect;
            EXPECT_EQ(desktop::pressPointer(*engine_, b.x + b.w / 2, b.y + b.h - 2), o) << o->name;
        }
}

constexpr float kBw = desktop::kBannerWidth, kBh = desktop::kBannerHeight;

INSTANTIATE_TEST_SUITE_P(
    Places, RendererBanner,
    ::testing::Values(
        BannerCase{"NoButtonsBottomCentre", "", {(1920 - kBw) / 2, 1080 - kBh, kBw, kBh}},
        BannerCase{"ButtonsAtTheTopBottomCentre", R"({"name": "B", "button": {"rect": [800, 20, 300, 200]}})",
                   {(1920 - kBw) / 2, 1080 - kBh, kBw, kBh}},
        BannerCase{"ButtonAtTheBottomCentreGoesLeft", R"({"name": "B", "button": {"rect": [1000, 900, 150, 170]}})",
                   {0, 1080 - kBh, kBw, kBh}},
        BannerCase{"BottomRowFullGoesToTheTop",
                   R"({"name": "B", "button": {"rect": [20, 900, 1880, 170]}})", {(1920 - kBw) / 2, 0, kBw, kBh}},
        BannerCase{"HiddenButtonsDoNotCount",
                   R"({"name": "B", "shown": false, "button": {"rect": [20, 900, 1880, 170]}})",
                   {(1920 - kBw) / 2, 1080 - kBh, kBw, kBh}},
        BannerCase{"EveryPlaceTakenBottomCentreAnyway",
                   R"({"name": "B", "button": {"rect": [20, 900, 1880, 170]}}, {"name": "T", "button": {"rect": [20, 0, 1880, 100]}})",
                   {(1920 - kBw) / 2, 1080 - kBh, kBw, kBh}}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the video guide

/// One clip of the guide: what its demonstration shows at its start and at its end, at one
/// canvas point of a player that fills the canvas (its picture is the top 80%, 1920 x 864).
struct DemoCase {
    const char* demo;
    float x, y;
    std::uint32_t atStart, atEnd;
};

void PrintTo(const DemoCase& c, std::ostream* out) { *out << c.demo; }

class RendererVideoGuide : public RendererTest, public ::testing::WithParamInterface<DemoCase> {
protected:
    void loadClip(const char* demo) {
        // The scenes' form: timed lines in two languages, each pointing at something.
        std::string clip = std::string(R"({"videos": {"guide": {"length": 4, "cue": ")") + demo +
                           R"(", "title": "1. WWW", "captions": [
                                {"from": 0, "to": 2, "text": "WWWW", "en": "WWWW WWWW", "show": "OpenButton"},
                                {"from": 2, "to": 4, "text": "HHHH", "en": "HH", "show": "doors"}]}}})";
        load(R"({"name": "Player", "video": {"clip": "guide", "rect": [0, 0, 1920, 1080]}})", clip);
    }
    Pixel canvasAt(float x, float y) const {
        desktop::CanvasPoint p = desktop::canvasMapping(kWidth, kHeight).toPixels(x, y);
        return at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    /// Pixels of caption text (bright on the band's near black) under the picture.
    int captionPixels() const {
        int n = 0;
        for (int y = kHeight * 82 / 100; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (at(x, y).r > 120 && at(x, y).g > 120) ++n;
        return n;
    }
    /// The caption band's pixels, to compare one caption with another.
    std::vector<std::uint8_t> band() const {
        std::vector<std::uint8_t> out;
        for (int y = kHeight * 82 / 100; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(at(x, y).r);
        return out;
    }
};

TEST_P(RendererVideoGuide, ClipShowsItsStepMovingWithItsCaptionsUntilItsEnd) {
    const DemoCase& c = GetParam();
    loadClip(c.demo);
    engine_->runFrame(kFrame);
    draw();
    EXPECT_TRUE(near(canvasAt(c.x, c.y), rgb(c.atStart), 24)) << "at the start " << canvasAt(c.x, c.y);
    EXPECT_GT(captionPixels(), 20) << "the first caption";
    const auto first = band();
    std::vector<std::uint8_t> before = pixels_;

    runSeconds(*engine_, 2.5f);
    draw();
    EXPECT_NE(pixels_, before) << "the picture moves";
    EXPECT_NE(band(), first) << "the second caption took over";
    EXPECT_GT(captionPixels(), 20);
    EXPECT_FALSE(engine_->world().find("Player")->video->ended);

    // The engine ends the clip after its length; the last picture stays.
    runSeconds(*engine_, 1.6f);
    EXPECT_TRUE(engine_->world().find("Player")->video->ended);
    draw();
    EXPECT_TRUE(near(canvasAt(c.x, c.y), rgb(c.atEnd), 24)) << "at the end " << canvasAt(c.x, c.y);
    EXPECT_GT(captionPixels(), 20) << "the last caption stays";
}

// Points of the 1920 x 864 picture: the first door's leaves (x 614), the first red door
// lamp of the panel, the signal's red and green heads, the car's side.
INSTANTIATE_TEST_SUITE_P(
    Clips, RendererVideoGuide,
    ::testing::Values(DemoCase{"open", 614, 560, 0xa8b4bcff, 0x101418ff},      // leaves part
                      DemoCase{"boarding", 614, 300, 0x101418ff, 0x101418ff},  // the doorway stands open
                      DemoCase{"close", 614, 560, 0x101418ff, 0xa8b4bcff},     // leaves meet
                      DemoCase{"lamps", 499, 363, 0xff3030ff, 0x3a1c1cff},     // the first lamp goes dark
                      DemoCase{"signal", 1651, 311, 0x103018ff, 0x30ff70ff},   // proceed lights
                      DemoCase{"buzzer", 960, 480, 0xc8d3dcff, 0x1c2430ff}),   // the train has left
    [](const ::testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.demo); });

TEST_F(RendererTest, EveryClipOfTheGuideLooksDifferent) {
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* demo : {"open", "boarding", "close", "lamps", "signal", "buzzer"}) {
        SCOPED_TRACE(demo);
        std::string clip = std::string(R"({"videos": {"guide": {"length": 4, "demo": ")") + demo + R"("}}})";
        load(R"({"name": "Player", "video": {"clip": "guide", "rect": [0, 0, 1920, 1080]}})", clip);
        runSeconds(*engine_, 1.5f);
        draw();
        for (const auto& other : seen) EXPECT_NE(pixels_, other);
        seen.push_back(pixels_);
    }
}

TEST_F(RendererTest, SteadyDrawingAllocatesNothing) {
    // Every kind of thing there is to draw, walking passenger and Japanese text included.
    load(std::string(kCamera) + "," + kRedBox + R"(,
        {"name": "Car", "position": [0, -1, 12], "visual": {"shape": "car", "size": [40, 3, 3], "color": "#c0c8d0"}},
        {"name": "Man", "position": [1, -1, 6], "animator": {"controller": "walker"}, "visual": {"shape": "person", "size": [0.5, 1.7, 0.35], "color": "#3050a0"}},
        {"name": "Lamp", "position": [-1, 1, 6], "visual": {"shape": "lamp", "size": [0.3, 0.3, 0.1], "color": "#ff2020"}},
        {"name": "Panel", "position": [-2, 0, 6], "visual": {"shape": "plane", "size": [1, 1, 1], "color": "#20a020"}},
        {"name": "Card", "picture": {"picture": "card", "rect": [40, 40, 300, 100]}},
        {"name": "Caption", "label": {"text": "発車します。Doors closing", "rect": [200, 700, 1500, 60], "size": 40}},
        {"name": "Go", "button": {"rect": [60, 860, 300, 170], "color": "#2a6fb0"}, "label": {"text": "開 OPEN", "rect": [60, 860, 300, 170], "size": 56}},
        {"name": "Stick", "joystick": {"rect": [1500, 700, 300, 300]}},
        {"name": "Guide", "video": {"clip": "guide", "rect": [400, 100, 800, 450]}})",
         R"({"pictures": {"card": {"color": "#f4f0e0", "text": "時刻表"}},
             "videos": {"guide": {"length": 60, "demo": "boarding", "captions": [[0, "乗車 boarding"], [0.05, "Doors open"]]}}})",
         R"({"walker": {"states": {"walk": 1.3}, "flags": [], "initial": "walk", "transitions": []}})");
    options_.devOverlay = true;
    options_.overlayLines = {"frame", "camera Cam"};
    desktop::FrameTimes times;
    for (int i = 0; i < 400; ++i) times.add(5.0 + i % 60, kWidth, kHeight);
    options_.frameTimes = &times;
    options_.helpText = "OPEN opens the doors\nCLOSE closes them\fTwo columns";
    options_.mark = "REPLAY 10 / 100";
    options_.markProgress = 0.1f;
    const desktop::ShownCaption shown[] = {{"発車します。 Doors closing, doors closing, doors closing, please stand clear of the doors"},
                                           {"Zarno."}};
    options_.shownCaptions = shown;
    const platform::GameObject* pressed[] = {engine_->world().find("Go")};
    options_.pressedButtons = pressed;
    // The banner and a full-screen ad with its countdown, too.
    engine_->device().bannerAds().showBanner("strip");
    putAdUp(*engine_, false, 600);
    long allocations = 0;
    for (int frame = 0; frame < 6; ++frame) {
        engine_->runFrame(1.0f / 60.0f);
        target_->bind();
        options_.sceneScale = frame % 2 ? 0.6f : 1.0f;  // the window's lower resolution too
        long before = g_allocations.load();
        renderer_->draw(*engine_, kWidth, kHeight, options_);
        if (frame >= 3) allocations += g_allocations.load() - before;  // the first frames bake glyphs
    }
    EXPECT_EQ(allocations, 0);
}

// ---------------------------------------------------------------- letterboxing

TEST(CanvasMapping, RoundTripsAndKeepsTheCanvasShape) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1920, 1080}, Size{1280, 720}, Size{1000, 1000}, Size{800, 1200}, Size{3000, 1000}, Size{1, 1}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        CanvasMapping m = desktop::canvasMapping(s.w, s.h);
        for (auto [cx, cy] : {std::pair{0.0f, 0.0f}, {1920.0f, 1080.0f}, {333.0f, 777.0f}}) {
            desktop::CanvasPoint p = m.toPixels(cx, cy);
            desktop::CanvasPoint back = m.toCanvas(p.x, p.y);
            EXPECT_NEAR(back.x, cx, 1e-3);
            EXPECT_NEAR(back.y, cy, 1e-3);
        }
        desktop::CanvasPoint tl = m.toPixels(0, 0), br = m.toPixels(1920, 1080);
        float w = br.x - tl.x, h = br.y - tl.y;
        EXPECT_NEAR(w / h, 1920.0f / 1080.0f, 1e-4);
        // Fills the width or the height, centred, never spilling out.
        EXPECT_TRUE(std::abs(w - static_cast<float>(s.w)) < 1e-3 || std::abs(h - static_cast<float>(s.h)) < 1e-3);
        EXPECT_LE(w, static_cast<float>(s.w) + 1e-3);
        EXPECT_LE(h, static_cast<float>(s.h) + 1e-3);
        EXPECT_NEAR(tl.x, static_cast<float>(s.w) - br.x, 1e-3);
        EXPECT_NEAR(tl.y, static_cast<float>(s.h) - br.y, 1e-3);
    }
}

TEST_F(RendererTest, SquarerWindowGetsBarsAboveAndBelow) {
    // 360 x 270 is 4:3: the canvas is 360 x 202.5, with bars of about 34 pixels.
    load(R"({"name": "Card", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#ff0000"}})",
         R"({"pictures": {"p": {"color": "#ffffff"}}})");
    draw(360, 270);
    EXPECT_TRUE(near(at(180, 10), rgb(kBars), 3)) << at(180, 10);
    EXPECT_TRUE(near(at(180, 260), rgb(kBars), 3)) << at(180, 260);
    EXPECT_TRUE(reddish(at(180, 40))) << at(180, 40);
    EXPECT_TRUE(reddish(at(180, 230))) << at(180, 230);
    EXPECT_TRUE(reddish(at(2, 135))) << at(2, 135);
    EXPECT_TRUE(reddish(at(357, 135))) << at(357, 135);
}

TEST_F(RendererTest, WiderWindowGetsBarsAtTheSides) {
    // 480 x 200: the canvas is about 355.6 x 200, centred.
    load(R"({"name": "Card", "picture": {"picture": "p", "rect": [0, 0, 1920, 1080], "color": "#ff0000"}})",
         R"({"pictures": {"p": {"color": "#ffffff"}}})");
    draw(480, 200);
    EXPECT_TRUE(near(at(30, 100), rgb(kBars), 3)) << at(30, 100);
    EXPECT_TRUE(near(at(450, 100), rgb(kBars), 3)) << at(450, 100);
    EXPECT_TRUE(reddish(at(240, 100))) << at(240, 100);
    EXPECT_TRUE(reddish(at(70, 2))) << at(70, 2);
    EXPECT_TRUE(reddish(at(410, 197))) << at(410, 197);
}

// ---------------------------------------------------------------- text

TEST(Utf8, DecodesTextAndReplacesWhatIsNotText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"ascii", "Ab", {U'A', U'b'}},
        {"two, three and four bytes", "\xc3\xa9\xe7\x99\xba\xf0\x9f\x98\x80", {0xe9, 0x767a, 0x1f600}},
        {"stray continuation byte", "\x80" "a", {0xfffd, U'a'}},
        {"cut short at the end", "a\xe7\x99", {U'a', 0xfffd, 0xfffd}},
        {"overlong form", "\xc0\xaf", {0xfffd, 0xfffd}},
        {"surrogate", "\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {0xfffd, 0xfffd, 0xfffd, 0xfffd}},
        {"broken sequence then text", "\xe7" "ab", {0xfffd, U'a', U'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> got;
        for (std::size_t i = 0; i < c.bytes.size();) got.push_back(desktop::nextCodePoint(c.bytes, i));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GlyphAtlas, MissingFontDrawsNothingAndSaysWhy) {
    desktop::GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    EXPECT_EQ(atlas.measure("text", 40), 0);
    int quads = 0;
    atlas.layoutLine("text", 0, 0, 40, [&](auto...) { ++quads; });
    EXPECT_EQ(quads, 0);
}

TEST(GlyphAtlas, MeasuresWiderTextWider) {
    desktop::GlyphAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.load(desktop::defaultFontFile(), error)) << error;
    EXPECT_GT(atlas.measure("WWWW", 40), atlas.measure("WW", 40));
    EXPECT_NEAR(atlas.measure("WW", 80), 2 * atlas.measure("WW", 40), 1e-3);
    EXPECT_GT(atlas.measure("発車", 40), 40);  // full-width glyphs are about as wide as tall
}

// A glyph's quad is cut in to reach(): past it the field cannot ink a pixel. Checked on the
// field along a glyph's edge lying on its box (the nearest the ink can come to the cut):
// the texels a pixel's samples filter are of an exact distance cut to whole 1/255 steps,
// each softened as the text shader softens it by the field's change to the next pixel.
struct ReachCase {
    const char* name;
    float level;    ///< where ink starts: 0.5 the glyph's edge, lower with an outline
    float soften;   ///< share of the field's change over a pixel the edge is softened over
    bool fine;      ///< four samples a quarter pixel off the centre
};

void PrintTo(const ReachCase& c, std::ostream* out) { *out << c.name; }

class GlyphReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(GlyphReach, NoPixelPastTheCutIsInked) {
    const ReachCase& c = GetParam();
    for (int tier = 0; tier < desktop::GlyphAtlas::kTiers; ++tier) {
        const int p = desktop::GlyphAtlas::padding(tier);
        const float bake = desktop::GlyphAtlas::bakeHeight(tier);
        // The texels' centres at k + 0.5 bake pixels outside the edge: field 128 on it, 0 a padding out.
        auto texel = [&](int k) {
            const float d = static_cast<float>(k) + 0.5f;
            return d < 0 ? 1.0f : std::floor(std::max(0.0f, 128.0f - 128.0f * d / static_cast<float>(p))) / 255.0f;
        };
        auto field = [&](float at) {  // filtered linearly between texel centres
            const float f = at - 0.5f;
            const int k = static_cast<int>(std::floor(f));
            const float t = f - static_cast<float>(k);
            return texel(k) * (1 - t) + texel(k + 1) * t;
        };
        for (float pixels = 6; pixels <= 200; pixels *= 1.07f) {
            if (desktop::GlyphAtlas::tierFor(pixels) != tier) continue;
            const float step = bake / pixels;  // bake pixels per screen pixel
            const float spread = c.fine ? 0.25f * step : 0.0f;
            const float reach = desktop::GlyphAtlas::reach(tier, pixels, c.level, c.soften, 0.004f, spread);
            ASSERT_LE(reach, static_cast<float>(p));
            if (reach >= static_cast<float>(p)) continue;  // nothing cut
            for (float at = reach; at <= static_cast<float>(p); at += 0.01f) {
                // Across and down a corner both change: fwidth at most twice the change across.
                const float change = std::max(std::abs(field(at + step) - field(at)), std::abs(field(at) - field(at - step)));
                const float w = std::max(c.soften * 2 * change, 0.004f);
                for (float off : {-spread, spread}) {
                    const float v = field(at + off);
                    EXPECT_LE(v, c.level - w) << "tier " << tier << ", " << pixels << " px, " << at
                                              << " bake pixels out (reach " << reach << ")";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Text, GlyphReach,
                         ::testing::Values(ReachCase{"Plain", 0.5f, 0.5f, false}, ReachCase{"PlainFine", 0.5f, 0.45f, true},
                                           ReachCase{"Outlined", 0.33f, 0.5f, false},
                                           ReachCase{"OutlinedFine", 0.33f, 0.45f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
