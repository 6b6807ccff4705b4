/*
 * Rasterises text with SDL_ttf into one texture and draws that texture as a single quad. A setter
 * that changes something calls markDirty, which renders at once unless a BatchUpdate is open; then
 * the outermost batch renders once when it ends. updateContent picks a font, renders in frame
 * pixels, adds outline and shadow, and sets the content size in design units. draw() places the
 * finished picture, rendering again first only if the raster scale has moved. Open fonts and the
 * fallback chain are shared by all labels.
 */
#include "engine/2d/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <utf8.h>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace eng {

namespace {

// Open fonts by file, size and outline. Engine thread only, like every label.
class FontCache {
public:
    static FontCache& get() {
        static FontCache* cache = new FontCache();  // fonts stay open until the process ends
        return *cache;
    }
    // The cache keeps ownership of the returned font, so callers must not close it. The outline is
    // part of the key because SDL_ttf stores it on the font itself: plain and outlined text of one
    // size need separate handles.
    TTF_Font* font(const std::string& path, int size, int outline) {
        if (path.empty() || size <= 0) return nullptr;
        // Started on first use. A failed start is not remembered, so the next request tries again.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            log("Label: the font library failed to start: %s", TTF_GetError());
            return nullptr;
        }
        auto key = std::make_tuple(path, size, outline);
        if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (!f) {
            // Said once per file: every label asking for it again would repeat the same line.
            if (m_failed.insert(path).second) log("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
            return nullptr;
        }
        if (outline > 0) TTF_SetFontOutline(f, outline);
        m_fonts.emplace(key, f);
        return f;
    }

private:
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
    std::set<std::string> m_failed;
};

std::vector<std::string>& fallbackChain() {
    static std::vector<std::string> chain;
    return chain;
}

// In UTF-8 every byte of a character outside ASCII is 0x80 or more, so this cheap test lets plain
// ASCII text skip the glyph search.
bool hasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// How many characters of the text the font lacks.
size_t missingGlyphs(TTF_Font* f, const std::string& text) {
    size_t missing = 0;
    auto it = text.begin();
    // Counting stops at the first malformed byte, because utf8::next throws on bad input.
    const auto end = utf8::find_invalid(text.begin(), text.end());
    while (it != end) {
        const uint32_t cp = utf8::next(it, end);
        // These control characters are layout, not glyphs, and would count against every font
        // alike.
        if (cp == '\n' || cp == '\r' || cp == '\t') continue;
        if (!TTF_GlyphIsProvided32(f, cp)) ++missing;
    }
    return missing;
}

// The wrap alignment is state on the shared font, so it is set again before each render. The
// caller owns the returned surface.
SDL_Surface* renderText(TTF_Font* f, const std::string& text, const Color4B& c, int wrap, TextHAlignment align) {
    TTF_SetFontWrappedAlign(f, align == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                               : align == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color col{c.r, c.g, c.b, c.a};
    // A wrap of 0 breaks lines only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), col, static_cast<Uint32>(std::max(wrap, 0)));
    if (!s) return nullptr;
    // RGBA32 puts the bytes in R, G, B, A order on any platform. The shadow and blur code depends
    // on that when it takes alpha from the fourth byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Sides are raised to at least 1 pixel. The caller frees the surface.
SDL_Surface* blankSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

// Softens the alpha of a locked RGBA surface with two passes of a box of the given radius.
void boxBlurAlpha(SDL_Surface* s, int radius) {
    int w = s->w, h = s->h;
    // One buffer serves both passes, so it must hold the longer side.
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    auto* px = static_cast<unsigned char*>(s->pixels);
    auto alpha = [&](int x, int y) -> unsigned char& { return px[y * s->pitch + x * 4 + 3]; };
    int span = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        // The row is copied first because results are written in place, while the window still
        // needs the old values behind it.
        for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = alpha(x, y);
        int sum = 0;
        // The window starts centred on pixel 0, and positions outside the row count as 0. The
        // divisor stays at the full span, so alpha fades towards the edges.
        for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? line[static_cast<size_t>(x)] : 0;
        // Each step drops the pixel that leaves the window and adds the one that enters, so the
        // cost does not grow with the radius. With radius 1, the row 0 0 255 0 0 becomes 0 85 85
        // 85 0.
        for (int x = 0; x < w; ++x) {
            alpha(x, y) = static_cast<unsigned char>(sum / span);
            int out = x - radius, in = x + radius + 1;
            if (out >= 0) sum -= line[static_cast<size_t>(out)];
            if (in < w) sum += line[static_cast<size_t>(in)];
        }
    }
    // The second pass runs down the columns of the already blurred rows, which spreads each pixel
    // over a square.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) line[static_cast<size_t>(y)] = alpha(x, y);
        int sum = 0;
        for (int y = -radius; y <= radius; ++y) sum += (y >= 0 && y < h) ? line[static_cast<size_t>(y)] : 0;
        for (int y = 0; y < h; ++y) {
            alpha(x, y) = static_cast<unsigned char>(sum / span);
            int out = y - radius, in = y + radius + 1;
            if (out >= 0) sum -= line[static_cast<size_t>(out)];
            if (in < h) sum += line[static_cast<size_t>(in)];
        }
    }
}

// Blends src over what dst already holds, so the order of calls decides what ends up on top.
void blit(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect r{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &r);
}

}  // namespace

// A .ttf or .otf name in any letter case is looked up as a packaged file first. Otherwise only
// "bold" in the name matters: "Helvetica-Bold" gives DejaVuSans-Bold.ttf. The last path is
// returned without checking that it exists.
std::string Label::systemFontFile(const std::string& fontName) {
    FileUtils* fu = FileUtils::getInstance();
    std::string lower = fontName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (lower.size() > 4 && (lower.ends_with(".ttf") || lower.ends_with(".otf"))) {
        std::string p = fu->fullPathForFilename(fontName);
        if (!p.empty()) return p;
    }
    bool bold = lower.find("bold") != std::string::npos;
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::string p = fu->fullPathForFilename(std::string("fonts/") + file);
    if (!p.empty()) return p;
    return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

// Labels already rendered keep their picture and see the new chain at their next render.
void Label::setFontFallbackChain(std::vector<std::string> fontFiles) { fallbackChain() = std::move(fontFiles); }

const std::vector<std::string>& Label::getFontFallbackChain() { return fallbackChain(); }

// The larger axis scale wins, so neither direction is short of pixels; the clamp bounds the
// texture density. Scales of 1.5 and 2 give 2, and 6 is held at 4.
float Label::rasterScale() {
    if (!Director::hasInstance()) return 1.f;
    const Director* d = Director::getInstance();
    return std::clamp(std::max(d->getScaleX(), d->getScaleY()), 0.25f, 4.f);
}

Label* Label::create() { return createHelper<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = create();
    // Holds rendering back until the function returns, so the setters below cost one render
    // instead of several.
    BatchUpdate batch(l);
    if (!l->setTTFConfig(TTFConfig(fontFile, fontSize))) return nullptr;
    l->setDimensions(dimensions.width, dimensions.height);
    l->setAlignment(hAlign, vAlign);
    l->setString(text);
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign, int maxLineWidth) {
    auto* l = create();
    BatchUpdate batch(l);
    if (!l->setTTFConfig(config)) return nullptr;
    l->setHorizontalAlignment(hAlign);
    l->setMaxLineWidth(static_cast<float>(maxLineWidth));
    l->setString(text);
    return l;
}

// Unlike the TTF variants, this does not report a font that cannot be opened: such a label simply
// has no picture and a text size of zero.
Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = create();
    BatchUpdate batch(l);
    l->setSystemFontName(fontName);
    l->setSystemFontSize(fontSize);
    l->setDimensions(dimensions.width, dimensions.height);
    l->setAlignment(hAlign, vAlign);
    l->setString(text);
    return l;
}

Label::Label() {
    m_anchorPoint = Vec2::ANCHOR_MIDDLE;
    m_systemFontName = "Helvetica";
}

Label::~Label() {
    if (m_rendered) m_rendered->release();
}

// Only resolves the default font name to a file. Nothing is rendered yet, and m_dirty stays set
// from construction.
bool Label::init() {
    m_ttf.fontFilePath = systemFontFile(m_systemFontName);
    return true;
}

void Label::setString(const std::string& text) {
    // While a render is still owed, equal text is not enough to return early.
    if (text == m_text && !m_dirty) return;
    m_text = text;
    markDirty();
}

// Counts code points up to the first malformed byte, so a two-byte letter counts as one.
int Label::getStringLength() const {
    auto end = utf8::find_invalid(m_text.begin(), m_text.end());
    return static_cast<int>(utf8::distance(m_text.begin(), end));
}

bool Label::setTTFConfig(const TTFConfig& config) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    if (full.empty()) {
        log("Label: font file %s not found", config.fontFilePath.c_str());
        return false;
    }
    // The font is opened as a trial before any field changes, so a false return leaves the label
    // as it was.
    if (!FontCache::get().font(full, std::max(1, static_cast<int>(std::lround(config.fontSize))), 0)) return false;
    // The same font again (screens set theirs on every refresh) keeps the rendered text.
    if (!m_isSystemFont && full == m_ttf.fontFilePath && config.fontSize == m_ttf.fontSize &&
        config.outlineSize == m_ttf.outlineSize && (config.outlineSize <= 0 || config.outlineSize == m_outlineSize))
        return true;
    m_ttf = config;
    // The resolved path is stored so that the comparison above matches next time and updateContent
    // can open it directly.
    m_ttf.fontFilePath = full;
    m_isSystemFont = false;
    // A config without an outline does not remove one set earlier; disableEffect does that.
    if (config.outlineSize > 0) m_outlineSize = config.outlineSize;
    markDirty();
    return true;
}

void Label::setSystemFontName(const std::string& name) {
    // An unresolved font path lets the same name through, so the lookup is tried again.
    if (m_isSystemFont && name == m_systemFontName && !m_ttf.fontFilePath.empty()) return;
    m_systemFontName = name;
    m_isSystemFont = true;
    m_ttf.fontFilePath = systemFontFile(name);
    markDirty();
}

// The size lives in m_ttf for system fonts too, so it carries over when the kind of font changes.
void Label::setSystemFontSize(float size) {
    if (size == m_ttf.fontSize) return;
    m_ttf.fontSize = size;
    markDirty();
}

void Label::setFontSize(float size) {
    if (size == m_ttf.fontSize) return;
    m_ttf.fontSize = size;
    markDirty();
}

// Uses the unscaled size, so the result is in design units. It measures the label's own font, even
// if the text was rendered with a fallback.
float Label::getLineHeight() const {
    TTF_Font* f =
            FontCache::get().font(m_ttf.fontFilePath, std::max(1, static_cast<int>(std::lround(m_ttf.fontSize))), 0);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.f;
}

// The text colour is baked into the picture and needs a new render, unlike the node's colour,
// which draw() applies.
void Label::setTextColor(const Color4B& color) {
    if (color == m_textColor) return;
    m_textColor = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int size) {
    // There is no separate on/off flag: a size above 0 means the outline is on, so the default of
    // -1 has to become 1.
    const int outline = size > 0 ? size : 1;
    if (color == m_outlineColor && outline == m_outlineSize) return;
    m_outlineColor = color;
    m_outlineSize = outline;
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    if (m_shadowEnabled && color == m_shadowColor && offset == m_shadowOffset && blur == m_shadowBlur) return;
    m_shadowEnabled = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowBlur = blur;
    markDirty();
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect) {
    const bool outline = effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL;
    const bool shadow = effect == LabelEffect::SHADOW || effect == LabelEffect::ALL;
    // Switching off an effect that is already off must not cost a render.
    if (!(outline && m_outlineSize > 0) && !(shadow && m_shadowEnabled)) return;
    if (effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) m_outlineSize = 0;
    if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) m_shadowEnabled = false;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    // Negative sides become 0, which means that side is not fixed.
    Size d(std::max(0.f, width), std::max(0.f, height));
    if (d == m_dimensions) return;
    m_dimensions = d;
    markDirty();
}

void Label::setMaxLineWidth(float width) {
    if (width == m_maxLineWidth) return;
    m_maxLineWidth = std::max(0.f, width);
    markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (h == m_hAlign) return;
    m_hAlign = h;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    if (v == m_vAlign) return;
    m_vAlign = v;
    markDirty();
}

void Label::updateContent() {
    // The old picture and measurements are cleared first, so a missing font, empty text or failed
    // render leaves no stale result.
    m_dirty = false;
    if (m_rendered) {
        m_rendered->release();
        m_rendered = nullptr;
    }
    m_textSize = Size::ZERO;
    m_numLines = 0;
    // Everything below is in frame pixels: sizes in design units times the raster scale.
    const float k = rasterScale();
    m_renderedScale = k;
    // A 24-unit font at scale 1.5 is opened at 36 pixels. Rounding never goes below 1, since the
    // cache refuses size 0.
    int size = std::max(1, static_cast<int>(std::lround(m_ttf.fontSize * k)));
    std::string fontPath = m_ttf.fontFilePath;
    TTF_Font* font = FontCache::get().font(fontPath, size, 0);
    if (font && hasNonAscii(m_text)) {
        // One font draws the whole text, so candidates compete on how many characters they lack.
        size_t best = missingGlyphs(font, m_text);
        std::vector<std::string> candidates = fallbackChain();
        candidates.push_back(systemFontFile(""));
        for (const std::string& file : candidates) {
            if (best == 0) break;
            const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
            TTF_Font* other = full.empty() ? nullptr : FontCache::get().font(full, size, 0);
            if (!other) continue;
            const size_t missing = missingGlyphs(other, m_text);
            // Only a strictly better font takes over, so on a tie the earlier one stays. If the
            // label's font lacks 5 characters and two fallbacks lack 2 each, the first fallback is
            // used.
            if (missing < best) {
                best = missing;
                font = other;
                // The path is kept with the font because the outline must be opened from the same
                // file.
                fontPath = full;
            }
        }
    }
    m_renderedFont = fontPath;
    if (font && !m_text.empty()) {
        // A fixed width takes precedence over the maximum line width.
        int wrap = static_cast<int>((m_dimensions.width > 0 ? m_dimensions.width : m_maxLineWidth) * k);
        // A thin outline stays at least 1 pixel wide at small scales.
        int o = m_outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(m_outlineSize * k))) : 0;
        // Leaves room for the outline on both sides. With a width of 200 and an outline of 3
        // pixels the body wraps at 194, and the ring below gets the full 200 back.
        if (wrap > 0 && o > 0) wrap = std::max(1, wrap - 2 * o);
        SDL_Surface* body = renderText(font, m_text, m_textColor, wrap, m_hAlign);
        if (body) {
            // The text's box: the glyphs, grown by the outline on every side.
            SDL_Surface* box = body;
            if (o > 0) {
                TTF_Font* outlineFont = FontCache::get().font(fontPath, size, o);
                SDL_Surface* ring = outlineFont ? renderText(outlineFont, m_text, m_outlineColor,
                                                             wrap > 0 ? wrap + 2 * o : 0, m_hAlign)
                                                : nullptr;
                if (ring) {
                    // Taking the maximum keeps both layers whole if the ring is not exactly 2 * o
                    // larger than the body.
                    box = blankSurface(std::max(ring->w, body->w + 2 * o), std::max(ring->h, body->h + 2 * o));
                    // The ring goes down first, then the body shifted by the outline width, so the
                    // letters sit centred on top of it.
                    blit(ring, box, 0, 0);
                    blit(body, box, o, o);
                    SDL_FreeSurface(ring);
                    SDL_FreeSurface(body);
                }
            }
            // Measured before the shadow is added, so a shadow never changes the content size or
            // the alignment.
            m_textSize = Size(static_cast<float>(box->w) / k, static_cast<float>(box->h) / k);
            int skip = TTF_FontLineSkip(font);
            // The line count is derived from the height without the outline: 66 pixels with an
            // outline of 3 and a line skip of 20 gives 60 / 20 = 3.
            m_numLines = skip > 0 ? std::max(1, (body == box ? box->h : box->h - 2 * o) / skip) : 1;
            SDL_Surface* final = box;
            if (m_shadowEnabled) {
                // The shadow is the text's shape in the shadow colour, outside the content box.
                int dx = static_cast<int>(std::lround(m_shadowOffset.width * k));
                int dy = static_cast<int>(std::lround(-m_shadowOffset.height * k));  // y down in pixels
                SDL_Surface* shade = blankSurface(box->w, box->h);
                SDL_LockSurface(shade);
                SDL_LockSurface(box);
                for (int y = 0; y < box->h; ++y) {
                    auto* src = static_cast<unsigned char*>(box->pixels) + y * box->pitch;
                    auto* dst = static_cast<unsigned char*>(shade->pixels) + y * shade->pitch;
                    for (int x = 0; x < box->w; ++x) {
                        dst[x * 4 + 0] = m_shadowColor.r;
                        dst[x * 4 + 1] = m_shadowColor.g;
                        dst[x * 4 + 2] = m_shadowColor.b;
                        // The two alphas multiply, so smooth glyph edges stay smooth: coverage 128
                        // with shadow alpha 128 gives 64.
                        dst[x * 4 + 3] = static_cast<unsigned char>(src[x * 4 + 3] * m_shadowColor.a / 255);
                    }
                }
                SDL_UnlockSurface(box);
                const int blur = static_cast<int>(std::lround(m_shadowBlur * k));
                if (blur > 0) boxBlurAlpha(shade, blur);
                SDL_UnlockSurface(shade);
                // The canvas grows by the offset, and whichever layer lies further left or up
                // starts at 0. For a 100x20 box with dx 3 and dy 2 it is 103x22, with the shadow
                // at (3,2) and the text at (0,0). With dx -3 the text moves to x 3 instead.
                final = blankSurface(box->w + std::abs(dx), box->h + std::abs(dy));
                blit(shade, final, std::max(dx, 0), std::max(dy, 0));
                // Blitted after the shadow so that the text covers it.
                blit(box, final, std::max(-dx, 0), std::max(-dy, 0));
                // Remembers where the text starts inside the larger picture; draw() uses it to
                // keep the text in place whatever the shadow's direction.
                m_shadowOrigin = {static_cast<float>(std::max(-dx, 0)) / k, static_cast<float>(std::max(-dy, 0)) / k};
                SDL_FreeSurface(shade);
                SDL_FreeSurface(box);
            } else {
                m_shadowOrigin = Vec2::ZERO;
            }
            m_rendered = new Texture2D();
            if (!m_rendered->initWithSurface(final)) {
                SDL_FreeSurface(final);
                m_rendered->release();
                m_rendered = nullptr;
            }
        }
    }
    // Each side is decided separately, so a label can have a fixed width and a height that follows
    // its text.
    Size content(m_dimensions.width > 0 ? m_dimensions.width : m_textSize.width,
                 m_dimensions.height > 0 ? m_dimensions.height : m_textSize.height);
    setContentSize(content);
}

// Fields are written directly, without the setters, so m_dirty is raised by hand at the end. The
// batch then renders the target once, after every field is in place, or leaves that to an outer
// batch if one is open.
void Label::copyPropertiesTo(Label* o) const {
    BatchUpdate batch(o);
    copyNodePropertiesTo(o);
    o->m_ttf = m_ttf;
    o->m_systemFontName = m_systemFontName;
    o->m_isSystemFont = m_isSystemFont;
    o->m_textColor = m_textColor;
    o->m_outlineColor = m_outlineColor;
    o->m_outlineSize = m_outlineSize;
    o->m_shadowEnabled = m_shadowEnabled;
    o->m_shadowColor = m_shadowColor;
    o->m_shadowOffset = m_shadowOffset;
    o->m_shadowBlur = m_shadowBlur;
    o->m_dimensions = m_dimensions;
    o->m_maxLineWidth = m_maxLineWidth;
    o->m_hAlign = m_hAlign;
    o->m_vAlign = m_vAlign;
    o->m_text = m_text;
    o->m_dirty = true;
}

Label* Label::clone() const {
    auto* l = Label::create();
    copyPropertiesTo(l);
    return l;
}

void Label::draw(Renderer* renderer, const AffineTransform& t) {
    // A frame resized since the text was rendered: render it again at the new density.
    if (!m_text.empty() && std::fabs(rasterScale() - m_renderedScale) > 1e-3f) updateContent();
    if (!m_rendered || m_displayedOpacity == 0) return;
    // Place the text's box in the content box by the alignment.
    float bx = 0.f, by = 0.f;
    // Without a fixed width the content box is as wide as the text, so there is nothing to align.
    if (m_dimensions.width > 0) {
        // In a box 200 wide, text of 120 leaves 80: centred text starts at 40, right-aligned at
        // 80. Text wider than the box makes this negative and overhangs.
        float room = m_dimensions.width - m_textSize.width;
        bx = m_hAlign == TextHAlignment::CENTER ? room * 0.5f : m_hAlign == TextHAlignment::RIGHT ? room : 0.f;
    }
    if (m_dimensions.height > 0) {
        // y points up here, so top alignment takes all the spare room and bottom takes none.
        float room = m_dimensions.height - m_textSize.height;
        by = m_vAlign == TextVAlignment::TOP ? room : m_vAlign == TextVAlignment::CENTER ? room * 0.5f : 0.f;
    }
    const float pw = static_cast<float>(m_rendered->getPixelsWide()),
                ph = static_cast<float>(m_rendered->getPixelsHigh());
    // Divides by the scale the picture was made at, not the current one, because the two may
    // differ slightly within the tolerance above.
    const float w = pw / m_renderedScale, h = ph / m_renderedScale;
    // Lines up the top of the text box, then goes down by the picture's height. Text 20 high with
    // a shadow 2 below makes a picture 22 high, so y is 20 - 22 = -2 and the shadow hangs below
    // the content box.
    Rect rect(bx - m_shadowOrigin.x, by + m_textSize.height + m_shadowOrigin.y - h, w, h);
    // Node colour and opacity are applied here, so fading or tinting a label needs no new render.
    renderer->drawTexturedQuad(t, m_rendered, rect, Rect(0, 0, pw, ph), Color4B(m_displayedColor, m_displayedOpacity),
                               BlendMode::Alpha);
}

}  // namespace eng
