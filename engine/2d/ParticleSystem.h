#pragma once
// Particle systems: textured quads emitted from the node's origin, moving under gravity with radial
// and tangential acceleration, or circling it (radius mode), while their size, spin and colour
// change over their life.
//
// Particle file (JSON, any extension; every key optional, angles in degrees, colours [r,g,b,a] 0..1):
//   { "texture": "star.png",            // relative to the file's folder; a soft dot when missing
//     "maxParticles": 100, "duration": -1 (for ever), "emissionRate": 10 (per second; default max/life),
//     "life": 1, "lifeVar": 0, "angle": 90, "angleVar": 0,
//     "startSize": 10, "startSizeVar": 0, "endSize": -1 (same as start), "endSizeVar": 0,
//     "startSpin": 0, "startSpinVar": 0, "endSpin": 0, "endSpinVar": 0,
//     "startColor": [1,1,1,1], "startColorVar": [0,0,0,0], "endColor": [1,1,1,0], "endColorVar": [0,0,0,0],
//     "sourcePosition": [0,0], "posVar": [0,0], "additive": false, "emitterMode": "gravity" | "radius",
//     "gravity": [0,0], "speed": 0, "speedVar": 0, "radialAccel": 0, "radialAccelVar": 0,
//     "tangentialAccel": 0, "tangentialAccelVar": 0,
//     "startRadius": 0, "startRadiusVar": 0, "endRadius": -1 (same as start), "endRadiusVar": 0,
//     "rotatePerSecond": 0, "rotatePerSecondVar": 0 }
#include <random>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/renderer/Renderer.h"

namespace eng {

class Texture2D;

class ParticleSystem : public Node {
 public:
  enum class Mode { GRAVITY, RADIUS };
  static constexpr float kDurationInfinity = -1.f;
  static constexpr float kStartSizeEqualToEndSize = -1.f;
  static constexpr float kStartRadiusEqualToEndRadius = -1.f;

  static ParticleSystem* create(const std::string& file);
  static ParticleSystem* createWithTotalParticles(int count);
  ParticleSystem();
  ~ParticleSystem() override;
  bool initWithTotalParticles(int count);
  bool initWithFile(const std::string& file);

  void resetSystem();
  void stopSystem();  // no new particles; the living ones finish
  bool isActive() const { return _active; }
  size_t getParticleCount() const { return _particles.size(); }
  void setTotalParticles(int count);
  int getTotalParticles() const { return _total; }
  // Removes the node once it has stopped and its last particle died.
  void setAutoRemoveOnFinish(bool v) { _autoRemove = v; }
  bool isAutoRemoveOnFinish() const { return _autoRemove; }
  void setRandomSeed(unsigned seed) { _rng.seed(seed); }

  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }
  void setBlendAdditive(bool additive) { _additive = additive; }
  bool isBlendAdditive() const { return _additive; }
  void setEmitterMode(Mode mode) { _mode = mode; }
  Mode getEmitterMode() const { return _mode; }

#define ENG_PARTICLE_PROP(T, Name, member) \
  void set##Name(T v) { member = v; }      \
  T get##Name() const { return member; }
  ENG_PARTICLE_PROP(float, Duration, _duration)
  ENG_PARTICLE_PROP(float, EmissionRate, _emissionRate)
  ENG_PARTICLE_PROP(float, Life, _life)
  ENG_PARTICLE_PROP(float, LifeVar, _lifeVar)
  ENG_PARTICLE_PROP(float, Angle, _angle)
  ENG_PARTICLE_PROP(float, AngleVar, _angleVar)
  ENG_PARTICLE_PROP(float, StartSize, _startSize)
  ENG_PARTICLE_PROP(float, StartSizeVar, _startSizeVar)
  ENG_PARTICLE_PROP(float, EndSize, _endSize)
  ENG_PARTICLE_PROP(float, EndSizeVar, _endSizeVar)
  ENG_PARTICLE_PROP(float, StartSpin, _startSpin)
  ENG_PARTICLE_PROP(float, StartSpinVar, _startSpinVar)
  ENG_PARTICLE_PROP(float, EndSpin, _endSpin)
  ENG_PARTICLE_PROP(float, EndSpinVar, _endSpinVar)
  ENG_PARTICLE_PROP(const Color4F&, StartColor, _startColor)
  ENG_PARTICLE_PROP(const Color4F&, StartColorVar, _startColorVar)
  ENG_PARTICLE_PROP(const Color4F&, EndColor, _endColor)
  ENG_PARTICLE_PROP(const Color4F&, EndColorVar, _endColorVar)
  ENG_PARTICLE_PROP(const Vec2&, SourcePosition, _sourcePosition)
  ENG_PARTICLE_PROP(const Vec2&, PosVar, _posVar)
  ENG_PARTICLE_PROP(const Vec2&, Gravity, _gravity)
  ENG_PARTICLE_PROP(float, Speed, _speed)
  ENG_PARTICLE_PROP(float, SpeedVar, _speedVar)
  ENG_PARTICLE_PROP(float, RadialAccel, _radialAccel)
  ENG_PARTICLE_PROP(float, RadialAccelVar, _radialAccelVar)
  ENG_PARTICLE_PROP(float, TangentialAccel, _tangentialAccel)
  ENG_PARTICLE_PROP(float, TangentialAccelVar, _tangentialAccelVar)
  ENG_PARTICLE_PROP(float, StartRadius, _startRadius)
  ENG_PARTICLE_PROP(float, StartRadiusVar, _startRadiusVar)
  ENG_PARTICLE_PROP(float, EndRadius, _endRadius)
  ENG_PARTICLE_PROP(float, EndRadiusVar, _endRadiusVar)
  ENG_PARTICLE_PROP(float, RotatePerSecond, _rotatePerSecond)
  ENG_PARTICLE_PROP(float, RotatePerSecondVar, _rotatePerSecondVar)
#undef ENG_PARTICLE_PROP

  void update(float dt) override;
  void draw(Renderer* renderer, const AffineTransform& transform) override;

 private:
  struct Particle {
    Vec2 pos, dir;
    Color4F color, deltaColor;
    float size, deltaSize, rotation, deltaRotation, timeToLive;
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, deltaRadius;  // radius mode (radians)
  };
  float rnd();  // -1 .. 1
  void addParticle();

  std::vector<Particle> _particles;
  int _total = 0;
  bool _active = true;
  bool _autoRemove = false;
  float _elapsed = 0.f, _emitCounter = 0.f;
  Texture2D* _texture = nullptr;
  bool _additive = false;
  Mode _mode = Mode::GRAVITY;
  std::mt19937 _rng;

  float _duration = kDurationInfinity, _emissionRate = 0.f, _life = 1.f, _lifeVar = 0.f;
  float _angle = 90.f, _angleVar = 0.f;
  float _startSize = 10.f, _startSizeVar = 0.f, _endSize = kStartSizeEqualToEndSize, _endSizeVar = 0.f;
  float _startSpin = 0.f, _startSpinVar = 0.f, _endSpin = 0.f, _endSpinVar = 0.f;
  Color4F _startColor{1, 1, 1, 1}, _startColorVar{0, 0, 0, 0}, _endColor{1, 1, 1, 0}, _endColorVar{0, 0, 0, 0};
  Vec2 _sourcePosition, _posVar, _gravity;
  float _speed = 0.f, _speedVar = 0.f, _radialAccel = 0.f, _radialAccelVar = 0.f;
  float _tangentialAccel = 0.f, _tangentialAccelVar = 0.f;
  float _startRadius = 0.f, _startRadiusVar = 0.f, _endRadius = kStartRadiusEqualToEndRadius, _endRadiusVar = 0.f;
  float _rotatePerSecond = 0.f, _rotatePerSecondVar = 0.f;

  std::vector<Vertex> _verts;
  std::vector<int> _indices;
};

// The quad emitter is the only kind here.
class ParticleSystemQuad : public ParticleSystem {
 public:
  static ParticleSystemQuad* create(const std::string& file);
  static ParticleSystemQuad* createWithTotalParticles(int count);
};

}  // namespace eng
