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

// Checker writes out this many problems in full for one file. Those after it are only counted, and
// message() sums them up in one closing line.
constexpr std::size_t kMaxErrors = 20;

/// Deeper bracket nesting than any scene needs is refused before parsing: every reader of
/// the tree (the checks, the builder, the JSON library's own copy and dump) walks it level
/// by level, and the paths in messages grow with the depth.
constexpr std::size_t kMaxNesting = kSceneMaxNesting;

// Declared ahead because a Where can point at a Parser while Parser's own methods build Where
// values. Where::str() needs the full type, so its body stands after Parser.
struct Parser;

/// A place in the file, for messages. It is kept as its parts and put into words only when
/// a problem is found there: most places never need their words. A place refers to the
/// one it is in, so it lives no longer than the call that made it.
class Where {
public:
    // The root of a chain of places. The words are kept as a view, so the text behind them must
    // outlive the place; string literals and the list names passed to collect() do.
    explicit Where(std::string_view words) : words_(words) {}
    Where(const Where& outer, std::string_view part) : outer_(&outer), part_(part) {}
    Where(const Where& outer, std::string_view part, std::size_t index) : outer_(&outer), part_(part), index_(index) {}
    /// `part`, then `name` in quotes.
    static Where named(const Where& outer, std::string_view part, std::string_view name) {
        // Used for names that come from the file, such as asset, state and field names. str() adds
        // the quotes, so callers pass the bare name.
        Where w(outer, part);
        w.name_ = name;
        w.named_ = true;
        return w;
    }
    /// The place of object `index` of `parser`.
    Where(const Parser& parser, std::size_t index) : parser_(&parser), index_(index) {}

    // Builds the text from the outermost place inwards. A bad listener target gives `objects[0]
    // "Lamp", button.onClick[1].target`: the object's own words, then ", button", ".onClick", an
    // empty part with index 1, and ".target".
    std::string str() const;

private:
    // The enclosing place, held by address. That is why callers name their intermediate places as
    // locals, or pass temporaries straight into the call that uses them.
    const Where* outer_ = nullptr;
    // Set only for the place of a whole object. str() then takes its words from the parser's
    // `places` list and ignores the other parts, except the index.
    const Parser* parser_ = nullptr;
    // Read only when there is neither a parser nor an outer place, that is, at the root of a
    // chain.
    std::string_view words_;
    std::string_view part_;
    // npos means that this place has no index, so 0 stays usable for the first entry of a list.
    std::size_t index_ = std::string_view::npos;
    std::string_view name_;
    bool named_ = false;
};


/// Collects problems with where they are, so a designer can fix them all in one go.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    // Takes the place unworded, so that str() runs only while its words will still be shown. Below
    // the limit it leaves the counting to the text overload; counting here too would count the
    // problem twice.
    void fail(const Where& where, const std::string& what) {
        if (count_ >= kMaxErrors) {
            ++count_;  // past the limit only counted: no words needed
            return;
        }
        fail(where.str(), what);
    }
    // Adds one line of the form "file: where: what", leaving out the middle part when `where` is
    // empty. The count rises even when the text is no longer kept, so ok() and the closing line
    // stay right.
    void fail(const std::string& where, const std::string& what) {
        if (count_++ >= kMaxErrors) return;
        if (!text_.empty()) text_ += '\n';
        text_ += file_;
        if (!where.empty()) text_ += ": " + where;
        text_ += ": " + what;
    }
    // Rests on the count over the whole file. Checks go on after a failure and may leave
    // half-filled descriptions behind, so parseScene() must ask this before it hands a scene out.
    bool ok() const { return count_ == 0; }
    // With 23 problems the text holds the first 20, and the closing line reads "... and 3 more
    // problems".
    std::string message() const {
        if (count_ <= kMaxErrors) return text_;
        return text_ + "\n" + file_ + ": ... and " + std::to_string(count_ - kMaxErrors) + " more problems";
    }

private:
    std::string file_;
    // The lines are joined by '\n' with none at the end, so message() puts a newline in front of
    // its closing line itself.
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

// Every element is checked before anything is stored, so on false `out` keeps its former value,
// which for callers is the default of the description being filled. Whole numbers are accepted as
// well as fractions.
bool readVec3(JsonValue j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (JsonValue e : j)
        if (!e.is_number()) return false;
    out = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
    return true;
}

// Works as readVec3 does, for the four numbers x, y, w, h. The values are not checked for sign or
// range.
bool readRect(JsonValue j, ScreenRect& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (JsonValue e : j)
        if (!e.is_number()) return false;
    out = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
    return true;
}

// Accepts "#rrggbb" and "#rrggbbaa", with hex digits in either case. `out` is written only when
// the whole text is good.
bool readColor(JsonValue j, Rgba& out) {
    if (!j.is_string()) return false;
    std::string_view s = j.text();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // The digits are gathered from the left, four bits each. The longest form has eight of them,
    // which fill 32 bits exactly, so nothing is shifted out.
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    // Six digits leave the alpha byte open, so they move up by one byte and alpha becomes fully
    // opaque: "#ff8000" gives 0xff8000 and then 0xff8000ff. Eight digits such as "#ff800080" are
    // already in place as 0xff800080.
    out = s.size() == 7 ? (v << 8) | 0xffu : v;
    return true;
}

/// Line and column of a byte offset, for parse errors.
std::string position(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    // An offset past the end stops at the end of the text, so a fault at the end of input gets the
    // position just after the last byte.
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

// Returns the offset of the first bracket that opens a level beyond `limit`, or npos. For "[[1]]"
// and a limit of 1 that is offset 1. It needs no valid JSON: it follows depth only and does not
// check that a closing bracket matches the opening one.
std::size_t nestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    // Brackets inside a quoted text are data and must not count, so the scan has to know whether
    // it is within quotes.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // Skips the escaped character. Without this the quote in \" would seem to end the
            // text, and brackets after it would be counted. If the backslash is the last byte, the
            // index passes the end and the loop stops.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            // Compared after the increment, so exactly `limit` levels pass and the next one is
            // reported.
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

namespace {

/// The names one part of a scene file may hold, in byte order (as the tree keeps members),
/// with where each first letter starts among them, so a name is found in a step or two.
template <std::size_t N>
struct Names {
    // Sorting matters twice: `from` can describe the names of one first letter as a single run,
    // and the index in this array is the number by which the reading code asks for a member.
    std::array<std::string_view, N> names;
    std::array<std::uint8_t, 257> from{};  ///< first index whose first letter is c or later

    // Runs at compile time for the tables below. `k` only moves forward, since the names are
    // sorted. The entries are bytes, so a table must stay below 256 names.
    constexpr explicit Names(const std::array<std::string_view, N>& list) : names(list) {
        std::size_t k = 0;
        for (std::size_t c = 0; c < 257; ++c) {
            while (k < N && static_cast<unsigned char>(names[k][0]) < c) ++k;
            from[c] = static_cast<std::uint8_t>(k);
        }
    }
    // Demands strictly rising names, which rules out duplicates as well, and no empty name, since
    // the constructor looks at each first letter. The static_assert below applies it to all the
    // key tables.
    constexpr bool inByteOrder() const {
        for (std::size_t k = 1; k < N; ++k)
            if (!(names[k - 1] < names[k]) || names[k].empty()) return false;
        return N > 0 && !names[0].empty();
    }
    /// The index of `name`, or N.
    std::size_t find(std::string_view name) const {
        // An empty key in the file has no first letter to look up, so it counts as unknown.
        if (name.empty()) return N;
        const auto c = static_cast<unsigned char>(name[0]);
        // Only names that share the first letter are compared. Among "center", "flat", "size",
        // "trigger", the letter f has from['f'] = 1 and from['g'] = 2, so "flat" alone is tried.
        // The array has 257 entries so that c + 1 is valid for byte 255 too.
        for (std::size_t k = from[c]; k < from[c + 1u]; ++k)
            if (names[k] == name) return k;
        return N;
    }
};

/// The members of an object that one check reads, found in one walk over its members:
/// `at[k]` is the member named names[k], or missing. A member of any other name is an
/// unknown key, reported when `check` is given.
template <std::size_t N>
struct Members {
    // Places not filled by the walk keep a default JsonValue, for which has() is false. This is
    // how a reader tells an absent key, which leaves the default alone, from a present one of the
    // wrong type.
    std::array<JsonValue, N> at{};

    // `where` is used only when `check` is given. An unknown key is reported but does not stop the
    // walk, so the known members are still found and checked.
    Members(JsonValue j, const Names<N>& known, const Where* where, Checker* check) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string_view key = it.key();
            if (const std::size_t k = known.find(key); k < N) at[k] = it.value();
            else if (check) check->fail(*where, "unknown key " + inQuotes(key));
        }
    }
    bool has(std::size_t k) const { return at[k].exists(); }
    JsonValue operator[](std::size_t k) const { return at[k]; }
};

// The names each part of a scene file may hold, in byte order, and their places there.
constexpr Names<5> kRootKeys{std::array<std::string_view, 5>{"animators", "assets", "objects", "scene", "templates"}};
// These numbers are positions in kRootKeys. A new key must be put at the same sorted place in both
// lists.
enum RootKey : std::size_t { RAnimators, RAssets, RObjects, RScene, RTemplates };
constexpr Names<3> kAssetKeys{std::array<std::string_view, 3>{"clips", "pictures", "videos"}};
constexpr Names<4> kAnimatorKeys{std::array<std::string_view, 4>{"flags", "initial", "states", "transitions"}};
constexpr Names<3> kTransitionKeys{std::array<std::string_view, 3>{"from", "to", "when"}};
constexpr Names<21> kObjectKeys{std::array<std::string_view, 21>{
    "animator", "behaviours", "body",    "button",   "camera",   "children", "collider",  "id",     "joystick", "keep", "label",
    "name",     "picture",    "position", "rotation", "shown",    "shownWhen", "source",   "tag",    "video",    "visual"}};
// Mirrors kObjectKeys entry by entry. details() reads members through these names, so an entry out
// of step would make it read one member as another.
enum ObjectKey : std::size_t {
    OAnimator, OBehaviours, OBody, OButton, OCamera, OChildren, OCollider, OId, OJoystick, OKeep, OLabel,
    OName, OPicture, OPosition, ORotation, OShown, OShownWhen, OSource, OTag, OVideo, OVisual
};
// The smaller tables have no enum: the methods that read them use the bare position, so m[2] in
// collider() is "size". Adding a name here shifts the numbers of those after it, and the reading
// method must follow.
constexpr Names<4> kColliderKeys{std::array<std::string_view, 4>{"center", "flat", "size", "trigger"}};
constexpr Names<2> kAnimatorUseKeys{std::array<std::string_view, 2>{"controller", "speeds"}};
constexpr Names<4> kSourceKeys{std::array<std::string_view, 4>{"clip", "loop", "playOnShow", "volume"}};
constexpr Names<5> kLabelKeys{std::array<std::string_view, 5>{"align", "color", "rect", "size", "text"}};
constexpr Names<3> kPictureKeys{std::array<std::string_view, 3>{"color", "picture", "rect"}};
constexpr Names<2> kVideoKeys{std::array<std::string_view, 2>{"clip", "rect"}};
constexpr Names<3> kVisualKeys{std::array<std::string_view, 3>{"color", "shape", "size"}};
constexpr Names<5> kButtonKeys{std::array<std::string_view, 5>{"color", "onClick", "onDown", "onUp", "rect"}};
constexpr Names<2> kListenerKeys{std::array<std::string_view, 2>{"call", "target"}};
constexpr Names<2> kBehaviourKeys{std::array<std::string_view, 2>{"class", "fields"}};
// An unsorted table would make find() miss names without any error, and valid keys would be
// reported as unknown. This turns such a slip into a build failure.
static_assert(kRootKeys.inByteOrder() && kAssetKeys.inByteOrder() && kAnimatorKeys.inByteOrder() &&
              kTransitionKeys.inByteOrder() && kObjectKeys.inByteOrder() && kColliderKeys.inByteOrder() &&
              kAnimatorUseKeys.inByteOrder() && kSourceKeys.inByteOrder() && kLabelKeys.inByteOrder() &&
              kPictureKeys.inByteOrder() && kVideoKeys.inByteOrder() && kVisualKeys.inByteOrder() &&
              kButtonKeys.inByteOrder() && kListenerKeys.inByteOrder() && kBehaviourKeys.inByteOrder());
// Checks the enums against the tables at a few anchors. A name inserted before an anchor in just
// one of the two lists moves it, and the build stops.
static_assert(kObjectKeys.names[OVisual] == "visual" && kObjectKeys.names[OName] == "name" &&
              kRootKeys.names[RTemplates] == "templates");

// The counterpart of Members for shown conditions, whose allowed keys depend on the form being
// read. It only reports; the caller goes on to read the members itself.
void checkKeys(JsonValue j, std::initializer_list<std::string_view> allowed, const Where& where, Checker& c) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || it.key() == a;
        if (!known) c.fail(where, "unknown key " + inQuotes(it.key()));
    }
}

struct Parser {
    /// What an object's place in words is made of.
    struct Place {
        // Index of the enclosing object, or -1 for a root object or root template.
        int parent;
        std::string_view list;  ///< "objects", "templates" or "children"
        std::size_t index;      ///< in that list
        std::string_view name;
    };

    // Filled step by step by the methods below. Until parseScene() has seen check.ok(), it may
    // hold descriptions with missing or default parts.
    SceneDesc& scene;
    Checker& check;
    // Filled by collect() for objects and templates alike, so both share one set of ids. The keys
    // are views, as in the containers below, so the parsed tree must stay alive for as long as the
    // parser.
    std::unordered_map<std::string_view, int> ids;                 ///< object id -> index
    // The array index is the numeric value of AssetKind, which namesOf() relies on; the three
    // slots are for clips, pictures and videos.
    std::array<std::unordered_set<std::string_view>, 3> assetNames;  ///< by kind
    // Runs parallel to scene.objects and `source`: entry i of all three is the same object.
    // collect() is the one place that adds to them.
    std::vector<Place> places;                                      ///< per object, for messages
    // Lets the later passes go back to an object's JSON by index, without walking the nested lists
    // again.
    std::vector<JsonValue> source;                                  ///< per object, its JSON

    std::unordered_set<std::string_view>& namesOf(AssetKind k) { return assetNames[static_cast<std::size_t>(k)]; }

    /// The whole path from the root, so a fault in a child says whose child it is.
    std::string objectWords(std::size_t index) const {
        const Place& p = places[index];
        std::string w = p.parent >= 0 ? objectWords(static_cast<std::size_t>(p.parent)) + " > " : std::string();
        w += p.list;
        w += '[';
        w += std::to_string(p.index);
        w += "] ";
        w += inQuotes(p.name);
        return w;
    }

    // ---- assets and animators
    void assets(JsonValue j) {
        const Where w("assets");
        if (!j.is_object()) return check.fail(w, "must be an object of \"clips\", \"pictures\", \"videos\"");
        const Members m(j, kAssetKeys, &w, &check);
        // Reads one of the three groups; `key` is its position in kAssetKeys. `timed` marks the
        // kinds that must state a length, while pictures keep a length of 0.
        auto group = [&](std::size_t key, AssetKind kind, bool timed) {
            if (!m.has(key)) return;
            const JsonValue g = m[key];
            const Where gw(w, key == 0 ? ".clips" : key == 1 ? ".pictures" : ".videos");
            if (!g.is_object()) return check.fail(gw, "must be an object of name -> description");
            namesOf(kind).reserve(g.size());
            for (auto it = g.begin(); it != g.end(); ++it) {
                const Where aw = Where::named(gw, ".", it.key());
                const JsonValue a = it.value();
                if (!a.is_object()) {
                    check.fail(aw, "must be an object");
                    continue;
                }
                // The whole description goes along as JSON text, "length" included, and
                // instantiate() passes it to the engine with the asset.
                AssetDesc d{kind, std::string(it.key()), 0, a.dump()};
                if (timed) {
                    const JsonValue length = a["length"];
                    // Zero is allowed, negative numbers are not. An absent "length" fails the
                    // number test and gets the same message.
                    if (!length.is_number() || length.get<double>() < 0)
                        check.fail(aw, "needs \"length\": seconds, a number of 0 or more");
                    else
                        d.length = length.get<float>();
                }
                // The name is registered even if its length was wrong, so that objects using the
                // asset do not each add a "no clip named" problem to the real one.
                namesOf(kind).insert(it.key());
                scene.assets.push_back(std::move(d));
            }
        };
        group(0, AssetKind::Clip, true);
        group(1, AssetKind::Picture, false);
        group(2, AssetKind::Video, true);
    }

    // Must run before details(), where objects name their controller. A controller that is no
    // object or has no states is dropped here, so an object that uses it is reported too.
    void animators(JsonValue j) {
        const Where top("animators");
        if (!j.is_object()) return check.fail(top, "must be an object of name -> controller");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Where w = Where::named(top, ".", it.key());
            const JsonValue a = it.value();
            // Held by pointer so that its address stays the same while the list grows;
            // instantiate() hands that address to the animators it builds.
            auto ctl = std::make_unique<AnimatorController>();
            ctl->name = std::string(it.key());
            if (!a.is_object()) {
                check.fail(w, "must be an object");
                continue;
            }
            // Positions in kAnimatorKeys: 0 flags, 1 initial, 2 states, 3 transitions. They are
            // read as states, flags, initial, transitions, because the initial state and the
            // transitions look up names that must be there already.
            const Members m(a, kAnimatorKeys, &w, &check);
            const JsonValue states = m[2];
            if (!states.is_object() || states.empty()) {
                check.fail(w, "needs \"states\": an object of state name -> forward speed");
                continue;
            }
            for (auto s = states.begin(); s != states.end(); ++s) {
                if (!s.value().is_number()) check.fail(Where::named(w, ".states.", s.key()), "speed must be a number");
                // `states` and `speeds` run in parallel, and a state's number is its index in
                // both. A wrong speed therefore still adds 0, or the speeds after it would belong
                // to other states.
                ctl->states.emplace_back(s.key());
                ctl->speeds.push_back(s.value().is_number() ? s.value().get<float>() : 0.0f);
            }
            if (m.has(0)) {
                if (!m[0].is_array()) check.fail(Where(w, ".flags"), "must be a list of flag names");
                else
                    for (const JsonValue f : m[0]) {
                        if (f.is_string()) ctl->flags.emplace_back(f.text());
                        else check.fail(Where(w, ".flags"), "flag names must be texts");
                    }
            }
            if (m.has(1)) {
                // A value that is not text takes the same way as an unknown name, through -1, so
                // one message covers both.
                int i = m[1].is_string() ? ctl->stateIndex(m[1].text()) : -1;
                if (i < 0) check.fail(Where(w, ".initial"), "names no state of this controller");
                else ctl->initial = i;
            }
            if (m.has(3)) {
                const JsonValue ts = m[3];
                if (!ts.is_array()) check.fail(Where(w, ".transitions"), "must be a list");
                // The is_array() test is part of the loop condition, so after the message above a
                // value that is no list is simply not walked.
                for (std::size_t k = 0; ts.is_array() && k < ts.size(); ++k) {
                    const Where tw(w, ".transitions", k);
                    const JsonValue t = ts.at(k);
                    if (!t.is_object()) {
                        check.fail(tw, "must be an object with \"from\", \"to\", \"when\"");
                        continue;
                    }
                    const Members tm(t, kTransitionKeys, &tw, &check);
                    AnimatorController::Transition tr;
                    // Names become state numbers here, so nothing later has to compare texts. An
                    // unresolved end leaves -1 in the transition, but then a problem is recorded
                    // and the scene is refused.
                    tr.from = tm[0].is_string() ? ctl->stateIndex(tm[0].text()) : -1;
                    tr.to = tm[1].is_string() ? ctl->stateIndex(tm[1].text()) : -1;
                    if (tr.from < 0) check.fail(Where(tw, ".from"), "names no state of this controller");
                    if (tr.to < 0) check.fail(Where(tw, ".to"), "names no state of this controller");
                    if (tm.has(2)) {
                        const JsonValue when = tm[2];
                        if (!when.is_object()) check.fail(Where(tw, ".when"), "must be an object of flag -> true/false");
                        else
                            for (auto c = when.begin(); c != when.end(); ++c) {
                                // Each entry of "when" becomes a pair of flag number and wanted
                                // value. An absent or empty "when" leaves the list of pairs empty.
                                int fi = ctl->flagIndex(c.key());
                                if (fi < 0) check.fail(Where(tw, ".when"), "unknown flag " + inQuotes(c.key()));
                                else if (!c.value().is_boolean()) check.fail(Where::named(tw, ".when.", c.key()), "must be true or false");
                                else tr.when.emplace_back(fi, c.value().boolean());
                            }
                    }
                    ctl->transitions.push_back(std::move(tr));
                }
            }
            scene.animators.push_back(std::move(ctl));
        }
    }

    // A linear search over the controllers read so far; -1 means that none has the name.
    int animatorIndex(std::string_view name) const {
        for (std::size_t i = 0; i < scene.animators.size(); ++i)
            if (scene.animators[i]->name == name) return static_cast<int>(i);
        return -1;
    }

    // ---- objects: first pass, structure and ids

    /// How many objects a list holds, its children's children included.
    static std::size_t count(JsonValue list) {
        std::size_t n = 0;
        for (const JsonValue o : list) n += 1 + count(o["children"]);
        return n;
    }

    // Numbers the objects in depth-first order, so a parent has a lower index than its children.
    // instantiate() depends on this when it looks up a parent it has already built. `prefix` also
    // becomes the list's name in messages.
    void collect(JsonValue list, int parent, bool isTemplate, std::string_view prefix) {
        if (!list.is_array()) return check.fail(Where(prefix), "must be a list of objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonValue o = list.at(i);
            const JsonValue nameValue = o["name"];
            // Without a name there is no entry in `places`, so the words are put together by hand.
            // The object is skipped with its children, whose own faults then show up only once the
            // name is mended.
            if (!o.is_object() || !nameValue.is_string() || nameValue.text().empty()) {
                // The whole path from the root, so a fault in a child says whose child it is.
                std::string w = parent >= 0 ? objectWords(static_cast<std::size_t>(parent)) + " > " : std::string();
                w += prefix;
                w += '[';
                w += std::to_string(i);
                w += ']';
                check.fail(w, "an object needs a \"name\" (non-empty text)");
                continue;
            }
            const std::string_view name = nameValue.text();
            const std::size_t index = scene.objects.size();
            // Must come before the id checks: `w` finds its words through places[index], and those
            // checks may already report a problem.
            places.push_back({parent, prefix, i, name});
            const Where w(*this, index);
            // The name serves as the id unless "id" is given. Two objects named "Lamp" therefore
            // clash until one of them gets an id of its own. A faulty "id" falls back to the name.
            std::string_view id = name;
            if (const JsonValue given = o["id"]; given.exists()) {
                if (given.is_string() && !given.text().empty()) id = given.text();
                else check.fail(w, "\"id\" must be a non-empty text");
            }
            // emplace() does not replace an entry, so the first object keeps the id, and
            // references to it still resolve while the rest of the file is checked.
            if (!ids.emplace(id, static_cast<int>(index)).second)
                check.fail(w, "id " + inQuotes(id) + " is used by another object; give one of them an \"id\"");
            // This reference is used only before the recursive call below. That call adds to the
            // same vector, so the reference should not be used after it.
            ObjectDesc& d = scene.objects.emplace_back();
            d.name = name;
            d.parent = parent;
            d.isTemplate = isTemplate;
            source.push_back(o);
            // Children inherit `isTemplate`, so everything below a template root is marked as a
            // template too.
            if (const JsonValue children = o["children"]; children.exists())
                collect(children, static_cast<int>(index), isTemplate, "children");
        }
    }

    // Has three outcomes: an index for a known id, -1 with `bad` untouched for null, and -1 with
    // `bad` set after reporting a problem. `bad` is not reset here, so callers start it at false.
    // All objects must be collected first, which lets a reference point forward in the file.
    int resolveObject(JsonValue j, const Where& w, bool& bad) {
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

    // Null means no asset: it succeeds and leaves `out` as it was, empty in a fresh description.
    // Otherwise `out` receives the name, not an id, because ids are looked up in instantiate().
    bool resolveAsset(JsonValue j, AssetKind kind, const Where& w, std::string& out) {
        if (j.is_null()) return true;
        // In the order of AssetKind, whose numeric value is the index.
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
        const Where w(*this, index);
        const Members m(o, kObjectKeys, &w, &check);
        if (m.has(OTag)) {
            if (m[OTag].is_string()) d.tag = m[OTag].text();
            else check.fail(Where(w, ", tag"), "must be text");
        }
        // Reads one true/false member and leaves the default of the description when it is absent.
        // The message knows the three keys used below; a fourth would be called ", body" unless
        // the choice is extended.
        auto flag = [&](std::size_t key, bool& out) {
            if (!m.has(key)) return;
            if (m[key].is_boolean()) out = m[key].boolean();
            else check.fail(Where(w, key == OShown ? ", shown" : key == OKeep ? ", keep" : ", body"), "must be true or false");
        };
        flag(OShown, d.shown);
        flag(OKeep, d.keep);
        flag(OBody, d.body);
        // A child lives under its parent, and instantiate() calls keep() for root objects only.
        if (d.keep && d.parent >= 0) check.fail(Where(w, ", keep"), "only root objects can be kept across scene loads");
        if (m.has(OPosition) && !readVec3(m[OPosition], d.position)) check.fail(Where(w, ", position"), "must be [x, y, z]");
        if (m.has(ORotation) && !readVec3(m[ORotation], d.rotation))
            check.fail(Where(w, ", rotation"), "must be [x, y, z] in degrees");
        if (m.has(OCollider)) collider(m[OCollider], d, Where(w, ", collider"));
        if (m.has(OAnimator)) animator(m[OAnimator], d, Where(w, ", animator"));
        if (m.has(OSource)) audio(m[OSource], d, Where(w, ", source"));
        if (m.has(OLabel)) label(m[OLabel], d, Where(w, ", label"));
        if (m.has(OPicture)) picture(m[OPicture], d, Where(w, ", picture"));
        if (m.has(OVideo)) video(m[OVideo], d, Where(w, ", video"));
        if (m.has(OJoystick)) {
            Joystick js;
            const JsonValue j = m[OJoystick];
            // An empty object is enough for a joystick with the default rect. readRect() fills the
            // rect as part of the test, so a valid one is already stored when the condition turns
            // out false.
            if (!j.is_object() || (j.contains("rect") && !readRect(j["rect"], js.rect)))
                check.fail(Where(w, ", joystick"), "must be an object with an optional \"rect\": [x, y, w, h]");
            d.joystick = js;
        }
        if (m.has(OVisual)) visual(m[OVisual], d, Where(w, ", visual"));
        if (m.has(OCamera)) {
            Camera cam;
            const JsonValue j = m[OCamera];
            if (!j.is_object() || (j.contains("fov") && !j["fov"].is_number()))
                check.fail(Where(w, ", camera"), "must be an object with an optional \"fov\" in degrees");
            else if (j.contains("fov")) cam.fieldOfView = j["fov"].get<float>();
            d.camera = cam;
        }
        if (m.has(OShownWhen)) {
            // The condition must exist before the call, since condition() appends its nodes to it.
            d.shownWhen.emplace();
            condition(m[OShownWhen], d, Where(w, ", shownWhen"));
        }
    }

    // ---- shown bindings: {"all": [...]}, {"any": [...]}, {"shown": ID}, {"field": "Class.field", "is": V}
    void condition(JsonValue j, ObjectDesc& d, const Where& w) {
        static const std::string form =
            "must be {\"all\": [...]}, {\"any\": [...]}, {\"shown\": id} or {\"field\": \"Class.field\", \"is\": value}";
        if (!j.is_object()) return check.fail(w, form);
        auto& nodes = d.shownWhen->nodes;
        // The group's place is kept as an index: the recursive calls append to `nodes`, and a
        // reference into it could dangle after the vector grows.
        const std::size_t at = nodes.size();
        ShownCondition::Node node;
        int object = -1;
        const bool all = j.contains("all"), any = j.contains("any");
        if (all || any) {
            if (all && any) return check.fail(w, "gives both \"all\" and \"any\"; nest one inside the other");
            const char* key = any ? "any" : "all";
            checkKeys(j, {key}, w, check);
            const JsonValue list = j[key];
            const Where lw(w, any ? ".any" : ".all");
            if (!list.is_array()) return check.fail(lw, "must be a list of conditions");
            node.op = any ? ShownCondition::Op::Any : ShownCondition::Op::All;
            nodes.push_back(node);
            // A group refers to no object, but still needs an entry to keep the lists in step.
            d.shownWhenObjects.push_back(-1);
            for (std::size_t i = 0; i < list.size(); ++i) condition(list.at(i), d, Where(lw, "", i));
            // The size covers the group itself and everything nested in it, so adding it to the
            // group's index gives the next node after the group. In the example above Any stands
            // at 2 and ends with size 5 - 2 = 3, and All gets 5 - 0 = 5.
            nodes[at].size = static_cast<std::uint32_t>(nodes.size() - at);
            return;
        }
        // Tested before "field", so a condition with both is read as a "shown" one and its "field"
        // is reported as an unknown key.
        if (j.contains("shown")) {
            checkKeys(j, {"shown", "is", "for"}, w, check);
            bool bad = false;
            object = resolveObject(j["shown"], Where(w, ".shown"), bad);
            if (bad) return;
            // resolveObject() accepts null as "no object", but a condition on nothing has no
            // meaning here, so it is refused separately.
            if (object < 0) return check.fail(Where(w, ".shown"), "must be the id of an object");
            if (j.contains("is")) {
                if (!j["is"].is_boolean()) return check.fail(Where(w, ".is"), "must be true or false");
                node.expect = j["is"].boolean();
            }
            if (j.contains("for")) {
                const JsonValue f = j["for"];
                // Both ends are allowed. The test is made on the double, before the value is
                // narrowed to float.
                if (!f.is_number() || f.get<double>() < 0 || f.get<double>() > 3600)
                    return check.fail(Where(w, ".for"), "must be a number of seconds, 0 to 3600");
                node.after = f.get<float>();
            }
            node.op = ShownCondition::Op::Shown;
        } else if (j.contains("field")) {
            checkKeys(j, {"field", "is"}, w, check);
            if (!fieldCondition(j, node, w)) return;
        } else {
            return check.fail(w, form);
        }
        // Reached only by a leaf that passed all its checks; a faulty one returned earlier and
        // left both lists as they were.
        nodes.push_back(node);
        d.shownWhenObjects.push_back(object);
    }

    // Fills `node` for a "field" condition and returns false once a problem has been reported. It
    // does not append the node; condition() does that.
    bool fieldCondition(JsonValue j, ShownCondition::Node& node, const Where& w) {
        const Where fw(w, ".field");
        std::string full(j["field"].text());
        // The text is split at the first dot: "Shop.open" gives class "Shop" and field "open".
        // Without a dot no class is looked up, and the message for an unknown class covers this
        // too.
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
        // Only a class-level field has one address that holds for the whole class. An instance
        // field would need an object as well, and this form names none.
        if (fi->role != FieldRole::Shared) {
            check.fail(fw, inQuotes(full) + " is an instance field; a shown binding reads only class-level fields");
            return false;
        }
        if (fi->kind != FieldKind::Bool && fi->kind != FieldKind::Int && fi->kind != FieldKind::Long) {
            check.fail(fw, inQuotes(full) + " is a " + std::string(toString(fi->kind)) +
                               "; a shown binding compares only true/false and whole-number fields");
            return false;
        }
        // The node gets the field's address, so neither the class nor the field has to be looked
        // up by name again.
        node.field = fi->sharedAddress;
        if (!j.contains("is")) {
            check.fail(w, "needs \"is\": the value " + inQuotes(full) + " must have");
            return false;
        }
        const JsonValue is = j["is"];
        if (fi->kind == FieldKind::Bool) {
            if (!is.is_boolean()) {
                check.fail(Where(w, ".is"), inQuotes(full) + " is true or false, got " + is.dump());
                return false;
            }
            node.op = ShownCondition::Op::Flag;
            node.expect = is.boolean();
            return true;
        }
        // Unsigned values are tested first, because one above INT64_MAX would change when read as
        // signed: 9223372036854775808 is refused instead of turning negative.
        const bool whole = is.is_number_integer() && !(is.is_number_unsigned() && is.get<std::uint64_t>() > std::uint64_t(INT64_MAX));
        const std::int64_t v = whole ? is.get<std::int64_t>() : 0;
        // An Int field must also fit 32 bits, so 3000000000 is refused for it but accepted for a
        // Long.
        if (!whole || (fi->kind == FieldKind::Int && (v < INT32_MIN || v > INT32_MAX))) {
            check.fail(Where(w, ".is"), inQuotes(full) + " is a " + std::string(toString(fi->kind)) + ", got " + is.dump());
            return false;
        }
        // The number is kept in 64 bits for both kinds; the op tells which width the field itself
        // has.
        node.op = fi->kind == FieldKind::Int ? ShownCondition::Op::Int32 : ShownCondition::Op::Int64;
        node.number = v;
        return true;
    }

    void collider(JsonValue j, ObjectDesc& d, const Where& w) {
        Collider c;
        if (!j.is_object()) return check.fail(w, "must be an object");
        // Positions in kColliderKeys: 0 center, 1 flat, 2 size, 3 trigger. Absent members keep the
        // defaults of Collider.
        const Members m(j, kColliderKeys, &w, &check);
        if (m.has(2) && !readVec3(m[2], c.size)) check.fail(Where(w, ".size"), "must be [x, y, z]");
        if (m.has(0) && !readVec3(m[0], c.center)) check.fail(Where(w, ".center"), "must be [x, y, z]");
        if (m.has(3)) {
            if (m[3].is_boolean()) c.trigger = m[3].boolean();
            else check.fail(Where(w, ".trigger"), "must be true or false");
        }
        if (m.has(1)) {
            if (m[1].is_boolean()) c.flat = m[1].boolean();
            else check.fail(Where(w, ".flat"), "must be true or false");
        }
        d.collider = c;
    }

    void animator(JsonValue j, ObjectDesc& d, const Where& w) {
        // The type of "controller" is settled before anything else, so the lookup below can take
        // its text without testing it again.
        if (!j.is_object() || !j["controller"].is_string())
            return check.fail(w, "needs \"controller\": the name of one of this file's animators");
        const Members m(j, kAnimatorUseKeys, &w, &check);
        d.animator = animatorIndex(m[0].text());
        if (d.animator < 0) return check.fail(w, "no animator named " + inQuotes(m[0].text()));
        if (m.has(1)) {
            // State names are resolved against this object's own controller, which is why the
            // controller has to be found first.
            const auto& ctl = *scene.animators[static_cast<std::size_t>(d.animator)];
            const JsonValue speeds = m[1];
            if (!speeds.is_object()) return check.fail(Where(w, ".speeds"), "must be an object of state -> speed");
            for (auto s = speeds.begin(); s != speeds.end(); ++s) {
                int si = ctl.stateIndex(s.key());
                if (si < 0) check.fail(Where(w, ".speeds"), "controller " + inQuotes(ctl.name) + " has no state " + inQuotes(s.key()));
                else if (!s.value().is_number()) check.fail(Where::named(w, ".speeds.", s.key()), "must be a number");
                else d.speeds.emplace_back(si, s.value().get<float>());
            }
        }
    }

    void audio(JsonValue j, ObjectDesc& d, const Where& w) {
        AudioSource s;
        if (!j.is_object()) return check.fail(w, "must be an object");
        // Positions in kSourceKeys: 0 clip, 1 loop, 2 playOnShow, 3 volume.
        const Members m(j, kSourceKeys, &w, &check);
        // The clip's name is stored beside the source, not in it: the clip's id comes from the
        // engine's assets, which this pass does not touch.
        if (m.has(0)) resolveAsset(m[0], AssetKind::Clip, Where(w, ".clip"), d.sourceClip);
        if (m.has(2)) {
            if (m[2].is_boolean()) s.playOnShow = m[2].boolean();
            else check.fail(Where(w, ".playOnShow"), "must be true or false");
        }
        if (m.has(1)) {
            if (m[1].is_boolean()) s.loop = m[1].boolean();
            else check.fail(Where(w, ".loop"), "must be true or false");
        }
        if (m.has(3)) {
            if (m[3].is_number()) s.volume = m[3].get<float>();
            else check.fail(Where(w, ".volume"), "must be a number");
        }
        d.source = s;
    }

    void label(JsonValue j, ObjectDesc& d, const Where& w) {
        if (!j.is_object()) return check.fail(w, "must be an object");
        // Built in place, so a label with a faulty member still counts as present for
        // objectCarries(), and a field that refers to it adds no second problem.
        Label& l = d.label.emplace();
        // Positions in kLabelKeys: 0 align, 1 color, 2 rect, 3 size, 4 text.
        const Members m(j, kLabelKeys, &w, &check);
        if (m.has(4)) {
            if (m[4].is_string()) l.text = m[4].text();
            else check.fail(Where(w, ".text"), "must be text");
        }
        if (m.has(2) && !readRect(m[2], l.rect)) check.fail(Where(w, ".rect"), "must be [x, y, w, h]");
        if (m.has(3)) {
            if (m[3].is_number()) l.size = m[3].get<float>();
            else check.fail(Where(w, ".size"), "must be a number");
        }
        if (m.has(1) && !readColor(m[1], l.color)) check.fail(Where(w, ".color"), "must be \"#rrggbb\" or \"#rrggbbaa\"");
        if (m.has(0)) {
            const std::string_view a = m[0].text();
            // The alignment is kept as -1, 0 or 1 for left, center and right.
            if (a == "left") l.align = -1;
            else if (a == "center") l.align = 0;
            else if (a == "right") l.align = 1;
            else check.fail(Where(w, ".align"), "must be \"left\", \"center\" or \"right\"");
        }
    }

    void picture(JsonValue j, ObjectDesc& d, const Where& w) {
        Picture p;
        if (!j.is_object()) return check.fail(w, "must be an object");
        // Positions in kPictureKeys: 0 color, 1 picture, 2 rect. As with a source, the asset's
        // name goes into the description and its id is filled in by instantiate().
        const Members m(j, kPictureKeys, &w, &check);
        if (m.has(1)) resolveAsset(m[1], AssetKind::Picture, Where(w, ".picture"), d.pictureAsset);
        if (m.has(2) && !readRect(m[2], p.rect)) check.fail(Where(w, ".rect"), "must be [x, y, w, h]");
        if (m.has(0) && !readColor(m[0], p.color)) check.fail(Where(w, ".color"), "must be \"#rrggbb\" or \"#rrggbbaa\"");
        d.picture = p;
    }

    void video(JsonValue j, ObjectDesc& d, const Where& w) {
        VideoPlayer v;
        if (!j.is_object()) return check.fail(w, "must be an object");
        // Positions in kVideoKeys: 0 clip, 1 rect.
        const Members m(j, kVideoKeys, &w, &check);
        if (m.has(0)) resolveAsset(m[0], AssetKind::Video, Where(w, ".clip"), d.videoClip);
        if (m.has(1) && !readRect(m[1], v.rect)) check.fail(Where(w, ".rect"), "must be [x, y, w, h]");
        d.video = std::move(v);
    }

    void visual(JsonValue j, ObjectDesc& d, const Where& w) {
        Visual v;
        if (!j.is_object()) return check.fail(w, "must be an object");
        // Positions in kVisualKeys: 0 color, 1 shape, 2 size.
        const Members m(j, kVisualKeys, &w, &check);
        if (m.has(1)) {
            static const std::pair<std::string_view, Visual::Shape> shapes[] = {
                {"none", Visual::Shape::None}, {"box", Visual::Shape::Box},   {"person", Visual::Shape::Person},
                {"car", Visual::Shape::Car},   {"lamp", Visual::Shape::Lamp}, {"plane", Visual::Shape::Plane}};
            // Stays false for an unknown name and for a value that is not text, so both get the
            // message that lists the choices. A new shape needs an entry in the table and in that
            // message.
            bool found = false;
            for (const auto& [n, s] : shapes)
                if (m[1].is_string() && m[1].text() == n) {
                    v.shape = s;
                    found = true;
                }
            if (!found) check.fail(Where(w, ".shape"), "must be one of none, box, person, car, lamp, plane");
        }
        if (m.has(2) && !readVec3(m[2], v.size)) check.fail(Where(w, ".size"), "must be [x, y, z]");
        if (m.has(0) && !readColor(m[0], v.color)) check.fail(Where(w, ".color"), "must be \"#rrggbb\" or \"#rrggbbaa\"");
        d.visual = v;
    }

    // Runs after behaviours() has been through all objects, because a listener is accepted only if
    // its target carries the class it calls. A faulty listener is reported and skipped, and the
    // rest are still checked.
    void button(JsonValue j, ObjectDesc& d, const Where& w) {
        Button b;
        if (!j.is_object()) return check.fail(w, "must be an object");
        const Members m(j, kButtonKeys, &w, &check);
        if (m.has(4) && !readRect(m[4], b.rect)) check.fail(Where(w, ".rect"), "must be [x, y, w, h]");
        if (m.has(0) && !readColor(m[0], b.color)) check.fail(Where(w, ".color"), "must be \"#rrggbb\" or \"#rrggbbaa\"");
        // Maps the list number k to its position in kButtonKeys, where "color" is 0 and "rect" is
        // 4. The same k picks the slot in d.listeners, and instantiate() relies on the order
        // onClick, onDown, onUp.
        static constexpr std::size_t lists[] = {1, 2, 3};  // onClick, onDown, onUp
        for (int k = 0; k < 3; ++k) {
            if (!m.has(lists[k])) continue;
            const JsonValue ls = m[lists[k]];
            const Where lw(w, k == 0 ? ".onClick" : k == 1 ? ".onDown" : ".onUp");
            if (!ls.is_array()) {
                check.fail(lw, "must be a list of {\"target\": id, \"call\": \"Class.Handler\"}");
                continue;
            }
            for (std::size_t i = 0; i < ls.size(); ++i) {
                const Where iw(lw, "", i);
                const JsonValue l = ls.at(i);
                // An absent "target" is a fault of form and is caught here. A null one passes and
                // is refused below with a message of its own.
                if (!l.is_object() || !l.contains("target") || !l["call"].is_string()) {
                    check.fail(iw, "must be {\"target\": id, \"call\": \"Class.Handler\"}");
                    continue;
                }
                const Members lm(l, kListenerKeys, &iw, &check);
                bool bad = false;
                int target = resolveObject(lm[1], Where(iw, ".target"), bad);
                if (bad) continue;
                if (target < 0) {
                    check.fail(Where(iw, ".target"), "a listener needs a target object");
                    continue;
                }
                const std::string_view call = lm[0].text();
                // "Shop.Open" is split into class "Shop" and handler "Open". Without a dot `cls`
                // stays null, so the substr() calls below run only when `dot` is a real position.
                auto dot = call.find('.');
                const ClassInfo* cls = dot == std::string::npos ? nullptr : Registry::global().find(call.substr(0, dot));
                if (!cls) {
                    check.fail(Where(iw, ".call"), "must be \"Class.Handler\" with a known class: " + inQuotes(call));
                    continue;
                }
                int h = cls->handlerIndex(call.substr(dot + 1));
                if (h < 0) {
                    check.fail(Where(iw, ".call"), "class " + cls->name + " has no handler " + inQuotes(call.substr(dot + 1)));
                    continue;
                }
                bool onTarget = false;
                // Compares the class descriptions by address, so the target must carry a behaviour
                // of exactly this class.
                for (const auto& bd : scene.objects[static_cast<std::size_t>(target)].behaviours) onTarget = onTarget || bd.cls == cls;
                if (!onTarget) {
                    check.fail(Where(iw, ".target"), "object " + inQuotes(scene.objects[static_cast<std::size_t>(target)].name) +
                                                         " has no " + cls->name + " behaviour");
                    continue;
                }
                // Stored as numbers: object index, class id and handler index. instantiate()
                // replaces the object index by a reference to the built object.
                d.listeners[k].push_back({target, cls->id, static_cast<std::uint16_t>(h)});
            }
        }
        d.button = std::move(b);
    }

    // Tells whether a referenced object has the part that a field of this kind needs. A null
    // reference (-1) passes, as it points at no object that could lack something.
    bool objectCarries(int index, FieldKind kind) const {
        if (index < 0) return true;
        const ObjectDesc& o = scene.objects[static_cast<std::size_t>(index)];
        switch (kind) {
            case FieldKind::Label: return o.label.has_value();
            case FieldKind::Source: return o.source.has_value();
            case FieldKind::Picture: return o.picture.has_value();
            case FieldKind::Video: return o.video.has_value();
            // Buttons are read in the pass after behaviours, so at this time d.button is still
            // empty. The object's JSON is asked instead, or every reference to a button would be
            // refused.
            case FieldKind::Button: return o.button.has_value() || source[static_cast<std::size_t>(index)].contains("button");
            case FieldKind::Joystick: return o.joystick.has_value();
            // Kinds not listed above need no particular part on the object.
            default: return true;
        }
    }

    // Runs once details() is done for every object, since field values are checked against the
    // parts and tags of the objects they refer to. The order of the list is kept, and
    // instantiate() pairs each entry with the attached behaviour by its position.
    void behaviours(JsonValue list, ObjectDesc& d, const Where& w) {
        if (!list.is_array()) return check.fail(Where(w, ", behaviours"), "must be a list");
        d.behaviours.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const JsonValue b = list.at(i);
            const Where iw(w, ", behaviours", i);
            if (!b.is_object() || !b["class"].is_string()) {
                check.fail(iw, "needs \"class\": a behaviour class name");
                continue;
            }
            const Members m(b, kBehaviourKeys, &iw, &check);
            const std::string_view cname = m[0].text();
            const ClassInfo* cls = Registry::global().find(cname);
            if (!cls) {
                check.fail(iw, "unknown behaviour class " + inQuotes(cname));
                continue;
            }
            // Two named places, because the class name is a part of its own and `bw` refers to
            // `kind`. Written as a temporary, `kind` would be gone before `bw` is put into words.
            const Where kind(w, ", behaviour ");
            const Where bw(kind, cls->name);
            BehaviourDesc bd;
            bd.cls = cls;
            if (m.has(1)) {
                const JsonValue fs = m[1];
                if (!fs.is_object()) check.fail(bw, "\"fields\" must be an object of field name -> value");
                bd.fields.reserve(fs.size());
                // The is_object() test guards the walk after the message above, so the behaviour
                // itself is still added and buttons that call it are not reported as well.
                for (auto f = fs.begin(); fs.is_object() && f != fs.end(); ++f) {
                    const Where fw = Where::named(bw, ", field ", f.key());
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
                    // Only values that passed are kept. A field that the scene does not name gets
                    // no entry, so instantiate() does not write to it.
                    if (fieldValue(f.value(), *fi, fw, v)) bd.fields.emplace_back(fi, std::move(v));
                }
            }
            d.behaviours.push_back(std::move(bd));
        }
    }

    // Checks one value against the field's kind and stores it in the matching part of `out`:
    // `value` for plain data, `asset` for an asset's name, `object` for an object's index. On
    // false the problem has been reported.
    bool fieldValue(JsonValue j, const FieldInfo& fi, const Where& w, ValueDesc& out) {
        // Reports the mismatch and returns false, so a case can end with `return wrong()`.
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
                // Int and Long are both stored as 64-bit values; only the permitted range differs,
                // and it is checked before the value is stored.
                if (fi.kind == FieldKind::Int && (v < INT32_MIN || v > INT32_MAX)) return wrong();
                out.value = v;
                return true;
            }
            case FieldKind::Float:
            case FieldKind::Double:
                if (!j.is_number()) return wrong();
                // Float and Double share one form, a double, and a whole number such as 3 is
                // accepted for either.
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
            // What remains is a reference to an object. Null is allowed and leaves index -1.
            // Otherwise the object must exist, carry the part that the kind asks for, and have the
            // required tag if the field names one.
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

std::string Where::str() const {
    // An object's words already hold the whole path from the root, so nothing is added to them.
    if (parser_) return parser_->objectWords(index_);
    std::string s = outer_ ? outer_->str() : std::string(words_);
    s += part_;
    if (index_ != std::string_view::npos) {
        s += '[';
        s += std::to_string(index_);
        s += ']';
    }
    if (named_) s += inQuotes(name_);
    return s;
}

}  // namespace

namespace {

/// Why a text that JsonTree refused is not a scene file: too deep, or not JSON, in words
/// that say where. Only a refused file comes here, so the text is read a second time.
std::string whyNotJson(std::string_view text, Checker& check) {
    // Depth has to be tested first. The library may well accept a text that was refused for its
    // nesting, and then the message at the end would call valid JSON invalid.
    if (std::size_t at = nestsDeeperThan(text, kMaxNesting); at != std::string_view::npos) {
        check.fail(position(text, at), "nested deeper than " + std::to_string(kMaxNesting) + " levels of brackets");
        return check.message();
    }
    try {
        // Parsed only for the exception it throws, which carries the library's description of the
        // fault; the value itself is not used.
        const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
        (void)parsed;
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1 and position() takes an offset from 0, hence the
        // subtraction. The test for 0 keeps the unsigned value from wrapping round to a huge
        // offset.
        check.fail(position(text, e.byte == 0 ? 0 : e.byte - 1), std::string("not valid JSON (") + e.what() + ")");
        return check.message();
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, such as 1e309: the library says which, not where.
        std::string what = e.what();
        std::string place;
        // The message quotes the number, so the text between the first and the last quote is
        // searched for in the file. If the quotes are absent or empty, or the text is not found,
        // `place` stays empty and the message goes without a position.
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

// Returns the scene only if no problem at all was found. Otherwise it returns null, with all the
// messages in `error`; on success `error` is left as it was. No engine or world is touched, so a
// refused file changes nothing there.
std::unique_ptr<SceneDesc> parseScene(std::string_view text, const std::filesystem::path& file,
                                      std::string_view sceneName, std::string& error) {
    // Shared by all the steps below, so a single run reports faults from every part of the file.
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
    const Where top("");
    const Members m(root, kRootKeys, &top, &check);
    // "scene" may be left out, but if it is there it must repeat the name asked for, which catches
    // a file that was copied and not adapted.
    if (m.has(RScene) && (!m[RScene].is_string() || m[RScene].text() != sceneName))
        check.fail("scene", "names " + m[RScene].dump() + " but the file is for scene " + inQuotes(sceneName));
    // The parser holds views and JSON values that belong to `tree`, so it must not outlive this
    // function.
    Parser p{*scene, check, {}, {}, {}, {}};
    // Counted once so that the object lists and the id table can be reserved before they are
    // filled.
    const std::size_t objects = Parser::count(m[RObjects]) + Parser::count(m[RTemplates]);
    scene->objects.reserve(objects);
    p.places.reserve(objects);
    p.source.reserve(objects);
    p.ids.reserve(objects);
    // The order from here on is fixed by what each step looks up: assets and controllers, then the
    // ids of all objects, then their parts, which name assets, controllers and other objects.
    if (m.has(RAssets)) p.assets(m[RAssets]);
    if (m.has(RAnimators)) p.animators(m[RAnimators]);
    if (m.has(RObjects)) p.collect(m[RObjects], -1, false, "objects");
    if (m.has(RTemplates)) p.collect(m[RTemplates], -1, true, "templates");
    for (std::size_t i = 0; i < scene->objects.size(); ++i) p.details(i);
    // Behaviours before buttons: a listener must find the behaviour it calls.
    for (std::size_t i = 0; i < scene->objects.size(); ++i)
        if (const JsonValue list = p.source[i]["behaviours"]; list.exists()) p.behaviours(list, scene->objects[i], Where(p, i));
    for (std::size_t i = 0; i < scene->objects.size(); ++i)
        if (const JsonValue b = p.source[i]["button"]; b.exists()) {
            const Where w(p, i);
            p.button(b, scene->objects[i], Where(w, ", button"));
        }
    // Asked only at the end, so that problems from every pass come out together.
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
                                                                              : std::size_t{64} * 1024;
    // A file of 100 bytes asks for 101, gets 100, and the short read ends the loop at once. If the
    // file has grown meanwhile, or its size was unknown, the read comes back full and the next one
    // asks for twice as much.
    for (std::size_t want = first;; want *= 2) {
        out.resize(used + want);
        const std::size_t got = std::fread(out.data() + used, 1, want, f);
        used += got;
        if (got < want) break;
    }
    // Cuts off the part that was reserved but not filled.
    out.resize(used);
    // A short read means either the end of the file or an error, and ferror() tells them apart. It
    // has to be asked before the file is closed.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

}  // namespace

SceneLibrary::SceneLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Names with a slash, a backslash or a leading dot are refused before the disk is touched, so
// "../other" does not leave the folder. File system errors count as "does not exist" because the
// error code is taken and not thrown.
bool SceneLibrary::exists(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.front() == '.')
        return false;  // a scene name is a plain file name inside the scene folder, never a path
    std::error_code ec;
    return std::filesystem::is_regular_file(folder_ / (std::string(name) + ".json"), ec);
}

// A folder that cannot be opened gives an empty list. The names are sorted because a directory is
// walked in no particular order.
std::vector<std::string> SceneLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Reads a scene on first use and serves it from the cache afterwards, so later changes to the file
// are not picked up while the entry is there. The library keeps ownership of the result. A failure
// is not cached, so the next call tries the file again.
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
    // Taken before the move below, which leaves `desc` empty. The description itself does not
    // move, so the pointer stays good.
    const SceneDesc* out = desc.get();
    cache_.emplace(std::string(name), std::move(desc));
    return out;
}

// Expects a description that parseScene() accepted, since its indexes are used without further
// checks. `desc` must outlive the animators built here, which keep pointers to its controllers.
void SceneLibrary::instantiate(const SceneDesc& desc, Engine& engine) {
    World& world = engine.world();
    Assets& assets = engine.assets();
    // Before any object is built, because the lookups by name below need the assets to be defined.
    for (const auto& a : desc.assets) assets.define(a.kind, a.name, a.length, a.params);
    // An empty name stands for "no asset" and gives id 0 without a lookup.
    auto asset = [&assets](AssetKind k, const std::string& n) { return n.empty() ? 0u : assets.find(k, n); };

    // Runs parallel to desc.objects and turns the indexes in the description into objects of the
    // world.
    std::vector<GameObject*> built(desc.objects.size(), nullptr);
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        // Already built, since collect() gives a parent a lower index than its children.
        GameObject* parent = d.parent >= 0 ? built[static_cast<std::size_t>(d.parent)] : nullptr;
        GameObject* o = world.create(d.name, parent, d.isTemplate);
        built[i] = o;
        o->tag = d.tag;
        o->setLocalPosition(d.position);
        world.setLocalEuler(o, d.rotation);
        o->collider = d.collider;
        o->body = d.body;
        if (d.animator >= 0) {
            const AnimatorController* ctl = desc.animators[static_cast<std::size_t>(d.animator)].get();
            o->animator = std::make_unique<Animator>();
            o->animator->controller = ctl;
            // Each animator has its own copy of the speeds, so the overrides below change this
            // object alone and not the shared controller.
            o->animator->speeds = ctl->speeds;
            // One entry per flag of the controller, all off at the start.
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
        // Attached in the order of the description; the next loop finds each behaviour again by
        // that position.
        for (const auto& bd : d.behaviours) world.attach(o, *bd.cls);
    }
    // Field values and listeners once every object exists, so references can point anywhere.
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        GameObject* o = built[i];
        for (std::size_t k = 0; k < d.behaviours.size(); ++k) {
            Behaviour* b = o->behaviours[k].get();
            for (const auto& [fi, v] : d.behaviours[k].fields) {
                // Plain values are written as they are. Object references and assets were kept as
                // index and name, and are turned into a reference or an id here, or into an empty
                // Value if null. The subtraction needs the asset entries of FieldKind to stay
                // consecutive and in the order of AssetKind.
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
            // In the order that button() used for d.listeners: click, down, up.
            std::vector<ButtonListener>* lists[] = {&o->button->onClick, &o->button->onDown, &o->button->onUp};
            for (int k = 0; k < 3; ++k)
                for (const auto& l : d.listeners[k])
                    lists[k]->push_back({built[static_cast<std::size_t>(l.target)]->ref(), l.classId, l.handler, {}});
        }
        // Puts the references into this object's own nodes. Index k is valid in both lists because
        // condition() adds to them together; -1 marks a node that refers to no object.
        if (o->shownWhen)
            for (std::size_t k = 0; k < d.shownWhenObjects.size(); ++k)
                if (int at = d.shownWhenObjects[k]; at >= 0)
                    o->shownWhen->nodes[k].object = built[static_cast<std::size_t>(at)]->ref();
        // Set while nothing is active yet, so an object with "shown": false starts out hidden and
        // is not shown first.
        if (!d.shown) o->shownSelf_ = false;
    }
    // Children and templates are passed over: a child goes with its root, and templates take no
    // part in the running scene.
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        if (d.parent >= 0 || d.isTemplate) continue;
        if (d.keep) world.keep(built[i]);
    }
    world.prepareSpares();
    // Activation comes last and in a loop of its own, so that whatever it sets off finds all
    // objects built and all fields, listeners and conditions filled in. Only root objects are
    // activated here, in file order, and templates are not.
    for (std::size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& d = desc.objects[i];
        if (d.parent < 0 && !d.isTemplate) world.activate(built[i]);
    }
}

}  // namespace platform
