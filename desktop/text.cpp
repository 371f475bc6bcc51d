#include "desktop/text.h"

#include <GLES3/gl3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#ifndef STANDCLEAR_FONT
#define STANDCLEAR_FONT ""
#endif

namespace desktop {

char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    constexpr char32_t kReplacement = 0xfffd;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((b0 & 0xe0) == 0xc0) extra = 1, cp = b0 & 0x1f, least = 0x80;
    else if ((b0 & 0xf0) == 0xe0) extra = 2, cp = b0 & 0x0f, least = 0x800;
    else if ((b0 & 0xf8) == 0xf0) extra = 3, cp = b0 & 0x07, least = 0x10000;
    else {
        ++i;
        return kReplacement;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut short
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xc0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

const char* defaultFontFile() { return STANDCLEAR_FONT; }

/// The font file, mapped rather than read where the system can: the glyphs a game draws
/// touch a few of its four megabytes.
struct GlyphAtlas::Font {
    stbtt_fontinfo info{};
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    void* mapped = nullptr;
    std::vector<unsigned char> copy;

    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() {
        if (mapped) ::munmap(mapped, size);
    }

    bool open(const std::string& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            size = static_cast<std::size_t>(st.st_size);
            void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                mapped = at;
                data = static_cast<const unsigned char*>(at);
                ::close(fd);
                return true;
            }
        }
        // No mapping (an empty file, a pipe, a system without mmap): read it all.
        copy.clear();
        unsigned char buffer[65536];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0) {
                ::close(fd);
                return false;
            }
            copy.insert(copy.end(), buffer, buffer + got);
        }
        ::close(fd);
        data = copy.data();
        size = copy.size();
        return true;
    }
};

GlyphAtlas::GlyphAtlas() = default;

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::load(const std::string& fontFile, std::string& error) {
    font_.reset();
    if (fontFile.empty()) {
        error = "no font file was configured";
        return false;
    }
    auto font = std::make_unique<Font>();
    if (!font->open(fontFile)) {
        error = "cannot read the font " + fontFile;
        return false;
    }
    int offset = font->size == 0 ? -1 : stbtt_GetFontOffsetForIndex(font->data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data, offset)) {
        error = "not a TrueType font: " + fontFile;
        return false;
    }
    font_ = std::move(font);
    scale_ = stbtt_ScaleForPixelHeight(&font_->info, kBakeHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale_ / kBakeHeight;
    reset();
    return true;
}

int GlyphAtlas::tierFor(float pixelHeight) {
    // Each set serves heights from about two thirds of its own up; below the smallest
    // set the shader's supersampling takes over.
    if (pixelHeight >= kBakeHeights[1] * 1.1f) return 0;
    if (pixelHeight >= kBakeHeights[2] * 1.1f) return 1;
    return 2;
}

float GlyphAtlas::reach(int tier, float pixelHeight, float level, float soften, float least, float spread) {
    // Bake pixels per screen pixel, and the most the field changes over one bake pixel: its
    // values fall by 128 over the padding, and are cut to whole steps of 1/255.
    const auto p = static_cast<float>(padding(tier));
    const float step = bakeHeight(tier) / std::max(pixelHeight, 1e-3f);
    const float slope = (128.0f / p + 1.0f) / 255.0f;
    // fwidth adds the changes across and down the pixel.
    const float soft = std::max(soften * 2.0f * slope * step, least);
    const float from = level - soft;
    if (from <= 0) return p;
    // The field is 128/255 on the edge and 0 one padding out: it stays below `from` past this.
    const float past = p * (1.0f - from * 255.0f / 128.0f);
    // A quarter of a texel for the filtering's bend where the field meets 0, and half a
    // bake pixel against rounding in the filtering and the rasteriser.
    return std::min(p, std::max(0.0f, past) + 0.25f + spread + 0.5f);
}

void GlyphAtlas::reset() {
    asciiKnown_.fill(false);
    others_.clear();
    penX_ = penY_ = rowHeight_ = 0;
    full_ = false;
}

void GlyphAtlas::beginFrame() {
    // Emptying between frames keeps the quads of one frame valid; a frame that fills the
    // atlas draws the glyphs that did not fit as blanks once, then they bake again.
    if (full_ || penY_ > kAtlasSize * 7 / 8) clear();  // the waiting ones' places go with the rest
}

void GlyphAtlas::releaseGl() {
    pending_.clear();
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    reset();
}

unsigned GlyphAtlas::texture() {
    finishBakes();
    return texture_;
}

void GlyphAtlas::finishBakes() {
    if (pending_.empty()) return;
    // Each picture on its own: a few threads share them out, each taking the next one left.
    std::vector<unsigned char*> pictures(pending_.size(), nullptr);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < pending_.size();) {
            const Pending& p = pending_[k];
            int w = 0, h = 0, xoff = 0, yoff = 0;
            pictures[k] = stbtt_GetGlyphSDF(&font_->info, p.scale, p.index, p.padding, 128,
                                            128.0f / static_cast<float>(p.padding), &w, &h, &xoff, &yoff);
            if (pictures[k] && (w != p.w || h != p.h)) {  // cannot be: the place was measured alike
                stbtt_FreeSDF(pictures[k], nullptr);
                pictures[k] = nullptr;
            }
        }
    };
#ifdef __EMSCRIPTEN__
    work();  // the page has one thread
#else
    const std::size_t helpers =
        std::min<std::size_t>({pending_.size() / 4, std::max(1u, std::thread::hardware_concurrency()) - 1, 7});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those there are (this one at least) do the rest.
    }
    work();
    for (std::thread& t : threads) t.join();
#endif
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        if (!pictures[k]) continue;
        const Pending& p = pending_[k];
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.w, p.h, GL_RED, GL_UNSIGNED_BYTE, pictures[k]);
        stbtt_FreeSDF(pictures[k], nullptr);
        ++picturesDrawn_;
    }
    pending_.clear();
}

GlyphAtlas::Glyph& GlyphAtlas::entry(char32_t cp) {
    Glyph* g = nullptr;
    bool known = false;
    if (cp < 128) {
        g = &ascii_[cp];
        known = asciiKnown_[cp];
        asciiKnown_[cp] = true;
    } else {
        auto [it, inserted] = others_.try_emplace(cp);
        g = &it->second;
        known = !inserted;
    }
    if (!known) {
        *g = Glyph{};
        int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(cp));
        // A missing glyph draws as the font's own missing-glyph box.
        g->index = index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font_->info, index, &advance, &bearing);
        g->advance = static_cast<float>(advance) * scale_ / kBakeHeight;
    }
    return *g;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(char32_t cp, bool bakeIt, int tier) {
    if (!font_) return nullptr;
    if (cp == '\n' || cp == '\r' || cp == '\t') cp = ' ';
    Glyph& g = entry(cp);
    tier = tier < 0 ? 0 : tier >= kTiers ? kTiers - 1 : tier;
    if (bakeIt && !g.tier[static_cast<std::size_t>(tier)].baked) bake(g, tier);
    return &g;
}

void GlyphAtlas::bake(Glyph& glyph, int tier) {
    Baked& g = glyph.tier[static_cast<std::size_t>(tier)];
    g.blank = true;
    if (full_) return;  // waits for the atlas to be emptied at the next frame
    g.baked = true;
    if (stbtt_IsGlyphEmpty(&font_->info, glyph.index)) return;
    const float bakeH = kBakeHeights[tier];
    const int padding = GlyphAtlas::padding(tier);
    const float scale = scale_ * bakeH / kBakeHeight;
    // The picture's box as stbtt_GetGlyphSDF makes it; the picture itself is drawn later.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&font_->info, glyph.index, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    if (x0 == x1 || y0 == y1) return;  // no picture: nothing to draw
    const int w = x1 - x0 + 2 * padding, h = y1 - y0 + 2 * padding;
    const int xoff = x0 - padding, yoff = y0 - padding;
    if (penX_ + w > kAtlasSize) {
        penX_ = 0;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h > kAtlasSize || w > kAtlasSize) {
        full_ = true;
        g.baked = false;  // tried again after the atlas is emptied
        return;
    }
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    pending_.push_back({glyph.index, scale, padding, penX_, penY_, w, h});

    const float px = 1.0f / bakeH;
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    g.x0 = static_cast<float>(xoff) * px;
    g.y0 = static_cast<float>(yoff) * px;
    g.x1 = static_cast<float>(xoff + w) * px;
    g.y1 = static_cast<float>(yoff + h) * px;
    g.u0 = static_cast<float>(penX_) * texel;
    g.v0 = static_cast<float>(penY_) * texel;
    g.u1 = static_cast<float>(penX_ + w) * texel;
    g.v1 = static_cast<float>(penY_ + h) * texel;
    g.blank = false;
    penX_ += w + 1;
    if (h > rowHeight_) rowHeight_ = h;
}

namespace {

// Characters set without spaces, between which a line may break.
bool breaksAround(char32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xff00 && cp <= 0xffef);
}

// Marks that must not start a line.
bool closes(char32_t cp) {
    switch (cp) {
        case U'、': case U'。': case U'，': case U'．': case U'」': case U'』': case U'）': case U'！': case U'？':
        case U'ー': case U'ッ': case U'っ': case U'ャ': case U'ゃ': case U'ュ': case U'ゅ': case U'ョ': case U'ょ':
        case U',': case U'.': case U'!': case U'?': case U')':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::size_t GlyphAtlas::wrapEnd(std::string_view text, std::size_t start, float size, float width) {
    // The end of the line that starts at `start`: the last break that still fits.
    if (!font_) return text.size();
    float x = 0;
    std::size_t lastBreak = std::string_view::npos;
    char32_t prev = 0;
    for (std::size_t i = start; i < text.size();) {
        std::size_t at = i;
        char32_t cp = nextCodePoint(text, i);
        if (cp == '\n') return at;
        if (at > start && !closes(cp) && (prev == ' ' || breaksAround(cp) || breaksAround(prev))) lastBreak = at;
        x += entry(cp).advance * size;
        if (x > width && cp != ' ' && at > start) return lastBreak != std::string_view::npos ? lastBreak : at;
        prev = cp;
    }
    return text.size();
}

float GlyphAtlas::measure(std::string_view line, float size) {
    if (!font_) return 0;
    float width = 0;
    for (std::size_t i = 0; i < line.size();) width += glyph(nextCodePoint(line, i), false, 0)->advance;
    return width * size;
}

}  // namespace desktop
