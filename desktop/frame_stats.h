// How long the window's frames take: the last few seconds as a histogram for the developer
// overlay, and (for measuring) every frame of a session.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

/// The frame budget at 60 Hz.
inline constexpr double kFrameBudgetMs = 1000.0 / 60.0;

class FrameTimes {
public:
    /// Upper ends of the histogram's bins in milliseconds; the last bin takes everything longer.
    static constexpr std::array<double, 7> kBinEnds = {8, 12, kFrameBudgetMs, 20, 25, 33.4, 50};
    static constexpr std::size_t kBins = kBinEnds.size() + 1;
    /// Frames the histogram covers: the last five seconds at 60 Hz.
    static constexpr std::size_t kWindow = 300;

    /// `keepAll`: every frame is also kept (for a log written at the end).
    explicit FrameTimes(bool keepAll = false);

    void add(double ms, int width, int height, float sceneScale = 1);
    static std::size_t binOf(double ms);

    /// Frames of the last kWindow in each bin.
    const std::array<std::uint32_t, kBins>& histogram() const { return bins_; }
    std::size_t recent() const { return count_; }
    /// The median of the last kWindow frames, and their share over the budget (0 to 1).
    double recentMedian() const;
    double recentShareOver(double ms = kFrameBudgetMs) const;

    struct Frame {
        float ms;
        std::uint16_t width, height;
        float sceneScale;   ///< the 3D view's resolution it was drawn at
    };
    const std::vector<Frame>& all() const { return all_; }

private:
    std::array<float, kWindow> ring_{};
    std::size_t next_ = 0, count_ = 0;
    std::array<std::uint32_t, kBins> bins_{};
    bool keepAll_;
    std::vector<Frame> all_;
};

/// The 3D view's resolution, lowered when frames run late and raised again once they have
/// run well inside the budget for a while, one step at a time. The screen items are not
/// part of it: they stay at the window's resolution. Stretching a smaller view over the
/// canvas has a cost of its own (on a software renderer it costs more than the view it
/// saves), so each step down is a trial: it is kept only if its frames are faster than
/// those of every larger view measured, and a trial that failed is tried again later each
/// time it fails. Lateness is judged on the median of the last frames, so that one slow
/// frame (a scene loading, new glyphs) does not start a trial.
class SceneResolution {
public:
    static constexpr std::array<float, 6> kSteps = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    /// A median longer than this is late; frames shorter than `kFast` for `kFastFrames` in a
    /// row allow a step up. Between the two it stays.
    static constexpr double kLate = kFrameBudgetMs * 0.92, kFast = kFrameBudgetMs * 0.7;
    static constexpr int kFastFrames = 90;
    /// Frames after a change that are not judged (the change shows in them first).
    static constexpr int kSettle = 3;
    /// Frames a median is taken over, and how much faster a step down's must be.
    static constexpr std::size_t kTrial = 30;
    static constexpr double kGain = 0.95;
    /// A trial whose first `kEarly` frames are this much slower than a larger view's ends then.
    static constexpr std::size_t kEarly = 5;
    static constexpr double kMuchSlower = 1.25;
    /// Frames without a new step down after the first one that did not help; each further
    /// one that fails makes it four times as long, up to `kLongestHold`.
    static constexpr int kHold = 600, kLongestHold = 60 * 600;

    float scale() const { return kSteps[step_]; }
    /// Told each shown frame's time.
    void frame(double ms);
    /// A scene was loaded: its first frames (sounds and glyphs being made, everything new)
    /// say nothing of how fast it draws, so they are not judged.
    void sceneLoaded();
    static constexpr int kSettleAfterLoad = 120;

private:
    double median() const;

    std::size_t step_ = 0;
    int fast_ = 0, settle_ = 0, hold_ = 0, nextHold_ = kHold;
    std::array<double, kTrial> recent_{};
    std::size_t recentCount_ = 0, recentNext_ = 0;
    /// The last median measured at each step (0: not yet).
    std::array<double, kSteps.size()> measured_{};
    bool trial_ = false;
};

}  // namespace desktop
