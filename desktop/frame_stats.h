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

    void add(double ms, int width, int height);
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
    };
    const std::vector<Frame>& all() const { return all_; }

private:
    std::array<float, kWindow> ring_{};
    std::size_t next_ = 0, count_ = 0;
    std::array<std::uint32_t, kBins> bins_{};
    bool keepAll_;
    std::vector<Frame> all_;
};

}  // namespace desktop
