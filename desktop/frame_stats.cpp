/*
 * Keeps frame times for display and picks the 3D view's scale from them. FrameTimes holds the last
 * kWindow frames in a ring, with a histogram beside it and, on request, a list of all frames.
 * SceneResolution is separate and has its own shorter ring: frame() passes over settling frames,
 * then judges a trial of a smaller view, then lateness, then a run of fast frames. Each change of
 * scale empties that ring, so a median does not mix two scales.
 */
#include "desktop/frame_stats.h"

#include <algorithm>

namespace desktop {

FrameTimes::FrameTimes(bool keepAll) : keepAll_(keepAll) {
    if (keepAll_) all_.reserve(std::size_t{1} << 16);
}

// An upper end belongs to the next bin: 7.9 ms falls in bin 0, 8 ms in bin 1, and 50 ms or more in
// the last.
std::size_t FrameTimes::binOf(double ms) {
    std::size_t i = 0;
    while (i < kBinEnds.size() && ms >= kBinEnds[i]) ++i;
    return i;
}

void FrameTimes::add(double ms, int width, int height, float sceneScale) {
    if (count_ == kWindow) --bins_[binOf(ring_[next_])];
    else ++count_;
    ring_[next_] = static_cast<float>(ms);
    ++bins_[binOf(ms)];
    next_ = (next_ + 1) % kWindow;
    if (keepAll_)
        all_.push_back({static_cast<float>(ms), static_cast<std::uint16_t>(std::clamp(width, 0, 65535)),
                        static_cast<std::uint16_t>(std::clamp(height, 0, 65535)), sceneScale});
}

double FrameTimes::recentMedian() const {
    if (count_ == 0) return 0;
    // A copy, as nth_element reorders its range. Until the ring is full, only its first count_
    // slots hold frames. An even count gives the upper of the two middle values: 10, 20, 30, 40
    // gives 30.
    std::array<float, kWindow> sorted = ring_;
    auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), mid, sorted.begin() + static_cast<std::ptrdiff_t>(count_));
    return *mid;
}

double FrameTimes::recentShareOver(double ms) const {
    if (count_ == 0) return 0;
    std::size_t over = 0;
    for (std::size_t i = 0; i < count_; ++i) over += ring_[i] > ms ? 1 : 0;
    return static_cast<double>(over) / static_cast<double>(count_);
}

double SceneResolution::median() const {
    std::array<double, kTrial> sorted = recent_;
    auto end = sorted.begin() + static_cast<std::ptrdiff_t>(recentCount_);
    auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(recentCount_ / 2);
    std::nth_element(sorted.begin(), mid, end);
    return recentCount_ ? *mid : 0;
}

void SceneResolution::sceneLoaded() {
    settle_ = std::max(settle_, kSettleAfterLoad);
    recentCount_ = recentNext_ = 0;
    fast_ = 0;
}

void SceneResolution::frame(double ms) {
    if (hold_ > 0) --hold_;
    if (settle_ > 0) {
        --settle_;
        return;
    }
    recent_[recentNext_] = ms;
    recentNext_ = (recentNext_ + 1) % kTrial;
    recentCount_ = std::min(recentCount_ + 1, kTrial);
    const bool judged = recentCount_ == kTrial;
    auto change = [&](std::size_t step) {
        step_ = step;
        fast_ = 0;
        settle_ = kSettle;
        recentCount_ = recentNext_ = 0;
    };
    // A trial far slower than a larger view ends after its first few frames (the stretch
    // of a software renderer), not after all of them.
    const bool clearlySlower = trial_ && !judged && recentCount_ >= kEarly && [&] {
        for (std::size_t s = 0; s < step_; ++s)
            if (measured_[s] > 0 && median() > measured_[s] * kMuchSlower) return true;
        return false;
    }();
    if (trial_ && (judged || clearlySlower)) {
        trial_ = false;
        measured_[step_] = median();
        // The larger view that was fastest, if any beats this one.
        std::size_t best = step_;
        // A trial has to undercut the larger views' medians by five percent: against 20 ms it is
        // dropped when its own is above 19 ms.
        for (std::size_t s = 0; s < step_; ++s)
            if (measured_[s] > 0 && measured_[step_] > measured_[s] * kGain &&
                (best == step_ || measured_[s] < measured_[best]))
                best = s;
        if (best != step_) {
            change(best);
            // Failures in a row wait 600, 2400, 9600 and then 36000 frames, the cap; a trial that
            // is kept sets the wait back to 600.
            hold_ = nextHold_;
            nextHold_ = std::min(nextHold_ * 4, kLongestHold);
            return;
        }
        nextHold_ = kHold;
    }
    if (judged && !trial_ && median() > kLate) {
        measured_[step_] = median();
        if (step_ + 1 < kSteps.size() && hold_ == 0) {
            trial_ = true;
            change(step_ + 1);
        }
        fast_ = 0;
        return;
    }
    // A single frame of about 11.7 ms or more starts the count again, and each step up needs its
    // own 90 fast frames.
    fast_ = ms < kFast ? fast_ + 1 : 0;
    if (fast_ >= kFastFrames && step_ > 0 && !trial_) change(step_ - 1);
}

}  // namespace desktop
