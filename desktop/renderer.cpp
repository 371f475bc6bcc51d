#include "desktop/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/captions.h"
#include "desktop/text.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/world.h"

namespace desktop {

using platform::GameObject;
using platform::Quat;
using platform::Rgba;
using platform::Vec3;
using platform::Visual;

CanvasMapping canvasMapping(int widthPx, int heightPx) {
    CanvasMapping m;
    float w = static_cast<float>(std::max(widthPx, 1));
    float h = static_cast<float>(std::max(heightPx, 1));
    m.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    m.left = (w - kCanvasWidth * m.scale) * 0.5f;
    m.top = (h - kCanvasHeight * m.scale) * 0.5f;
    return m;
}

namespace {

// ---------------------------------------------------------------- small matrix maths

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major

    static Mat4 translate(Vec3 t) {
        Mat4 r;
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
        return r;
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
        return r;
    }
    // Built from what the rotation does to the axes, so it follows the game's own conventions.
    static Mat4 rotate(const Quat& q) {
        Mat4 r;
        Vec3 ax = q.rotate({1, 0, 0}), ay = q.rotate({0, 1, 0}), az = q.rotate({0, 0, 1});
        r.m[0] = ax.x, r.m[1] = ax.y, r.m[2] = ax.z;
        r.m[4] = ay.x, r.m[5] = ay.y, r.m[6] = ay.z;
        r.m[8] = az.x, r.m[9] = az.y, r.m[10] = az.z;
        return r;
    }
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (farZ + nearZ) / (nearZ - farZ);
        r.m[11] = -1;
        r.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
        r.m[15] = 0;
        return r;
    }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    Vec3 point(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
};

struct Color {
    float r, g, b, a;
};

Color unpack(Rgba c) {
    return {static_cast<float>((c >> 24) & 0xff) / 255.0f, static_cast<float>((c >> 16) & 0xff) / 255.0f,
            static_cast<float>((c >> 8) & 0xff) / 255.0f, static_cast<float>(c & 0xff) / 255.0f};
}

Rgba pack(Color c) {
    auto b = [](float v) { return static_cast<Rgba>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

Rgba multiply(Rgba a, Rgba b) {
    Color x = unpack(a), y = unpack(b);
    return pack({x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a});
}

Rgba shade(Rgba c, float factor) {
    Color x = unpack(c);
    return pack({x.r * factor, x.g * factor, x.b * factor, x.a});
}

Rgba towardsWhite(Rgba c, float amount) {
    Color x = unpack(c);
    return pack({x.r + (1 - x.r) * amount, x.g + (1 - x.g) * amount, x.b + (1 - x.b) * amount, x.a});
}

float luminance(Rgba c) {
    Color x = unpack(c);
    return 0.3f * x.r + 0.59f * x.g + 0.11f * x.b;
}

bool parseHexColor(std::string_view s, Rgba& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    Rgba v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char ch = s[i];
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<Rgba>(d);
    }
    out = s.size() == 7 ? (v << 8) | 0xff : v;
    return true;
}

// ---------------------------------------------------------------- shaders

// The 3D view is drawn as instances of two shapes (the unit cube and a flat panel), one
// draw call for each kind of surface. Each kind has a program of its own, built from the
// sources below with its MODE: the software renderer runs every branch of a shader for
// every pixel, so a car's paint or a floor's tiles must not be paid for by a plain box.
// Modes: 0 lit, 1 emissive (lamps), 2 a car body's sides with painted doors and windows, 3 glow,
// 4 lit with floor tiles on its top, 5 a car body's ends, roof and floor.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
// Per instance: the model matrix's columns (for a glow: its view matrix's), the rotation
// of its normals, its size and its colour.
layout(location = 2) in vec3 aModel0;
layout(location = 3) in vec3 aModel1;
layout(location = 4) in vec3 aModel2;
layout(location = 5) in vec3 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec3 aSize;
layout(location = 10) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uLight;
uniform float uFogDensity;
flat out vec4 vColor;
// Every face is flat, so its light is the same all over it: worked out once a corner
// rather than once a pixel (front and back, for the panels seen from both sides).
flat out vec2 vLight;
out float vFog;
#if MODE >= 2
out vec3 vLocal;
#endif
#if MODE == 4 || MODE == 5
flat out vec3 vSize;
flat out vec3 vLocalNormal;
#endif
#if MODE == 2
// The body's length, a car's length and the distance between its doors.
flat out vec3 vCar;
#endif
void main() {
    vec3 p = aModel0 * aPos.x + aModel1 * aPos.y + aModel2 * aPos.z + aModel3;
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vLight = vec2(0.42 + 0.5 * max(dot(n, uLight), 0.0) + 0.08 * n.y,
                  0.42 + 0.5 * max(dot(-n, uLight), 0.0) - 0.08 * n.y);
    vColor = aColor;
#if MODE >= 2
    vLocal = aPos;
#endif
#if MODE == 4 || MODE == 5
    vSize = aSize;
    vLocalNormal = aNormal;
#endif
#if MODE == 2
    // Cars of about 26 m with two doors each (three on a short single car).
    float L = aSize.x;
    float cars = max(1.0, floor(L / 26.0 + 0.5));
    float cl = L / cars;
    float doors = cl >= 22.0 ? 2.0 : (cl >= 8.0 ? 3.0 : 1.0);
    vCar = vec3(L, cl, cl / doors);
#endif
#if MODE == 3
    vec4 eye = vec4(p, 1.0);
#else
    vec4 eye = uView * vec4(p, 1.0);
#endif
    vFog = 1.0 - exp(-length(eye.xyz) * uFogDensity);
#if MODE == 1 || MODE == 3
    vFog *= 0.4;
#endif
    gl_Position = uProjection * eye;
}
)";

const char* kSceneFragment = R"(
precision highp float;
flat in vec4 vColor;
flat in vec2 vLight;
in float vFog;
#if MODE >= 2
in vec3 vLocal;
#endif
#if MODE == 4 || MODE == 5
flat in vec3 vSize;
flat in vec3 vLocalNormal;
#endif
#if MODE == 2
flat in vec3 vCar;
#endif
uniform vec3 uFog;
out vec4 fragColor;

// The body stands on its floor (the platform's height); doors reach 64% of its height,
// windows from 30% to 64%. Its sides and the rest are two programs, so that the ends and
// the roof do not pay for the doors.
#if MODE == 2
vec3 carPaint(vec3 base, vec3 p) {
    float h = p.y + 0.5;
    vec3 glass = vec3(0.2, 0.25, 0.3);
    // In metres from the body's +x end.
    float L = vCar.x, cl = vCar.y, pitch = vCar.z;
    float s = (0.5 - p.x) * L;
    float t = mod(s, cl);
    if (t < 0.2 || t > cl - 0.2) return base * 0.3;
    if (h < 0.02) return base * 0.4;
    float dx = abs(t - (floor(t / pitch) + 0.5) * pitch);
    if (dx < 0.65 && h < 0.64) {
        if (dx < 0.02 || dx > 0.62) return base * 0.5;
        if (dx > 0.1 && dx < 0.52 && h > 0.3 && h < 0.58) return glass;
        return base * 0.8;
    }
    if (h > 0.3 && h < 0.64 && dx > 0.95 && t > 0.9 && t < cl - 0.9 && mod(t, 1.8) > 0.2) return glass;
    return base;
}
#endif
#if MODE == 5
vec3 carPaint(vec3 base, vec3 p, vec3 n) {
    float h = p.y + 0.5;
    vec3 glass = vec3(0.2, 0.25, 0.3);
    if (abs(n.x) > 0.5) {
        if (abs(p.z) < 0.3 && h > 0.33 && h < 0.66) return glass;
        return base * 0.9;
    }
    if (n.y > 0.5) return base * 0.8;
    return base * 0.35;
}
#endif

void main() {
    vec3 color = vColor.rgb;
    float alpha = vColor.a;
#if MODE == 3
    float r = length(vLocal.xy) * 2.0;
    float glow = clamp(1.0 - r, 0.0, 1.0);
    alpha *= glow * glow * 0.7;
#elif MODE != 1
#if MODE == 2
    color = carPaint(color, vLocal);
#endif
#if MODE == 5
    color = carPaint(color, vLocal, vLocalNormal);
#endif
#if MODE == 4
    // Floor tiles of a metre on wide tops (the platform) show its depth; they fade
    // before they would shimmer.
    vec2 m = vLocal.xz * vSize.xz;
    vec2 fw = fwidth(m);
    if (vLocalNormal.y > 0.5) {
        vec2 g = abs(fract(m + 0.5) - 0.5);
        vec2 lines = 1.0 - smoothstep(vec2(0.02), vec2(0.02) + fw, g);
        float fade = clamp(1.0 - max(fw.x, fw.y) * 3.0, 0.0, 1.0);
        color *= 1.0 - 0.1 * max(lines.x, lines.y) * fade;
    }
#endif
    color *= gl_FrontFacing ? vLight.x : vLight.y;
#endif
    fragColor = vec4(mix(color, uFog, vFog), alpha);
}
)";

// The 3D view drawn at a lower resolution, stretched over the canvas.
const char* kBlitVertex = R"(
layout(location = 0) in vec2 aPos;
uniform vec2 uUvScale;
out vec2 vUv;
void main() {
    vUv = aPos * uUvScale;
    gl_Position = vec4(aPos * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBlitFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = texture(uImage, vUv); }
)";

const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPos.x / 960.0 - 1.0, 1.0 - aPos.y / 540.0, 0.0, 1.0);
}
)";

// Kinds: 0 flat, 1 rounded rectangle (uv: offset from its centre; shape.yz half size,
// shape.w corner radius), 2 text (uv in the atlas; shape.y outline width, shape.z its alpha,
// shape.w 1 where it is supersampled), 3 and 4 a button with and without its shadow (as
// a rounded rectangle; its border in the colour, its face in the fill).
// Each kind has a program of its own (flat, rounded, button, text, supersampled text; SHAPE
// says which): the software renderer runs every branch of a shader for every pixel, so a
// button's three edges would cost every flat rectangle's pixel, text's samples every shape's,
// and small text's four samples every larger glyph's.
const char* kScreenFragment = R"(
precision highp float;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
uniform sampler2D uAtlas;
uniform float uPixels;
out vec4 fragColor;
#if SHAPE == 1 || SHAPE == 2
// How much of this pixel a rounded rectangle covers, from its centre's offset.
float coverage(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - d * uPixels, 0.0, 1.0);
}
#endif
void main() {
#if SHAPE >= 3
    float v = texture(uAtlas, vUv).r;
    float edge = 0.5 - vShape.y;
#if SHAPE == 4
    // Drawn well below its baked height: four samples a pixel, each smoothed over its own
    // quarter, so thin strokes are averaged in instead of skipped.
    float w = max(fwidth(v) * 0.45, 0.004);
    vec2 dx = dFdx(vUv) * 0.25, dy = dFdy(vUv) * 0.25;
    vec4 s = vec4(texture(uAtlas, vUv + dx + dy).r, texture(uAtlas, vUv + dx - dy).r,
                  texture(uAtlas, vUv - dx + dy).r, texture(uAtlas, vUv - dx - dy).r);
    float fill = dot(smoothstep(vec4(0.5 - w), vec4(0.5 + w), s), vec4(0.25));
    float outline = dot(smoothstep(vec4(edge - w), vec4(edge + w), s), vec4(0.25)) * vShape.z;
#else
    // Near its baked height one sample is as sharp.
    float w = max(fwidth(v) * 0.5, 0.004);
    float fill = smoothstep(0.5 - w, 0.5 + w, v);
    float outline = smoothstep(edge - w, edge + w, v) * vShape.z;
#endif
    float a = max(fill, outline);
    vec3 rgb = a > 0.0 ? vColor.rgb * (fill / a) : vColor.rgb;
    fragColor = vec4(rgb, a * vColor.a);
#elif SHAPE == 2
    {
        // A button in one pass: its shadow (3, 8) below it, its border, its face 5 in,
        // each laid over the one before as three blended rectangles would be.
        vec2 halfSize = vShape.yz;
        float r = vShape.w;
        float shadow = (vShape.x < 3.5 ? 0.376 : 0.0) * coverage(vUv - vec2(3.0, 8.0), halfSize, r);
        float border = vColor.a * coverage(vUv, halfSize, r);
        float face = vFill.a * coverage(vUv, halfSize - 5.0, r * 0.8);
        vec3 p = vColor.rgb * border;
        float a = border + shadow * (1.0 - border);
        p = vFill.rgb * face + p * (1.0 - face);
        a = face + a * (1.0 - face);
        fragColor = vec4(a > 0.0 ? p / a : p, a);
    }
#elif SHAPE == 1
    fragColor = vec4(vColor.rgb, vColor.a * coverage(vUv, vShape.yz, vShape.w));
#else
    fragColor = vColor;
#endif
}
)";

// The parts of the canvas that opaque screen items will paint over, written into the depth
// buffer as nearer than anything before the 3D view is drawn, so that the software renderer
// does not shade what nobody would see. Canvas units in, as the screen items'.
const char* kCoverVertex = R"(
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos.x / 960.0 - 1.0, 1.0 - aPos.y / 540.0, -1.0, 1.0); }
)";

const char* kCoverFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

/// `header` goes before the source: the version line and the program's defines.
GLuint compile(GLenum type, const char* header, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vertex, const char* fragment, std::string& error, const char* defines = "") {
    const std::string header = std::string("#version 300 es\n") + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, header.c_str(), vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, header.c_str(), fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

/// One shape of the 3D view as its instance attributes.
struct Instance {
    float model[12];    ///< columns of the 3 x 4 model matrix (a glow's: its view matrix)
    float normal[9];    ///< the rotation of its normals
    float size[3];
    std::uint8_t color[4];
};

/// The programs of the 3D view, one for each kind of surface.
enum SceneKind : std::uint8_t { kLit, kLamp, kCar, kGlow, kTiles, kCarEnds, kSceneKinds };
constexpr int kSceneMode[kSceneKinds] = {0, 1, 2, 3, 4, 5};

struct Vertex2D {
    float x, y, u, v;
    std::uint8_t color[4];
    float kind, a, b, c;
    std::uint8_t fill[4];   ///< a button's face colour (its border is `color`)
};

struct PictureLook {
    std::string params;   ///< the description it was read from
    Rgba color = 0xffffffff;
    std::string text;
    bool read = false;
};

/// The in-engine demonstrations the video guide's clips stand for (the game ships no video
/// files): one step of the conductor's cycle each.
enum class Demo : std::uint8_t { None, Open, Boarding, Close, Lamps, Signal, Buzzer };

/// What a caption's moment points at, drawn over the demonstration.
enum class Pointer : std::uint8_t { None, Open, Close, Buzzer, Hurry, Brake, Penalty, Score };

struct TimedCaption {
    float from = 0, to = 1e9f;   ///< seconds of the clip
    std::string text;            ///< its lines (Japanese, then English)
    Pointer show = Pointer::None;
};

struct VideoLook {
    std::string params;   ///< the description it was read from
    bool read = false;
    Demo demo = Demo::None;
    std::string title;
    std::vector<TimedCaption> captions;  ///< in time order
};

Pointer pointerNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Pointer> kNames[] = {
        {"OpenButton", Pointer::Open},       {"CloseButton", Pointer::Close}, {"BuzzerButton", Pointer::Buzzer},
        {"SokushinButton", Pointer::Hurry},  {"KinkyuButton", Pointer::Brake}, {"penalty", Pointer::Penalty},
        {"score", Pointer::Score}};
    for (const auto& [n, p] : kNames)
        if (n == name) return p;
    return Pointer::None;
}

Demo demoNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Demo> kNames[] = {
        {"open", Demo::Open},     {"boarding", Demo::Boarding}, {"close", Demo::Close},
        {"lamps", Demo::Lamps},   {"signal", Demo::Signal},     {"buzzer", Demo::Buzzer}};
    for (const auto& [n, d] : kNames)
        if (n == name) return d;
    return Demo::None;
}

float smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

/// A rectangle of the canvas addressed in fractions of its own size.
struct Frame {
    float x, y, w, h;
    float X(float u) const { return x + u * w; }
    float Y(float v) const { return y + v * h; }
};

// Texts of the house ad and the banner: one place, so the glyphs can be baked ahead.
constexpr std::string_view kAdTitle = "Stand Clear";
constexpr std::string_view kAdLines =
    "Be the conductor of a subway train: open the doors, watch everyone board,\n"
    "wait for the four red lamps to go dark and the signal to clear, then sound the buzzer.";
constexpr std::string_view kAdFoot = "Five stations, five timetables, safety medals to earn.";
constexpr std::string_view kAdVideoBadge = "VIDEO AD";
constexpr std::string_view kAdBadge = "AD";
constexpr std::string_view kAdClose = "×";
constexpr std::string_view kBannerText = "Stand Clear — a railway conductor game";
constexpr std::string_view kDemoWords = "OPENCLOSEBUZZERHURRYBRAKE1234ALL DARKPROCEEDSTOP+-10";

struct PersonState {
    std::uint32_t generation = 0;
    bool known = false;
    Vec3 last;
    double lastTime = 0;
    float phase = 0;
    float speed = 0;   ///< smoothed speed over the ground
};

constexpr std::size_t kBatchVertices = std::size_t{6} * 4096;
constexpr std::size_t kMaxCovers = 512;   ///< rectangles a frame writes into the depth buffer first
constexpr float kPi = 3.14159265f;

}  // namespace

// ---------------------------------------------------------------- the renderer

struct Renderer::Impl {
    GLuint scenePrograms[kSceneKinds] = {};
    GLint uView[kSceneKinds] = {}, uProjection[kSceneKinds] = {}, uLight[kSceneKinds] = {}, uFog[kSceneKinds] = {},
          uFogDensity[kSceneKinds] = {};
    /// The screen items' programs, in the order of their SHAPE.
    enum ScreenProgram : std::uint8_t { kFlat, kRounded, kButton, kText, kFineText, kScreenPrograms };
    GLuint screenPrograms[kScreenPrograms] = {};
    GLuint blitProgram = 0;
    GLuint coverProgram = 0;
    GLuint coverVao = 0, coverVbo = 0;
    std::vector<float> covers;   ///< this frame's covered rectangles, two triangles each (x, y pairs)
    GLint uAtlas[kScreenPrograms] = {}, uPixels[kScreenPrograms] = {}, uImage = -1, uUvScale = -1;
    GLuint cubeVao = 0, cubeVbo = 0, cubeIbo = 0;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;   ///< instances the buffer holds
    GLuint screenVao = 0, screenVbo = 0;
    GLuint blitVao = 0, blitVbo = 0;
    // The 3D view at a lower resolution: drawn here, then stretched over the canvas.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneFboW = 0, sceneFboH = 0;
    /// This frame's shapes, by program; the cube's and the panel's apart.
    std::vector<Instance> cubes[kSceneKinds], panels;
    std::vector<Instance> glows;
    std::vector<Instance> instances;   ///< all of them, as sent to the instance buffer
    // The screen items of a frame, kept in the order they were drawn in, each in a layer:
    // a layer is drawn with one program (shapes or text) in one call. An item joins the
    // last layer of its program unless something drawn since overlaps it, so a frame takes
    // a few calls instead of one per change of program, and still paints in its order.
    std::vector<Vertex2D> batch;       ///< six vertices a quad
    std::vector<std::uint16_t> quadLayer;
    struct Layer {
        ScreenProgram program = kFlat;
        std::uint32_t firstQuad = 0;          ///< the quad it was made for
        std::uint32_t first = 0, count = 0;   ///< vertices, once sorted
    };
    std::vector<Layer> layers;
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> quadBoxes;   ///< each quad's, in the order drawn
    std::vector<Vertex2D> sorted;
    GlyphAtlas atlas;
    bool textReported = false;
    std::vector<PictureLook> pictures;     // by asset id
    std::vector<VideoLook> videos;         // by asset id
    std::vector<PersonState> persons;      // by object slot
    Mat4 view, projection;
    /// The view's six sides as planes (a, b, c, d), inside where a x + b y + c z + d >= 0.
    float frustum[6][4] = {};
    int culled = 0;   ///< shapes of this frame wholly outside the view
    void findFrustum();
    bool outsideView(const Mat4& model) const;
    CanvasMapping map;
    int framebufferHeight = 0;
    GLint canvasScissor[4] = {};   ///< the canvas in the window, where drawing is kept
    DrawCounts counts;

    bool init(std::string& error);
    void release();

    // 3D
    void findCovers(platform::Engine& engine, const GameObject& o, float margin);
    void drawCovers(platform::Engine& engine, float margin);
    void drawScene(platform::Engine& engine, const DrawOptions& options, int widthPx, int heightPx);
    void drawShape(std::vector<Instance>& into, const Mat4& model, const Quat& rotation, Vec3 size, Rgba color);
    void drawPerson(const GameObject& o, const Visual& v, double time);
    void drawGlow(const GameObject& o, const Visual& v);
    void drawInstances(GLuint vao, std::size_t first, std::size_t count, GLsizei indices, SceneKind kind,
                       std::size_t firstIndex = 0);
    bool sceneTarget(int w, int h);

    // screen
    void drawScreen(platform::Engine& engine, const DrawOptions& options);
    void drawItems(platform::Engine& engine, const GameObject& o, const DrawOptions& options);
    void flush();
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c, float kind,
              float a = 0, float b = 0, float d = 0, Rgba fill = 0);
    void rect(float x, float y, float w, float h, Rgba c) { quad(x, y, x + w, y + h, 0, 0, 0, 0, c, 0); }
    void roundedRect(float x, float y, float w, float h, float radius, Rgba c);
    /// A button's border and its face 5 in, and its shadow under it, in one quad.
    void button(float x, float y, float w, float h, float radius, Rgba border, Rgba face, bool shadow);
    void text(std::string_view text, float x, float y, float w, float h, float size, Rgba color, int align,
              float outline = 0.6f);
    void textLine(std::string_view one, float left, float baseline, float size, Rgba color, float outline);
    void drawCaptions(const DrawOptions& options);
    void drawPanel(std::string_view text);
    const PictureLook& picture(platform::Engine& engine, std::uint32_t id);
    const VideoLook& video(platform::Engine& engine, std::uint32_t id);

    // the video guide's demonstrations
    void drawVideo(platform::Engine& engine, const platform::VideoPlayer& v);
    void drawDemo(Demo demo, const Frame& f, float t, float length);
    void circle(float cx, float cy, float r, Rgba c) { roundedRect(cx - r, cy - r, 2 * r, 2 * r, r, c); }
    void drawCar(const Frame& f, float shift, float open, const bool lamps[2]);
    void drawPerson2D(float cx, float feet, float height, Rgba c);
    void drawLampPanel(const Frame& f, const bool lit[4]);
    void drawSignal(const Frame& f, bool proceed);
    void drawPointer(Pointer show, const Frame& f, float t);

    // ads
    void drawBanner(platform::Engine& engine);
    void drawAdCard(platform::Engine& engine, const platform::FullScreenAd& ad);
};

bool Renderer::Impl::init(std::string& error) {
    for (int k = 0; k < kSceneKinds; ++k) {
        char define[32];
        std::snprintf(define, sizeof define, "#define MODE %d\n", kSceneMode[k]);
        GLuint& p = scenePrograms[k];
        p = link(kSceneVertex, kSceneFragment, error, define);
        if (!p) return false;
        uView[k] = glGetUniformLocation(p, "uView");
        uProjection[k] = glGetUniformLocation(p, "uProjection");
        uLight[k] = glGetUniformLocation(p, "uLight");
        uFog[k] = glGetUniformLocation(p, "uFog");
        uFogDensity[k] = glGetUniformLocation(p, "uFogDensity");
    }
    for (int t = 0; t < kScreenPrograms; ++t) {
        char define[32];
        std::snprintf(define, sizeof define, "#define SHAPE %d\n", t);
        GLuint& p = screenPrograms[t];
        p = link(kScreenVertex, kScreenFragment, error, define);
        if (!p) return false;
        uAtlas[t] = glGetUniformLocation(p, "uAtlas");
        uPixels[t] = glGetUniformLocation(p, "uPixels");
    }
    blitProgram = link(kBlitVertex, kBlitFragment, error);
    if (!blitProgram) return false;
    coverProgram = link(kCoverVertex, kCoverFragment, error);
    if (!coverProgram) return false;
    uImage = glGetUniformLocation(blitProgram, "uImage");
    uUvScale = glGetUniformLocation(blitProgram, "uUvScale");
    glGenBuffers(1, &instanceVbo);

    // The unit cube, centred, faces wound counter-clockwise seen from outside.
    struct V {
        float p[3], n[3];
    };
    std::vector<V> verts;
    std::vector<unsigned short> idx;
    auto face = [&](Vec3 n, Vec3 u, Vec3 v) {
        auto base = static_cast<unsigned short>(verts.size());
        Vec3 c = n * 0.5f;
        Vec3 corners[4] = {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                           c - u * 0.5f + v * 0.5f};
        for (Vec3 p : corners) verts.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
        for (unsigned short k : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<unsigned short>(base + k));
    };
    // u x v = n for each face, so the winding is counter-clockwise from outside.
    face({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    face({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    face({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face({0, 0, -1}, {0, 1, 0}, {1, 0, 0});

    auto upload = [&](GLuint& vao, GLuint& vbo, GLuint& ibo) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned short)), idx.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(3 * sizeof(float)));
        // Per instance, from the one instance buffer (each kind's list at its own offset,
        // set again before its draw).
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint a = 0; a < 8; ++a) {
            glEnableVertexAttribArray(2 + a);
            glVertexAttribDivisor(2 + a, 1);
        }
        glEnableVertexAttribArray(10);
        glVertexAttribDivisor(10, 1);
        glBindVertexArray(0);
    };
    upload(cubeVao, cubeVbo, cubeIbo);

    // A flat panel in the local x-y plane, facing -z (towards a camera that looks along +z).
    verts.clear();
    idx.clear();
    face({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    upload(quadVao, quadVbo, quadIbo);

    glGenVertexArrays(1, &screenVao);
    glBindVertexArray(screenVao);
    glGenBuffers(1, &screenVbo);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kBatchVertices * sizeof(Vertex2D)), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, kind)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, fill)));
    glBindVertexArray(0);
    glGenVertexArrays(1, &coverVao);
    glBindVertexArray(coverVao);
    glGenBuffers(1, &coverVbo);
    glBindBuffer(GL_ARRAY_BUFFER, coverVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxCovers * 12 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    covers.reserve(kMaxCovers * 12);
    batch.reserve(kBatchVertices);
    sorted.reserve(kBatchVertices);
    quadLayer.reserve(kBatchVertices / 6);
    quadBoxes.reserve(kBatchVertices / 6);
    layers.reserve(256);
    for (auto& list : cubes) list.reserve(1024);
    panels.reserve(256);
    glows.reserve(256);
    instances.reserve(4096);

    // A square over the whole canvas, for stretching the 3D view.
    const float square[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &blitVao);
    glBindVertexArray(blitVao);
    glGenBuffers(1, &blitVbo);
    glBindBuffer(GL_ARRAY_BUFFER, blitVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof square, square, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    std::string fontError;
    if (!atlas.load(defaultFontFile(), fontError) && !textReported) {
        textReported = true;
        std::fprintf(stderr, "standclear: %s; text is not drawn\n", fontError.c_str());
    }
    GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "GL error 0x%x while setting up", glError);
        error = buf;
        return false;
    }
    return true;
}

void Renderer::Impl::release() {
    auto del = [](GLuint& vao, GLuint& vbo, GLuint& ibo) {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    };
    del(cubeVao, cubeVbo, cubeIbo);
    del(quadVao, quadVbo, quadIbo);
    GLuint none = 0;
    del(screenVao, screenVbo, none);
    del(blitVao, blitVbo, none);
    del(coverVao, coverVbo, none);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    instanceVbo = 0;
    instanceCapacity = 0;
    for (GLuint& p : scenePrograms) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    for (GLuint& p : screenPrograms) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    for (GLuint* p : {&blitProgram, &coverProgram}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneFboW = sceneFboH = 0;
    atlas.releaseGl();
}

// ---------------------------------------------------------------- 3D view

Instance makeInstance(const Mat4& model, const Quat& rotation, Vec3 size, Rgba color) {
    Instance in;
    const float* m = model.m;
    const float cols[12] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10], m[12], m[13], m[14]};
    std::memcpy(in.model, cols, sizeof cols);
    Mat4 r = Mat4::rotate(rotation);
    const float normal[9] = {r.m[0], r.m[1], r.m[2], r.m[4], r.m[5], r.m[6], r.m[8], r.m[9], r.m[10]};
    std::memcpy(in.normal, normal, sizeof normal);
    in.size[0] = size.x, in.size[1] = size.y, in.size[2] = size.z;
    in.color[0] = static_cast<std::uint8_t>(color >> 24), in.color[1] = static_cast<std::uint8_t>(color >> 16);
    in.color[2] = static_cast<std::uint8_t>(color >> 8), in.color[3] = static_cast<std::uint8_t>(color);
    return in;
}

void Renderer::Impl::findFrustum() {
    // The planes of the clip matrix's rows (w + x, w - x, w + y, ...), each normalised so
    // that a sphere can be held against it.
    const Mat4 clip = projection * view;
    auto row = [&](int i, int k) { return clip.m[k * 4 + i]; };
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const float sign = p % 2 ? -1.0f : 1.0f;
        float len = 0;
        for (int k = 0; k < 4; ++k) {
            frustum[p][k] = row(3, k) + sign * row(axis, k);
            if (k < 3) len += frustum[p][k] * frustum[p][k];
        }
        len = std::sqrt(len);
        if (len > 0)
            for (float& v : frustum[p]) v /= len;
    }
}

bool Renderer::Impl::outsideView(const Mat4& model) const {
    // The unit cube's corners lie within half the length of its scaled axes' sum.
    const float* m = model.m;
    const float r = 0.5f * std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[4] * m[4] + m[5] * m[5] + m[6] * m[6] +
                                     m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    for (const auto& p : frustum)
        if (p[0] * m[12] + p[1] * m[13] + p[2] * m[14] + p[3] < -r) return true;
    return false;
}

void Renderer::Impl::drawShape(std::vector<Instance>& into, const Mat4& model, const Quat& rotation, Vec3 size,
                               Rgba color) {
    // What the view cannot show costs the software renderer its corners and triangles all
    // the same: it is left out here.
    if (outsideView(model)) {
        ++culled;
        return;
    }
    into.push_back(makeInstance(model, rotation, size, color));
}

void Renderer::Impl::drawPerson(const GameObject& o, const Visual& v, double time) {
    // The walk cycle follows how far the body moved; a body whose animator walks but that
    // has not moved yet (a single screenshot) still shows its legs apart.
    std::uint32_t slot = o.slot();
    if (persons.size() <= slot) persons.resize(slot + 1);
    PersonState& st = persons[slot];
    Vec3 pos = o.worldPosition();
    float stride = std::max(v.size.y, 0.1f) * 0.85f;
    if (!st.known || st.generation != o.generation()) {
        st = PersonState{};
        st.known = true;
        st.generation = o.generation();
        st.phase = static_cast<float>(slot % 7) * 0.9f;
        st.last = pos;
        st.lastTime = time;
    } else if (time > st.lastTime) {
        Vec3 d = pos - st.last;
        float moved = std::sqrt(d.x * d.x + d.z * d.z);
        if (moved < 5.0f) {  // a jump is a teleport, not a step
            st.phase += moved / stride * 2 * kPi;
            float measured = moved / static_cast<float>(time - st.lastTime);
            st.speed += (measured - st.speed) * 0.3f;
        }
        st.last = pos;
        st.lastTime = time;
        st.phase = std::fmod(st.phase, 2 * kPi);
    }
    float speed = st.speed;
    if (o.animator) speed = std::max(speed, o.animator->speed());
    float amount = std::clamp(speed / 1.3f, 0.0f, 1.6f);
    float swing = std::sin(st.phase) * 24.0f * amount;
    float lean = std::clamp(speed - 1.6f, 0.0f, 1.4f) * 7.0f;

    Quat body = o.worldRotation() * Quat::fromEuler({lean, 0, 0});
    Mat4 root = Mat4::translate(pos) * Mat4::rotate(body);
    float w = v.size.x, h = v.size.y, dpt = v.size.z;
    float legH = h * 0.47f, torsoH = h * 0.33f, headH = h * 0.15f, neck = h * 0.02f;
    Rgba cloth = v.color, trousers = shade(v.color, 0.5f), skin = 0xe2b796ff, hair = 0x2b2420ff;

    auto limb = [&](float x, float pivotY, float length, float width, float depth, float angle, Rgba c) {
        Quat q = Quat::fromEuler({angle, 0, 0});
        Mat4 m = root * Mat4::translate({x, pivotY, 0}) * Mat4::rotate(q) * Mat4::translate({0, -length * 0.5f, 0}) *
                 Mat4::scale({width, length, depth});
        drawShape(cubes[kLit], m, body * q, {width, length, depth}, c);
    };
    limb(-w * 0.21f, legH, legH, w * 0.34f, dpt * 0.7f, swing, trousers);
    limb(w * 0.21f, legH, legH, w * 0.34f, dpt * 0.7f, -swing, trousers);
    float shoulder = legH + torsoH - h * 0.02f;
    limb(-w * 0.5f, shoulder, h * 0.31f, w * 0.18f, dpt * 0.55f, -swing * 0.8f, cloth);
    limb(w * 0.5f, shoulder, h * 0.31f, w * 0.18f, dpt * 0.55f, swing * 0.8f, cloth);
    Vec3 torso{w * 0.82f, torsoH, dpt};
    drawShape(cubes[kLit], root * Mat4::translate({0, legH + torsoH * 0.5f, 0}) * Mat4::scale(torso), body, torso, cloth);
    float headY = legH + torsoH + neck + headH * 0.5f;
    Vec3 head{headH * 0.8f, headH, headH * 0.85f};
    drawShape(cubes[kLit], root * Mat4::translate({0, headY, 0}) * Mat4::scale(head), body, head, skin);
    // Hair over the top and the back of the head shows which way the passenger faces.
    Vec3 cap{head.x * 1.08f, headH * 0.4f, head.z * 1.08f};
    drawShape(cubes[kLit], root * Mat4::translate({0, headY + headH * 0.34f, -head.z * 0.06f}) * Mat4::scale(cap), body, cap,
              hair);
    Vec3 back{head.x * 1.08f, headH * 0.7f, head.z * 0.3f};
    drawShape(cubes[kLit], root * Mat4::translate({0, headY + headH * 0.1f, -head.z * 0.42f}) * Mat4::scale(back), body,
              back, hair);
}

void Renderer::Impl::drawGlow(const GameObject& o, const Visual& v) {
    Vec3 centre = view.point(o.worldPosition());
    if (centre.z > -0.05f) return;  // behind the camera
    float span = std::max({v.size.x, v.size.y, v.size.z});
    float size = span * 4.0f + 0.25f;
    // Pulled towards the camera so the lamp's own box does not cover the middle of its glow.
    float dist = std::sqrt(centre.sqrMagnitude());
    Vec3 at = centre * std::max(0.0f, 1.0f - (span + 0.05f) / dist);
    glows.push_back(makeInstance(Mat4::translate(at) * Mat4::scale({size, size, 1}), Quat{}, v.size, v.color));
}

void Renderer::Impl::drawInstances(GLuint vao, std::size_t first, std::size_t count, GLsizei indices, SceneKind kind,
                                   std::size_t firstIndex) {
    if (count == 0) return;
    glUseProgram(scenePrograms[kind]);
    glUniformMatrix4fv(uView[kind], 1, GL_FALSE, view.m);
    glUniformMatrix4fv(uProjection[kind], 1, GL_FALSE, projection.m);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(2 + a, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + std::size_t{a} * 3 * sizeof(float)));
    for (GLuint a = 0; a < 3; ++a)
        glVertexAttribPointer(6 + a, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + std::size_t{a} * 3 * sizeof(float)));
    glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, size)));
    glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT,
                            reinterpret_cast<void*>(firstIndex * sizeof(unsigned short)), static_cast<GLsizei>(count));
    ++counts.drawCalls;
}

bool Renderer::Impl::sceneTarget(int w, int h) {
    if (sceneFbo && w <= sceneFboW && h <= sceneFboH) return true;
    // Made (again) only when the window grows; the view is drawn into its lower left.
    w = std::max(w, sceneFboW), h = std::max(h, sceneFboH);
    if (!sceneFbo) glGenFramebuffers(1, &sceneFbo);
    if (!sceneColor) glGenTextures(1, &sceneColor);
    if (!sceneDepth) glGenRenderbuffers(1, &sceneDepth);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    sceneFboW = ok ? w : 0, sceneFboH = ok ? h : 0;
    if (!ok) {
        // Drawn at the full resolution instead.
        glDeleteFramebuffers(1, &sceneFbo);
        sceneFbo = 0;
    }
    return ok;
}

void Renderer::Impl::findCovers(platform::Engine& engine, const GameObject& o, float margin) {
    // Only what is certain to be painted fully opaque over the whole of a rectangle counts:
    // the inside of an opaque picture, and an opaque button's border less its rounded
    // corners (as a cross of two rectangles), `margin` in from every edge that is smoothed.
    if (!o.shownInHierarchy() || o.destroyed()) return;
    auto cover = [&](float x0, float y0, float x1, float y1) {
        if (x1 <= x0 || y1 <= y0 || covers.size() + 12 > covers.capacity()) return;
        for (float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) covers.push_back(v);
    };
    if (o.picture) {
        const auto& p = *o.picture;
        if ((multiply(picture(engine, p.picture.id).color, p.color) & 0xff) == 0xff)
            cover(p.rect.x + margin, p.rect.y + margin, p.rect.x + p.rect.w - margin, p.rect.y + p.rect.h - margin);
    }
    if (o.button && (o.button->color & 0xff) == 0xff) {
        // Pressed, a button sinks by 5: what it covers either way.
        const auto& r = o.button->rect;
        const float x = r.x, y = r.y + 5, w = r.w, h = r.h - 5;
        const float radius = std::clamp(std::min(r.w, r.h) * 0.14f, 0.0f, std::min(r.w, r.h) * 0.5f);
        if (r.w > 10 && r.h > 10 && w > 2 * radius + 2 * margin && h > 2 * radius + 2 * margin) {
            cover(x + margin, y + radius, x + w - margin, y + h - radius);
            cover(x + radius, y + margin, x + w - radius, y + radius);
            cover(x + radius, y + h - radius, x + w - radius, y + h - margin);
        }
    }
    for (const GameObject* child : o.children()) findCovers(engine, *child, margin);
}

void Renderer::Impl::drawCovers(platform::Engine& engine, float margin) {
    covers.clear();
    if (engine.device().fullScreenAd())
        // The ad's card covers the whole canvas.
        for (float v : {0.0f, 0.0f, kCanvasWidth, 0.0f, kCanvasWidth, kCanvasHeight, 0.0f, 0.0f, kCanvasWidth,
                        kCanvasHeight, 0.0f, kCanvasHeight})
            covers.push_back(v);
    else
        for (const GameObject* o : engine.world().objects())
            if (!o->parent()) findCovers(engine, *o, margin);
    if (covers.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(coverProgram);
    glBindVertexArray(coverVao);
    glBindBuffer(GL_ARRAY_BUFFER, coverVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(covers.size() * sizeof(float)), covers.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(covers.size() / 2));
    ++counts.drawCalls;
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::Impl::drawScene(platform::Engine& engine, const DrawOptions& options, int, int) {
    const GameObject* cam = Renderer::viewCamera(engine.world());
    if (!cam) return;
    Quat cr = cam->worldRotation();
    // The view looks along the camera's own +z with +x to the right: negating z turns that
    // into the GL convention (looking along -z), which also mirrors the winding.
    view = Mat4::scale({1, 1, -1}) * Mat4::rotate(cr.inverse()) * Mat4::translate(cam->worldPosition() * -1.0f);
    projection = Mat4::perspective(std::clamp(cam->camera->fieldOfView, 1.0f, 170.0f), kCanvasWidth / kCanvasHeight,
                                   0.1f, 3000.0f);
    findFrustum();
    culled = 0;

    for (auto& list : cubes) list.clear();
    panels.clear();
    glows.clear();
    const auto& objects = engine.world().objects();
    for (const GameObject* o : objects) {
        if (!o->visual || !o->shownInHierarchy() || o->destroyed()) continue;
        const Visual& v = *o->visual;
        switch (v.shape) {
            case Visual::Shape::None: break;
            case Visual::Shape::Plane: {
                Quat q = o->worldRotation();
                Mat4 m = Mat4::translate(o->worldPosition()) * Mat4::rotate(q) * Mat4::scale({v.size.x, v.size.y, 1});
                drawShape(panels, m, q, v.size, v.color);
                break;
            }
            case Visual::Shape::Person: drawPerson(*o, v, engine.time()); break;
            case Visual::Shape::Box:
            case Visual::Shape::Car:
            case Visual::Shape::Lamp: {
                Quat q = o->worldRotation();
                Mat4 m = Mat4::translate(o->worldPosition()) * Mat4::rotate(q) * Mat4::scale(v.size);
                // Only wide tops (the platform) get tiles.
                SceneKind kind = v.shape == Visual::Shape::Car    ? kCar
                                 : v.shape == Visual::Shape::Lamp ? kLamp
                                 : v.size.x > 6 && v.size.z > 6   ? kTiles
                                                                  : kLit;
                drawShape(cubes[kind], m, q, v.size, v.color);
                if (v.shape == Visual::Shape::Lamp) drawGlow(*o, v);
                break;
            }
        }
    }

    Color fog = unpack(options.background);
    float lx = 0.3f, ly = 0.85f, lz = -0.45f, ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int k = 0; k < kSceneKinds; ++k) {
        glUseProgram(scenePrograms[k]);
        glUniform3f(uFog[k], fog.r, fog.g, fog.b);
        glUniform1f(uFogDensity[k], 0.0045f);
        glUniform3f(uLight[k], lx / ln, ly / ln, lz / ln);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // One upload for the frame: every list after the other, each drawn from its offset.
    constexpr SceneKind kOpaque[] = {kLit, kTiles, kCar, kLamp};
    instances.clear();
    std::size_t firstCube[kSceneKinds] = {};
    for (SceneKind k : kOpaque) {
        firstCube[k] = instances.size();
        instances.insert(instances.end(), cubes[k].begin(), cubes[k].end());
    }
    const std::size_t firstPanel = instances.size();
    instances.insert(instances.end(), panels.begin(), panels.end());
    const std::size_t firstGlow = instances.size();
    instances.insert(instances.end(), glows.begin(), glows.end());
    counts.shapes = static_cast<int>(firstGlow);
    counts.culled = culled;
    if (instances.empty()) {
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (instances.size() > instanceCapacity) {
        instanceCapacity = std::max(instances.size(), instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());

    // A tiled box pays for its tiles only on its top face (indices 12 to 17 of the cube), a
    // car for its doors only on its sides (24 to 35).
    for (SceneKind k : kOpaque) {
        if (k == kCar) {
            drawInstances(cubeVao, firstCube[k], cubes[k].size(), 24, kCarEnds);
            drawInstances(cubeVao, firstCube[k], cubes[k].size(), 12, kCar, 24);
        } else if (k != kTiles) drawInstances(cubeVao, firstCube[k], cubes[k].size(), 36, k);
        else {
            drawInstances(cubeVao, firstCube[k], cubes[k].size(), 12, kLit);
            drawInstances(cubeVao, firstCube[k], cubes[k].size(), 6, kTiles, 12);
            drawInstances(cubeVao, firstCube[k], cubes[k].size(), 18, kLit, 18);
        }
    }
    glDisable(GL_CULL_FACE);
    drawInstances(quadVao, firstPanel, panels.size(), 6, kLit);
    if (!glows.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        drawInstances(quadVao, firstGlow, glows.size(), 6, kGlow);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------- screen items

void Renderer::Impl::flush() {
    if (batch.empty()) return;
    // The quads sorted by layer, each layer keeping its own order; then one call a layer.
    for (Layer& l : layers) l.count = 0;
    for (std::uint16_t l : quadLayer) layers[l].count += 6;
    std::uint32_t at = 0;
    for (Layer& l : layers) {
        l.first = at;
        at += l.count;
    }
    sorted.resize(batch.size());
    std::uint32_t fill[256];
    for (std::size_t l = 0; l < layers.size(); ++l) fill[l] = layers[l].first;
    for (std::size_t q = 0; q < quadLayer.size(); ++q) {
        std::memcpy(&sorted[fill[quadLayer[q]]], &batch[q * 6], 6 * sizeof(Vertex2D));
        fill[quadLayer[q]] += 6;
    }
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sorted.size() * sizeof(Vertex2D)), sorted.data());
    glBindTexture(GL_TEXTURE_2D, atlas.texture());
    for (const Layer& l : layers) {
        if (l.count == 0) continue;
        glUseProgram(screenPrograms[l.program]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(l.first), static_cast<GLsizei>(l.count));
        ++counts.drawCalls;
    }
    batch.clear();
    quadLayer.clear();
    layers.clear();
    quadBoxes.clear();
}

void Renderer::Impl::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c,
                          float kind, float a, float b, float d, Rgba fill) {
    if ((c & 0xff) == 0 && (fill & 0xff) == 0) return;
    if (batch.size() + 6 > kBatchVertices || layers.size() >= 255) flush();
    const ScreenProgram program = kind < 0.5f   ? kFlat
                                  : kind < 1.5f ? kRounded
                                  : kind > 2.5f ? kButton
                                  : d > 0.5f    ? kFineText
                                                : kText;
    const Box box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    const auto q = static_cast<std::uint32_t>(quadBoxes.size());
    // A quad joins the newest layer of its program among the last few when nothing put in
    // a later layer since that layer was begun overlaps it; otherwise it begins a layer.
    std::size_t layer = layers.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(layers.size(), kScreenPrograms); ++back) {
        const std::size_t j = layers.size() - back;
        if (layers[j].program != program) continue;
        bool covered = false;
        for (std::uint32_t k = j + 1 < layers.size() ? layers[j + 1].firstQuad : q; k < q && !covered; ++k) {
            const Box& o = quadBoxes[k];
            covered = quadLayer[k] > j && box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1;
        }
        if (!covered) layer = j;
        break;
    }
    if (layer == layers.size()) layers.push_back({program, q, 0, 0});
    quadLayer.push_back(static_cast<std::uint16_t>(layer));
    quadBoxes.push_back(box);
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                                  static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
    const std::uint8_t face[4] = {static_cast<std::uint8_t>(fill >> 24), static_cast<std::uint8_t>(fill >> 16),
                                  static_cast<std::uint8_t>(fill >> 8), static_cast<std::uint8_t>(fill)};
    auto vertex = [&](float x, float y, float u, float v) {
        Vertex2D& out = batch.emplace_back();
        out = {x, y, u, v, {rgba[0], rgba[1], rgba[2], rgba[3]}, kind, a, b, d, {face[0], face[1], face[2], face[3]}};
    };
    vertex(x0, y0, u0, v0);
    vertex(x1, y0, u1, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y0, u0, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y1, u0, v1);
}

void Renderer::Impl::roundedRect(float x, float y, float w, float h, float radius, Rgba c) {
    if (w <= 0 || h <= 0) return;
    float hw = w * 0.5f, hh = h * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    quad(x, y, x + w, y + h, -hw, -hh, hw, hh, c, 1, hw, hh, radius);
}

void Renderer::Impl::button(float x, float y, float w, float h, float radius, Rgba border, Rgba face, bool shadow) {
    if (w <= 10 || h <= 10) return roundedRect(x, y, w, h, radius, border);
    const float hw = w * 0.5f, hh = h * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    const float reachX = shadow ? 3.0f : 0.0f, reachY = shadow ? 8.0f : 0.0f;
    const float right = x + w + reachX, bottom = y + h + reachY;
    // A part of the button's quad, its offsets from the centre as the whole quad's would be.
    auto part = [&](float x0, float y0, float x1, float y1) {
        quad(x0, y0, x1, y1, x0 - x - hw, y0 - y - hh, x1 - x - hw, y1 - y - hh, border, shadow ? 3 : 4, hw, hh, radius,
             face);
    };
    // Well inside an opaque face (a pixel past where its rounded edge is smoothed) every
    // pixel is the face's colour: that middle is a flat rectangle, and only the frame
    // around it pays for the edges.
    const float inset = 5 + radius * 0.8f + 1 / map.scale;
    if ((face & 0xff) != 0xff || w <= 2 * inset + 2 || h <= 2 * inset + 2) return part(x, y, right, bottom);
    const float x0 = x + inset, y0 = y + inset, x1 = x + w - inset, y1 = y + h - inset;
    part(x, y, right, y0);
    part(x, y0, x0, y1);
    quad(x0, y0, x1, y1, 0, 0, 0, 0, face, 0);
    part(x1, y0, right, y1);
    part(x, y1, right, bottom);
}

void Renderer::Impl::text(std::string_view s, float x, float y, float w, float h, float size, Rgba color, int align,
                          float outline) {
    if (!atlas.loaded() || s.empty() || size <= 0) return;
    // Lines split at line breaks; a block wider than its rectangle shrinks to fit it.
    int lines = 0;
    float widest = 0;
    for (std::size_t start = 0; start <= s.size();) {
        std::size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        widest = std::max(widest, atlas.measure(s.substr(start, end - start), size));
        ++lines;
        start = end + 1;
    }
    if (w > 0 && widest > w) size *= w / widest;
    const float lineStep = size * 1.2f;
    float blockH = size + lineStep * static_cast<float>(lines - 1);
    float top = y + (h - blockH) * 0.5f;
    int line = 0;
    for (std::size_t start = 0; start <= s.size(); ++line) {
        std::size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        std::string_view one = s.substr(start, end - start);
        float lw = atlas.measure(one, size);
        float left = align < 0 ? x : align > 0 ? x + w - lw : x + (w - lw) * 0.5f;
        textLine(one, left, top + lineStep * static_cast<float>(line) + atlas.ascent() * size, size, color, outline);
        start = end + 1;
    }
}

void Renderer::Impl::textLine(std::string_view one, float left, float baseline, float size, Rgba color, float outline) {
    // On whole pixels, so that small text keeps its horizontal strokes crisp.
    baseline = (std::round(map.top + baseline * map.scale) - map.top) / map.scale;
    // Glyphs drawn well below the height of the set they come from are supersampled.
    const float pixels = size * map.scale;
    const int tier = GlyphAtlas::tierFor(pixels);
    const float bakeStep = GlyphAtlas::bakeHeight(tier) / std::max(pixels, 1e-3f);
    const bool fine = pixels < GlyphAtlas::bakeHeight(tier) * 0.8f;
    // Each quad covers only as much of the glyph's field as the text shader can turn into
    // ink: the softened edge, and the outline when there is one (as kScreenFragment draws).
    constexpr float kOutlineWidth = 0.17f;
    const float keep = GlyphAtlas::reach(tier, pixels, outline > 0 ? 0.5f - kOutlineWidth : 0.5f, fine ? 0.45f : 0.5f,
                                         0.004f, fine ? 0.25f * bakeStep : 0.0f);
    atlas.layoutLine(
        one, left, baseline, size,
        [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
            quad(x0, y0, x1, y1, u0, v0, u1, v1, color, 2, kOutlineWidth, outline, fine ? 1.0f : 0.0f);
        },
        map.scale, keep);
}

void Renderer::Impl::drawCaptions(const DrawOptions& options) {
    // The newest captions that fit, one box each, stacked upwards from the area's bottom.
    auto list = options.shownCaptions;
    if (list.size() > kMaxCaptions) list = list.subspan(list.size() - kMaxCaptions);
    const float size = kCaptionSize, step = size * 1.25f, pad = 14, gap = 10, bar = 8;
    const float textW = kCaptionWidth - 2 * pad - bar;
    float total = 0;
    for (const ShownCaption& c : list) {
        int lines = 0;
        atlas.wrap(c.text, size, textW, [&](std::string_view) { ++lines; });
        total += static_cast<float>(std::max(lines, 1)) * step + 2 * pad - (step - size) + gap;
    }
    float y = kCaptionBottom - total + gap;
    for (const ShownCaption& c : list) {
        int lines = 0;
        atlas.wrap(c.text, size, textW, [&](std::string_view) { ++lines; });
        float h = static_cast<float>(std::max(lines, 1)) * step - (step - size) + 2 * pad;
        roundedRect(kCaptionLeft, y, kCaptionWidth, h, 12, 0x080c12d0);
        // An opaque bar at the left marks each caption as a box of its own.
        rect(kCaptionLeft, y, bar, h, c.color | 0xff);
        float baseline = y + pad + atlas.ascent() * size;
        atlas.wrap(c.text, size, textW, [&](std::string_view one) {
            textLine(one, kCaptionLeft + bar + pad, baseline, size, c.color, 0.0f);
            baseline += step;
        });
        y += h + gap;
    }
}

const PictureLook& Renderer::Impl::picture(platform::Engine& engine, std::uint32_t id) {
    static const PictureLook kPlain;
    const platform::Asset* asset = engine.assets().get(id);
    if (!asset) return kPlain;
    if (pictures.size() <= id) pictures.resize(id + 1);
    PictureLook& look = pictures[id];
    // A later scene may describe the same picture again; read it again when it changed.
    if (look.read && look.params == asset->params) return look;
    look = PictureLook{};
    look.read = true;
    look.params = asset->params;
    auto j = nlohmann::json::parse(asset->params, nullptr, false);
    if (j.is_object()) {
        if (auto c = j.find("color"); c != j.end() && c->is_string()) parseHexColor(c->get<std::string>(), look.color);
        if (auto t = j.find("text"); t != j.end() && t->is_string()) look.text = t->get<std::string>();
    }
    return look;
}

void Renderer::Impl::drawItems(platform::Engine& engine, const GameObject& o, const DrawOptions& options) {
    if (!o.shownInHierarchy() || o.destroyed()) return;
    if (o.picture) {
        const auto& p = *o.picture;
        const PictureLook& look = picture(engine, p.picture.id);
        Rgba c = multiply(look.color, p.color);
        rect(p.rect.x, p.rect.y, p.rect.w, p.rect.h, c);
        if (!look.text.empty()) {
            Rgba ink = luminance(c) > 0.5f ? 0x202428ff : 0xf4f4f4ff;
            text(look.text, p.rect.x + p.rect.w * 0.05f, p.rect.y, p.rect.w * 0.9f, p.rect.h, p.rect.h * 0.42f, ink, 0,
                 0.0f);
        }
    }
    if (o.video) drawVideo(engine, *o.video);
    const bool down = o.button && (o.button->held || std::find(options.pressedButtons.begin(), options.pressedButtons.end(),
                                                                &o) != options.pressedButtons.end());
    if (o.button) {
        const auto& b = *o.button;
        const auto& r = b.rect;
        float radius = std::min(r.w, r.h) * 0.14f;
        float sink = down ? 5.0f : 0.0f;
        if (&o == options.focused) roundedRect(r.x - 9, r.y - 9, r.w + 18, r.h + 18, radius + 9, 0xffd24aff);
        button(r.x, r.y + sink, r.w, r.h, radius, towardsWhite(b.color, down ? 0.2f : 0.45f),
               down ? shade(b.color, 0.72f) : b.color, !down);
    }
    if (o.joystick) {
        const auto& j = *o.joystick;
        float radius = std::min(j.rect.w, j.rect.h) * 0.5f;
        float cx = j.rect.x + j.rect.w * 0.5f, cy = j.rect.y + j.rect.h * 0.5f;
        roundedRect(cx - radius, cy - radius, radius * 2, radius * 2, radius, 0xd0d8e060);
        roundedRect(cx - radius + 4, cy - radius + 4, radius * 2 - 8, radius * 2 - 8, radius - 4, 0x20242890);
        float knob = radius * 0.38f;
        float kx = cx + std::clamp(j.horizontal, -1.0f, 1.0f) * (radius - knob);
        float ky = cy - std::clamp(j.vertical, -1.0f, 1.0f) * (radius - knob);
        roundedRect(kx - knob, ky - knob, knob * 2, knob * 2, knob, 0xe8ecf0e0);
    }
    // The label of an announcement's own object is its caption, which the caption area
    // shows while it plays; every other label is drawn in place.
    const bool caption = o.source && isAnnouncement(engine.assets().get(o.source->clip.id));
    if (o.label && !caption) {
        const auto& l = *o.label;
        float sink = down ? 5.0f : 0.0f;
        text(l.text, l.rect.x, l.rect.y + sink, l.rect.w, l.rect.h, l.size, l.color, l.align);
    }
    for (const GameObject* child : o.children()) drawItems(engine, *child, options);
}

void Renderer::Impl::drawScreen(platform::Engine& engine, const DrawOptions& options) {
    atlas.beginFrame();
    for (int t = 0; t < kScreenPrograms; ++t) {
        glUseProgram(screenPrograms[t]);
        glUniform1i(uAtlas[t], 0);
        glUniform1f(uPixels[t], map.scale);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(screenVao);

    for (const GameObject* o : engine.world().objects())
        if (!o->parent()) drawItems(engine, *o, options);

    if (options.devOverlay && !options.overlayLines.empty()) {
        const float size = 26, step = 32;
        // The frame-time histogram: a bar a bin, green inside the 60 Hz budget, red past it.
        const float barsH = options.frameTimes ? 150 : 0, binW = 72;
        float widest = options.frameTimes ? binW * FrameTimes::kBins : 0;
        for (const auto& line : options.overlayLines) widest = std::max(widest, atlas.measure(line, size));
        float h = step * static_cast<float>(options.overlayLines.size()) + 16 + barsH;
        roundedRect(12, 12, widest + 32, h, 10, 0x000000b0);
        float y = 20;
        for (const auto& line : options.overlayLines) {
            text(line, 28, y, 0, step, size, 0xd8f0d8ff, -1, 0.0f);
            y += step;
        }
        if (const FrameTimes* ft = options.frameTimes) {
            static constexpr std::string_view kLabels[FrameTimes::kBins] = {"<8",  "<12", "<16.7", "<20",
                                                                            "<25", "<33", "<50",   "50+"};
            const auto& bins = ft->histogram();
            const float top = y + 8, tall = barsH - 48;
            const float most = static_cast<float>(std::max<std::uint32_t>(1, *std::max_element(bins.begin(), bins.end())));
            for (std::size_t i = 0; i < FrameTimes::kBins; ++i) {
                const float x = 28 + binW * static_cast<float>(i);
                const float bh = tall * static_cast<float>(bins[i]) / most;
                const bool late = i >= FrameTimes::binOf(kFrameBudgetMs);
                rect(x, top, binW - 10, tall, 0xffffff18);
                rect(x, top + tall - bh, binW - 10, bh, late ? 0xe05050ffu : 0x60d070ffu);
                text(kLabels[i], x - 4, top + tall + 4, binW - 2, 30, 22, 0xd8f0d8ff, 0, 0.0f);
            }
        }
    }
    if (!engine.device().bannerAds().bannerUnit().empty()) drawBanner(engine);
    if (options.captions && !options.shownCaptions.empty()) drawCaptions(options);
    if (!options.mark.empty()) {
        const float size = 34;
        float w = atlas.measure(options.mark, size) + 60;
        float x = (kCanvasWidth - w) * 0.5f, y = 18;
        roundedRect(x, y, w, 60, 14, 0x000000c0);
        text(options.mark, x, y, w, 60, size, 0xffe080ff, 0, 0.0f);
        if (options.markProgress >= 0) {
            roundedRect(x + 16, y + 50, w - 32, 6, 3, 0x505860ff);
            roundedRect(x + 16, y + 50, (w - 32) * std::clamp(options.markProgress, 0.0f, 1.0f), 6, 3, 0xffe080ff);
        }
    }
    // The ad covers the game and its marks; the help and the quit question stay above it.
    if (const platform::FullScreenAd* ad = engine.device().fullScreenAd()) drawAdCard(engine, *ad);
    if (!options.helpText.empty()) drawPanel(options.helpText);
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Renderer::Impl::drawPanel(std::string_view s) {
    // One or two columns (split at a form feed), the text as large as fits, up to 38.
    std::size_t split = s.find('\f');
    std::string_view cols[2] = {s.substr(0, split), split == std::string_view::npos ? std::string_view{} : s.substr(split + 1)};
    const int ncols = cols[1].empty() ? 1 : 2;
    const float w = ncols == 1 ? 1500 : 1800, inner = (w - 100 - 60 * static_cast<float>(ncols - 1)) / static_cast<float>(ncols);
    int lines = 1;
    float size = 38;
    for (std::string_view c : cols) {
        lines = std::max(lines, 1 + static_cast<int>(std::count(c.begin(), c.end(), '\n')));
        for (std::size_t start = 0; start < c.size();) {
            std::size_t end = std::min(c.find('\n', start), c.size());
            float lw = atlas.measure(c.substr(start, end - start), 1);
            if (lw > 0) size = std::min(size, inner / lw);
            start = end + 1;
        }
    }
    size = std::min(size, (kCanvasHeight - 160) / (static_cast<float>(lines) * 1.2f));
    float h = static_cast<float>(lines) * size * 1.2f + 80;
    float x = (kCanvasWidth - w) * 0.5f, y = (kCanvasHeight - h) * 0.5f;
    roundedRect(x - 3, y - 3, w + 6, h + 6, 24, 0x8090a0c0);
    roundedRect(x, y, w, h, 22, 0x10141ae8);
    for (int i = 0; i < ncols; ++i) {
        // Each column from the top, however long the other one is.
        float n = static_cast<float>(1 + std::count(cols[i].begin(), cols[i].end(), '\n'));
        text(cols[i], x + 50 + static_cast<float>(i) * (inner + 60), y + 40, inner, size + (n - 1) * size * 1.2f, size,
             0xf0f0f0ff, -1, 0.0f);
    }
}

// ---------------------------------------------------------------- the video guide

const VideoLook& Renderer::Impl::video(platform::Engine& engine, std::uint32_t id) {
    static const VideoLook kPlain;
    const platform::Asset* asset = engine.assets().get(id);
    if (!asset) return kPlain;
    if (videos.size() <= id) videos.resize(id + 1);
    VideoLook& look = videos[id];
    if (look.read && look.params == asset->params) return look;
    look = VideoLook{};
    look.read = true;
    look.params = asset->params;
    auto j = nlohmann::json::parse(asset->params, nullptr, false);
    if (!j.is_object()) return look;
    auto text = [](const nlohmann::json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    look.demo = demoNamed(text(j, "cue"));
    if (look.demo == Demo::None) look.demo = demoNamed(text(j, "demo"));
    look.title = text(j, "title");
    if (auto c = j.find("captions"); c != j.end() && c->is_array()) {
        // {"from", "to", "text", "en", "show"} each, or the short form [second, "text"];
        // anything else in the list is passed over.
        for (const auto& e : *c) {
            TimedCaption line;
            if (e.is_array() && e.size() == 2 && e[0].is_number() && e[1].is_string()) {
                line.from = e[0].get<float>();
                line.text = e[1].get<std::string>();
            } else if (e.is_object()) {
                if (auto f = e.find("from"); f != e.end() && f->is_number()) line.from = f->get<float>();
                if (auto t = e.find("to"); t != e.end() && t->is_number()) line.to = t->get<float>();
                line.text = text(e, "text");
                if (std::string en = text(e, "en"); !en.empty())
                    line.text = line.text.empty() ? en : line.text + "\n" + en;
                line.show = pointerNamed(text(e, "show"));
            }
            if (!line.text.empty()) look.captions.push_back(std::move(line));
        }
        std::stable_sort(look.captions.begin(), look.captions.end(),
                         [](const TimedCaption& a, const TimedCaption& b) { return a.from < b.from; });
    }
    return look;
}

void Renderer::Impl::drawVideo(platform::Engine& engine, const platform::VideoPlayer& v) {
    const platform::ScreenRect& r = v.rect;
    rect(r.x, r.y, r.w, r.h, 0x000000ff);
    if (!v.clip) return;
    const VideoLook& look = video(engine, v.clip.id);
    const float length = std::max(v.clip.length(), 0.01f);
    // Before it starts, the first picture; after its end, the last one stays.
    float t = v.startedAt < 0 ? 0.0f : static_cast<float>(engine.time() - v.startedAt);
    if (v.ended) t = length;
    t = std::clamp(t, 0.0f, length);
    const float band = look.captions.empty() ? 0.0f : r.h * 0.2f;
    Frame stage{r.x, r.y, r.w, r.h - band};
    // A train that leaves, the buzzer's rings: nothing of the picture spills past the player.
    flush();
    {
        CanvasPoint a = map.toPixels(r.x, r.y), b = map.toPixels(r.x + r.w, r.y + r.h);
        GLint x0 = std::max<GLint>(static_cast<GLint>(std::lround(a.x)), canvasScissor[0]);
        GLint x1 = std::min<GLint>(static_cast<GLint>(std::lround(b.x)), canvasScissor[0] + canvasScissor[2]);
        GLint y0 = std::max<GLint>(framebufferHeight - static_cast<GLint>(std::lround(b.y)), canvasScissor[1]);
        GLint y1 = std::min<GLint>(framebufferHeight - static_cast<GLint>(std::lround(a.y)), canvasScissor[1] + canvasScissor[3]);
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    if (look.demo == Demo::None) {
        if (v.startedAt >= 0 && !v.ended)
            text(v.clip.name(), r.x, r.y, r.w, r.h, std::min(r.h * 0.2f, 48.0f), 0x909090ff, 0);
    } else {
        rect(stage.x, stage.y, stage.w, stage.h, 0x1c2430ff);
        drawDemo(look.demo, stage, t, length);
    }
    if (!look.title.empty())
        text(look.title, stage.X(0.03f), stage.Y(0.03f), stage.w * 0.6f, stage.h * 0.1f, stage.h * 0.08f, 0xffe080ff, -1,
             0.0f);
    // How far the clip has played.
    rect(stage.x, stage.y + stage.h - 6, stage.w * (t / length), 6, 0xffd24aff);
    // The latest caption that has begun and not ended; at the clip's end its last one stays.
    const TimedCaption* now = nullptr;
    for (const TimedCaption& c : look.captions)
        if (c.from <= t + 1e-4f && (t < c.to || v.ended)) now = &c;
    if (now && look.demo != Demo::None) drawPointer(now->show, stage, t);
    if (band > 0) {
        std::string_view line = now ? std::string_view(now->text) : std::string_view();
        rect(r.x, r.y + r.h - band, r.w, band, 0x080c12ff);
        const float lines = static_cast<float>(1 + std::count(line.begin(), line.end(), '\n'));
        text(line, r.x + r.w * 0.04f, r.y + r.h - band, r.w * 0.92f, band,
             std::min(band * 0.72f / (lines * 1.2f), 44.0f), 0xfff6c0ff, 0, 0.0f);
    }
    flush();
    glScissor(canvasScissor[0], canvasScissor[1], canvasScissor[2], canvasScissor[3]);
}

void Renderer::Impl::drawPerson2D(float cx, float feet, float height, Rgba c) {
    float head = height * 0.2f;
    circle(cx, feet - height + head * 0.5f, head * 0.5f, c);
    roundedRect(cx - height * 0.16f, feet - height + head * 1.05f, height * 0.32f, height - head * 1.05f,
                height * 0.1f, c);
}

/// A car seen from the platform, `shift` of the frame's width along the track, its two
/// doors `open` (0 shut to 1 wide), a red door lamp over each door.
void Renderer::Impl::drawCar(const Frame& f, float shift, float open, const bool lamps[2]) {
    const float top = f.Y(0.22f), bottom = f.Y(0.74f);
    const float left = f.X(0.08f + shift), right = f.X(0.92f + shift);
    roundedRect(left, top, right - left, bottom - top, f.h * 0.05f, 0xc8d3dcff);
    rect(left, f.Y(0.62f), right - left, f.h * 0.035f, 0x2f8f4aff);  // the line's colour band
    for (int i = 0; i < 2; ++i) {
        const float cx = f.X((i == 0 ? 0.32f : 0.68f) + shift);
        const float dw = f.w * 0.13f, dtop = f.Y(0.3f), dh = bottom - dtop - f.h * 0.02f;
        rect(cx - dw / 2, dtop, dw, dh, 0x101418ff);  // the doorway
        const float leaf = dw / 2, slide = leaf * 0.92f * std::clamp(open, 0.0f, 1.0f);
        for (int side = 0; side < 2; ++side) {
            float x0 = side == 0 ? cx - dw / 2 - slide : cx + slide;
            // The leaves slide into the car's wall: nothing of them shows past the doorway.
            float a = std::max(x0, cx - dw / 2), b = std::min(x0 + leaf, cx + dw / 2);
            if (b <= a) continue;
            rect(a, dtop, b - a, dh, 0xa8b4bcff);
            float wa = std::max(a, x0 + leaf * 0.2f), wb = std::min(b, x0 + leaf * 0.8f);
            if (wb > wa) rect(wa, dtop + dh * 0.12f, wb - wa, dh * 0.35f, 0x4a5a68ff);
        }
        const float lampR = f.h * 0.03f;
        circle(cx, top + lampR * 1.6f, lampR, lamps[i] ? 0xff3030ff : 0x402020ff);
        if (lamps[i]) circle(cx, top + lampR * 1.6f, lampR * 2.2f, 0xff303040);
    }
    // Windows between and beside the doors.
    for (float u : {0.16f, 0.5f, 0.84f})
        rect(f.X(u + shift) - f.w * 0.06f, f.Y(0.32f), f.w * 0.12f, f.h * 0.16f, 0x4a5a68ff);
}

void Renderer::Impl::drawLampPanel(const Frame& f, const bool lit[4]) {
    roundedRect(f.X(0.14f), f.Y(0.18f), f.w * 0.72f, f.h * 0.56f, f.h * 0.05f, 0x2a3038ff);
    for (int i = 0; i < 4; ++i) {
        float cx = f.X(0.26f + 0.16f * static_cast<float>(i)), cy = f.Y(0.42f), r = f.h * 0.09f;
        if (lit[i]) circle(cx, cy, r * 1.7f, 0xff303050);
        circle(cx, cy, r, lit[i] ? 0xff3030ff : 0x3a1c1cff);
        char n[2] = {static_cast<char>('1' + i), 0};
        text(std::string_view(n, 1), cx - r, cy + r * 1.2f, 2 * r, r * 1.4f, r * 1.1f, 0xd0d0d0ff, 0, 0.0f);
    }
}

void Renderer::Impl::drawSignal(const Frame& f, bool proceed) {
    const float cx = f.X(0.86f);
    rect(cx - f.w * 0.008f, f.Y(0.2f), f.w * 0.016f, f.h * 0.6f, 0x707880ff);
    roundedRect(cx - f.h * 0.09f, f.Y(0.1f), f.h * 0.18f, f.h * 0.34f, f.h * 0.05f, 0x181c20ff);
    circle(cx, f.Y(0.18f), f.h * 0.055f, proceed ? 0x301010ff : 0xff3030ff);
    circle(cx, f.Y(0.36f), f.h * 0.055f, proceed ? 0x30ff70ff : 0x103018ff);
    if (proceed) circle(cx, f.Y(0.36f), f.h * 0.1f, 0x30ff7040);
    else circle(cx, f.Y(0.18f), f.h * 0.1f, 0xff303040);
    text(proceed ? std::string_view("PROCEED") : std::string_view("STOP"), cx - f.w * 0.1f, f.Y(0.82f), f.w * 0.2f,
         f.h * 0.08f, f.h * 0.06f, proceed ? 0x60ff90ff : 0xff7070ff, 0, 0.0f);
}

void Renderer::Impl::drawPointer(Pointer show, const Frame& f, float t) {
    // The button the caption speaks of, pulsing at the picture's bottom right; or the
    // points it costs or earns.
    struct Look {
        std::string_view word;
        Rgba color;
    };
    Look look{};
    switch (show) {
        case Pointer::Open: look = {"OPEN", 0x2f7d3aff}; break;
        case Pointer::Close: look = {"CLOSE", 0xa03030ff}; break;
        case Pointer::Buzzer: look = {"BUZZER", 0xc09018ff}; break;
        case Pointer::Hurry: look = {"HURRY", 0x2a6fb0ff}; break;
        case Pointer::Brake: look = {"BRAKE", 0xc02020ff}; break;
        case Pointer::Penalty:
            text("-10", f.X(0.78f), f.Y(0.78f), f.w * 0.2f, f.h * 0.14f, f.h * 0.12f, 0xff6060ff, 0);
            return;
        case Pointer::Score:
            text("+10", f.X(0.78f), f.Y(0.78f), f.w * 0.2f, f.h * 0.14f, f.h * 0.12f, 0x60ff80ff, 0);
            return;
        case Pointer::None: return;
    }
    const float pulse = 0.5f + 0.5f * std::sin(t * 6.0f);
    const float x = f.X(0.78f), y = f.Y(0.8f), w = f.w * 0.19f, h = f.h * 0.14f;
    roundedRect(x - 8, y - 8, w + 16, h + 16, h * 0.3f, pack({1, 0.9f, 0.4f, 0.35f + 0.5f * pulse}));
    roundedRect(x, y, w, h, h * 0.25f, look.color);
    text(look.word, x, y, w, h, h * 0.5f, 0xffffffff, 0, 0.0f);
}

void Renderer::Impl::drawDemo(Demo demo, const Frame& f, float t, float length) {
    const float p = t / length;  // how far into the clip
    // The platform the car stands at, and its edge.
    rect(f.x, f.Y(0.76f), f.w, f.h * 0.24f, 0x6e6e66ff);
    rect(f.x, f.Y(0.76f), f.w, f.h * 0.015f, 0xe8d040ff);
    const float feet = f.Y(0.9f), tall = f.h * 0.3f;
    constexpr Rgba kPeople[] = {0x3050a0ff, 0xa04050ff, 0x40a070ff, 0xc08030ff, 0x6050b0ff, 0x308090ff};
    const float doorU[2] = {0.32f, 0.68f};
    switch (demo) {
        case Demo::Open: {
            // The switch is pressed, then the leaves part and the lamps light.
            const float open = smooth01((p - 0.25f) / 0.3f);
            const bool lamps[2] = {open > 0, open > 0};
            drawCar(f, 0, open, lamps);
            const bool pressed = p > 0.12f && p < 0.3f;
            roundedRect(f.X(0.8f), f.Y(0.04f), f.w * 0.16f, f.h * 0.12f, f.h * 0.03f, pressed ? 0x1e5a28ff : 0x2f7d3aff);
            text("OPEN", f.X(0.8f), f.Y(0.04f), f.w * 0.16f, f.h * 0.12f, f.h * 0.07f, 0xffffffff, 0, 0.0f);
            for (int i = 0; i < 4; ++i)
                drawPerson2D(f.X(0.2f + 0.2f * static_cast<float>(i) + (i % 2 ? 0.02f : -0.02f)), feet, tall,
                             kPeople[i]);
            break;
        }
        case Demo::Boarding: {
            const bool lamps[2] = {true, true};
            drawCar(f, 0, 1, lamps);
            // First those who alight step out and walk off, then the waiting ones board one by one.
            for (int i = 0; i < 2; ++i) {
                float s = smooth01((p - 0.05f * static_cast<float>(i)) / 0.35f);
                if (s <= 0 || s >= 1) continue;
                float u = doorU[i] + (i == 0 ? -0.5f : 0.5f) * s;
                drawPerson2D(f.X(u), feet, tall, kPeople[4 + i]);
            }
            for (int i = 0; i < 4; ++i) {
                const int door = i % 2;
                const float start = 0.35f + 0.13f * static_cast<float>(i);
                const float s = smooth01((p - start) / 0.12f);
                if (s >= 1) continue;  // aboard
                float from = doorU[door] + (door == 0 ? -0.12f : 0.12f) * static_cast<float>(1 + i / 2);  // NOLINT(bugprone-integer-division): whole pairs
                float u = from + (doorU[door] - from) * s;
                float rise = s > 0.7f ? (s - 0.7f) / 0.3f : 0;  // stepping up into the car
                drawPerson2D(f.X(u), feet - f.h * 0.14f * rise, tall * (1 - 0.15f * rise), kPeople[i]);
            }
            break;
        }
        case Demo::Close: {
            const float open = 1 - smooth01((p - 0.35f) / 0.3f);
            const bool lamps[2] = {true, true};  // they go dark only once every door is proved shut
            drawCar(f, 0, open, lamps);
            const bool pressed = p > 0.25f && p < 0.4f;
            roundedRect(f.X(0.8f), f.Y(0.04f), f.w * 0.16f, f.h * 0.12f, f.h * 0.03f, pressed ? 0x7a2020ff : 0xa03030ff);
            text("CLOSE", f.X(0.8f), f.Y(0.04f), f.w * 0.16f, f.h * 0.12f, f.h * 0.07f, 0xffffffff, 0, 0.0f);
            // A late passenger hurries in before the closing.
            const float s = smooth01(p / 0.3f);
            if (s < 1) drawPerson2D(f.X(0.02f + (doorU[0] - 0.02f) * s), feet, tall, kPeople[1]);
            break;
        }
        case Demo::Lamps: {
            // Each lamp goes dark as its car is proved shut; the last one is late.
            const float dark[4] = {0.2f, 0.32f, 0.45f, 0.7f};
            bool lit[4];
            for (int i = 0; i < 4; ++i) lit[i] = p < dark[i];
            drawLampPanel(f, lit);
            if (!lit[3])
                text("ALL DARK", f.X(0.3f), f.Y(0.78f), f.w * 0.4f, f.h * 0.12f, f.h * 0.09f, 0x80ff80ff, 0, 0.0f);
            break;
        }
        case Demo::Signal: {
            // The platform doors slide shut, then the departure signal clears.
            const bool lamps[2] = {false, false};
            Frame car{f.x - f.w * 0.04f, f.y, f.w * 0.8f, f.h};
            drawCar(car, 0, 0, lamps);
            // The platform doors stand on the platform's edge in front of the car's doors.
            const float shut = smooth01((p - 0.1f) / 0.3f);
            const float top = f.Y(0.58f), tall = f.Y(0.77f) - top;
            rect(f.x, top - f.h * 0.01f, car.X(0.95f) - f.x, f.h * 0.01f, 0x5a646cff);  // their rail
            for (int i = 0; i < 2; ++i) {
                float cx = car.X(doorU[i]), half = car.w * 0.09f, panel = car.w * 0.06f;
                rect(cx - half - panel, top, panel, tall, 0x8a949cff);
                rect(cx + half, top, panel, tall, 0x8a949cff);
                float w = half * shut;
                rect(cx - half, top + tall * 0.06f, w, tall * 0.94f, 0xe0e6eaff);
                rect(cx + half - w, top + tall * 0.06f, w, tall * 0.94f, 0xe0e6eaff);
            }
            drawSignal(f, p > 0.6f);
            break;
        }
        case Demo::Buzzer: {
            // The buzzer sounds (rings spread from it), then the train pulls away.
            const bool lamps[2] = {false, false};
            const float go = std::max(0.0f, (p - 0.55f) / 0.45f);
            drawCar(f, go * go * 1.1f, 0, lamps);
            const bool pressed = p > 0.15f && p < 0.45f;
            const float bx = f.X(0.92f), by = f.Y(0.12f), br = f.h * 0.08f;
            if (pressed)
                for (int k = 0; k < 3; ++k) {
                    float ring = std::fmod((p - 0.15f) * 6 + static_cast<float>(k) / 3.0f, 1.0f);
                    circle(bx, by, br * (1.2f + 1.8f * ring), pack({1, 0.85f, 0.3f, 0.35f * (1 - ring)}));
                }
            circle(bx, by, br, pressed ? 0xb08010ff : 0xe0b020ff);
            text("BUZZER", bx - br * 1.4f - f.w * 0.2f, by - br, f.w * 0.2f, br * 2, f.h * 0.06f, 0xffe080ff, 1, 0.0f);
            break;
        }
        case Demo::None: break;
    }
}

// ---------------------------------------------------------------- ads

void Renderer::Impl::drawBanner(platform::Engine& engine) {
    platform::ScreenRect r = bannerRect(engine.world());
    roundedRect(r.x, r.y, r.w, r.h, 8, 0x0e2238f0);
    rect(r.x, r.y, r.w, 3, 0xffd24aff);
    roundedRect(r.x + 12, r.y + 14, 56, r.h - 24, 6, 0xffd24aff);
    text(kAdBadge, r.x + 12, r.y + 14, 56, r.h - 24, 26, 0x0e2238ff, 0, 0.0f);
    text(kBannerText, r.x + 84, r.y + 4, r.w - 100, r.h - 4, 30, 0xf0f0f0ff, -1, 0.0f);
}

void Renderer::Impl::drawAdCard(platform::Engine& engine, const platform::FullScreenAd& ad) {
    const double now = engine.time();
    const float elapsed = static_cast<float>(std::max(0.0, now - ad.shownAt));
    rect(0, 0, kCanvasWidth, kCanvasHeight, 0x0e2238ff);
    rect(0, 640, kCanvasWidth, 10, 0xffd24aff);
    const bool video = ad.kind == platform::FullScreenAd::Kind::Video;
    std::string_view badge = video ? kAdVideoBadge : kAdBadge;
    float bw = atlas.measure(badge, 34) + 40;
    roundedRect(40, 48, bw, 60, 10, 0xffd24aff);
    text(badge, 40, 48, bw, 60, 34, 0x0e2238ff, 0, 0.0f);
    text(kAdTitle, 260, 150, 1400, 170, 150, 0xffffffff, 0);
    text(kAdLines, 160, 350, 1600, 130, 44, 0xe8eef4ff, 0, 0.0f);
    text(kAdFoot, 160, 510, 1600, 70, 40, 0xffd24aff, 0, 0.0f);
    // A train at the platform, opening and closing its doors while the card is up.
    const float open = smooth01(std::sin(elapsed * 1.6f) * 1.5f + 0.5f);
    const bool lamps[2] = {open > 0.02f, open > 0.02f};
    rect(0, 975, kCanvasWidth, kCanvasHeight - 975, 0x5a5a54ff);  // the platform
    rect(0, 975, kCanvasWidth, 8, 0xe8d040ff);
    drawCar({460, 640, 1000, 440}, 0, open, lamps);
    char line[64];
    const float left = std::max(0.0f, ad.length - elapsed);
    if (adClosable(ad, now)) {
        const platform::ScreenRect& c = kAdCloseRect;
        roundedRect(c.x, c.y, c.w, c.h, c.w * 0.5f, 0xf0f0f0ff);
        text(kAdClose, c.x, c.y - 6, c.w, c.h, 110, 0x0e2238ff, 0, 0.0f);
        std::snprintf(line, sizeof line, "closes in %d s", static_cast<int>(std::ceil(left)));
    } else {
        std::snprintf(line, sizeof line, "You can close this in %d s",
                      static_cast<int>(std::ceil(kAdClosableAfter - elapsed)));
    }
    text(line, 1280, 196, 600, 50, 32, 0xc8d0d8ff, 1, 0.0f);
}

bool adClosable(const platform::FullScreenAd& ad, double now) { return now - ad.shownAt + 1e-6 >= kAdClosableAfter; }

bool onAdClose(const platform::FullScreenAd& ad, double now, float x, float y) {
    const platform::ScreenRect& c = kAdCloseRect;
    return adClosable(ad, now) && x >= c.x && y >= c.y && x <= c.x + c.w && y <= c.y + c.h;
}

platform::ScreenRect bannerRect(const platform::World& world) {
    const platform::ScreenRect places[] = {
        {(kCanvasWidth - kBannerWidth) / 2, kCanvasHeight - kBannerHeight, kBannerWidth, kBannerHeight},
        {0, kCanvasHeight - kBannerHeight, kBannerWidth, kBannerHeight},
        {kCanvasWidth - kBannerWidth, kCanvasHeight - kBannerHeight, kBannerWidth, kBannerHeight},
        {(kCanvasWidth - kBannerWidth) / 2, 0, kBannerWidth, kBannerHeight}};
    auto overlaps = [](const platform::ScreenRect& a, const platform::ScreenRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const platform::ScreenRect& place : places) {
        bool free = true;
        for (const GameObject* o : world.objects()) {
            if (o->destroyed() || !o->shownInHierarchy()) continue;
            if ((o->button && overlaps(place, o->button->rect)) || (o->joystick && overlaps(place, o->joystick->rect))) {
                free = false;
                break;
            }
        }
        if (free) return place;
    }
    return places[0];
}

// ---------------------------------------------------------------- Renderer

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) {
    if (!impl_->init(error)) {
        impl_->release();
        return false;
    }
    return true;
}

void Renderer::release() { impl_->release(); }

bool Renderer::drawsText() const { return impl_->atlas.loaded(); }

const DrawCounts& Renderer::counts() const { return impl_->counts; }

const GameObject* Renderer::viewCamera(const platform::World& world) {
    for (const GameObject* o : world.objects())
        if (o->camera && o->shownInHierarchy() && !o->destroyed()) return o;
    return nullptr;
}

void Renderer::prepare(platform::Engine& engine, std::span<const std::string_view> alsoShown) {
    // Baking a glyph takes a while; doing it for every text the scene holds now keeps the
    // first showing of a caption or a station name from dropping a frame. Each in every set:
    // which set a text is drawn from follows its size in pixels, so the window's size.
    if (!impl_ || !impl_->atlas.loaded()) return;
    GlyphAtlas& atlas = impl_->atlas;
    // A new scene starts an atlas half full of the last ones' glyphs afresh, so that its own
    // fit and the atlas is not emptied (and baked again) in the middle of a run.
    if (atlas.used() > 0.5f) atlas.clear();
    auto bakeText = [&](std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const char32_t cp = nextCodePoint(text, i);
            for (int t = 0; t < GlyphAtlas::kTiers; ++t) atlas.glyph(cp, true, t);
        }
    };
    for (platform::GameObject* o : engine.world().objects()) {
        if (o->label) bakeText(o->label->text);
        if (o->picture) bakeText(impl_->picture(engine, o->picture->picture.id).text);
        if (o->video) {
            const VideoLook& look = impl_->video(engine, o->video->clip.id);
            bakeText(look.title);
            for (const TimedCaption& c : look.captions) bakeText(c.text);
        }
    }
    // What the game writes into labels as it runs: clocks, scores, rates, temperatures,
    // train numbers (1010レ).
    bakeText("0123456789:-+ .%°Pointレ");
    for (std::string_view t : {kAdTitle, kAdLines, kAdFoot, kAdVideoBadge, kAdClose, kBannerText, kDemoWords})
        bakeText(t);
    bakeText("closes in s You can close this in");
    for (std::string_view t : alsoShown) bakeText(t);
    atlas.finishBakes();  // now, not at the first frame that shows them
}

void Renderer::draw(platform::Engine& engine, int widthPx, int heightPx, const DrawOptions& options) {
    Impl& r = *impl_;
    if (!r.scenePrograms[0]) return;
    r.map = canvasMapping(widthPx, heightPx);
    // GL counts rows from the bottom; the canvas from the top.
    GLint vx = static_cast<GLint>(std::lround(r.map.left));
    GLint vw = static_cast<GLint>(std::lround(kCanvasWidth * r.map.scale));
    GLint vh = static_cast<GLint>(std::lround(kCanvasHeight * r.map.scale));
    GLint vy = static_cast<GLint>(std::lround(static_cast<float>(heightPx) - r.map.top - static_cast<float>(vh)));

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, widthPx, heightPx);
    // A canvas that fills the framebuffer leaves no bars: one clear, in the background's colour.
    const bool fills = vx == 0 && vy == 0 && vw == widthPx && vh == heightPx;
    Color bars = unpack(fills ? options.background : options.bars);
    glClearColor(bars.r, bars.g, bars.b, 1);
    glDepthMask(GL_TRUE);
    // The stencil is cleared with the depth though nothing uses it: the two share their
    // words, and the software renderer clears a whole word at memset speed but only the
    // depth's part of it a pixel at a time.
    glStencilMask(0xff);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    r.framebufferHeight = heightPx;
    r.canvasScissor[0] = vx, r.canvasScissor[1] = vy, r.canvasScissor[2] = vw, r.canvasScissor[3] = vh;
    Color bg = unpack(options.background);
    glClearColor(bg.r, bg.g, bg.b, 1);
    using Clock = std::chrono::steady_clock;
    r.counts.drawCalls = 0;
    r.counts.shapes = r.counts.culled = 0;
    const long picturesBefore = r.atlas.picturesDrawn();
    auto t0 = Clock::now();
    const float scale = std::clamp(options.sceneScale, 0.25f, 1.0f);
    r.counts.sceneScale = 1;
    GLint target = 0;  // the framebuffer the frame goes to (the window's, or an offscreen one)
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (scale < 0.999f && r.sceneTarget(vw, vh)) {
        const GLsizei sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(vw) * scale)));
        const GLsizei sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(vh) * scale)));
        glBindFramebuffer(GL_FRAMEBUFFER, r.sceneFbo);
        glScissor(0, 0, sw, sh);  // clears only the part drawn into
        glViewport(0, 0, sw, sh);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);  // whole words, as above
        // Two of its pixels in: the stretch blends each pixel with its neighbours.
        r.drawCovers(engine, 2.0f / (r.map.scale * static_cast<float>(sw) / static_cast<float>(vw)));
        r.drawScene(engine, options, sw, sh);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glUseProgram(r.blitProgram);
        glUniform1i(r.uImage, 0);
        glUniform2f(r.uUvScale, static_cast<float>(sw) / static_cast<float>(r.sceneFboW),
                    static_cast<float>(sh) / static_cast<float>(r.sceneFboH));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.sceneColor);
        glBindVertexArray(r.blitVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++r.counts.drawCalls;
        glBindVertexArray(0);
        r.counts.sceneScale = static_cast<float>(sw) / static_cast<float>(vw);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));  // a lower resolution failed
        if (!fills) glClear(GL_COLOR_BUFFER_BIT);
        glViewport(vx, vy, vw, vh);
        r.drawCovers(engine, 1.0f / r.map.scale);
        r.drawScene(engine, options, vw, vh);
    }
    auto t1 = Clock::now();
    r.drawScreen(engine, options);
    auto t2 = Clock::now();
    r.counts.sceneCpuMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    r.counts.screenCpuMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    r.counts.glyphsBaked = static_cast<int>(r.atlas.picturesDrawn() - picturesBefore);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace desktop
