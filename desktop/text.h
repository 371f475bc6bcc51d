// Text for the screen items: UTF-8 decoding, a glyph atlas baked on first use, measuring.
#pragma once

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

/// Glyphs of one font, drawn as signed-distance quads from one texture so that one bake
/// serves every size. Sizes are glyph heights: with size 1 the font's ascent to descent
/// spans 1 unit. Glyphs are baked the first time they are laid out (needs a current GL
/// context); measuring needs none.
class GlyphAtlas {
public:
    struct Glyph {
        float advance = 0;                  ///< pen step, in size units
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad from the pen on the baseline, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int index = 0;                      ///< glyph index in the font
        bool baked = false;
        bool blank = true;                  ///< nothing to draw (space, or no room left)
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
    unsigned texture() const { return texture_; }
    /// Releases the texture (with the context that made it still current).
    void releaseGl();

    /// Metrics (and, when `bake`, the atlas place) of a code point; null without a font.
    const Glyph* glyph(char32_t codePoint, bool bake);

    /// Distance above the baseline of the font's ascent, in size units.
    float ascent() const { return ascent_; }
    /// Width of one line (no line breaks) at glyph height `size`.
    float measure(std::string_view line, float size);

    /// Calls emit(x0, y0, x1, y1, u0, v0, u1, v1) in the caller's units for each glyph of one
    /// line, the pen starting at x on the baseline y.
    template <class Emit>
    void layoutLine(std::string_view line, float x, float baseline, float size, Emit&& emit) {
        if (!font_) return;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = glyph(nextCodePoint(line, i), true);
            if (!g) continue;
            if (!g->blank)
                emit(x + g->x0 * size, baseline + g->y0 * size, x + g->x1 * size, baseline + g->y1 * size, g->u0,
                     g->v0, g->u1, g->v1);
            x += g->advance * size;
        }
    }

    static constexpr int kAtlasSize = 2048;
    static constexpr float kBakeHeight = 48;   ///< pixels from ascent to descent when baking
    static constexpr int kPadding = 6;          ///< pixels of distance field around a glyph

private:
    struct Font;
    Glyph& entry(char32_t codePoint);
    void bake(Glyph& g);
    void reset();

    std::unique_ptr<Font> font_;
    std::vector<unsigned char> fontData_;
    float scale_ = 0;    ///< font units to bake pixels
    float ascent_ = 0;
    std::array<Glyph, 128> ascii_{};
    std::array<bool, 128> asciiKnown_{};
    std::unordered_map<char32_t, Glyph> others_;
    unsigned texture_ = 0;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    bool full_ = false;
};

}  // namespace desktop
