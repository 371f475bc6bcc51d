// The desktop window: a fixed logic rate of 60 frames a second, drawing at the display's
// pace, mouse and keyboard turned into presses of the scene's buttons.
#include "desktop/window_app.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "desktop/audio.h"
#include "desktop/input.h"
#include "desktop/recording.h"
#include "desktop/renderer.h"
#include "sim/autopilot.h"
#include "platform/device.h"
#include "platform/reflection.h"

namespace desktop {

namespace {

constexpr float kDt = 1.0f / 60.0f;   // every logic frame, so a recording replays exactly
constexpr int kMaxCatchUp = 5;        // frames run for one drawn frame before the backlog is dropped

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

/// When each sound object's announcement ends, so its caption shows just while it plays.
/// Notices and alarms (looping, or not announcements) show as long as their object does.
class CaptionClock : public platform::EventSink {
public:
    explicit CaptionClock(platform::Engine& engine) : engine_(engine) {}
    void event(std::string_view kind, std::span<const platform::EventField> fields) override {
        if (kind != "sound") return;
        std::string_view op, clip, source;
        for (const auto& f : fields) {
            if (f.key == "op") op = std::get<std::string_view>(f.value);
            if (f.key == "clip" && std::holds_alternative<std::string_view>(f.value)) clip = std::get<std::string_view>(f.value);
            if (f.key == "source") source = std::get<std::string_view>(f.value);
        }
        if (op == "stop") {
            until_.erase(std::string(source));
        } else if (op == "play") {
            const platform::Asset* a = engine_.assets().get(engine_.assets().find(platform::AssetKind::Clip, clip));
            if (a && a->params.find("\"announcement\"") != std::string::npos)
                until_[std::string(source)] = engine_.time() + a->length + 0.5;
        }
    }
    bool showing(const platform::GameObject& o) const {
        const platform::Asset* a = o.source ? engine_.assets().get(o.source->clip.id) : nullptr;
        if (!a || a->params.find("\"announcement\"") == std::string::npos) return true;
        auto it = until_.find(o.name);
        return it != until_.end() && engine_.time() < it->second;
    }

private:
    platform::Engine& engine_;
    std::unordered_map<std::string, double> until_;
};

struct App {
    platform::Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    AudioOutput* audio = nullptr;
    Recorder* recorder = nullptr;
    GLFWwindow* window = nullptr;
    platform::ObjectRef pressed;      ///< the button under the pointer when it went down
    bool paused = false;
    bool captions = true;
    bool help = false;
    bool overlay = false;
    bool muted = false;
    bool fullscreen = false;
    bool shotWanted = false;          ///< save the next drawn frame as a PNG
    std::filesystem::path shotFolder;
    int shotsTaken = 0;
    int windowedX = 100, windowedY = 100, windowedW = 1280, windowedH = 720;

    void send(platform::GameObject* button, platform::InputKind kind) {
        if (!button) return;
        engine->queueInput(platform::ObjectRef(button), kind);
        if (recorder) recorder->input(engine->frame(), kind, button->name);
    }

    platform::GameObject* underPointer() {
        double x, y;
        glfwGetCursorPos(window, &x, &y);
        int ww, wh, fw, fh;
        glfwGetWindowSize(window, &ww, &wh);
        glfwGetFramebufferSize(window, &fw, &fh);
        // The cursor is in window units; drawing is in framebuffer pixels (they differ on dense screens).
        double px = ww > 0 ? x * fw / ww : x;
        double py = wh > 0 ? y * fh / wh : y;
        auto c = renderer->mapping(fw, fh).toCanvas(static_cast<float>(px), static_cast<float>(py));
        return buttonAt(engine->world(), c.x, c.y);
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
    if (button != GLFW_MOUSE_BUTTON_LEFT || app->paused) return;
    if (action == GLFW_PRESS) {
        platform::GameObject* hit = app->underPointer();
        app->pressed = platform::ObjectRef(hit);
        app->send(hit, platform::InputKind::Down);
    } else if (action == GLFW_RELEASE) {
        platform::GameObject* down = app->pressed.get();
        if (!down) return;
        app->send(down, platform::InputKind::Up);
        // A click is a press and release on the same button.
        if (app->underPointer() == down) app->send(down, platform::InputKind::Click);
        app->pressed = {};
    }
}

void onKey(GLFWwindow* w, int key, int, int action, int) {
    App* app = appOf(w);
    if (action == GLFW_REPEAT) return;
    if (action == GLFW_PRESS) {
        switch (key) {
            case GLFW_KEY_ESCAPE: glfwSetWindowShouldClose(w, GLFW_TRUE); return;
            case GLFW_KEY_P: app->paused = !app->paused; return;
            case GLFW_KEY_F: case GLFW_KEY_F11: app->toggleFullscreen(); return;
            case GLFW_KEY_T: app->captions = !app->captions; return;
            case GLFW_KEY_M:
                app->muted = !app->muted;
                app->audio->setMuted(app->muted);
                return;
            case GLFW_KEY_F1: app->help = !app->help; return;
            case GLFW_KEY_F3: app->overlay = !app->overlay; return;
            case GLFW_KEY_F12: app->shotWanted = true; return;
            default: break;
        }
    }
    if (app->paused) return;
    KeyAction a = keyAction(key);
    if (!a.button) return;
    // A key presses the button only while the player could see it.
    platform::GameObject* button = app->engine->world().find(a.button);
    if (!button || !button->button) return;
    if (a.hold) app->send(button, action == GLFW_PRESS ? platform::InputKind::Down : platform::InputKind::Up);
    else if (action == GLFW_PRESS) app->send(button, platform::InputKind::Click);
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

bool saveFramebuffer(int width, int height, const std::filesystem::path& file) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run from the bottom; a PNG's from the top.
    const int stride = width * 4;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data() + static_cast<std::size_t>(stride) * (height - 1),
                          -stride) != 0;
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
            engine.setStore(platform::SettingsStore::open(*o.dataDir / "settings.json",
                                                          [&engine](std::string_view l) { engine.log(l); }));
        for (const auto& [k, v] : o.store) engine.store().set(k, v);

        AudioOutput audio;
        engine.addSink(&audio);
        ScoreLog scores;
        engine.addSink(&scores);
        CaptionClock captionClock(engine);
        engine.addSink(&captionClock);
        Renderer renderer;
        std::string error;
        if (!renderer.init(error)) {
            std::cerr << "standclear: cannot draw: " << error << "\n";
            status = sim::ExitFailure;
        }
        std::string scene = o.scene.empty() ? std::string("ZarnoStage") : o.scene;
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
        if (status == sim::ExitOk && !replay && !runner.start(scene)) status = sim::ExitBadInput;
        audio.preload();

        // The advisor is the autopilot with its hands off the game: it says which button it
        // would press, where on the window, and an outside driver clicks it for real.
        std::optional<sim::Autopilot> advisor;
        bool clearedTold = false;
        std::string lastAdvice;
        std::uint64_t lastAdviceFrame = 0;
        if (options.advise) {
            advisor.emplace(engine);
            advisor->pressHook = [&](platform::GameObject& button, platform::InputKind kind) {
                const char* what = kind == platform::InputKind::Click ? "click"
                                   : kind == platform::InputKind::Down ? "down" : "up";
                std::string key = std::string(what) + " " + button.name;
                // The same advice again before the click has landed is not news.
                if (key == lastAdvice && engine.frame() < lastAdviceFrame + 60) return;
                lastAdvice = key;
                lastAdviceFrame = engine.frame();
                int ww, wh, fw, fh;
                glfwGetWindowSize(window, &ww, &wh);
                glfwGetFramebufferSize(window, &fw, &fh);
                const platform::ScreenRect& r = button.button->rect;
                CanvasPoint p = renderer.mapping(fw, fh).toPixels(r.x + r.w / 2, r.y + r.h / 2);
                int x = fw > 0 ? static_cast<int>(p.x * ww / fw) : static_cast<int>(p.x);
                int y = fh > 0 ? static_cast<int>(p.y * wh / fh) : static_cast<int>(p.y);
                std::cout << "{\"frame\":" << engine.frame() << ",\"advice\":\"" << what << "\",\"button\":\""
                          << button.name << "\",\"x\":" << x << ",\"y\":" << y << "}" << std::endl;
            };
        }

        App app;
        app.engine = &engine;
        app.renderer = &renderer;
        app.audio = &audio;
        app.recorder = recorder ? &*recorder : nullptr;
        app.window = window;
        app.shotFolder = options.shotFolder;
        glfwSetWindowUserPointer(window, &app);
        glfwSetMouseButtonCallback(window, onMouseButton);
        glfwSetKeyCallback(window, onKey);

        using Clock = std::chrono::steady_clock;
        double backlog = 0;
        auto last = Clock::now();
        double logicMs = 0, drawMs = 0;
        std::string preparedScene;
        while (status == sim::ExitOk && !glfwWindowShouldClose(window)) {
            glfwPollEvents();
            auto now = Clock::now();
            backlog += std::min(std::chrono::duration<double>(now - last).count(), 0.25) * options.speed;
            last = now;
            int ran = 0;
            while (backlog >= kDt && ran < kMaxCatchUp * options.speed) {
                backlog -= kDt;
                ++ran;
                if (app.paused) continue;
                auto t0 = Clock::now();
                if (replay) {
                    std::string e = replay->beforeFrame();
                    if (!e.empty()) {
                        std::cerr << "standclear: " << e << "\n";
                        status = sim::ExitBadInput;
                        break;
                    }
                }
                if (advisor) advisor->beforeFrame();
                engine.runFrame(kDt);
                audio.update();
                logicMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (advisor && advisor->cleared() && !clearedTold) {
                    clearedTold = true;
                    std::cout << "{\"frame\":" << engine.frame() << ",\"advice\":\"cleared\"}" << std::endl;
                }
            }
            if (ran >= kMaxCatchUp * options.speed) backlog = 0;  // a stall (dragging, a hidden window) is not caught up

            if (engine.activeScene() != preparedScene) {
                preparedScene = engine.activeScene();
                renderer.prepare(engine);
            }
            int fw = 0, fh = 0;
            glfwGetFramebufferSize(window, &fw, &fh);
            if (fw > 0 && fh > 0) {
                auto t0 = Clock::now();
                DrawOptions draw;
                draw.captions = app.captions;
                draw.captionPlaying = [&captionClock](const platform::GameObject& o) { return captionClock.showing(o); };
                draw.devOverlay = app.overlay;
                if (app.overlay) draw.overlayLines = overlayLines(engine, logicMs, drawMs, scores);
                if (app.help) draw.helpText = std::string(shortcutHelp());
                if (app.paused) draw.helpText = "PAUSED (P to go on)\n\n" + draw.helpText;
                renderer.draw(engine, fw, fh, draw);
                if (app.shotWanted) {
                    app.shotWanted = false;
                    auto file = app.shotFolder / ("standclear-shot-" + std::to_string(++app.shotsTaken) + ".png");
                    if (saveFramebuffer(fw, fh, file)) std::cout << "{\"frame\":" << engine.frame() << ",\"shot\":\""
                                                                << file.string() << "\"}" << std::endl;
                    else std::cerr << "standclear: cannot write " << file.string() << "\n";
                }
                glfwSwapBuffers(window);
                drawMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            } else {
                glfwWaitEventsTimeout(kDt);  // minimised: keep the game's time going without spinning
            }
        }
        if (recorder) recorder->finish(engine.frame());
        renderer.release();
        engine.removeSink(&audio);
        engine.removeSink(&scores);
        engine.removeSink(&captionClock);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}

}  // namespace desktop
