#include "engine/2d/ParticleSystem.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
unsigned g_seed = 1;

// A soft round dot for systems without a picture of their own.
Texture2D* defaultTexture() {
  const char* key = "__particle_dot";
  if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(key)) return t;
  const int n = 16;
  std::vector<unsigned char> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
      float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      unsigned char* p = &px[static_cast<size_t>(y * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(a * 255.f);
    }
  Image img;
  img.initWithRawData(px.data(), px.size(), n, n);
  return TextureCache::getInstance()->addImage(&img, key);
}

Color4F clampColor(const Color4F& c) {
  return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f)};
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
  auto* p = new (std::nothrow) ParticleSystem();
  if (p && p->initWithFile(file)) return static_cast<ParticleSystem*>(p->autorelease());
  delete p;
  return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
  auto* p = new (std::nothrow) ParticleSystem();
  if (p && p->initWithTotalParticles(count)) return static_cast<ParticleSystem*>(p->autorelease());
  delete p;
  return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& file) {
  auto* p = new (std::nothrow) ParticleSystemQuad();
  if (p && p->initWithFile(file)) return static_cast<ParticleSystemQuad*>(p->autorelease());
  delete p;
  return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
  auto* p = new (std::nothrow) ParticleSystemQuad();
  if (p && p->initWithTotalParticles(count)) return static_cast<ParticleSystemQuad*>(p->autorelease());
  delete p;
  return nullptr;
}

ParticleSystem::ParticleSystem() : _rng(g_seed++) { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

ParticleSystem::~ParticleSystem() {
  if (_texture) _texture->release();
}

bool ParticleSystem::initWithTotalParticles(int count) {
  _total = std::max(0, count);
  _particles.reserve(static_cast<size_t>(_total));
  setTexture(defaultTexture());
  scheduleUpdate();
  return true;
}

bool ParticleSystem::initWithFile(const std::string& file) {
  FileUtils* fu = FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(file);
  if (full.empty()) {
    log("ParticleSystem: %s not found", file.c_str());
    return false;
  }
  std::string text = fu->getStringFromFile(full);
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    log("ParticleSystem: %s is not a particle file", file.c_str());
    return false;
  }
  auto num = [&](const char* k, float dflt) {
    auto it = doc.FindMember(k);
    return it != doc.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : dflt;
  };
  auto arr = [&](const char* k, int i, float dflt) {
    auto it = doc.FindMember(k);
    if (it == doc.MemberEnd() || !it->value.IsArray() || it->value.Size() <= static_cast<unsigned>(i) ||
        !it->value[static_cast<unsigned>(i)].IsNumber())
      return dflt;
    return it->value[static_cast<unsigned>(i)].GetFloat();
  };
  auto color = [&](const char* k, const Color4F& d) {
    return Color4F(arr(k, 0, d.r), arr(k, 1, d.g), arr(k, 2, d.b), arr(k, 3, d.a));
  };
  auto vec = [&](const char* k) { return Vec2(arr(k, 0, 0.f), arr(k, 1, 0.f)); };
  if (!initWithTotalParticles(static_cast<int>(num("maxParticles", 100)))) return false;
  _duration = num("duration", kDurationInfinity);
  _life = num("life", 1.f);
  _lifeVar = num("lifeVar", 0.f);
  _emissionRate = num("emissionRate", _life > 0 ? static_cast<float>(_total) / _life : 0.f);
  _angle = num("angle", 90.f);
  _angleVar = num("angleVar", 0.f);
  _startSize = num("startSize", 10.f);
  _startSizeVar = num("startSizeVar", 0.f);
  _endSize = num("endSize", kStartSizeEqualToEndSize);
  _endSizeVar = num("endSizeVar", 0.f);
  _startSpin = num("startSpin", 0.f);
  _startSpinVar = num("startSpinVar", 0.f);
  _endSpin = num("endSpin", 0.f);
  _endSpinVar = num("endSpinVar", 0.f);
  _startColor = color("startColor", {1, 1, 1, 1});
  _startColorVar = color("startColorVar", {0, 0, 0, 0});
  _endColor = color("endColor", {1, 1, 1, 0});
  _endColorVar = color("endColorVar", {0, 0, 0, 0});
  _sourcePosition = vec("sourcePosition");
  _posVar = vec("posVar");
  _gravity = vec("gravity");
  _speed = num("speed", 0.f);
  _speedVar = num("speedVar", 0.f);
  _radialAccel = num("radialAccel", 0.f);
  _radialAccelVar = num("radialAccelVar", 0.f);
  _tangentialAccel = num("tangentialAccel", 0.f);
  _tangentialAccelVar = num("tangentialAccelVar", 0.f);
  _startRadius = num("startRadius", 0.f);
  _startRadiusVar = num("startRadiusVar", 0.f);
  _endRadius = num("endRadius", kStartRadiusEqualToEndRadius);
  _endRadiusVar = num("endRadiusVar", 0.f);
  _rotatePerSecond = num("rotatePerSecond", 0.f);
  _rotatePerSecondVar = num("rotatePerSecondVar", 0.f);
  if (auto it = doc.FindMember("additive"); it != doc.MemberEnd() && it->value.IsBool()) _additive = it->value.GetBool();
  if (auto it = doc.FindMember("emitterMode"); it != doc.MemberEnd() && it->value.IsString())
    _mode = std::string(it->value.GetString()) == "radius" ? Mode::RADIUS : Mode::GRAVITY;
  if (auto it = doc.FindMember("texture"); it != doc.MemberEnd() && it->value.IsString()) {
    std::string rel = it->value.GetString();
    std::string beside = (std::filesystem::path(full).parent_path() / rel).string();
    Texture2D* tex = TextureCache::getInstance()->addImage(fu->isFileExist(beside) ? beside : rel);
    if (tex)
      setTexture(tex);
    else
      log("ParticleSystem: texture %s of %s is unreadable", rel.c_str(), file.c_str());
  }
  return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

void ParticleSystem::setTotalParticles(int count) {
  _total = std::max(0, count);
  if (_particles.size() > static_cast<size_t>(_total)) _particles.resize(static_cast<size_t>(_total));
}

void ParticleSystem::resetSystem() {
  _active = true;
  _elapsed = 0.f;
  _emitCounter = 0.f;
  _particles.clear();
}

void ParticleSystem::stopSystem() {
  _active = false;
  _elapsed = _duration;
  _emitCounter = 0.f;
}

float ParticleSystem::rnd() { return std::uniform_real_distribution<float>(-1.f, 1.f)(_rng); }

void ParticleSystem::addParticle() {
  Particle p{};
  p.timeToLive = std::max(0.f, _life + _lifeVar * rnd());
  float ttl = std::max(p.timeToLive, 1e-4f);
  p.pos = {_sourcePosition.x + _posVar.x * rnd(), _sourcePosition.y + _posVar.y * rnd()};
  Color4F start = clampColor({_startColor.r + _startColorVar.r * rnd(), _startColor.g + _startColorVar.g * rnd(),
                              _startColor.b + _startColorVar.b * rnd(), _startColor.a + _startColorVar.a * rnd()});
  Color4F end = clampColor({_endColor.r + _endColorVar.r * rnd(), _endColor.g + _endColorVar.g * rnd(),
                            _endColor.b + _endColorVar.b * rnd(), _endColor.a + _endColorVar.a * rnd()});
  p.color = start;
  p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};
  p.size = std::max(0.f, _startSize + _startSizeVar * rnd());
  p.deltaSize = _endSize == kStartSizeEqualToEndSize ? 0.f
                                                     : (std::max(0.f, _endSize + _endSizeVar * rnd()) - p.size) / ttl;
  float startSpin = _startSpin + _startSpinVar * rnd(), endSpin = _endSpin + _endSpinVar * rnd();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / ttl;
  float a = (_angle + _angleVar * rnd()) * kDegToRad;
  if (_mode == Mode::GRAVITY) {
    p.dir = Vec2(std::cos(a), std::sin(a)) * (_speed + _speedVar * rnd());
    p.radialAccel = _radialAccel + _radialAccelVar * rnd();
    p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * rnd();
  } else {
    float startRadius = _startRadius + _startRadiusVar * rnd();
    float endRadius = _endRadius == kStartRadiusEqualToEndRadius ? startRadius : _endRadius + _endRadiusVar * rnd();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / ttl;
    p.angle = a;
    p.degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * rnd()) * kDegToRad;
    p.pos = _sourcePosition + Vec2(-std::cos(a), -std::sin(a)) * startRadius;
  }
  _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (_active && _emissionRate > 0.f) {
    float rate = 1.f / _emissionRate;
    if (_particles.size() < static_cast<size_t>(_total)) _emitCounter += dt;
    while (_particles.size() < static_cast<size_t>(_total) && _emitCounter > rate) {
      addParticle();
      _emitCounter -= rate;
    }
    _elapsed += dt;
    if (_duration != kDurationInfinity && _elapsed > _duration) stopSystem();
  }
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.f) {
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    if (_mode == Mode::GRAVITY) {
      Vec2 radial = (p.pos - _sourcePosition).getNormalized();
      Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
      p.dir += (radial * p.radialAccel + tangential + _gravity) * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = _sourcePosition + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
               p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  if (!_active && _particles.empty() && _autoRemove && _parent) {
    // Kept alive to the end of the frame: this update is still running.
    retain();
    removeFromParentAndCleanup(true);
    autorelease();
  }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& t) {
  if (_particles.empty() || !_texture || _displayedOpacity == 0) return;
  float o = _displayedOpacity / 255.f;
  Color4F tint(_displayedColor, 1.f);
  _verts.resize(_particles.size() * 4);
  _indices.resize(_particles.size() * 6);
  size_t v = 0, k = 0;
  for (const Particle& p : _particles) {
    float h = p.size * 0.5f;
    float r = -p.rotation * kDegToRad;  // spin is clockwise
    float c = std::cos(r), s = std::sin(r);
    Vec2 corners[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    static const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    Color4B col = clampColor({p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * o}).toColor4B();
    for (int i = 0; i < 4; ++i) {
      Vec2 q(corners[i].x * c - corners[i].y * s + p.pos.x, corners[i].x * s + corners[i].y * c + p.pos.y);
      Vec2 sp = t.apply(q);
      _verts[v + static_cast<size_t>(i)] = {sp.x, sp.y, col, uv[i][0], uv[i][1]};
    }
    int b = static_cast<int>(v);
    int quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    for (int i = 0; i < 6; ++i) _indices[k++] = quad[i];
    v += 4;
  }
  renderer->drawTriangles(_texture, _verts.data(), static_cast<int>(v), _indices.data(), static_cast<int>(k),
                          _additive ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace eng
