// Reading scene files: parse, check every name and type against the class registry, then build.
#include "platform/scene_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_tree.h"

namespace platform {

namespace {

constexpr std::size_t kMaxErrors = 20;

/// Deeper bracket nesting than any scene needs is refused before parsing: every reader of
/// the tree (the checks, the builder, the JSON library's own copy and dump) walks it level
/// by level, and the paths in messages grow with the depth.
constexpr std::size_t kMaxNesting = kSceneMaxNesting;

/// Collects problems with where they are, so a designer can fix them all in one go.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    void fail(const std::string& where, const std::string& what) {
        if (count_++ >= kMaxErrors) return;
        if (!text_.empty()) text_ += '\n';
        text_ += file_;
        if (!where.empty()) text_ += ": " + where;
        text_ += ": " + what;
    }
    bool ok() const { return count_ == 0; }
    std::string message() const {
        if (count_ <= kMaxErrors) return text_;
        return text_ + "\n" + file_ + ": ... and " + std::to_string(count_ - kMaxErrors) + " more problems";
    }

private:
    std::string file_;
    std::string text_;
    std::size_t count_ = 0;
};

// Appended, not `"\"" + std::string(s) + ...`: GCC 12 at -O3 misreads that insert at the front
// as an overlapping copy (-Wrestrict).
std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

bool readVec3(JsonValue j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (JsonValue e : j)
        if (!e.is_number()) return false;
    out = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
    return true;
}

bool readRect(JsonValue j, ScreenRect& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (JsonValue e : j)
        if (!e.is_number()) return false;
    out = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
    return true;
}

bool readColor(JsonValue j, Rgba& out) {
    if (!j.is_string()) return false;
    std::string_view s = j.text();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = s.size() == 7 ? (v << 8) | 0xffu : v;
    return true;
}

/// Line and column of a byte offset, for parse errors.
std::string position(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

std::size_t nestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

namespace {

void checkKeys(JsonValue j, std::initializer_list<std::string_view> allowed, const std::string& where, Checker& c) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || it.key() == a;
        if (!known) c.fail(where, "unknown key " + inQuotes(it.key()));
    }
}

struct Parser {
    SceneDesc& scene;
    Checker& check;
    std::unordered_map<std::string_view, int> ids;                 ///< object id -> index
    std::array<std::unordered_set<std::string_view>, 3> assetNames;  ///< by kind
    std::vector<std::string> where;                                 ///< per object, for messages
    std::vector<JsonValue> source;                                  ///< per object, its JSON

    std::unordered_set<std::string_view>& namesOf(AssetKind k) { return assetNames[static_cast<std::size_t>(k)]; }

    // ---- assets and animators
    void assets(JsonValue j) {
        if (!j.is_object()) return check.fail("assets", "must be an object of \"clips\", \"pictures\", \"videos\"");
        checkKeys(j, {"clips", "pictures", "videos"}, "assets", check);
        auto group = [&](const char* key, AssetKind kind, bool timed) {
            if (!j.contains(key)) return;
            JsonValue g = j[key];
            std::string w = std::string("assets.") + key;
            if (!g.is_object()) return check.fail(w, "must be an object of name -> description");
            for (auto it = g.begin(); it != g.end(); ++it) {
                std::string aw = w + "." + inQuotes(it.key());
                JsonValue a = it.value();
                if (!a.is_object()) {
                    check.fail(aw, "must be an object");
                    continue;
                }
                AssetDesc d{kind, std::string(it.key()), 0, a.dump()};
                if (timed) {
                    if (!a.contains("length") || !a["length"].is_number() || a["length"].get<double>() < 0)
                        check.fail(aw, "needs \"length\": seconds, a number of 0 or more");
                    else
                        d.length = a["length"].get<float>();
                }
                namesOf(kind).insert(it.key());
                scene.assets.push_back(std::move(d));
            }
        };
        group("clips", AssetKind::Clip, true);
        group("pictures", AssetKind::Picture, false);
        group("videos", AssetKind::Video, true);
    }

    void animators(JsonValue j) {
        if (!j.is_object()) return check.fail("animators", "must be an object of name -> controller");
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string w = "animators." + inQuotes(it.key());
            JsonValue a = it.value();
            auto ctl = std::make_unique<AnimatorController>();
            ctl->name = std::string(it.key());
            if (!a.is_object()) {
                check.fail(w, "must be an object");
                continue;
            }
            checkKeys(a, {"states", "flags", "initial", "transitions"}, w, check);
            if (!a.contains("states") || !a["states"].is_object() || a["states"].empty()) {
                check.fail(w, "needs \"states\": an object of state name -> forward speed");
                continue;
            }
            const JsonValue states = a["states"];
            for (auto s = states.begin(); s != states.end(); ++s) {
                if (!s.value().is_number()) check.fail(w + ".states." + inQuotes(s.key()), "speed must be a number");
                ctl->states.emplace_back(s.key());
                ctl->speeds.push_back(s.value().is_number() ? s.value().get<float>() : 0.0f);
            }
            if (a.contains("flags")) {
                if (!a["flags"].is_array()) check.fail(w + ".flags", "must be a list of flag names");
                else
                    for (JsonValue f : a["flags"]) {
                        if (f.is_string()) ctl->flags.emplace_back(f.text());
                        else check.fail(w + ".flags", "flag names must be texts");
                    }
            }
            if (a.contains("initial")) {
                int i = a["initial"].is_string() ? ctl->stateIndex(a["initial"].text()) : -1;
                if (i < 0) check.fail(w + ".initial", "names no state of this controller");
                else ctl->initial = i;
            }
            if (a.contains("transitions")) {
                JsonValue ts = a["transitions"];
                if (!ts.is_array()) check.fail(w + ".transitions", "must be a list");
                for (std::size_t k = 0; ts.is_array() && k < ts.size(); ++k) {
                    std::string tw = w + ".transitions[" + std::to_string(k) + "]";
                    JsonValue t = ts.at(k);
                    if (!t.is_object()) {
                        check.fail(tw, "must be an object with \"from\", \"to\", \"when\"");
                        continue;
                    }
                    checkKeys(t, {"from", "to", "when"}, tw, check);
                    AnimatorController::Transition tr;
                    tr.from = t.contains("from") && t["from"].is_string() ? ctl->stateIndex(t["from"].text()) : -1;
                    tr.to = t.contains("to") && t["to"].is_string() ? ctl->stateIndex(t["to"].text()) : -1;
                    if (tr.from < 0) check.fail(tw + ".from", "names no state of this controller");
                    if (tr.to < 0) check.fail(tw + ".to", "names no state of this controller");
                    if (t.contains("when")) {
                        if (!t["when"].is_object()) check.fail(tw + ".when", "must be an object of flag -> true/false");
                        else
                            for (auto c = t["when"].begin(); c != t["when"].end(); ++c) {
                                int fi = ctl->flagIndex(c.key());
                                if (fi < 0) check.fail(tw + ".when", "unknown flag " + inQuotes(c.key()));
                                else if (!c.value().is_boolean()) check.fail(tw + ".when." + inQuotes(c.key()), "must be true or false");
                                else tr.when.emplace_back(fi, c.value().boolean());
                            }
                    }
                    ctl->transitions.push_back(std::move(tr));
                }
            }
            scene.animators.push_back(std::move(ctl));
        }
    }

    int animatorIndex(std::string_view name) const {
        for (std::size_t i = 0; i < scene.animators.size(); ++i)
            if (scene.animators[i]->name == name) return static_cast<int>(i);
        return -1;
    }

    // ---- objects: first pass, structure and ids
    void collect(JsonValue list, int parent, bool isTemplate, const std::string& prefix) {
        if (!list.is_array()) return check.fail(prefix, "must be a list of objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            JsonValue o = list.at(i);
            // The whole path from the root, so a fault in a child says whose child it is.
            std::string w = (parent >= 0 ? where[static_cast<std::size_t>(parent)] + " > " : std::string()) + prefix +
                            "[" + std::to_string(i) + "]";
            if (!o.is_object() || !o.contains("name") || !o["name"].is_string() || o["name"].text().empty()) {
                check.fail(w, "an object needs a \"name\" (non-empty text)");
                continue;
            }
            std::string_view name = o["name"].text();
            w += ' ';
            w += inQuotes(name);
            std::string_view id = name;
            if (o.contains("id")) {
                if (o["id"].is_string() && !o["id"].text().empty()) id = o["id"].text();
                else check.fail(w, "\"id\" must be a non-empty text");
            }
            int index = static_cast<int>(scene.objects.size());
            if (!ids.emplace(id, index).second)
                check.fail(w, "id " + inQuotes(id) + " is used by another object; give one of them an \"id\"");
            ObjectDesc d;
            d.name = name;
            d.parent = parent;
            d.isTemplate = isTemplate;
            scene.objects.push_back(std::move(d));
            where.push_back(w);
            source.push_back(o);
            if (o.contains("children")) collect(o["children"], index, isTemplate, "children");
        }
    }

    int resolveObject(JsonValue j, const std::string& w, bool& bad) {
        if (j.is_null()) return -1;
        if (!j.is_string()) {
            bad = true;
            check.fail(w, "must be the id of an object (text) or null");
            return -1;
        }
        auto it = ids.find(j.text());
        if (it == ids.end()) {
            bad = true;
            check.fail(w, "no object with id " + inQuotes(j.text()));
            return -1;
        }
        return it->second;
    }

    bool resolveAsset(JsonValue j, AssetKind kind, const std::string& w, std::string& out) {
        if (j.is_null()) return true;
        static const char* kinds[] = {"clip", "picture", "video"};
        if (!j.is_string()) {
            check.fail(w, std::string("must be the name of a ") + kinds[static_cast<int>(kind)] + " (text) or null");
            return false;
        }
        if (!namesOf(kind).count(j.text())) {
            check.fail(w, std::string("no ") + kinds[static_cast<int>(kind)] + " named " + inQuotes(j.text()) +
                              " in this file's assets");
            return false;
        }
        out = j.text();
        return true;
    }

    // ---- objects: second pass, contents
    void details(std::size_t index) {
        const JsonValue o = source[index];
        ObjectDesc& d = scene.objects[index];
        const std::string& w = where[index];
        checkKeys(o, {"name", "id", "tag", "shown", "keep", "position", "rotation", "collider", "body", "animator",
                      "source", "label", "picture", "button", "video", "joystick", "visual", "camera", "shownWhen",
                      "behaviours", "children"},
                  w, check);
        if (o.contains("tag")) {
            if (o["tag"].is_string()) d.tag = o["tag"].text();
            else check.fail(w + ", tag", "must be text");
        }
        auto flag = [&](const char* key, bool& out) {
            if (!o.contains(key)) return;
            if (o[key].is_boolean()) out = o[key].boolean();
            else check.fail(w + ", " + key, "must be true or false");
        };
        flag("shown", d.shown);
        flag("keep", d.keep);
        flag("body", d.body);
        if (d.keep && d.parent >= 0) check.fail(w + ", keep", "only root objects can be kept across scene loads");
        if (o.contains("position") && !readVec3(o["position"], d.position)) check.fail(w + ", position", "must be [x, y, z]");
        if (o.contains("rotation") && !readVec3(o["rotation"], d.rotation))
            check.fail(w + ", rotation", "must be [x, y, z] in degrees");
        if (o.contains("collider")) collider(o["collider"], d, w + ", collider");
        if (o.contains("animator")) animator(o["animator"], d, w + ", animator");
        if (o.contains("source")) audio(o["source"], d, w + ", source");
        if (o.contains("label")) label(o["label"], d, w + ", label");
        if (o.contains("picture")) picture(o["picture"], d, w + ", picture");
        if (o.contains("video")) video(o["video"], d, w + ", video");
        if (o.contains("joystick")) {
            Joystick js;
            JsonValue j = o["joystick"];
            if (!j.is_object() || (j.contains("rect") && !readRect(j["rect"], js.rect)))
                check.fail(w + ", joystick", "must be an object with an optional \"rect\": [x, y, w, h]");
            d.joystick = js;
        }
        if (o.contains("visual")) visual(o["visual"], d, w + ", visual");
        if (o.contains("camera")) {
            Camera cam;
            JsonValue j = o["camera"];
            if (!j.is_object() || (j.contains("fov") && !j["fov"].is_number()))
                check.fail(w + ", camera", "must be an object with an optional \"fov\" in degrees");
            else if (j.contains("fov")) cam.fieldOfView = j["fov"].get<float>();
            d.camera = cam;
        }
        if (o.contains("shownWhen")) {
            d.shownWhen.emplace();
            condition(o["shownWhen"], d, w + ", shownWhen");
        }
    }

    // ---- shown bindings: {"all": [...]}, {"any": [...]}, {"shown": ID}, {"field": "Class.field", "is": V}
    void condition(JsonValue j, ObjectDesc& d, const std::string& w) {
        static const std::string form =
            "must be {\"all\": [...]}, {\"any\": [...]}, {\"shown\": id} or {\"field\": \"Class.field\", \"is\": value}";
        if (!j.is_object()) return check.fail(w, form);
        auto& nodes = d.shownWhen->nodes;
        const std::size_t at = nodes.size();
        ShownCondition::Node node;
        int object = -1;
        const bool all = j.contains("all"), any = j.contains("any");
        if (all || any) {
            if (all && any) return check.fail(w, "gives both \"all\" and \"any\"; nest one inside the other");
            const char* key = any ? "any" : "all";
            checkKeys(j, {key}, w, check);
            JsonValue list = j[key];
            if (!list.is_array()) return check.fail(w + "." + key, "must be a list of conditions");
            node.op = any ? ShownCondition::Op::Any : ShownCondition::Op::All;
            nodes.push_back(node);
            d.shownWhenObjects.push_back(-1);
            for (std::size_t i = 0; i < list.size(); ++i)
                condition(list.at(i), d, w + "." + key + "[" + std::to_string(i) + "]");
            nodes[at].size = static_cast<std::uint32_t>(nodes.size() - at);
            return;
        }
        if (j.contains("shown")) {
            checkKeys(j, {"shown", "is", "for"}, w, check);
            bool bad = false;
            object = resolveObject(j["shown"], w + ".shown", bad);
            if (bad) return;
            if (object < 0) return check.fail(w + ".shown", "must be the id of an object");
            if (j.contains("is")) {
                if (!j["is"].is_boolean()) return check.fail(w + ".is", "must be true or false");
                node.expect = j["is"].boolean();
            }
            if (j.contains("for")) {
                JsonValue f = j["for"];
                if (!f.is_number() || f.get<double>() < 0 || f.get<double>() > 3600)
                    return check.fail(w + ".for", "must be a number of seconds, 0 to 3600");
                node.after = f.get<float>();
            }
            node.op = ShownCondition::Op::Shown;
        } else if (j.contains("field")) {
            checkKeys(j, {"field", "is"}, w, check);
            if (!fieldCondition(j, node, w)) return;
        } else {
            return check.fail(w, form);
        }
        nodes.push_back(node);
        d.shownWhenObjects.push_back(object);
    }

    bool fieldCondition(JsonValue j, ShownCondition::Node& node, const std::string& w) {
        const std::string fw = w + ".field";
        std::string full(j["field"].text());
        auto dot = full.find('.');
        const ClassInfo* cls = dot == std::string::npos ? nullptr : Registry::global().find(full.substr(0, dot));
        if (!cls) {
            check.fail(fw, "must be \"Class.field\" with a known class: " + j["field"].dump());
            return false;
        }
        const FieldInfo* fi = cls->field(full.substr(dot + 1));
        if (!fi) {
            check.fail(fw, "class " + cls->name + " has no field " + inQuotes(full.substr(dot + 1)));
            return false;
        }
        if (fi->role != FieldRole::Shared) {
            check.fail(fw, inQuotes(full) + " is an instance field; a shown binding reads only class-level fields");
            return false;
        }
        if (fi->kind != FieldKind::Bool && fi->kind != FieldKind::Int && fi->kind != FieldKind::Long) {
            check.fail(fw, inQuotes(full) + " is a " + std::string(toString(fi->kind)) +
                               "; a shown binding compares only true/false and whole-number fields");
            return false;
        }
        node.field = fi->sharedAddress;
        if (!j.contains("is")) {
            check.fail(w, "needs \"is\": the value " + inQuotes(full) + " must have");
            return false;
        }
        JsonValue is = j["is"];
        if (fi->kind == FieldKind::Bool) {
            if (!is.is_boolean()) {
                check.fail(w + ".is", inQuotes(full) + " is true or false, got " + is.dump());
                return false;
            }
            node.op = ShownCondition::Op::Flag;
            node.expect = is.boolean();
            return true;
        }
        const bool whole = is.is_number_integer() && !(is.is_number_unsigned() && is.get<std::uint64_t>() > std::uint64_t(INT64_MAX));
        const std::int64_t v = whole ? is.get<std::int64_t>() : 0;
        if (!whole || (fi->kind == FieldKind::Int && (v < INT32_MIN || v > INT32_MAX))) {
            check.fail(w + ".is", inQuotes(full) + " is a " + std::string(toString(fi->kind)) + ", got " + is.dump());
            return false;
        }
        node.op = fi->kind == FieldKind::Int ? ShownCondition::Op::Int32 : ShownCondition::Op::Int64;
        node.number = v;
        return true;
    }

    void collider(JsonValue j, ObjectDesc& d, const std::string& w) {
        Collider c;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"size", "center", "trigger", "flat"}, w, check);
        if (j.contains("size") && !readVec3(j["size"], c.size)) check.fail(w + ".size", "must be [x, y, z]");
        if (j.contains("center") && !readVec3(j["center"], c.center)) check.fail(w + ".center", "must be [x, y, z]");
        if (j.contains("trigger")) {
            if (j["trigger"].is_boolean()) c.trigger = j["trigger"].boolean();
            else check.fail(w + ".trigger", "must be true or false");
        }
        if (j.contains("flat")) {
            if (j["flat"].is_boolean()) c.flat = j["flat"].boolean();
            else check.fail(w + ".flat", "must be true or false");
        }
        d.collider = c;
    }

    void animator(JsonValue j, ObjectDesc& d, const std::string& w) {
        if (!j.is_object() || !j.contains("controller") || !j["controller"].is_string())
            return check.fail(w, "needs \"controller\": the name of one of this file's animators");
        checkKeys(j, {"controller", "speeds"}, w, check);
        d.animator = animatorIndex(j["controller"].text());
        if (d.animator < 0) return check.fail(w, "no animator named " + inQuotes(j["controller"].text()));
        if (j.contains("speeds")) {
            const auto& ctl = *scene.animators[static_cast<std::size_t>(d.animator)];
            if (!j["speeds"].is_object()) return check.fail(w + ".speeds", "must be an object of state -> speed");
            const JsonValue speeds = j["speeds"];
            for (auto s = speeds.begin(); s != speeds.end(); ++s) {
                int si = ctl.stateIndex(s.key());
                if (si < 0) check.fail(w + ".speeds", "controller " + inQuotes(ctl.name) + " has no state " + inQuotes(s.key()));
                else if (!s.value().is_number()) check.fail(w + ".speeds." + inQuotes(s.key()), "must be a number");
                else d.speeds.emplace_back(si, s.value().get<float>());
            }
        }
    }

    void audio(JsonValue j, ObjectDesc& d, const std::string& w) {
        AudioSource s;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"clip", "playOnShow", "loop", "volume"}, w, check);
        if (j.contains("clip")) resolveAsset(j["clip"], AssetKind::Clip, w + ".clip", d.sourceClip);
        if (j.contains("playOnShow")) {
            if (j["playOnShow"].is_boolean()) s.playOnShow = j["playOnShow"].boolean();
            else check.fail(w + ".playOnShow", "must be true or false");
        }
        if (j.contains("loop")) {
            if (j["loop"].is_boolean()) s.loop = j["loop"].boolean();
            else check.fail(w + ".loop", "must be true or false");
        }
        if (j.contains("volume")) {
            if (j["volume"].is_number()) s.volume = j["volume"].get<float>();
            else check.fail(w + ".volume", "must be a number");
        }
        d.source = s;
    }

    void label(JsonValue j, ObjectDesc& d, const std::string& w) {
        Label l;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"text", "rect", "size", "color", "align"}, w, check);
        if (j.contains("text")) {
            if (j["text"].is_string()) l.text = j["text"].text();
            else check.fail(w + ".text", "must be text");
        }
        if (j.contains("rect") && !readRect(j["rect"], l.rect)) check.fail(w + ".rect", "must be [x, y, w, h]");
        if (j.contains("size")) {
            if (j["size"].is_number()) l.size = j["size"].get<float>();
            else check.fail(w + ".size", "must be a number");
        }
        if (j.contains("color") && !readColor(j["color"], l.color)) check.fail(w + ".color", "must be \"#rrggbb\" or \"#rrggbbaa\"");
        if (j.contains("align")) {
            std::string_view a = j["align"].text();
            if (a == "left") l.align = -1;
            else if (a == "center") l.align = 0;
            else if (a == "right") l.align = 1;
            else check.fail(w + ".align", "must be \"left\", \"center\" or \"right\"");
        }
        d.label = l;
    }

    void picture(JsonValue j, ObjectDesc& d, const std::string& w) {
        Picture p;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"picture", "rect", "color"}, w, check);
        if (j.contains("picture")) resolveAsset(j["picture"], AssetKind::Picture, w + ".picture", d.pictureAsset);
        if (j.contains("rect") && !readRect(j["rect"], p.rect)) check.fail(w + ".rect", "must be [x, y, w, h]");
        if (j.contains("color") && !readColor(j["color"], p.color)) check.fail(w + ".color", "must be \"#rrggbb\" or \"#rrggbbaa\"");
        d.picture = p;
    }

    void video(JsonValue j, ObjectDesc& d, const std::string& w) {
        VideoPlayer v;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"clip", "rect"}, w, check);
        if (j.contains("clip")) resolveAsset(j["clip"], AssetKind::Video, w + ".clip", d.videoClip);
        if (j.contains("rect") && !readRect(j["rect"], v.rect)) check.fail(w + ".rect", "must be [x, y, w, h]");
        d.video = std::move(v);
    }

    void visual(JsonValue j, ObjectDesc& d, const std::string& w) {
        Visual v;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"shape", "size", "color"}, w, check);
        if (j.contains("shape")) {
            static const std::pair<const char*, Visual::Shape> shapes[] = {
                {"none", Visual::Shape::None}, {"box", Visual::Shape::Box},   {"person", Visual::Shape::Person},
                {"car", Visual::Shape::Car},   {"lamp", Visual::Shape::Lamp}, {"plane", Visual::Shape::Plane}};
            bool found = false;
            for (const auto& [n, s] : shapes)
                if (j["shape"].is_string() && j["shape"].text() == n) {
                    v.shape = s;
                    found = true;
                }
            if (!found) check.fail(w + ".shape", "must be one of none, box, person, car, lamp, plane");
        }
        if (j.contains("size") && !readVec3(j["size"], v.size)) check.fail(w + ".size", "must be [x, y, z]");
        if (j.contains("color") && !readColor(j["color"], v.color)) check.fail(w + ".color", "must be \"#rrggbb\" or \"#rrggbbaa\"");
        d.visual = v;
    }

    void button(JsonValue j, ObjectDesc& d, const std::string& w) {
        Button b;
        if (!j.is_object()) return check.fail(w, "must be an object");
        checkKeys(j, {"rect", "color", "onClick", "onDown", "onUp"}, w, check);
        if (j.contains("rect") && !readRect(j["rect"], b.rect)) check.fail(w + ".rect", "must be [x, y, w, h]");
        if (j.contains("color") && !readColor(j["color"], b.color)) check.fail(w + ".color", "must be \"#rrggbb\" or \"#rrggbbaa\"");
        const char* lists[] = {"onClick", "onDown", "onUp"};
        for (int k = 0; k < 3; ++k) {
            if (!j.contains(lists[k])) continue;
            JsonValue ls = j[lists[k]];
            std::string lw = w + "." + lists[k];
            if (!ls.is_array()) {
                check.fail(lw, "must be a list of {\"target\": id, \"call\": \"Class.Handler\"}");
                continue;
            }
            for (std::size_t i = 0; i < ls.size(); ++i) {
                std::string iw = lw + "[" + std::to_string(i) + "]";
                JsonValue l = ls.at(i);
                if (!l.is_object() || !l.contains("target") || !l.contains("call") || !l["call"].is_string()) {
                    check.fail(iw, "must be {\"target\": id, \"call\": \"Class.Handler\"}");
                    continue;
                }
                checkKeys(l, {"target", "call"}, iw, check);
                bool bad = false;
                int target = resolveObject(l["target"], iw + ".target", bad);
                if (bad) continue;
                if (target < 0) {
                    check.fail(iw + ".target", "a listener needs a target object");
                    continue;
                }
                std::string_view call = l["call"].text();
                auto dot = call.find('.');
                const ClassInfo* cls = dot == std::string::npos ? nullptr : Registry::global().find(call.substr(0, dot));
                if (!cls) {
                    check.fail(iw + ".call", "must be \"Class.Handler\" with a known class: " + inQuotes(call));
                    continue;
                }
                int h = cls->handlerIndex(call.substr(dot + 1));
                if (h < 0) {
                    check.fail(iw + ".call", "class " + cls->name + " has no handler " + inQuotes(call.substr(dot + 1)));
                    continue;
                }
                bool onTarget = false;
                for (const auto& bd : scene.objects[static_cast<std::size_t>(target)].behaviours) onTarget = onTarget || bd.cls == cls;
                if (!onTarget) {
                    check.fail(iw + ".target", "object " + inQuotes(scene.objects[static_cast<std::size_t>(target)].name) +
                                                   " has no " + cls->name + " behaviour");
                    continue;
                }
                d.listeners[k].push_back({target, cls->id, static_cast<std::uint16_t>(h)});
            }
        }
        d.button = std::move(b);
    }

    bool objectCarries(int index, FieldKind kind) const {
        if (index < 0) return true;
        const ObjectDesc& o = scene.objects[static_cast<std::size_t>(index)];
        switch (kind) {
            case FieldKind::Label: return o.label.has_value();
            case FieldKind::Source: return o.source.has_value();
            case FieldKind::Picture: return o.picture.has_value();
            case FieldKind::Video: return o.video.has_value();
            case FieldKind::Button: return o.button.has_value() || source[static_cast<std::size_t>(index)].contains("button");
            case FieldKind::Joystick: return o.joystick.has_value();
            default: return true;
        }
    }

    void behaviours(JsonValue list, ObjectDesc& d, const std::string& w) {
        if (!list.is_array()) return check.fail(w + ", behaviours", "must be a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            JsonValue b = list.at(i);
            std::string bw = w + ", behaviours[" + std::to_string(i) + "]";
            if (!b.is_object() || !b.contains("class") || !b["class"].is_string()) {
                check.fail(bw, "needs \"class\": a behaviour class name");
                continue;
            }
            checkKeys(b, {"class", "fields"}, bw, check);
            std::string_view cname = b["class"].text();
            const ClassInfo* cls = Registry::global().find(cname);
            if (!cls) {
                check.fail(bw, "unknown behaviour class " + inQuotes(cname));
                continue;
            }
            bw = w + ", behaviour " + cls->name;
            BehaviourDesc bd;
            bd.cls = cls;
            if (b.contains("fields")) {
                JsonValue fs = b["fields"];
                if (!fs.is_object()) check.fail(bw, "\"fields\" must be an object of field name -> value");
                for (auto f = fs.begin(); fs.is_object() && f != fs.end(); ++f) {
                    std::string fw = bw + ", field " + inQuotes(f.key());
                    const FieldInfo* fi = cls->field(f.key());
                    if (!fi) {
                        check.fail(fw, "class " + cls->name + " has no such field");
                        continue;
                    }
                    if (fi->role == FieldRole::Shared) {
                        check.fail(fw, "is a class-level field; scenes set only instance fields");
                        continue;
                    }
                    ValueDesc v;
                    if (fieldValue(f.value(), *fi, fw, v)) bd.fields.emplace_back(fi, std::move(v));
                }
            }
            d.behaviours.push_back(std::move(bd));
        }
    }

    bool fieldValue(JsonValue j, const FieldInfo& fi, const std::string& w, ValueDesc& out) {
        auto wrong = [&] {
            check.fail(w, "must be a " + std::string(toString(fi.kind)) + ", got " + j.dump());
            return false;
        };
        switch (fi.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return wrong();
                out.value = j.boolean();
                return true;
            case FieldKind::Int:
            case FieldKind::Long: {
                // Beyond 64 bits is refused, never clamped into a different number.
                if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
                    return wrong();
                std::int64_t v = j.get<std::int64_t>();
                if (fi.kind == FieldKind::Int && (v < INT32_MIN || v > INT32_MAX)) return wrong();
                out.value = v;
                return true;
            }
            case FieldKind::Float:
            case FieldKind::Double:
                if (!j.is_number()) return wrong();
                out.value = j.get<double>();
                return true;
            case FieldKind::String:
                if (!j.is_string()) return wrong();
                out.value = std::string(j.text());
                return true;
            case FieldKind::Vec3: {
                Vec3 v;
                if (!readVec3(j, v)) return wrong();
                out.value = v;
                return true;
            }
            case FieldKind::Clip: return resolveAsset(j, AssetKind::Clip, w, out.asset);
            case FieldKind::PictureAsset: return resolveAsset(j, AssetKind::Picture, w, out.asset);
            case FieldKind::VideoClip: return resolveAsset(j, AssetKind::Video, w, out.asset);
            default: {
                bool bad = false;
                out.object = resolveObject(j, w, bad);
                if (bad) return false;
                if (!objectCarries(out.object, fi.kind)) {
                    check.fail(w, "object " + inQuotes(scene.objects[static_cast<std::size_t>(out.object)].name) +
                                      " must be an " + std::string(toString(fi.kind)));
                    return false;
                }
                if (out.object >= 0 && !fi.requiredTag.empty() &&
                    scene.objects[static_cast<std::size_t>(out.object)].tag != fi.requiredTag) {
                    check.fail(w, "object " + inQuotes(scene.objects[static_cast<std::size_t>(out.object)].name) +
                                      " must be tagged " + inQuotes(fi.requiredTag));
                    return false;
                }
                return true;
            }
        }
    }
};

}  // namespace

namespace {

/// Why a text that JsonTree refused is not a scene file: too deep, or not JSON, in words
/// that say where. Only a refused file comes here, so the text is read a second time.
std::string whyNotJson(std::string_view text, Checker& check) {
    if (std::size_t at = nestsDeeperThan(text, kMaxNesting); at != std::string_view::npos) {
        check.fail(position(text, at), "nested deeper than " + std::to_string(kMaxNesting) + " levels of brackets");
        return check.message();
    }
    try {
        const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
        (void)parsed;
    } catch (const nlohmann::json::parse_error& e) {
        check.fail(position(text, e.byte == 0 ? 0 : e.byte - 1), std::string("not valid JSON (") + e.what() + ")");
        return check.message();
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, such as 1e309: the library says which, not where.
        std::string what = e.what();
        std::string place;
        auto open = what.find('\'');
        auto close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1)
            if (auto at = text.find(std::string_view(what).substr(open + 1, close - open - 1)); at != std::string_view::npos)
                place = position(text, at);
        check.fail(place, "not valid JSON (" + what + ")");
        return check.message();
    }
    // Both readers take the same grammar, so the library finds the fault the tree did.
    check.fail("", "not valid JSON");
    return check.message();
}

}  // namespace

std::unique_ptr<SceneDesc> parseScene(std::string_view text, const std::filesystem::path& file,
                                      std::string_view sceneName, std::string& error) {
    Checker check(file.string());
    JsonTree tree;
    if (!tree.parse(text, kMaxNesting)) {
        error = whyNotJson(text, check);
        return nullptr;
    }
    const JsonValue root = tree.root();
    auto scene = std::make_unique<SceneDesc>();
    scene->name = std::string(sceneName);
    scene->file = file;
    if (!root.is_object()) {
        check.fail("", "a scene file must hold one JSON object");
        error = check.message();
        return nullptr;
    }
    checkKeys(root, {"scene", "assets", "animators", "objects", "templates"}, "", check);
    if (root.contains("scene") && (!root["scene"].is_string() || root["scene"].text() != sceneName))
        check.fail("scene", "names " + root["scene"].dump() + " but the file is for scene " + inQuotes(sceneName));
    Parser p{*scene, check, {}, {}, {}, {}};
    if (root.contains("assets")) p.assets(root["assets"]);
    if (root.contains("animators")) p.animators(root["animators"]);
    if (root.contains("objects")) p.collect(root["objects"], -1, false, "objects");
    if (root.contains("templates")) p.collect(root["templates"], -1, true, "templates");
    for (std::size_t i = 0; i < scene->objects.size(); ++i) p.details(i);
    // Behaviours before buttons: a listener must find the behaviour it calls.
    for (std::size_t i = 0; i < scene->objects.size(); ++i)
        if (p.source[i].contains("behaviours")) p.behaviours(p.source[i]["behaviours"], scene->objects[i], p.where[i]);
    for (std::size_t i = 0; i < scene->objects.size(); ++i)
        if (p.source[i].contains("button")) p.button(p.source[i]["button"], scene->objects[i], p.where[i] + ", button");
    if (!check.ok()) {
        error = check.message();
        return nullptr;
    }
    return scene;
}

// ---------------------------------------------------------------- library

namespace {

/// The whole of a file, read in large pieces straight into `out`.
bool readWhole(const std::filesystem::path& file, std::string& out) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    out.clear();
    std::size_t used = 0;
    struct stat info {};
    // One more than the size, so that the first read already meets the end.
    std::size_t first = ::fstat(::fileno(f), &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1
                                                                              : std::size_t{64 * 1024};
    for (std::size_t want = first;; want *= 2) {
        out.resize(used + want);
        const std::size_t got = std::fread(out.data() + used, 1, want, f);
        used += got;
        if (got < want) break;
    }
    out.resize(used);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

}  // namespace

SceneLibrary::SceneLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool SceneLibrary::exists(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.front() == '.')
        return false;  // a scene name is a plain file name inside the scene folder, never a path
    std::error_code ec;
    return std::filesystem::is_regular_file(folder_ / (std::string(name) + ".json"), ec);
}

std::vector<std::string> SceneLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

const SceneDesc* SceneLibrary::prepare(std::string_view name, std::string& error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    if (!exists(name)) {
        error = "no scene named " + inQuotes(name);
        return nullptr;
    }
    auto file = folder_ / (std::string(name) + ".json");
    std::string text;
    if (!readWhole(file, text)) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    auto desc = parseScene(text, file, name, error);
    if (!desc) return nullptr;
    const SceneDesc* out = desc.get();
    cache_.emplace(std::string(name), std::move(desc));
    return out;
}

void SceneLibrary::instantiate(const SceneDesc& desc, Engine& engine) {
    World& world = engine.world();
    Assets& assets = engine.assets();
    for (const auto& a : desc.assets) assets.define(a.kind, a.name, a.length, a.params);
    auto asset = [&assets](AssetKind k, const std::string& n) { return n.empty() ? 0u : assets.find(k, n); };

    std::vector<GameObject*> built(desc.objects.size(), nullptr);
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        GameObject* parent = d.parent >= 0 ? built[static_cast<std::size_t>(d.parent)] : nullptr;
        GameObject* o = world.create(d.name, parent, d.isTemplate);
        built[i] = o;
        o->tag = d.tag;
        o->localPosition = d.position;
        world.setLocalEuler(o, d.rotation);
        o->collider = d.collider;
        o->body = d.body;
        if (d.animator >= 0) {
            const AnimatorController* ctl = desc.animators[static_cast<std::size_t>(d.animator)].get();
            o->animator = std::make_unique<Animator>();
            o->animator->controller = ctl;
            o->animator->speeds = ctl->speeds;
            o->animator->flags.assign(ctl->flags.size(), 0);
            o->animator->state = ctl->initial;
            for (const auto& [state, speed] : d.speeds) o->animator->speeds[static_cast<std::size_t>(state)] = speed;
        }
        if (d.source) {
            o->source = std::make_unique<AudioSource>(*d.source);
            o->source->clip.id = asset(AssetKind::Clip, d.sourceClip);
        }
        if (d.label) o->label = std::make_unique<Label>(*d.label);
        if (d.picture) {
            o->picture = std::make_unique<Picture>(*d.picture);
            o->picture->picture.id = asset(AssetKind::Picture, d.pictureAsset);
        }
        if (d.button) o->button = std::make_unique<Button>(*d.button);
        if (d.video) {
            o->video = std::make_unique<VideoPlayer>(*d.video);
            o->video->clip.id = asset(AssetKind::Video, d.videoClip);
        }
        if (d.joystick) o->joystick = std::make_unique<Joystick>(*d.joystick);
        o->visual = d.visual;
        o->camera = d.camera;
        o->shownWhen = d.shownWhen;
        for (const auto& bd : d.behaviours) world.attach(o, *bd.cls);
    }
    // Field values and listeners once every object exists, so references can point anywhere.
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        GameObject* o = built[i];
        for (std::size_t k = 0; k < d.behaviours.size(); ++k) {
            Behaviour* b = o->behaviours[k].get();
            for (const auto& [fi, v] : d.behaviours[k].fields) {
                Value value = v.value;
                if (isObjectKind(fi->kind))
                    value = v.object >= 0 ? Value(built[static_cast<std::size_t>(v.object)]->ref()) : Value();
                else if (isAssetKind(fi->kind))
                    value = v.asset.empty() ? Value() : Value(asset(static_cast<AssetKind>(static_cast<int>(fi->kind) -
                                                                                        static_cast<int>(FieldKind::Clip)),
                                                                    v.asset));
                fi->write(b, value);
            }
        }
        if (o->button) {
            std::vector<ButtonListener>* lists[] = {&o->button->onClick, &o->button->onDown, &o->button->onUp};
            for (int k = 0; k < 3; ++k)
                for (const auto& l : d.listeners[k])
                    lists[k]->push_back({built[static_cast<std::size_t>(l.target)]->ref(), l.classId, l.handler, {}});
        }
        if (o->shownWhen)
            for (std::size_t k = 0; k < d.shownWhenObjects.size(); ++k)
                if (int at = d.shownWhenObjects[k]; at >= 0)
                    o->shownWhen->nodes[k].object = built[static_cast<std::size_t>(at)]->ref();
        if (!d.shown) o->shownSelf_ = false;
    }
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        if (d.parent >= 0 || d.isTemplate) continue;
        if (d.keep) world.keep(built[i]);
    }
    world.prepareSpares();
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        if (d.parent < 0 && !d.isTemplate) world.activate(built[i]);
    }
}

}  // namespace platform
