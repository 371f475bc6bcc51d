// CaptionBoard: announcement captions from sound events.
#include "desktop/captions.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/world.h"

namespace desktop {

// A plain text search of the unparsed params, so the quoted word counts wherever it stands, as a
// key or as a value. A null clip gives false, which is why event() can pass on the result of its
// lookup unchecked.
bool isAnnouncement(const platform::Asset* clip) {
    return clip && clip->params.find("\"announcement\"") != std::string::npos;
}

CaptionBoard::CaptionBoard(platform::Engine& engine) : engine_(engine) {
    entries_.reserve(8);
    shown_.reserve(8);
}

const std::string& CaptionBoard::clipText(std::uint32_t clipId) {
    // The slot is made before the text is looked for, so a clip without usable text is remembered
    // as an empty string and not parsed again until a new scene clears the map. The returned
    // reference stays valid while other clips are added, since an unordered_map does not move its
    // elements.
    auto [it, inserted] = clipTexts_.try_emplace(clipId);
    const platform::Asset* a = engine_.assets().get(clipId);
    if (inserted && a) {
        // With exceptions off, malformed JSON gives a discarded value, which fails is_object() and
        // leaves the text empty.
        auto j = nlohmann::json::parse(a->params, nullptr, false);
        if (j.is_object())
            if (auto synth = j.find("synth"); synth != j.end() && synth->is_object())
                if (auto t = synth->find("text"); t != synth->end() && t->is_string()) it->second = t->get<std::string>();
    }
    return it->second;
}

void CaptionBoard::event(std::string_view kind, std::span<const platform::EventField> fields) {
    if (kind == "scene") {
        // A new scene: its assets may reuse ids with other words.
        entries_.clear();
        clipTexts_.clear();
        rebuild();
        return;
    }
    if (kind != "sound") return;
    std::string_view op, clip, source;
    for (const auto& f : fields) {
        if (f.key == "op") op = std::get<std::string_view>(f.value);
        if (f.key == "clip" && std::holds_alternative<std::string_view>(f.value)) clip = std::get<std::string_view>(f.value);
        if (f.key == "source") source = std::get<std::string_view>(f.value);
    }
    if (op == "stop") {
        // The clip is not compared: a stop ends all captions of that source.
        std::erase_if(entries_, [&](const Entry& e) { return e.source == source; });
        rebuild();
        return;
    }
    if (op != "play") return;
    std::uint32_t id = engine_.assets().find(platform::AssetKind::Clip, clip);
    const platform::Asset* a = engine_.assets().get(id);
    if (!isAnnouncement(a)) return;
    Entry e;
    e.source = std::string(source);
    // A three-second clip started at 10.0 keeps its caption until 13.5.
    e.until = engine_.time() + a->length + kLinger;
    const platform::GameObject* o = engine_.world().find(source);
    if (o && o->label && o->source && o->source->clip.id == id) {
        e.text = o->label->text;
        e.color = o->label->color;
    } else {
        e.text = clipText(id);
    }
    if (e.text.empty()) return;
    // The same words again from the same source start over rather than show twice.
    std::erase_if(entries_, [&](const Entry& x) { return x.source == e.source && x.text == e.text; });
    entries_.push_back(std::move(e));
    rebuild();
}

void CaptionBoard::update() {
    const double now = engine_.time();
    std::size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) {
        const platform::GameObject* o = engine_.world().find(e.source);
        return now >= e.until || !o || !o->shownInHierarchy() || o->destroyed();
    });
    if (entries_.size() != before) rebuild();
}

void CaptionBoard::rebuild() {
    shown_.clear();
    // New entries are appended, so shown_ comes out oldest first. Each change to entries_ must end
    // in a rebuild, or shown() goes stale.
    for (const Entry& e : entries_) shown_.push_back({e.text, e.color});
}

}  // namespace desktop
