#include "desktop/line_cache.h"

namespace desktop {

const LineCache::Slot* LineCache::add(const std::string& key, int w, int h) {
    if (w <= 0 || h <= 0 || w > kWidth || h > kHeight / 4) return nullptr;  // drawn as glyphs each frame
    // Shelves of heights in steps of 8, so lines of one size share one and little is wasted.
    const int shelfH = (h + 7) / 8 * 8;
    Shelf* shelf = nullptr;
    for (Shelf& s : shelves_)
        if (s.h == shelfH && s.x + w <= kWidth) {
            shelf = &s;
            break;
        }
    if (!shelf) {
        if (nextY_ + shelfH > kHeight) {
            full_ = true;
            return nullptr;
        }
        shelf = &shelves_.emplace_back(Shelf{nextY_, shelfH, 0});
        nextY_ += shelfH;
    }
    Slot& slot = slots_[key];
    slot = Slot{shelf->x, shelf->y, w, h};
    shelf->x += (w + 1) & ~1;  // slots start on even pixels
    return &slot;
}

void LineCache::clear() {
    slots_.clear();
    shelves_.clear();
    nextY_ = 0;
    full_ = false;
}

}  // namespace desktop
