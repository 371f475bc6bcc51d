// The desktop window: a fixed logic rate of 60 frames a second, drawing at the display's
// pace, mouse and keyboard turned into presses of the scene's buttons.
#include "desktop/window_app.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/audio.h"
#include "desktop/captions.h"
#include "desktop/frame_stats.h"
#include "desktop/input.h"
#include "desktop/recording.h"
#include "desktop/renderer.h"
#include "desktop/shots.h"
#include "sim/autopilot.h"
#include "platform/device.h"
#include "platform/reflection.h"

namespace desktop {

namespace {

constexpr std::string_view kPausedText = "PAUSED\n\nP  go on\nF1  help\nEsc  quit";
constexpr std::string_view kQuitText = "Quit the game?\n\nY or Enter  quit\nN or Esc  go on playing";
constexpr const char* kReplayFinished = "REPLAY FINISHED  (Esc quits)";
constexpr const char* kDemoMark = "DEMO  the autopilot plays  (Esc quits)";
// Everything the window itself may write over a scene (its marks, panels and notes), for
// the glyphs to be baked with the scene's own rather than at the first frame that shows one.
std::vector<std::string_view> windowTexts() {
    return {kPausedText, kQuitText, kReplayFinished, kDemoMark, shortcutHelp(), "REPLAY  0123456789 / x",
            "captions on off sound speed x"};
}

constexpr float kDt = 1.0f / 60.0f;   // every logic frame, so a recording replays exactly
constexpr int kMaxCatchUp = 5;        // frames run for one drawn frame before the backlog is dropped
constexpr double kDemoEndSeconds = 10; // the demo shows a cleared run this long before it starts again
constexpr std::uint64_t kAdviceWaitFrames = 180;  // an advised click that has not come by then is given up
/// Whether the scene is a run the autopilot can play: it has the conductor's buzzer and a
/// clear display (the subway run and every classic stage do; the menus do not).
bool autopilotPlays(platform::World& world) {
    const auto has = [&](std::string_view name) {
        const auto* all = world.named(name);
        return all && !all->empty();
    };
    return has("BuzzerButton") && has("ClearObj");
}

/// The last score changes, for the developer overlay.
class ScoreLog : public platform::EventSink {
public:
    std::deque<std::string> lines;
    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        if (kind != "score") return;
        std::string line;
        for (const auto& f : fields) {
            if (f.key == "op") line += std::string(std::get<std::string_view>(f.value));
            // Appended piece by piece: GCC 12 at -O3 misreads `" " + std::to_string(...)` as an
            // overlapping copy (-Wrestrict).
            if (f.key == "delta") line.append(" ").append(std::to_string(std::get<std::int64_t>(f.value)));
            if (f.key == "cause") line.append("  (").append(std::get<std::string_view>(f.value)).append(")");
        }
        lines.push_back(std::move(line));
        if (lines.size() > 6) lines.pop_front();
    }
};

/// What the player sees on top of the game. Any of them stops the logic frames (the
/// drawing, and the sound already playing, go on).
enum class Overlay { None, Help, Paused, ConfirmQuit };

struct App final : WindowControl {
    platform::Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    AudioOutput* audio = nullptr;
    Recorder* recorder = nullptr;
    GLFWwindow* window = nullptr;
    /// What each finger (the mouse is finger 0) holds: the button it went down on, or the
    /// joystick it steers.
    struct Finger {
        platform::ObjectRef button;
        platform::ObjectRef joystick;
    };
    std::map<int, Finger> fingers;
    bool hidden = false;              ///< the page is hidden: no logic frames
    platform::ObjectRef focus;        ///< the button Enter presses (menus by keyboard)
    Overlay overlay = Overlay::None;
    bool captions = true;
    bool devOverlay = false;
    bool muted = false;
    bool fullscreen = false;
    bool watching = false;            ///< a replay or the demo plays: the player's game input is ignored
    bool replayEnded = false;
    int speed = 1;                    ///< logic frames per 1/60 s
    bool shotWanted = false;          ///< save the next drawn frame as a PNG
    std::filesystem::path shotFolder;
    int nextShot = 1;
    int windowedX = 100, windowedY = 100, windowedW = 1280, windowedH = 720;
    std::string toast;                ///< a short mark ("captions off"), shown until toastUntil
    double toastUntil = 0;
    /// Buttons a key (or the demo's autopilot) clicked, drawn pressed for a moment.
    struct Flash {
        platform::ObjectRef button;
        double until = 0;
    };
    std::vector<Flash> flashes;
    std::uint64_t inputsSent = 0;     ///< game inputs queued so far (the advisor waits for its clicks)

    bool logicStopped() const { return overlay != Overlay::None || replayEnded || hidden; }

    static double now() { return glfwGetTime(); }

    void showToast(std::string text) {
        toast = std::move(text);
        toastUntil = now() + 1.5;
    }

    void flash(platform::GameObject* button) {
        if (!button) return;
        std::erase_if(flashes, [&](const Flash& f) { return f.button.get() == button || !f.button.get(); });
        flashes.push_back({platform::ObjectRef(button), now() + 0.15});
    }

    /// A full-screen ad is up: it covers the game, and only its close button takes input.
    const platform::FullScreenAd* ad() const { return engine->device().fullScreenAd(); }

    /// Framebuffer pixels of the mouse pointer. The cursor is in window units; drawing is in
    /// framebuffer pixels (they differ on dense screens).
    std::pair<float, float> pointerPixels() {
        double x, y;
        glfwGetCursorPos(window, &x, &y);
        int ww, wh, fw, fh;
        glfwGetWindowSize(window, &ww, &wh);
        glfwGetFramebufferSize(window, &fw, &fh);
        return {static_cast<float>(ww > 0 ? x * fw / ww : x), static_cast<float>(wh > 0 ? y * fh / wh : y)};
    }

    CanvasPoint canvasOf(float px, float py) {
        int fw, fh;
        glfwGetFramebufferSize(window, &fw, &fh);
        return renderer->mapping(fw, fh).toCanvas(px, py);
    }

    /// The shown joystick whose pad holds the canvas point, if any.
    platform::GameObject* joystickAt(CanvasPoint c) {
        for (platform::GameObject* o : engine->world().objects()) {
            if (!o->joystick || o->destroyed() || !o->shownInHierarchy()) continue;
            const platform::ScreenRect& r = o->joystick->rect;
            if (c.x >= r.x && c.x < r.x + r.w && c.y >= r.y && c.y < r.y + r.h) return o;
        }
        return nullptr;
    }

    /// The stick follows its finger: the offset from the pad's centre, a half pad's width
    /// being full deflection, up positive.
    static void steer(platform::GameObject& o, CanvasPoint c) {
        platform::Joystick& j = *o.joystick;
        const float hw = std::max(j.rect.w / 2, 1.0f), hh = std::max(j.rect.h / 2, 1.0f);
        j.horizontal = std::clamp((c.x - (j.rect.x + hw)) / hw, -1.0f, 1.0f);
        j.vertical = std::clamp(((j.rect.y + hh) - c.y) / hh, -1.0f, 1.0f);
    }

    // While watching or with the game stopped a finger presses nothing; lifting it still
    // finishes a press that began before.
    void fingerDown(int id, float px, float py) override {
        fingerUp(id);  // a finger that went down twice without a lift (a lost touch end)
        if (logicStopped()) return;
        CanvasPoint c = canvasOf(px, py);
        if (!gameInputOpen(*engine)) {
            pressPointer(*engine, c.x, c.y);  // the ad's close button, or nothing
            return;
        }
        if (watching) return;
        platform::GameObject* hit = pressPointer(*engine, c.x, c.y);
        if (!hit) {
            if (platform::GameObject* stick = joystickAt(c)) {
                fingers[id].joystick = platform::ObjectRef(stick);
                steer(*stick, c);
            }
            return;
        }
        fingers[id].button = platform::ObjectRef(hit);
        send(hit, platform::InputKind::Down);
    }

    void fingerMove(int id, float px, float py) override {
        auto it = fingers.find(id);
        if (it == fingers.end()) return;
        CanvasPoint c = canvasOf(px, py);
        if (platform::GameObject* stick = it->second.joystick.get()) {
            if (stick->joystick) steer(*stick, c);
            return;
        }
        // A hold lasts while its finger stays on the button: sliding off lets go (no click).
        platform::GameObject* down = it->second.button.get();
        if (down && buttonAt(engine->world(), c.x, c.y) != down) {
            fingers.erase(it);
            send(down, platform::InputKind::Up);
        }
    }

    void fingerUp(int id) override {
        auto it = fingers.find(id);
        if (it == fingers.end()) return;
        Finger f = it->second;
        fingers.erase(it);
        if (platform::GameObject* stick = f.joystick.get(); stick && stick->joystick) {
            stick->joystick->horizontal = stick->joystick->vertical = 0;
            return;
        }
        platform::GameObject* down = f.button.get();
        if (!down) return;
        send(down, platform::InputKind::Up);
        // A click is a press and release on the same button; the finger never left it.
        if (!logicStopped()) send(down, platform::InputKind::Click);
    }

    std::string recordedScript() override { return recorder ? recorder->soFar(engine->frame()) : std::string(); }

    void setHidden(bool h) override { hidden = h; }

    /// Window units (what the cursor and xdotool use) of a canvas point.
    std::pair<int, int> windowPoint(float cx, float cy) {
        int ww, wh, fw, fh;
        glfwGetWindowSize(window, &ww, &wh);
        glfwGetFramebufferSize(window, &fw, &fh);
        CanvasPoint p = renderer->mapping(fw, fh).toPixels(cx, cy);
        return {fw > 0 ? static_cast<int>(p.x * ww / fw) : static_cast<int>(p.x),
                fh > 0 ? static_cast<int>(p.y * wh / fh) : static_cast<int>(p.y)};
    }

    void send(platform::GameObject* button, platform::InputKind kind) {
        if (!button) return;
        // Nothing under the ad is pressed; a release still ends a hold begun before it.
        if (!gameInputOpen(*engine) && kind != platform::InputKind::Up) return;
        engine->queueInput(platform::ObjectRef(button), kind);
        ++inputsSent;
        if (recorder) recorder->input(engine->frame(), kind, button->name);
    }

    void toggleFullscreen() {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        if (!fullscreen && monitor) {
            glfwGetWindowPos(window, &windowedX, &windowedY);
            glfwGetWindowSize(window, &windowedW, &windowedH);
            const GLFWvidmode* mode = glfwGetVideoMode(monitor);
            glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
            fullscreen = true;
        } else {
            glfwSetWindowMonitor(window, nullptr, windowedX, windowedY, windowedW, windowedH, 0);
            fullscreen = false;
        }
    }
};

App* appOf(GLFWwindow* w) { return static_cast<App*>(glfwGetWindowUserPointer(w)); }

void onMouseButton(GLFWwindow* w, int button, int action, int) {
    App* app = appOf(w);
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    auto [px, py] = app->pointerPixels();
    if (action == GLFW_PRESS) app->fingerDown(0, px, py);
    else if (action == GLFW_RELEASE) {
        app->fingerMove(0, px, py);
        app->fingerUp(0);
    }
}

void onCursor(GLFWwindow* w, double, double) {
    App* app = appOf(w);
    if (app->fingers.empty()) return;
    auto [px, py] = app->pointerPixels();
    app->fingerMove(0, px, py);
}

/// Menus by keyboard: Tab (Shift+Tab back), and the arrow keys where the scene has no game
/// button for them, move a focus over the buttons a finger could press; Enter presses the
/// focused one, and so does Space where it is not the buzzer. True when the key was that.
bool focusKey(App& app, int key, int mods) {
    platform::World& world = app.engine->world();
    KeyAction a = keyAction(key);
    const bool gameKey = a.button && world.find(a.button);
    int step = 0;
    if (key == GLFW_KEY_TAB) step = (mods & GLFW_MOD_SHIFT) ? -1 : 1;
    else if (!gameKey && (key == GLFW_KEY_RIGHT || key == GLFW_KEY_DOWN)) step = 1;
    else if (!gameKey && (key == GLFW_KEY_LEFT || key == GLFW_KEY_UP)) step = -1;
    if (step != 0) {
        app.focus = platform::ObjectRef(moveFocus(world, app.focus.get(), step));
        return true;
    }
    if (key != GLFW_KEY_ENTER && key != GLFW_KEY_KP_ENTER && !(key == GLFW_KEY_SPACE && !gameKey)) return false;
    platform::GameObject* focused = app.focus.get();
    const auto pressable = pressableButtons(world);
    if (!focused || std::find(pressable.begin(), pressable.end(), focused) == pressable.end()) {
        app.focus = platform::ObjectRef(moveFocus(world, nullptr, 0));  // the first Enter shows where it is
        return true;
    }
    app.send(focused, platform::InputKind::Click);
    app.flash(focused);
    return true;
}

void onKey(GLFWwindow* w, int key, int, int action, int mods) {
    App* app = appOf(w);
    if (action == GLFW_REPEAT) return;
    if (action == GLFW_PRESS) {
        // A question asked is answered first.
        if (app->overlay == Overlay::ConfirmQuit && key != GLFW_KEY_F12) {
            if (key == GLFW_KEY_Y || key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER || key == GLFW_KEY_Q)
                glfwSetWindowShouldClose(w, GLFW_TRUE);
            else if (key == GLFW_KEY_N || key == GLFW_KEY_ESCAPE || key == GLFW_KEY_P)
                app->overlay = Overlay::None;
            return;
        }
        switch (key) {
            case GLFW_KEY_ESCAPE:
                if (app->overlay == Overlay::Help) app->overlay = Overlay::None;
                else if (const platform::FullScreenAd* ad = app->ad(); ad && app->overlay == Overlay::None &&
                                                                        adClosable(*ad, app->engine->time()))
                    app->engine->device().closeFullScreenAd();  // like its close button
                else if (app->replayEnded) glfwSetWindowShouldClose(w, GLFW_TRUE);
                else app->overlay = Overlay::ConfirmQuit;
                return;
            case GLFW_KEY_P:
                app->overlay = app->overlay == Overlay::Paused ? Overlay::None : Overlay::Paused;
                return;
            case GLFW_KEY_F1:
                app->overlay = app->overlay == Overlay::Help ? Overlay::None : Overlay::Help;
                return;
            case GLFW_KEY_F: case GLFW_KEY_F11: app->toggleFullscreen(); return;
            case GLFW_KEY_T:
                app->captions = !app->captions;
                app->showToast(app->captions ? "captions on" : "captions off");
                return;
            case GLFW_KEY_M:
                app->muted = !app->muted;
                app->audio->setMuted(app->muted);
                app->showToast(app->muted ? "sound off" : "sound on");
                return;
            case GLFW_KEY_F3: app->devOverlay = !app->devOverlay; return;
            case GLFW_KEY_F12: app->shotWanted = true; return;
            case GLFW_KEY_EQUAL: case GLFW_KEY_KP_ADD: case GLFW_KEY_MINUS: case GLFW_KEY_KP_SUBTRACT:
                if (app->watching) {
                    bool faster = key == GLFW_KEY_EQUAL || key == GLFW_KEY_KP_ADD;
                    app->speed = std::clamp(faster ? app->speed * 2 : app->speed / 2, 1, 16);
                    app->showToast("speed x" + std::to_string(app->speed));
                }
                return;
            default: break;
        }
    }
    if (app->logicStopped() || app->watching) return;
    if (action == GLFW_PRESS && focusKey(*app, key, mods)) return;
    KeyAction a = keyAction(key);
    if (!a.button) return;
    // A key presses the button only while the player could see it and press it: shown,
    // and not covered where a finger would touch it.
    platform::GameObject* button = app->engine->world().find(a.button);
    if (!button || !button->button) return;
    const platform::ScreenRect& r = button->button->rect;
    if (buttonAt(app->engine->world(), r.x + r.w / 2, r.y + r.h / 2) != button) return;
    if (a.hold) {
        app->send(button, action == GLFW_PRESS ? platform::InputKind::Down : platform::InputKind::Up);
    } else if (action == GLFW_PRESS) {
        app->send(button, platform::InputKind::Click);
        app->flash(button);
    }
}

std::vector<std::string> overlayLines(platform::Engine& engine, double logicMs, double drawMs, const ScoreLog& scores) {
    std::vector<std::string> out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "frame %llu  logic %.3f ms  draw %.3f ms  objects %zu",
                  static_cast<unsigned long long>(engine.frame()), logicMs, drawMs, engine.world().liveCount());
    out.emplace_back(buf);
    // The run state the rules turn on, by the classes' own names.
    static const char* watched[] = {"ZarnoMain.BackSpeed",     "ZarnoMain.ekiteishi",        "ZarnoMain.hijyou",
                                    "RightController.isClosed", "HomedorrRnew.homedoorclosed", "NewSignal.ShingouShinko",
                                    "TimeController.TimeTime", "PointController.score",      "PointController.konzatsu"};
    std::string line;
    for (const char* path : watched) {
        std::string_view p(path);
        auto dot = p.find('.');
        const platform::ClassInfo* cls = platform::Registry::global().find(p.substr(0, dot));
        const platform::FieldInfo* f = cls ? cls->field(p.substr(dot + 1)) : nullptr;
        if (!f) continue;
        platform::Value v = f->read(nullptr);
        std::string text = std::holds_alternative<bool>(v)           ? (std::get<bool>(v) ? "true" : "false")
                           : std::holds_alternative<std::int64_t>(v) ? std::to_string(std::get<std::int64_t>(v))
                                                                    : std::to_string(std::get<double>(v));
        line += std::string(p.substr(dot + 1)) + "=" + text + "  ";
        if (line.size() > 90) {
            out.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) out.push_back(line);
    for (const auto& s : scores.lines) out.push_back(s);
    return out;
}

}  // namespace

bool saveFramebuffer(int width, int height, const std::filesystem::path& folder, int& nextNumber,
                     std::filesystem::path& written, std::string& error) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run from the bottom; a PNG's from the top. A screenshot is opaque.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> top(rgba.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(top.data() + static_cast<std::size_t>(y) * stride,
                    rgba.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
    for (std::size_t i = 3; i < top.size(); i += 4) top[i] = 255;
    return writeNewPng(folder, "standclear-shot", width, height, top, nextNumber, written, error);
}

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int playInWindow(const WindowOptions& options) {
    glfwSetErrorCallback([](int, const char* text) { std::cerr << "standclear: window: " << text << "\n"; });
    if (!glfwInit()) return sim::ExitFailure;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "Stand Clear", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return sim::ExitFailure;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    int status = sim::ExitOk;
    {
        const sim::Options& o = options.session;
        platform::Engine engine({o.sceneDir, o.seed});
        engine.device().month = o.month;
        // The runner serves replays and the events the player asked to see on the terminal.
        sim::Runner runner(engine, std::cout, std::cerr);
        runner.setEventFilter(o.events.empty() ? std::set<std::string, std::less<>>{"(none)"} : o.events);
        runner.setFrameTime(kDt);
        if (o.dataDir)
            // A store set aside is said on the terminal (the browser's console) as well: the
            // window prints no log events unless asked.
            engine.setStore(platform::SettingsStore::open(*o.dataDir / "settings.json", [&engine](std::string_view l) {
                std::cerr << "standclear: " << l << "\n";
                engine.log(l);
            }));
        for (const auto& [k, v] : o.store) engine.store().set(k, v);

        // Links open in the system's browser; Device::openUrl lets only web addresses through.
        if (options.openUrl) engine.device().setUrlOpener(options.openUrl);
        else engine.device().setUrlOpener([](std::string_view url) { return platform::Device::openWithSystem(url); });
        for (platform::EventSink* sink : options.sinks) engine.addSink(sink);

        AudioOptions audioOptions;
        audioOptions.background = true;  // no frame waits for a sound to be made
        AudioOutput audio(std::move(audioOptions));
        engine.addSink(&audio);
        ScoreLog scores;
        engine.addSink(&scores);
        CaptionBoard captionBoard(engine);
        engine.addSink(&captionBoard);
        Renderer renderer;
        std::string error;
        if (!renderer.init(error)) {
            std::cerr << "standclear: cannot draw: " << error << "\n";
            status = sim::ExitFailure;
        }
        std::string scene = o.scene.empty() ? std::string("Start") : o.scene;
        std::optional<Recorder> recorder;
        if (status == sim::ExitOk && options.record) {
            recorder.emplace(*options.record, o.seed, engine, scene);
            if (!recorder->ok()) {
                std::cerr << "standclear: cannot write " << options.record->string() << "\n";
                status = sim::ExitBadInput;
            }
        }
        std::optional<Replay> replay;
        if (status == sim::ExitOk && options.replay) {
            replay.emplace(runner);
            if (!replay->open(*options.replay, error)) {
                std::cerr << "standclear: " << error << "\n";
                status = sim::ExitBadInput;
            }
        }
        // A replay starts where `standclear sim` starts its script, so that both print the same events.
        if (status == sim::ExitOk && !runner.start(scene)) status = sim::ExitBadInput;
        std::optional<Replay> cues;
        if (status == sim::ExitOk && options.cues) {
            cues.emplace(runner);
            if (!cues->open(*options.cues, error)) {
                std::cerr << "standclear: " << error << "\n";
                status = sim::ExitBadInput;
            }
        }
        App app;
        app.engine = &engine;
        app.renderer = &renderer;
        app.audio = &audio;
        app.recorder = recorder ? &*recorder : nullptr;
        app.window = window;
        app.shotFolder = options.shotFolder;
        app.speed = options.speed;
        app.watching = replay.has_value() || options.demo;

        // The advisor is the autopilot with its hands off the game: it says which button it
        // would press, where on the window, and an outside driver clicks it for real. In the
        // demo the same autopilot presses for real, and the buttons show it.
        std::optional<sim::Autopilot> advisor;
        bool clearedTold = false;
        double clearedAt = -1;
        std::string lastAdvice;
        std::uint64_t lastAdviceFrame = 0;
        // Between an advice and its click landing the scene has not changed yet: an advisor
        // looking then would take the press as made and go on to the next (the buzzer right
        // after the door switch, where no lamp lights to stop it). It waits for the click.
        bool adviceOut = false;
        std::uint64_t inputsAtAdvice = 0;
        auto makeAutopilot = [&] {
            advisor.emplace(engine);
            if (options.demo) {
                advisor->pressHook = [&](platform::GameObject& button, platform::InputKind kind) {
                    app.send(&button, kind);
                    if (kind == platform::InputKind::Click) app.flash(&button);
                };
                return;
            }
            advisor->pressHook = [&](platform::GameObject& button, platform::InputKind kind) {
                const char* what = kind == platform::InputKind::Click ? "click"
                                   : kind == platform::InputKind::Down ? "down" : "up";
                std::string key = std::string(what) + " " + button.name;
                // The same advice again before the click has landed is not news.
                if (key == lastAdvice && engine.frame() < lastAdviceFrame + 60) return;
                lastAdvice = key;
                lastAdviceFrame = engine.frame();
                adviceOut = true;
                inputsAtAdvice = app.inputsSent;
                const platform::ScreenRect& r = button.button->rect;
                auto [x, y] = app.windowPoint(r.x + r.w / 2, r.y + r.h / 2);
                std::cout << "{\"frame\":" << engine.frame() << ",\"advice\":\"" << what << "\",\"button\":\""
                          << button.name << "\",\"x\":" << x << ",\"y\":" << y << "}" << std::endl;
            };
        };
        // The autopilot plays a run or a stage: it is made afresh whenever one comes up
        // and keeps its hands still in every other scene (the menus are the driver's).
        std::string advisedScene;
        // For a driver: the shown buttons with their window positions, printed whenever they
        // change, and the ad's close button once it can be pressed.
        std::vector<platform::ObjectRef> shownButtons, toldButtons;
        double toldAd = -1;
        auto tellButtons = [&] {
            shownButtons.clear();
            for (platform::GameObject* o : engine.world().objects())
                if (o->button && !o->destroyed() && o->shownInHierarchy()) shownButtons.emplace_back(o);
            if (shownButtons != toldButtons || engine.activeScene() != advisedScene) {
                nlohmann::json list = nlohmann::json::array();
                for (const platform::ObjectRef& b : shownButtons) {
                    const platform::ScreenRect& r = b.get()->button->rect;
                    auto [x, y] = app.windowPoint(r.x + r.w / 2, r.y + r.h / 2);
                    list.push_back({{"button", b.get()->name}, {"x", x}, {"y", y}});
                }
                nlohmann::json line = {{"frame", engine.frame()}, {"scene", engine.activeScene()}, {"buttons", list}};
                std::cout << line.dump() << std::endl;
                toldButtons = shownButtons;
            }
            const platform::FullScreenAd* ad = engine.device().fullScreenAd();
            if (ad && ad->shownAt != toldAd && adClosable(*ad, engine.time())) {
                toldAd = ad->shownAt;
                auto [x, y] = app.windowPoint(kAdCloseRect.x + kAdCloseRect.w / 2, kAdCloseRect.y + kAdCloseRect.h / 2);
                std::cout << "{\"frame\":" << engine.frame() << ",\"advice\":\"close ad\",\"x\":" << x << ",\"y\":" << y
                          << "}" << std::endl;
            }
        };

        glfwSetWindowUserPointer(window, &app);
        glfwSetMouseButtonCallback(window, onMouseButton);
        glfwSetCursorPosCallback(window, onCursor);
        glfwSetKeyCallback(window, onKey);

        using Clock = std::chrono::steady_clock;
        double backlog = 0;
        auto last = Clock::now();
        FrameTimes frameTimes(options.frameLog.has_value());
        SceneResolution sceneResolution;
        std::optional<Clock::time_point> lastShown;
        double logicMs = 0, drawMs = 0;
        std::string preparedScene;
        std::vector<const platform::GameObject*> pressedNow;
        pressedNow.reserve(8);
        // One drawn frame and the logic frames due by now; false once the window is done.
        auto frame = [&]() -> bool {
            if (status != sim::ExitOk || glfwWindowShouldClose(window)) return false;
            glfwPollEvents();
            auto now = Clock::now();
            backlog += std::min(std::chrono::duration<double>(now - last).count(), 0.25) * app.speed;
            last = now;
            int ran = 0;
            while (backlog >= kDt && ran < kMaxCatchUp * app.speed) {
                backlog -= kDt;
                ++ran;
                if (app.logicStopped()) continue;
                auto t0 = Clock::now();
                if (replay) {
                    std::uint64_t before = replay->framesDone();
                    std::string e = replay->beforeFrame();
                    if (!e.empty()) {
                        std::cerr << "standclear: " << e << "\n";
                        status = sim::ExitBadInput;
                        break;
                    }
                    // The script's last lines ran; a frame it does not ask for would go past it.
                    if (replay->done() && replay->framesDone() == before) {
                        app.replayEnded = true;
                        std::cout << "{\"frame\":" << engine.frame() << ",\"replay\":\"finished\"}" << std::endl;
                        if (options.closeAfterReplay) glfwSetWindowShouldClose(window, GLFW_TRUE);
                        break;
                    }
                }
                if (cues && !cues->done()) {
                    if (std::string e = cues->beforeFrame(); !e.empty()) {
                        std::cerr << "standclear: --cues: " << e << "\n";
                        status = sim::ExitBadInput;
                        break;
                    }
                }
                if (options.advise) tellButtons();
                if ((options.advise || options.demo) && engine.activeScene() != advisedScene) {
                    advisedScene = engine.activeScene();
                    advisor.reset();
                    adviceOut = false;
                    clearedTold = false;
                    if (autopilotPlays(engine.world())) makeAutopilot();
                }
                if (advisor) {
                    bool look = !adviceOut;
                    // The click came in: this frame takes it, the next shows what it did.
                    if (adviceOut && (app.inputsSent != inputsAtAdvice ||
                                      engine.frame() >= lastAdviceFrame + kAdviceWaitFrames))
                        adviceOut = false;
                    if (look) advisor->beforeFrame();
                }
                engine.runFrame(kDt);
                audio.update();
                captionBoard.update();
                logicMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (advisor && advisor->cleared() && !clearedTold) {
                    clearedTold = true;
                    clearedAt = engine.time();
                    if (options.advise) std::cout << "{\"frame\":" << engine.frame() << ",\"advice\":\"cleared\"}" << std::endl;
                }
                // The demo shows the cleared run for a while, then plays it again.
                if (options.demo && clearedTold && engine.time() > clearedAt + kDemoEndSeconds) {
                    if (std::string e = engine.loadNow(scene); !e.empty()) {
                        std::cerr << "standclear: " << e << "\n";
                        status = sim::ExitFailure;
                        break;
                    }
                    makeAutopilot();
                    clearedTold = false;
                }
            }
            if (ran >= kMaxCatchUp * app.speed) backlog = 0;  // a stall (dragging, a hidden window) is not caught up

            if (engine.activeScene() != preparedScene) {
                preparedScene = engine.activeScene();
                renderer.prepare(engine, windowTexts());
                sceneResolution.sceneLoaded();
            }
            int fw = 0, fh = 0;
            glfwGetFramebufferSize(window, &fw, &fh);
            if (fw > 0 && fh > 0) {
                auto t0 = Clock::now();
                const double real = App::now();
                DrawOptions draw;
                draw.captions = app.captions;
                draw.shownCaptions = captionBoard.shown();
                pressedNow.clear();
                for (const auto& [id, f] : app.fingers)
                    if (platform::GameObject* p = f.button.get()) pressedNow.push_back(p);
                std::erase_if(app.flashes, [&](const App::Flash& f) { return f.until < real || !f.button.get(); });
                for (const auto& f : app.flashes) pressedNow.push_back(f.button.get());
                draw.pressedButtons = pressedNow;
                draw.focused = app.focus.get();
                draw.devOverlay = app.devOverlay;
                draw.sceneScale = sceneResolution.scale();
                if (app.devOverlay) {
                    draw.overlayLines = overlayLines(engine, logicMs, drawMs, scores);
                    char buf[200];
                    const DrawCounts& c = renderer.counts();
                    std::snprintf(buf, sizeof buf,
                                  "frames: median %.1f ms  over 16.7 ms %.1f %%  3D at %.0f %%  draw calls %d  shapes %d (+%d unseen)",
                                  frameTimes.recentMedian(), 100 * frameTimes.recentShareOver(), 100 * c.sceneScale,
                                  c.drawCalls, c.shapes, c.culled);
                    draw.overlayLines.emplace_back(buf);
                    draw.frameTimes = &frameTimes;
                }
                switch (app.overlay) {
                    case Overlay::Help: draw.helpText = std::string(shortcutHelp()); break;
                    case Overlay::Paused: draw.helpText = kPausedText; break;
                    case Overlay::ConfirmQuit: draw.helpText = kQuitText; break;
                    case Overlay::None: break;
                }
                if (replay) {
                    char buf[96];
                    if (app.replayEnded)
                        std::snprintf(buf, sizeof buf, "%s", kReplayFinished);
                    else
                        std::snprintf(buf, sizeof buf, "REPLAY  %llu / %llu  x%d",
                                      static_cast<unsigned long long>(replay->framesDone()),
                                      static_cast<unsigned long long>(replay->totalFrames()), app.speed);
                    draw.mark = buf;
                    draw.markProgress = app.replayEnded || replay->totalFrames() == 0
                                            ? 1.0f
                                            : static_cast<float>(replay->framesDone()) /
                                                  static_cast<float>(replay->totalFrames());
                } else if (options.demo) {
                    draw.mark = kDemoMark;
                }
                if (real < app.toastUntil) draw.mark = draw.mark.empty() ? app.toast : draw.mark + "   " + app.toast;
                renderer.draw(engine, fw, fh, draw);
                if (app.shotWanted) {
                    app.shotWanted = false;
                    std::filesystem::path file;
                    std::string why;
                    if (saveFramebuffer(fw, fh, app.shotFolder, app.nextShot, file, why))
                        std::cout << "{\"frame\":" << engine.frame() << ",\"shot\":\"" << file.string() << "\"}"
                                  << std::endl;
                    else
                        std::cerr << "standclear: screenshot not saved: " << why << "\n";
                }
                glfwSwapBuffers(window);
                const auto shown = Clock::now();
                drawMs = std::chrono::duration<double, std::milli>(shown - t0).count();
                if (lastShown) {
                    const double ms = std::chrono::duration<double, std::milli>(shown - *lastShown).count();
                    frameTimes.add(ms, fw, fh, renderer.counts().sceneScale);
                    sceneResolution.frame(ms);
                }
                lastShown = shown;
                // The sounds are made between frames, a few milliseconds' worth each time, so the
                // first frame shows at once; a clip played before its turn is made as it plays.
                audio.preloadSome(4.0);
            } else {
                glfwWaitEventsTimeout(kDt);  // minimised: keep the game's time going without spinning
            }
            return true;
        };
        if (options.opened) options.opened(app);
        if (options.loop) options.loop(frame);
        else
            while (frame()) {}
        if (recorder) recorder->finish(engine.frame());
        if (options.frameLog) {
            std::FILE* f = std::fopen(options.frameLog->c_str(), "w");
            if (f) {
                for (const FrameTimes::Frame& t : frameTimes.all())
                    std::fprintf(f, "%.3f %d %d %.2f\n", t.ms, t.width, t.height, t.sceneScale);
                if (std::fclose(f) != 0) f = nullptr;
            }
            if (!f) std::cerr << "standclear: cannot write " << options.frameLog->string() << "\n";
        }
        renderer.release();
        engine.removeSink(&audio);
        engine.removeSink(&scores);
        engine.removeSink(&captionBoard);
        for (platform::EventSink* sink : options.sinks) engine.removeSink(sink);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}

}  // namespace desktop
