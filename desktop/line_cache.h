// Room for text lines drawn once into a picture of their own and then copied to the screen
// pixel for pixel. The software renderer shades a glyph's distance field at well over a
// hundred instructions a pixel and copies a pixel at a fraction of that, and a frame's
// lines are almost all those of the frame before.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace desktop {

class LineCache {
public:
    static constexpr int kWidth = 2048, kHeight = 1024;
    struct Slot {
        int x = 0, y = 0, w = 0, h = 0;   ///< pixels of the picture, rows from the bottom as GL counts
    };

    /// The slot of the line drawn under `key` (all that decides its pixels), or nullptr.
    const Slot* find(const std::string& key) const {
        auto it = slots_.find(key);
        return it == slots_.end() ? nullptr : &it->second;
    }
    /// Room for a new line of w x h pixels under `key`, or nullptr when there is none left:
    /// the cache is then `full()` and wants emptying between frames, when no slot is in use.
    const Slot* add(const std::string& key, int w, int h);
    bool full() const { return full_; }
    void clear();
    std::size_t lines() const { return slots_.size(); }

private:
    struct Shelf {
        int y, h, x;   ///< its row, its height, where its free part starts
    };
    std::unordered_map<std::string, Slot> slots_;
    std::vector<Shelf> shelves_;
    int nextY_ = 0;
    bool full_ = false;
};

}  // namespace desktop
