// The game in a browser page: the desktop front end, whose frames the page's animation
// frames drive, with the settings store kept in IndexedDB and touches fed in by page.js.
#include <emscripten.h>
#include <GLFW/glfw3.h>
#include <spawn.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "desktop/window_app.h"
#include "game/register_all.h"
#include "platform/events.h"

// page.js: the page's side.
extern "C" {
void sc_page_started(int width, int height);
void sc_page_keep_store();
void sc_page_open_url(const char* url);
void sc_page_finished(int status);
void sc_page_frame();
}

// The screenshot writer's PNG code lives with the offscreen drawing on the desktop, which
// the page has no use for; F12 shots still go to the page's memory.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// A page starts no programs: links go through the page (openUrl below).
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}

namespace {

desktop::WindowControl* control = nullptr;

/// Keeps the store in IndexedDB: after every save the page copies /data there.
class StoreKeeper : public platform::EventSink {
public:
    void event(std::string_view kind, std::span<const platform::EventField>) override {
        if (kind == "save") sc_page_keep_store();
    }
};

/// Every kind `standclear sim` prints, for a replayed link.
const std::set<std::string, std::less<>> kAllEvents = {"log", "sound", "scene", "save",  "vibrate",
                                                       "url", "ad",    "click", "video", "score"};

void runFrame(void* frame) {
    auto& f = *static_cast<std::function<bool()>*>(frame);
    const bool more = f();
    sc_page_frame();
    if (!more) {
        emscripten_cancel_main_loop();
        sc_page_finished(0);
    }
}

std::uint64_t number(const std::string& text, std::uint64_t fallback) {
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : fallback;
}

}  // namespace

extern "C" {

/// Called by the page once the store's folder is read back from IndexedDB. The page wrote
/// what its address asks for into /tmp/page.conf: "KEY VALUE" lines (seed, speed, advise,
/// scene, replay).
EMSCRIPTEN_KEEPALIVE void sc_start() {
    static desktop::WindowOptions options;  // the page outlives main: nothing here is torn down
    static StoreKeeper keeper;
    options.session.sceneDir = "/scenes";
    options.session.dataDir = "/data";
    options.session.scene = "Start";
    options.record = "/tmp/run.txt";  // the run so far can always be shared as a link
    std::ifstream conf("/tmp/page.conf");
    for (std::string line; std::getline(conf, line);) {
        auto space = line.find(' ');
        std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "seed") options.session.seed = number(value, 1);
        else if (key == "speed") options.speed = static_cast<int>(std::clamp<std::uint64_t>(number(value, 1), 1, 16));
        else if (key == "advise") options.advise = value == "1";
        else if (key == "scene" && !value.empty()) options.session.scene = value;
        else if (key == "replay") {
            // A shared run: its script plays, and every event shows as `standclear sim` prints it.
            options.replay = "/tmp/shared-run.txt";
            options.record.reset();
            // It plays with a store of its own, as `standclear sim` does: the script sets what
            // it needs, and the player's progress is neither read nor touched.
            options.session.dataDir.reset();
            options.session.events = kAllEvents;
        }
    }
    options.sinks = {&keeper};
    options.openUrl = [](std::string_view url) {
        sc_page_open_url(std::string(url).c_str());
        return true;
    };
    options.opened = [](desktop::WindowControl& c) {
        control = &c;
        int w = 0, h = 0;
        glfwGetFramebufferSize(glfwGetCurrentContext(), &w, &h);
        sc_page_started(w, h);
    };
    options.loop = [](std::function<bool()> frame) {
        static std::function<bool()> kept;
        kept = std::move(frame);
        // The browser calls us once per animation frame; the stack of this call stays.
        emscripten_set_main_loop_arg(runFrame, &kept, 0, 1);
    };
    int status = desktop::playInWindow(options);
    // Only reached when the window could not open or the run could not start.
    std::cout.flush();
    sc_page_finished(status == 0 ? 1 : status);
}

EMSCRIPTEN_KEEPALIVE void sc_finger(int kind, int id, float px, float py) {
    if (!control) return;
    if (kind == 0) control->fingerDown(id, px, py);
    else if (kind == 1) control->fingerMove(id, px, py);
    else control->fingerUp(id);
}

EMSCRIPTEN_KEEPALIVE void sc_resize(int width, int height) {
    if (GLFWwindow* w = glfwGetCurrentContext()) glfwSetWindowSize(w, width, height);
}

EMSCRIPTEN_KEEPALIVE void sc_hidden(int hidden) {
    if (control) control->setHidden(hidden != 0);
}

/// The run so far as a script, for a link; the page frees it.
EMSCRIPTEN_KEEPALIVE char* sc_recorded_script() {
    std::string s = control ? control->recordedScript() : std::string();
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

}  // extern "C"

int main() {
    game::registerAllBehaviours();
    // page.js reads the store back from IndexedDB, then calls sc_start.
    return 0;
}
