// Text for the screen items: UTF-8 decoding, a glyph atlas baked on first use, measuring.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace desktop {

/// The code point of UTF-8 text at byte `i`, advancing `i` past it. Malformed or truncated
/// sequences give U+FFFD and advance by one byte, so any text can be drawn.
char32_t nextCodePoint(std::string_view text, std::size_t& i);

/// The font file the front end draws with (STANDCLEAR_FONT, set by the build).
const char* defaultFontFile();

/// Glyphs of one font, drawn as signed-distance quads from one texture. A distance field
/// scales up well but not down: sampled far below its bake size it skips strokes (an E
/// reads as an L) and a dense kanji turns into a blot. So each glyph is baked in a few
/// heights, and a line is drawn from the set nearest above its height on the screen.
/// Every set spreads its distance over the same fraction of the glyph height, so the
/// field's values (edge, outline) mean the same in all of them.
/// Sizes are glyph heights: with size 1 the font's ascent to descent spans 1 unit. Glyphs
/// are baked the first time they are laid out (needs a current GL context); measuring
/// needs none.
class GlyphAtlas {
public:
    static constexpr int kTiers = 3;
    struct Baked {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad from the pen on the baseline, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool baked = false;
        bool blank = true;                  ///< nothing to draw (space, or no room left)
    };
    struct Glyph {
        float advance = 0;                  ///< pen step, in size units
        int index = 0;                      ///< glyph index in the font
        std::array<Baked, kTiers> tier{};
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Reads a TrueType font. False, with the reason, when it cannot: text then draws nothing.
    bool load(const std::string& fontFile, std::string& error);
    bool loaded() const { return font_ != nullptr; }

    /// Starts a frame: when the atlas is nearly full it is emptied and glyphs bake again.
    void beginFrame();
    /// The atlas texture, with every glyph laid out so far drawn into it. A glyph gets its
    /// place when it is first laid out and its picture here, all waiting ones together (on
    /// several threads): the pictures are the slow part.
    unsigned texture();
    /// Draws the glyphs laid out so far into the texture now.
    void finishBakes();
    /// Glyph pictures drawn into the texture so far.
    long picturesDrawn() const { return picturesDrawn_; }
    /// Share of the atlas's rows taken.
    float used() const { return static_cast<float>(penY_ + rowHeight_) / static_cast<float>(kAtlasSize); }
    /// Empties the atlas now (no quad laid out before may be drawn after).
    void clear() {
        pending_.clear();
        reset();
    }
    /// Releases the texture (with the context that made it still current).
    void releaseGl();

    /// Metrics (and, when `bake`, the atlas place in that tier's set) of a code point;
    /// null without a font.
    const Glyph* glyph(char32_t codePoint, bool bake, int tier = 0);

    /// The set to draw glyphs of this height on the screen (in pixels) from.
    static int tierFor(float pixelHeight);
    /// Bake height of a set, in pixels from ascent to descent.
    static constexpr float bakeHeight(int tier) { return kBakeHeights[static_cast<std::size_t>(tier)]; }

    /// Distance above the baseline of the font's ascent, in size units.
    float ascent() const { return ascent_; }
    /// Width of one line (no line breaks) at glyph height `size`.
    float measure(std::string_view line, float size);

    /// Calls emit(x0, y0, x1, y1, u0, v0, u1, v1) in the caller's units for each glyph of one
    /// line, the pen starting at x on the baseline y. `pixelsPerUnit` (screen pixels per
    /// caller unit) picks the set of glyphs that stays sharp at the drawn size. `keep` says
    /// how many of the set's bake pixels of distance field around the glyph's box the
    /// drawing can show (reach() works it out); the quad is cut in to that, so that the
    /// pixels the field leaves empty anyway are not shaded.
    template <class Emit>
    void layoutLine(std::string_view line, float x, float baseline, float size, Emit&& emit, float pixelsPerUnit = 1,
                    float keep = kPadding) {
        if (!font_) return;
        const int t = tierFor(size * pixelsPerUnit);
        const float cut = std::max(0.0f, static_cast<float>(padding(t)) - keep);
        const float in = cut / bakeHeight(t) * size, uvIn = cut / static_cast<float>(kAtlasSize);
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = glyph(nextCodePoint(line, i), true, t);
            if (!g) continue;
            const Baked& b = g->tier[static_cast<std::size_t>(t)];
            if (!b.blank)
                emit(x + b.x0 * size + in, baseline + b.y0 * size + in, x + b.x1 * size - in,
                     baseline + b.y1 * size - in, b.u0 + uvIn, b.v0 + uvIn, b.u1 - uvIn, b.v1 - uvIn);
            x += g->advance * size;
        }
    }

    /// How far (in bake pixels of set `tier`, from the glyph's box) a glyph drawn `pixelHeight`
    /// pixels tall can put ink on a pixel, when the drawing inks the field from `level` up
    /// (0 to 1, 0.5 the glyph's edge), softens that edge over `soften` times the field's
    /// fwidth but at least `least`, and samples up to `spread` bake pixels off the pixel's
    /// centre. The field falls linearly to 0 over the set's padding outside the edge and is
    /// filtered linearly, which can raise it by a quarter of a texel's step.
    static float reach(int tier, float pixelHeight, float level, float soften, float least, float spread);

    /// Splits text into lines no wider than `width` at glyph height `size`, calling
    /// line(std::string_view) for each. Breaks at line breaks, after spaces, and between
    /// Japanese characters (never before 、。 or a closing bracket); a word wider than the
    /// line is cut where it must be. Spaces at a break are dropped.
    template <class Line>
    void wrap(std::string_view text, float size, float width, Line&& line) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = wrapEnd(text, start, size, width);
            std::size_t next = end;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) {
                bool hard = text[next] == '\n';
                ++next;
                if (hard) break;
            }
            std::size_t trimmed = end;
            while (trimmed > start && text[trimmed - 1] == ' ') --trimmed;
            line(text.substr(start, trimmed - start));
            if (next <= start) next = start + 1;  // always moves on
            start = next;
        }
    }

    static constexpr int kAtlasSize = 2048;
    static constexpr float kBakeHeight = 48;   ///< pixels from ascent to descent of the largest set
    static constexpr int kPadding = 6;          ///< pixels of distance field around a glyph of that set
    static constexpr float kBakeHeights[kTiers] = {48, 24, 16};
    /// Pixels of distance field around a glyph of a set: the same share of its height in each.
    static constexpr int padding(int tier) {
        // Rounded to the nearest whole pixel, in integers: the heights are whole pixels.
        const int height = static_cast<int>(kBakeHeights[static_cast<std::size_t>(tier)]);
        const int largest = static_cast<int>(kBakeHeight);
        const int p = (2 * height * kPadding + largest) / (2 * largest);
        return p < 1 ? 1 : p;
    }

private:
    struct Font;
    struct Pending {
        int index;  ///< glyph
        float scale;
        int padding;
        int x, y;   ///< place in the atlas
        int w, h;
    };
    Glyph& entry(char32_t codePoint);
    void bake(Glyph& g, int tier);
    std::size_t wrapEnd(std::string_view text, std::size_t start, float size, float width);
    void reset();

    std::unique_ptr<Font> font_;
    float scale_ = 0;    ///< font units to bake pixels
    float ascent_ = 0;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiKnown_{};
    std::unordered_map<char32_t, Glyph> others_;
    unsigned texture_ = 0;
    std::vector<Pending> pending_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    bool full_ = false;
    long picturesDrawn_ = 0;
};

}  // namespace desktop
