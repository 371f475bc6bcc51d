// Announcement captions: which announcements play now, as text to show.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/renderer.h"
#include "platform/engine.h"
#include "platform/events.h"

namespace desktop {

/// Whether a clip's description makes it an announcement (spoken words, with a caption).
bool isAnnouncement(const platform::Asset* clip);

/// Keeps the list of announcements playing now from the engine's "sound" events: a
/// caption starts when a source plays an announcement clip and ends when the clip's
/// length has passed, the source stops, or its object is hidden or gone. The words are
/// the label of the source's object when the clip is that object's own, otherwise the
/// clip's own text (a panel that plays many announcements on one unlabelled source).
/// Detach it from the engine (removeSink) before it is destroyed.
class CaptionBoard : public platform::EventSink {
public:
    explicit CaptionBoard(platform::Engine& engine);

    void event(std::string_view kind, std::span<const platform::EventField> fields) override;
    /// After each logic frame: lets go of the captions that ended.
    void update();
    /// The captions showing, oldest first. Valid until the next event or update.
    std::span<const ShownCaption> shown() const { return shown_; }

    /// Seconds a caption stays after its clip has ended, to finish reading it.
    static constexpr double kLinger = 0.5;

private:
    struct Entry {
        std::string source;
        std::string text;
        platform::Rgba color = 0xfff6c0ff;
        double until = 0;
    };
    const std::string& clipText(std::uint32_t clipId);
    void rebuild();

    platform::Engine& engine_;
    std::vector<Entry> entries_;
    std::vector<ShownCaption> shown_;
    std::unordered_map<std::uint32_t, std::string> clipTexts_;
};

}  // namespace desktop
