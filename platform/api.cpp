// The free functions of the game-facing interface, forwarding to the current engine.
#include "platform/api.h"

#include <charconv>

namespace platform {

namespace {
// Each function fetches the current engine anew and passes the call on, so an engine must be
// current before any of them runs. Object references are turned into pointers at the call; when
// that gives null, spawn returns an empty reference and destroy, keepAcrossLoads and removeBody do
// nothing.
Engine& engine() { return *Engine::current(); }
}  // namespace

float frameTime() { return engine().frameTime(); }
double gameTime() { return engine().time(); }
std::int32_t randomRange(std::int32_t lo, std::int32_t hi) { return engine().random().range(lo, hi); }
float randomRange(float lo, float hi) { return engine().random().range(lo, hi); }
SettingsStore& store() { return engine().store(); }
void loadScene(std::string_view name) { engine().requestLoad(name); }
std::string_view activeSceneName() { return engine().activeScene(); }

ObjectRef findObject(std::string_view name) { return ObjectRef(engine().world().find(name)); }

ObjectRef spawn(ObjectRef source, Vec3 position, Vec3 euler) {
    GameObject* s = source.get();
    if (!s) return {};
    GameObject* copy = engine().world().spawn(*s, position, euler);
    return copy ? copy->ref() : ObjectRef{};
}

void destroy(ObjectRef object, float seconds) {
    GameObject* o = object.get();
    if (!o) return;
    // A negative delay counts as none. The delayed path hands over the reference and not the
    // pointer, as the object may be gone before the time is up.
    if (seconds <= 0) engine().world().destroy(o);
    else engine().destroyLater(object, seconds);
}

void keepAcrossLoads(ObjectRef object) {
    GameObject* o = object.get();
    // A refusal by the world is only logged; the caller gets no sign of it.
    if (o && !engine().world().keep(o))
        engine().log("keepAcrossLoads: \"" + o->name + "\" is not a root object and is not kept");
}

void removeBody(ObjectRef object) {
    if (GameObject* o = object.get()) engine().removeBody(o);
}

void setMasterVolume(float volume) { engine().setMasterVolume(volume); }

void debugLog(std::initializer_list<std::string_view> pieces) { engine().logPieces(pieces); }

void debugLog(float value) {
    Engine& e = engine();
    if (!e.logWanted()) return;
    char text[32];
    // The shortest text of any float fits in 32 characters, so the error code is not looked at. No
    // terminating zero is written; the length comes from the end pointer.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    e.log(std::string_view(text, static_cast<std::size_t>(end - text)));
}
Device& device() { return engine().device(); }

}  // namespace platform
