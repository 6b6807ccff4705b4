#include "engine/2d/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <utf8.h>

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
  TTF_Font* font(const std::string& path, int size, int outline) {
    if (path.empty() || size <= 0) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      log("Label: the font library failed to start: %s", TTF_GetError());
      return nullptr;
    }
    auto key = std::make_tuple(path, size, outline);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
      log("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    _fonts.emplace(key, f);
    return f;
  }

 private:
  std::map<std::tuple<std::string, int, int>, TTF_Font*> _fonts;
};

SDL_Surface* renderText(TTF_Font* f, const std::string& text, const Color4B& c, int wrap, TextHAlignment align) {
  TTF_SetFontWrappedAlign(f, align == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                             : align == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Color col{c.r, c.g, c.b, c.a};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), col, static_cast<Uint32>(std::max(wrap, 0)));
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return rgba;
}

SDL_Surface* blankSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  return s;
}

// Softens the alpha of a locked RGBA surface with two passes of a box of the given radius.
void boxBlurAlpha(SDL_Surface* s, int radius) {
  int w = s->w, h = s->h;
  std::vector<int> line(static_cast<size_t>(std::max(w, h)));
  auto* px = static_cast<unsigned char*>(s->pixels);
  auto alpha = [&](int x, int y) -> unsigned char& { return px[y * s->pitch + x * 4 + 3]; };
  int span = 2 * radius + 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = alpha(x, y);
    int sum = 0;
    for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? line[static_cast<size_t>(x)] : 0;
    for (int x = 0; x < w; ++x) {
      alpha(x, y) = static_cast<unsigned char>(sum / span);
      int out = x - radius, in = x + radius + 1;
      if (out >= 0) sum -= line[static_cast<size_t>(out)];
      if (in < w) sum += line[static_cast<size_t>(in)];
    }
  }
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

void blit(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  SDL_Rect r{x, y, src->w, src->h};
  SDL_BlitSurface(src, nullptr, dst, &r);
}

}  // namespace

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

Label* Label::create() { return createHelper<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  auto* l = create();
  BatchUpdate batch(l);
  if (!l->setTTFConfig(TTFConfig(fontFile, fontSize))) return nullptr;
  l->setDimensions(dimensions.width, dimensions.height);
  l->setAlignment(hAlign, vAlign);
  l->setString(text);
  return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                            int maxLineWidth) {
  auto* l = create();
  BatchUpdate batch(l);
  if (!l->setTTFConfig(config)) return nullptr;
  l->setHorizontalAlignment(hAlign);
  l->setMaxLineWidth(static_cast<float>(maxLineWidth));
  l->setString(text);
  return l;
}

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
  _anchorPoint = Vec2::ANCHOR_MIDDLE;
  _systemFontName = "Helvetica";
}

Label::~Label() {
  if (_rendered) _rendered->release();
}

bool Label::init() {
  _ttf.fontFilePath = systemFontFile(_systemFontName);
  return true;
}

void Label::setString(const std::string& text) {
  if (text == _text && !_dirty) return;
  _text = text;
  markDirty();
}

int Label::getStringLength() const {
  auto end = utf8::find_invalid(_text.begin(), _text.end());
  return static_cast<int>(utf8::distance(_text.begin(), end));
}

bool Label::setTTFConfig(const TTFConfig& config) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
  if (full.empty()) {
    log("Label: font file %s not found", config.fontFilePath.c_str());
    return false;
  }
  if (!FontCache::get().font(full, std::max(1, static_cast<int>(std::lround(config.fontSize))), 0)) return false;
  _ttf = config;
  _ttf.fontFilePath = full;
  _isSystemFont = false;
  if (config.outlineSize > 0) _outlineSize = config.outlineSize;
  markDirty();
  return true;
}

void Label::setSystemFontName(const std::string& name) {
  _systemFontName = name;
  _isSystemFont = true;
  _ttf.fontFilePath = systemFontFile(name);
  markDirty();
}

void Label::setSystemFontSize(float size) {
  _ttf.fontSize = size;
  markDirty();
}

void Label::setFontSize(float size) {
  _ttf.fontSize = size;
  markDirty();
}

float Label::getLineHeight() const {
  TTF_Font* f = FontCache::get().font(_ttf.fontFilePath, std::max(1, static_cast<int>(std::lround(_ttf.fontSize))), 0);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.f;
}

void Label::setTextColor(const Color4B& color) {
  if (color == _textColor) return;
  _textColor = color;
  markDirty();
}

void Label::enableOutline(const Color4B& color, int size) {
  _outlineColor = color;
  _outlineSize = size > 0 ? size : 1;
  markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
  _shadowEnabled = true;
  _shadowColor = color;
  _shadowOffset = offset;
  _shadowBlur = blur;
  markDirty();
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect) {
  if (effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) _outlineSize = 0;
  if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) _shadowEnabled = false;
  markDirty();
}

void Label::setDimensions(float width, float height) {
  Size d(std::max(0.f, width), std::max(0.f, height));
  if (d == _dimensions) return;
  _dimensions = d;
  markDirty();
}

void Label::setMaxLineWidth(float width) {
  if (width == _maxLineWidth) return;
  _maxLineWidth = std::max(0.f, width);
  markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
  if (h == _hAlign) return;
  _hAlign = h;
  markDirty();
}

void Label::setVerticalAlignment(TextVAlignment v) {
  if (v == _vAlign) return;
  _vAlign = v;
  markDirty();
}

void Label::updateContent() {
  _dirty = false;
  if (_rendered) {
    _rendered->release();
    _rendered = nullptr;
  }
  _textSize = Size::ZERO;
  _numLines = 0;
  int size = std::max(1, static_cast<int>(std::lround(_ttf.fontSize)));
  TTF_Font* font = FontCache::get().font(_ttf.fontFilePath, size, 0);
  if (font && !_text.empty()) {
    int wrap = static_cast<int>(_dimensions.width > 0 ? _dimensions.width : _maxLineWidth);
    int o = _outlineSize;
    if (wrap > 0 && o > 0) wrap = std::max(1, wrap - 2 * o);
    SDL_Surface* body = renderText(font, _text, _textColor, wrap, _hAlign);
    if (body) {
      // The text's box: the glyphs, grown by the outline on every side.
      SDL_Surface* box = body;
      if (o > 0) {
        TTF_Font* outlineFont = FontCache::get().font(_ttf.fontFilePath, size, o);
        SDL_Surface* ring = outlineFont ? renderText(outlineFont, _text, _outlineColor, wrap > 0 ? wrap + 2 * o : 0, _hAlign) : nullptr;
        if (ring) {
          box = blankSurface(std::max(ring->w, body->w + 2 * o), std::max(ring->h, body->h + 2 * o));
          blit(ring, box, 0, 0);
          blit(body, box, o, o);
          SDL_FreeSurface(ring);
          SDL_FreeSurface(body);
        }
      }
      _textSize = Size(static_cast<float>(box->w), static_cast<float>(box->h));
      int skip = TTF_FontLineSkip(font);
      _numLines = skip > 0 ? std::max(1, (body == box ? box->h : box->h - 2 * o) / skip) : 1;
      SDL_Surface* final = box;
      if (_shadowEnabled) {
        // The shadow is the text's shape in the shadow colour, outside the content box.
        int dx = static_cast<int>(std::lround(_shadowOffset.width));
        int dy = static_cast<int>(std::lround(-_shadowOffset.height));  // y down in pixels
        SDL_Surface* shade = blankSurface(box->w, box->h);
        SDL_LockSurface(shade);
        SDL_LockSurface(box);
        for (int y = 0; y < box->h; ++y) {
          auto* src = static_cast<unsigned char*>(box->pixels) + y * box->pitch;
          auto* dst = static_cast<unsigned char*>(shade->pixels) + y * shade->pitch;
          for (int x = 0; x < box->w; ++x) {
            dst[x * 4 + 0] = _shadowColor.r;
            dst[x * 4 + 1] = _shadowColor.g;
            dst[x * 4 + 2] = _shadowColor.b;
            dst[x * 4 + 3] = static_cast<unsigned char>(src[x * 4 + 3] * _shadowColor.a / 255);
          }
        }
        SDL_UnlockSurface(box);
        if (_shadowBlur > 0) boxBlurAlpha(shade, _shadowBlur);
        SDL_UnlockSurface(shade);
        final = blankSurface(box->w + std::abs(dx), box->h + std::abs(dy));
        blit(shade, final, std::max(dx, 0), std::max(dy, 0));
        blit(box, final, std::max(-dx, 0), std::max(-dy, 0));
        _shadowOrigin = {static_cast<float>(std::max(-dx, 0)), static_cast<float>(std::max(-dy, 0))};
        SDL_FreeSurface(shade);
        SDL_FreeSurface(box);
      } else {
        _shadowOrigin = Vec2::ZERO;
      }
      _rendered = new Texture2D();
      if (!_rendered->initWithSurface(final)) {
        SDL_FreeSurface(final);
        _rendered->release();
        _rendered = nullptr;
      }
    }
  }
  Size content(_dimensions.width > 0 ? _dimensions.width : _textSize.width,
               _dimensions.height > 0 ? _dimensions.height : _textSize.height);
  setContentSize(content);
}

void Label::copyPropertiesTo(Label* o) const {
  BatchUpdate batch(o);
  copyNodePropertiesTo(o);
  o->_ttf = _ttf;
  o->_systemFontName = _systemFontName;
  o->_isSystemFont = _isSystemFont;
  o->_textColor = _textColor;
  o->_outlineColor = _outlineColor;
  o->_outlineSize = _outlineSize;
  o->_shadowEnabled = _shadowEnabled;
  o->_shadowColor = _shadowColor;
  o->_shadowOffset = _shadowOffset;
  o->_shadowBlur = _shadowBlur;
  o->_dimensions = _dimensions;
  o->_maxLineWidth = _maxLineWidth;
  o->_hAlign = _hAlign;
  o->_vAlign = _vAlign;
  o->_text = _text;
  o->_dirty = true;
}

Label* Label::clone() const {
  auto* l = Label::create();
  copyPropertiesTo(l);
  return l;
}

void Label::draw(Renderer* renderer, const AffineTransform& t) {
  if (!_rendered || _displayedOpacity == 0) return;
  // Place the text's box in the content box by the alignment.
  float bx = 0.f, by = 0.f;
  if (_dimensions.width > 0) {
    float room = _dimensions.width - _textSize.width;
    bx = _hAlign == TextHAlignment::CENTER ? room * 0.5f : _hAlign == TextHAlignment::RIGHT ? room : 0.f;
  }
  if (_dimensions.height > 0) {
    float room = _dimensions.height - _textSize.height;
    by = _vAlign == TextVAlignment::TOP ? room : _vAlign == TextVAlignment::CENTER ? room * 0.5f : 0.f;
  }
  float w = static_cast<float>(_rendered->getPixelsWide()), h = static_cast<float>(_rendered->getPixelsHigh());
  Rect rect(bx - _shadowOrigin.x, by + _textSize.height + _shadowOrigin.y - h, w, h);
  renderer->drawTexturedQuad(t, _rendered, rect, Rect(0, 0, w, h), Color4B(_displayedColor, _displayedOpacity),
                             BlendMode::Alpha);
}

}  // namespace eng
