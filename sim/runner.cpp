// The headless runner's commands, paths and output.
#include "sim/runner.h"

#include <array>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"

namespace sim {

using platform::Behaviour;
using platform::ClassInfo;
using platform::FieldInfo;
using platform::FieldKind;
using platform::FieldRole;
using platform::GameObject;
using platform::Registry;
using platform::Value;
using platform::Vec3;

namespace {

// Inside the runner's own commands the lines wait in one buffer and go out in pieces of
// about this size; the buffer has room for them and a long line more, so it never grows.
constexpr std::size_t kWriteAt = std::size_t{60} * 1024;
// With the 60 KiB above this makes 68 KiB. emitLine writes out once 60 KiB are kept, so a new line
// starts with at least 8 KiB free; JsonLine grows the buffer for a longer one, so this is no limit
// on a line's length.
constexpr std::size_t kLineRoom = std::size_t{8} * 1024;

// The result is a view into the same text. The carriage return is included because std::getline
// leaves it at the end of a line from a script with CRLF endings.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// The line without its comment: '#' outside a quoted text starts one.
std::string_view stripComment(std::string_view s) {
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Inside quotes a backslash takes the next character with it, so an escaped quote does not
        // end the text. In `"a \" # b" # note` the first '#' is still quoted and the cut comes at
        // the second.
        if (s[i] == '\\' && quoted) {
            ++i;
        } else if (s[i] == '"') {
            quoted = !quoted;
        } else if (s[i] == '#' && !quoted) {
            return s.substr(0, i);
        }
    }
    return s;
}

/// Takes the next word, or a whole quoted text or bracketed list, off the front of `s`.
std::string_view nextToken(std::string_view& s) {
    s = trim(s);
    if (s.empty()) return {};
    std::size_t end = 0;
    if (s.front() == '"') {
        end = 1;
        while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
        // Steps past the closing quote, so the token keeps both quotes and parses as a JSON
        // string. The min covers a text that is never closed, and a trailing backslash that moved
        // `end` beyond the size.
        end = std::min(end + 1, s.size());
    } else if (s.front() == '[') {
        // A list may hold spaces: `[1, 2, 3] 50` gives `[1, 2, 3]` and leaves `50`. Without a
        // closing bracket the rest of the line is the token.
        end = s.find(']');
        end = end == std::string_view::npos ? s.size() : end + 1;
    } else {
        end = s.find_first_of(" \t");
        if (end == std::string_view::npos) end = s.size();
    }
    std::string_view token = s.substr(0, end);
    s.remove_prefix(end);
    // Trimmed again so that callers can test `rest.empty()` to learn that nothing follows.
    s = trim(s);
    return token;
}

// The whole text must be the number: `12x` fails on the end pointer, and an empty text, or a value
// that does not fit Int, fails on the error code. `out` may already hold 12 when `12x` is refused,
// so callers use it only after true.
template <class Int>
bool parseInt(std::string_view s, Int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// A script value: JSON where it parses as JSON, otherwise the bare text.
nlohmann::json parseValue(std::string_view text) {
    // The plain literals need no parser (which makes a buffer for what it reads).
    if (text == "true") return true;
    if (text == "false") return false;
    if (text == "null") return nullptr;
    // With exceptions off, a text that is not JSON comes back as discarded and is taken as it
    // stands. `Stage03` and `"Stage03"` thus give the same string, while `"true"` in quotes stays
    // a text and does not become a boolean.
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::string(text);
    return j;
}

// Writes `v` only after all three elements proved to be numbers, so a refused value leaves it as
// it was.
bool toVec3(const nlohmann::json& j, Vec3& v) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const auto& e : j)
        if (!e.is_number()) return false;
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

/// What a path reads, typed as JSON output needs it.
struct Reading {
    // Null is the starting type, so a reader that finds no instance, object, label or clip just
    // returns the Reading untouched, and it prints as null.
    enum Type { Null, Bool, Int, Float, Double, Text, Position } type = Null;
    bool b = false;
    std::int64_t i = 0;
    float f = 0;
    double d = 0;
    std::string text;
    Vec3 v;

    void write(JsonLine& j) const {
        switch (type) {
            case Null: j.null(); break;
            case Bool: j.value(b); break;
            case Int: j.value(i); break;
            case Float: j.value(f); break;
            case Double: j.value(d); break;
            case Text: j.value(std::string_view(text)); break;
            case Position: j.value(v); break;
        }
    }

    // Compares exactly, without a tolerance, and by the type that was read: a text "1" does not
    // equal the number 1. An integer reading also accepts a real with the same value, so 3 equals
    // 3.0 but not 3.5.
    bool equals(const nlohmann::json& want) const {
        switch (type) {
            case Null: return want.is_null();
            case Bool: return want.is_boolean() && want.get<bool>() == b;
            case Int: return want.is_number_integer() ? want.get<std::int64_t>() == i
                             : want.is_number()       ? want.get<double>() == static_cast<double>(i)
                                                      : false;
            // The wanted number is narrowed to float first. A field holding 0.1f then equals a
            // script's 0.1; compared as doubles, the two would differ.
            case Float: return want.is_number() && want.get<float>() == f;
            case Double: return want.is_number() && want.get<double>() == d;
            case Text: return want.is_string() && want.get_ref<const std::string&>() == text;
            case Position: {
                Vec3 w;
                return toVec3(want, w) && w == v;
            }
        }
        return false;
    }
};

Reading readValue(FieldKind kind, const Value& v) {
    Reading r;
    switch (kind) {
        case FieldKind::Bool: r.type = Reading::Bool; r.b = std::get<bool>(v); break;
        case FieldKind::Int:
        case FieldKind::Long: r.type = Reading::Int; r.i = std::get<std::int64_t>(v); break;
        // Value carries a float field as a double. Narrowed back, 0.1f prints as 0.1; as a double
        // it would print as 0.10000000149011612.
        case FieldKind::Float: r.type = Reading::Float; r.f = static_cast<float>(std::get<double>(v)); break;
        case FieldKind::Double: r.type = Reading::Double; r.d = std::get<double>(v); break;
        case FieldKind::String: r.type = Reading::Text; r.text = std::get<std::string>(v); break;
        case FieldKind::Vec3: r.type = Reading::Position; r.v = std::get<Vec3>(v); break;
        case FieldKind::Clip:
        case FieldKind::PictureAsset:
        case FieldKind::VideoClip: {
            // The field holds an asset id, and scripts see the asset's name. An id that finds no
            // asset reads as null.
            const platform::Asset* a = platform::Engine::current()->assets().get(std::get<std::uint32_t>(v));
            if (a) {
                r.type = Reading::Text;
                r.text = a->name;
            }
            break;
        }
        // Takes every kind not listed above to hold an ObjectRef. A new kind that holds something
        // else needs its own case, or std::get throws here.
        default: {
            GameObject* o = std::get<platform::ObjectRef>(v).get();
            if (o) {
                r.type = Reading::Text;
                r.text = o->name;
            }
        }
    }
    return r;
}

/// A scene load can fail in several lines: each one says where it comes from.
void writeLines(std::ostream& out, const std::string& prefix, std::string_view text) {
    // Runs at least once, so an empty text still prints one line with the prefix. "a\nb" prints
    // two prefixed lines.
    for (;;) {
        auto nl = text.find('\n');
        out << prefix << text.substr(0, nl) << "\n";
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

/// A value is parsed as a scene file is: nesting past the same depth is refused, since
/// turning a parsed value back into text walks it level by level.
std::string checkDepth(std::string_view value) {
    // Callers check this before parseValue sees the text, so the parser never gets a value nested
    // too deeply.
    if (platform::nestsDeeperThan(value, platform::kSceneMaxNesting) == std::string_view::npos) return {};
    return "a value may nest at most " + std::to_string(platform::kSceneMaxNesting) + " levels of brackets";
}

// Keep this in step with readSub and with the list in resolve's message. readSub's last branch
// takes whatever is left as a joystick axis, so a name added only here would read as the vertical
// one.
constexpr std::string_view kSubs[] = {"shown", "visible", "position", "localPosition", "rotation",
                                      "text",  "clip",    "name",     "horizontal",    "vertical"};

}  // namespace

// What resolve makes of a path. The pointers are borrowed, and `instance` can go stale as soon as
// a frame runs. A null instance alone does not mean failure: a shared field is read and written
// with null, and `missing` marks the case where an instance was needed.
struct Runner::Target {
    const ClassInfo* cls = nullptr;
    const FieldInfo* field = nullptr;
    Behaviour* instance = nullptr;  ///< first live instance; null for class-level fields
    bool missing = false;           ///< an instance field, and no live instance
    std::string sub;
};

Runner::Runner(platform::Engine& engine, std::ostream& out, std::ostream& err) : engine_(engine), out_(out), err_(err) {
    line_.reserve(kWriteAt + kLineRoom);
    // The engine reports to this object by address from here on, so the engine must outlive the
    // Runner; the destructor takes the sink out again.
    engine_.addSink(this);
}

Runner::~Runner() { engine_.removeSink(this); }

void Runner::emitLine() {
    // Committed first, because writePending sends only kept lines. The caller must have called
    // end() by now, or the line goes out without its brace and line break.
    line_.commit();
    // A run prints hundreds of thousands of lines: within the runner's own commands they go
    // out in large pieces; otherwise at the end of the frame, or at once between frames.
    if (!engine_.inFrame() && !stepping_) writePending();
    else if (line_.lines().size() >= kWriteAt) writePending();
}

void Runner::writePending() {
    const std::string_view lines = line_.lines();
    if (lines.empty()) return;
    out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    // `lines` is a view into this buffer, and clearing moves bytes within it, so the write has to
    // come first.
    line_.clearLines();
}

void Runner::frameEnded() {
    // While a command is stepping, lines stay in the buffer across frames; execute writes out what
    // is left when it returns.
    if (!stepping_) writePending();
}

void Runner::flush() {
    writePending();
    // writePending only hands bytes to the stream. The flush lets a reader at the other end see a
    // command's results before the next command runs.
    out_.flush();
}

void Runner::setAutopilot(bool on) {
    // Turning it on twice keeps the running autopilot and what it remembers. Turning it off
    // discards that, so a later "on" starts afresh.
    if (on && !autopilot_) autopilot_ = std::make_unique<Autopilot>(engine_);
    if (!on) autopilot_.reset();
}

void Runner::step() {
    // Goes before the frame so that the presses it queues are there for the frame that follows.
    if (autopilot_) autopilot_->beforeFrame();
    engine_.runFrame(dt_);
}

// ---------------------------------------------------------------- events

void Runner::event(std::string_view kind, std::span<const platform::EventField> fields) {
    // An empty filter lets every event through. A refused event returns before any text is built.
    if (!filter_.empty() && !filter_.contains(kind)) return;
    // Every line of a frame starts the same: made once a frame.
    if (prefixFrame_ != engine_.frame() || framePrefix_.empty()) {
        // Builds `{"frame":12,"event":` in the line buffer and copies it out. The line is never
        // committed, so the begin() below drops it.
        line_.begin();
        line_.key("frame").value(static_cast<std::int64_t>(engine_.frame()));
        line_.key("event");
        framePrefix_.assign(line_.text());
        prefixFrame_ = engine_.frame();
    }
    line_.begin();
    // begin() has already written the brace, so the prefix goes in without its own. raw() also
    // marks the object as having a member, which gives the first field after the kind its comma.
    line_.raw(std::string_view(framePrefix_).substr(1));
    line_.value(kind);
    for (const auto& f : fields) {
        line_.key(f.key);
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Null needs its own branch: passed to value(), a nullptr would choose the `const
                // char*` overload.
                if constexpr (std::is_same_v<T, std::nullptr_t>) line_.null();
                else line_.value(v);
            },
            f.value);
    }
    // A save event also carries the whole store as a nested object, written before end() closes
    // the line.
    if (kind == "save") writeStore(line_);
    line_.end();
    emitLine();
}

// Adds a member to an object that is already open; the caller begins and ends the line.
void Runner::writeStore(JsonLine& json) {
    json.key("store").openObject();
    for (const auto& [k, v] : engine_.store().values()) json.key(k).value(static_cast<std::int64_t>(v));
    json.closeObject();
}

// ---------------------------------------------------------------- paths

std::string Runner::resolve(std::string_view path, Target& t) {
    // CLASS.FIELD[.PROPERTY]: the parts are counted past three only to refuse the path.
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    for (std::string_view rest = path;;) {
        auto dot = rest.find('.');
        // Parts past the third are counted but not stored, so `A.B.C.D` gives a count of 4 without
        // writing outside the array.
        if (count < parts.size()) parts[count] = rest.substr(0, dot);
        ++count;
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (count < 2 || count > 3 || parts[0].empty() || parts[1].empty())
        return "a path is CLASS.FIELD or CLASS.FIELD.PROPERTY, got \"" + std::string(path) + "\"";
    t.cls = Registry::global().find(parts[0]);
    if (!t.cls) return "unknown class \"" + std::string(parts[0]) + "\"";
    t.field = t.cls->field(parts[1]);
    if (!t.field) return "class " + t.cls->name + " has no field \"" + std::string(parts[1]) + "\"";
    if (count == 3) {
        // readTarget and writePath take an ObjectRef out of the field's value whenever `sub` is
        // set. This check is what makes that hold.
        if (!platform::isObjectKind(t.field->kind))
            return t.cls->name + "." + t.field->name + " is not a reference to an object; it has no \"" +
                   std::string(parts[2]) + "\"";
        bool known = false;
        for (auto s : kSubs) known = known || s == parts[2];
        if (!known)
            return "unknown property \"" + std::string(parts[2]) +
                   "\" (shown, visible, position, localPosition, rotation, text, clip, name, horizontal, vertical)";
        t.sub = std::string(parts[2]);
    }
    // Having no live instance is not an error here. `get` then prints null, `until` can wait for
    // one to appear, and writePath refuses.
    if (t.field->role != FieldRole::Shared) {
        t.instance = firstInstance(*t.cls);
        t.missing = t.instance == nullptr;
    }
    return {};
}

Behaviour* Runner::firstInstance(const ClassInfo& cls) const {
    // Class records are compared by address, so only objects of exactly this class count.
    // Destroyed objects can still be in the list and are passed over.
    for (Behaviour* b : engine_.world().behaviours())
        if (&b->classInfo() == &cls && !b->gameObject().get()->destroyed()) return b;
    return nullptr;
}

namespace {

Reading readSub(GameObject* o, std::string_view sub) {
    Reading r;
    if (!o) return r;
    platform::ObjectRef ref(o);
    if (sub == "shown") {
        r.type = Reading::Bool;
        r.b = o->shownSelf();
    } else if (sub == "visible") {
        r.type = Reading::Bool;
        r.b = o->shownInHierarchy();
    } else if (sub == "position") {
        r.type = Reading::Position;
        r.v = o->worldPosition();
    } else if (sub == "localPosition") {
        r.type = Reading::Position;
        r.v = o->localPosition();
    } else if (sub == "rotation") {
        r.type = Reading::Position;
        r.v = ref.eulerAngles();
    } else if (sub == "name") {
        r.type = Reading::Text;
        r.text = o->name;
    } else if (sub == "text") {
        if (o->label) {
            r.type = Reading::Text;
            r.text = o->label->text;
        }
    } else if (sub == "clip") {
        // An audio source comes before a video player, in the same order as in writePath, so what
        // is set on an object with both is what is read back.
        std::string_view n = o->source ? o->source->clip.name() : o->video ? o->video->clip.name() : std::string_view();
        if (!n.empty()) {
            r.type = Reading::Text;
            r.text = std::string(n);
        }
    } else if (o->joystick) {
        r.type = Reading::Float;
        // Only `horizontal` and `vertical` get this far, since resolve refuses unknown properties
        // and the others have branches above.
        r.f = sub == "horizontal" ? o->joystick->horizontal : o->joystick->vertical;
    }
    return r;
}

Reading readTarget(const FieldInfo& field, Behaviour* instance, bool missing, const std::string& sub) {
    if (missing) return {};
    // For a shared field `instance` is null here, which is how FieldInfo reads a class-level
    // value.
    Value v = field.read(instance);
    if (sub.empty()) return readValue(field.kind, v);
    return readSub(std::get<platform::ObjectRef>(v).get(), sub);
}

}  // namespace

void Runner::readPath(const Target& t, JsonLine& json) { readTarget(*t.field, t.instance, t.missing, t.sub).write(json); }

// Returns an empty string when the value was set, otherwise the message for the script's author.
// Each check comes before its change, so a refused value leaves the field or property as it was.
std::string Runner::writePath(const Target& t, std::string_view text) {
    if (t.missing) return "no live instance of " + t.cls->name;
    nlohmann::json j = parseValue(text);
    const FieldInfo& f = *t.field;
    std::string where = t.cls->name + "." + f.name;
    if (!t.sub.empty()) {
        GameObject* o = std::get<platform::ObjectRef>(f.read(t.instance)).get();
        if (!o) return where + " is empty";
        platform::ObjectRef ref(o);
        Vec3 v;
        if (t.sub == "shown") {
            if (!j.is_boolean()) return "shown takes true or false";
            ref.setShown(j.get<bool>());
        } else if (t.sub == "position" || t.sub == "localPosition" || t.sub == "rotation") {
            if (!toVec3(j, v)) return t.sub + " takes [x, y, z]";
            if (t.sub == "position") ref.setPosition(v);
            else if (t.sub == "localPosition") ref.setLocalPosition(v);
            else ref.setEulerAngles(v);
        } else if (t.sub == "text") {
            if (!o->label) return where + " has no label";
            // A value that is not a string is shown as its JSON text: `5` becomes "5" and `[1, 2]`
            // becomes "[1,2]".
            o->label->text = j.is_string() ? j.get<std::string>() : j.dump();
        } else if (t.sub == "clip") {
            if (!j.is_string() && !j.is_null()) return "clip takes a clip name or null";
            std::string n = j.is_string() ? j.get<std::string>() : "";
            if (o->source) {
                // Id 0 stands for no clip, so null and an empty name both clear it. Only a name
                // that is given and not found is an error.
                std::uint32_t id = n.empty() ? 0 : engine_.assets().find(platform::AssetKind::Clip, n);
                if (!n.empty() && !id) return "no audio clip named \"" + n + "\"";
                platform::SourceRef(o).setClip(platform::ClipRef{id});
            } else if (o->video) {
                std::uint32_t id = n.empty() ? 0 : engine_.assets().find(platform::AssetKind::Video, n);
                if (!n.empty() && !id) return "no video clip named \"" + n + "\"";
                platform::VideoRef(o).setClip(platform::VideoClipRef{id});
            } else {
                return where + " has no audio source or video player";
            }
        } else if (t.sub == "horizontal" || t.sub == "vertical") {
            if (!o->joystick) return where + " has no joystick";
            if (!j.is_number()) return t.sub + " takes a number in [-1, 1]";
            // A number out of range is pulled to the nearest end and not refused: 1.5 becomes 1.
            float x = std::clamp(j.get<float>(), -1.0f, 1.0f);
            (t.sub == "horizontal" ? o->joystick->horizontal : o->joystick->vertical) = x;
        } else {
            // Reached for `visible` and `name`, which can be read but not set.
            return t.sub + " cannot be set";
        }
        return {};
    }
    // Stays default-constructed for null, and for JSON that fits none of the branches below;
    // write() then decides whether the field takes it.
    Value value;
    if (platform::isObjectKind(f.kind)) {
        if (!j.is_null()) {
            if (!j.is_string()) return where + " takes an object name or null";
            GameObject* o = nullptr;
            // Several objects may share a name. The first one not destroyed is taken, whether it
            // is shown or not.
            if (const auto* list = engine_.world().named(j.get<std::string>()))
                for (GameObject* c : *list)
                    if (!c->destroyed()) {
                        o = c;
                        break;
                    }
            if (!o) return "unknown object \"" + j.get<std::string>() + "\"";
            if (!f.requiredTag.empty() && o->tag != f.requiredTag)
                return where + " takes an object tagged \"" + f.requiredTag + "\"; \"" + o->name + "\" is not";
            value = platform::ObjectRef(o);
        }
    } else if (platform::isAssetKind(f.kind)) {
        if (!j.is_null()) {
            if (!j.is_string()) return where + " takes an asset name or null";
            // Depends on the asset kinds standing in the same order in FieldKind, from Clip on, as
            // in AssetKind from zero: Clip minus Clip gives 0, the next kind 1. A kind added to
            // one enum needs the same place in the other.
            auto kind = static_cast<platform::AssetKind>(static_cast<int>(f.kind) - static_cast<int>(FieldKind::Clip));
            std::uint32_t id = engine_.assets().find(kind, j.get<std::string>());
            if (!id) return "unknown asset \"" + j.get<std::string>() + "\"";
            value = id;
        }
    } else if (j.is_boolean()) {
        value = j.get<bool>();
    } else if (j.is_number_integer()) {
        // Tested before is_number(), which is also true for integers and would turn them into
        // doubles.
        value = j.get<std::int64_t>();
    } else if (j.is_number()) {
        value = j.get<double>();
    } else if (j.is_string()) {
        value = j.get<std::string>();
    } else if (Vec3 v; toVec3(j, v)) {
        value = v;
    }
    if (!f.write(t.instance, value))
        return where + " is a " + std::string(platform::toString(f.kind)) + "; " + std::string(text) + " does not fit";
    return {};
}

// ---------------------------------------------------------------- commands

bool Runner::start(std::string_view scene) {
    std::string error = engine_.loadNow(scene);
    if (!error.empty()) {
        writeLines(err_, "standclear: ", error);
        return false;
    }
    // Sends out the event lines of the load, so they are visible before any script command runs.
    flush();
    return true;
}

int Runner::run(std::istream& script) {
    std::string text;
    int lineNo = 0;
    while (std::getline(script, text)) {
        ++lineNo;
        std::string error = execute(text);
        // Flushed before the error is looked at, so a failing command's output comes before its
        // message. The first error ends the script; blank and comment lines count in the line
        // number but do nothing.
        flush();
        if (!error.empty()) {
            writeLines(err_, "script:" + std::to_string(lineNo) + ": ", error);
            return ExitBadInput;
        }
    }
    if (script.bad()) {
        // A read error is not the end of the script: what was not read did not run.
        err_ << "script:" << lineNo + 1 << ": the script cannot be read further\n";
        return ExitBadInput;
    }
    return ExitOk;
}

std::string Runner::execute(std::string_view text) {
    // Lines of frames run by this command are gathered, and out_ has them all when it returns.
    stepping_ = true;
    // Its destructor runs on every return below, errors included. Without it an early return would
    // leave stepping_ set, and later lines would wait in the buffer.
    struct Done {
        Runner& r;
        ~Done() {
            r.stepping_ = false;
            r.writePending();
        }
    } done{*this};
    // From here on the words are views into `text`, which must stay alive until the command is
    // done.
    std::string_view rest = trim(stripComment(text));
    if (rest.empty()) return {};
    std::string_view cmd = nextToken(rest);
    auto frames = [this](std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) step();
    };
    // Begins a result line such as `{"frame":12,"get":"Main2.BackSpeed"`. The command adds its own
    // members, then ends the line and emits it.
    auto header = [this](std::string_view key, std::string_view name) {
        line_.begin();
        line_.key("frame").value(static_cast<std::int64_t>(engine_.frame()));
        line_.key(key).value(name);
    };

    if (cmd == "frames") {
        std::uint64_t n = 0;
        if (!parseInt(rest, n)) return "frames takes a whole number of frames, got \"" + std::string(rest) + "\"";
        frames(n);
        return {};
    }
    if (cmd == "until") {
        // Views into the command line, which outlives the wait.
        const std::string_view path = nextToken(rest);
        const std::string_view value = nextToken(rest);
        std::uint64_t limit = 100000;
        if (path.empty() || value.empty()) return "until takes PATH VALUE [N]";
        if (auto e = checkDepth(value); !e.empty()) return e;
        if (!rest.empty() && !parseInt(rest, limit)) return "until: N must be a whole number, got \"" + std::string(rest) + "\"";
        Target t;
        if (auto e = resolve(path, t); !e.empty()) return e;
        // Resolved and parsed once: the value can be long, and the wait many frames.
        const nlohmann::json want = parseValue(value);
        auto reached = [&want](const Target& at) { return readTarget(*at.field, at.instance, at.missing, at.sub).equals(want); };
        // Tested before any frame, so a value that is already there costs no frames, and a limit
        // of 0 only tests. If it first matches after the third frame, exactly three are run.
        bool equal = reached(t);
        // A step may destroy the instance, after which `t.instance` must not be followed. The
        // reference to its object is asked first, and a new instance is looked for when the old
        // one has gone.
        platform::ObjectRef holder = t.instance ? t.instance->gameObject() : platform::ObjectRef();
        for (std::uint64_t i = 0; !equal && i < limit; ++i) {
            step();
            if (t.field->role != FieldRole::Shared) {
                // Instances come later in creation order than those there were, so the first
                // live instance changes only when it goes, or when there was none.
                GameObject* o = holder.get();
                if (!o || o->destroyed()) {
                    t.instance = firstInstance(*t.cls);
                    t.missing = t.instance == nullptr;
                    holder = t.instance ? t.instance->gameObject() : platform::ObjectRef();
                }
            }
            equal = reached(t);
        }
        header("until", path);
        line_.key("value");
        readPath(t, line_);
        // Running out of frames is not an error: the line says `false`, and the script goes on.
        line_.key("reached").value(equal);
        line_.end();
        emitLine();
        return {};
    }
    if (cmd == "click" || cmd == "down" || cmd == "up") {
        // Takes the whole rest of the line, because an object's name may contain spaces.
        std::string name(trim(rest));
        if (name.empty()) return std::string(cmd) + " takes the name of a button object";
        const auto* list = engine_.world().named(name);
        if (!list || list->empty()) return "unknown object \"" + name + "\"";
        GameObject* pick = nullptr;
        // Takes the first live object with a button, and replaces it only when it is hidden and a
        // later one is visible. With A hidden and B and C visible this picks B; with all hidden it
        // picks A, so a hidden button can still be pressed.
        for (GameObject* o : *list)
            if (o->button && !o->destroyed() && (!pick || (o->shownInHierarchy() && !pick->shownInHierarchy()))) pick = o;
        if (!pick) return "object \"" + name + "\" has no button";
        auto kind = cmd == "click" ? platform::InputKind::Click : cmd == "down" ? platform::InputKind::Down
                                                                                : platform::InputKind::Up;
        engine_.queueInput(platform::ObjectRef(pick), kind);
        return {};
    }
    if (cmd == "call") {
        std::string path(trim(rest));
        auto dot = path.find('.');
        if (dot == std::string::npos) return "call takes CLASS.HANDLER";
        const ClassInfo* cls = Registry::global().find(path.substr(0, dot));
        if (!cls) return "unknown class \"" + path.substr(0, dot) + "\"";
        int h = cls->handlerIndex(path.substr(dot + 1));
        if (h < 0) return "class " + cls->name + " has no handler \"" + path.substr(dot + 1) + "\"";
        // A handler may spawn or destroy: call the instances that lived before the first call.
        std::vector<Behaviour*> targets;
        for (Behaviour* b : engine_.world().behaviours())
            if (&b->classInfo() == cls && !b->gameObject().get()->destroyed()) targets.push_back(b);
        for (Behaviour* b : targets) {
            // Asked again because an earlier handler in this loop may have destroyed this one's
            // object.
            if (b->gameObject().get()->destroyed()) continue;
            platform::CauseScope cause(b, "script call", h);
            cls->handlers[static_cast<std::size_t>(h)].call(*b);
        }
        return {};
    }
    if (cmd == "set") {
        std::string path(nextToken(rest));
        if (path.empty() || rest.empty()) return "set takes PATH VALUE";
        if (auto e = checkDepth(rest); !e.empty()) return e;
        Target t;
        if (auto e = resolve(path, t); !e.empty()) return e;
        // `rest` is everything after the path, so a bare text with spaces needs no quotes.
        return writePath(t, rest);
    }
    if (cmd == "get") {
        std::string path(trim(rest));
        Target t;
        if (auto e = resolve(path, t); !e.empty()) return e;
        header("get", path);
        line_.key("value");
        readPath(t, line_);
        line_.end();
        emitLine();
        return {};
    }
    if (cmd == "count") {
        std::string name(trim(rest));
        const ClassInfo* cls = Registry::global().find(name);
        if (!cls) return "unknown class \"" + name + "\"";
        std::int64_t n = 0;
        // The same test as in firstInstance, so 0 here means that an instance field of this class
        // reads as null.
        for (Behaviour* b : engine_.world().behaviours())
            if (&b->classInfo() == cls && !b->gameObject().get()->destroyed()) ++n;
        header("count", name);
        line_.key("value").value(n);
        line_.end();
        emitLine();
        return {};
    }
    if (cmd == "store") {
        std::string key(nextToken(rest));
        // The width sets the range: 3000000000 does not fit and is refused, not wrapped.
        std::int32_t v = 0;
        if (key.empty() || !parseInt(rest, v)) return "store takes KEY and a 32-bit whole number";
        engine_.store().set(key, v);
        return {};
    }
    if (cmd == "load") {
        std::string name(trim(rest));
        if (name.empty()) return "load takes a scene name";
        std::string error = engine_.loadNow(name);
        return error;
    }
    if (cmd == "seed") {
        std::uint64_t seed = 0;
        if (!parseInt(rest, seed)) return "seed takes a whole number";
        engine_.random().reseed(seed);
        return {};
    }
    if (cmd == "month") {
        int month = 0;
        if (!parseInt(rest, month) || month < 1 || month > 12) return "month takes 1 to 12";
        engine_.device().month = month;
        return {};
    }
    if (cmd == "device") {
        std::string_view args = trim(rest);
        const auto space = args.find(' ');
        if (space == std::string_view::npos) return "device takes a setting and a JSON value";
        // Split at the first space only, so the JSON value may contain spaces itself.
        return engine_.device().setSetting(args.substr(0, space), trim(args.substr(space + 1)));
    }
    if (cmd == "autopilot") {
        std::string_view mode = trim(rest);
        if (mode == "status") {
            // Status also answers with no autopilot, as "off" and not cleared.
            header("autopilot", autopilot_ ? std::string_view(autopilot_->activity()) : std::string_view("off"));
            line_.key("cleared").value(autopilot_ && autopilot_->cleared());
            line_.end();
            emitLine();
            return {};
        }
        if (mode != "on" && mode != "off") return "autopilot takes on, off or status";
        setAutopilot(mode == "on");
        return {};
    }
    if (cmd == "dump") {
        line_.begin();
        line_.key("frame").value(static_cast<std::int64_t>(engine_.frame()));
        line_.key("time").value(engine_.time());
        line_.key("scene").value(std::string_view(engine_.activeScene()));
        line_.key("fields").openObject();
        for (const auto& cls : Registry::global().all())
            for (const auto& f : cls->fields)
                if (f.role == FieldRole::Shared) {
                    line_.key(cls->name + "." + f.name);
                    readValue(f.kind, f.read(nullptr)).write(line_);
                }
        // Closed before the store is written, so that "store" stands beside "fields" and not
        // inside it.
        line_.closeObject();
        writeStore(line_);
        line_.end();
        emitLine();
        return {};
    }
    return "unknown command \"" + std::string(cmd) +
           "\" (frames, until, click, down, up, call, set, get, count, store, load, seed, month, device, autopilot, dump)";
}

// ---------------------------------------------------------------- a session

std::string defaultScene(const std::filesystem::path& sceneDir) {
    platform::SceneLibrary library(sceneDir);
    if (library.exists("Start")) return "Start";
    // Without a scene called Start, the library's first name is used. An empty result means there
    // are no scenes, which runSession reports.
    auto names = library.names();
    return names.empty() ? std::string() : names.front();
}

bool applyDeviceSettings(const Options& options, platform::Engine& engine, std::ostream& err) {
    // Stops at the first setting that is refused; those before it stay set, but runSession then
    // ends without loading a scene.
    for (const auto& [key, value] : options.device)
        if (std::string e = engine.device().setSetting(key, value); !e.empty()) {
            err << "standclear: --device " << key << "=" << value << ": " << e << "\n";
            return false;
        }
    return true;
}

int runSession(const Options& options, std::istream* script, std::string_view defaultScript, std::ostream& out,
               std::ostream& err) {
    // Declared before the Runner so that it is destroyed after it: the Runner's destructor still
    // calls the engine.
    platform::Engine engine({options.sceneDir, options.seed});
    Runner runner(engine, out, err);
    runner.setEventFilter(options.events);
    runner.setFrameTime(options.dt);
    engine.device().month = options.month;
    if (options.dataDir) {
        engine.setStore(platform::SettingsStore::open(*options.dataDir / "settings.json",
                                                      [&engine](std::string_view line) { engine.log(line); }));
    }
    // After device.json, so an option overrides the file.
    if (!applyDeviceSettings(options, engine, err)) return ExitBadInput;
    // Must come after setStore, which replaces the store; values set earlier would be lost with
    // the old one.
    for (const auto& [k, v] : options.store) engine.store().set(k, v);
    std::string scene = options.scene.empty() ? defaultScene(options.sceneDir) : options.scene;
    if (scene.empty()) {
        err << "standclear: no scene files in " << options.sceneDir.string() << "\n";
        return ExitBadInput;  // no first scene to start in, like a --scene that does not exist
    }
    if (!runner.start(scene)) return ExitBadInput;
    if (options.autopilot) runner.setAutopilot(true);
    // A given script takes the place of the built-in one, but the autopilot, if asked for, stays
    // on beside it.
    if (script) return runner.run(*script);
    std::string text(defaultScript);
    if (defaultScript == kAutopilotScript) {
        // The run's end is its own controller's clear display: the subway run's, or the
        // classic stage's of whichever controller class the stage uses.
        const std::string_view runs[] = {"ZarnoMain", "Main2", "Main00", "Main1", "Main3"};
        for (std::string_view run : runs) {
            const platform::ClassInfo* cls = platform::Registry::global().find(run);
            bool here = false;
            // A class that is not registered gives a null `cls`, which equals no instance's class,
            // so the loop moves on to the next name.
            for (platform::Behaviour* b : engine.world().behaviours())
                here = here || (&b->classInfo() == cls && !b->gameObject().get()->destroyed());
            if (!here) continue;
            // 9 is the length of "ZarnoMain", and only its first occurrence is replaced. The
            // built-in script must contain that name, since replace() throws when find() fails. If
            // no listed class is live, the text stays as it is.
            text.replace(text.find("ZarnoMain"), 9, run);
            break;
        }
    }
    std::istringstream builtIn{text};
    return runner.run(builtIn);
}

}  // namespace sim
