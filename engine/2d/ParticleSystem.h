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
    enum class Mode {
        GRAVITY,
        RADIUS
    };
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
    // Freezes the system where it is (no emission, no movement, no ageing) until resumed; a
    // screen going to the background or a game paused keeps its bursts half way.
    void pauseEmissions() { m_frozen = true; }
    void resumeEmissions() { m_frozen = false; }
    bool isPaused() const { return m_frozen; }
    // A new system with the same settings and picture, not running and without particles; the
    // copies of layout templates use it.
    ParticleSystem* clone() const;
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    void setTotalParticles(int count);
    int getTotalParticles() const { return m_total; }
    // Removes the node once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool v) { m_autoRemove = v; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setRandomSeed(unsigned seed) { m_rng.seed(seed); }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    void setBlendAdditive(bool additive) { m_additive = additive; }
    bool isBlendAdditive() const { return m_additive; }
    void setEmitterMode(Mode mode) { m_mode = mode; }
    Mode getEmitterMode() const { return m_mode; }

#define ENG_PARTICLE_PROP(T, Name, member) \
    void set##Name(T v) { member = v; }    \
    T get##Name() const { return member; }
    ENG_PARTICLE_PROP(float, Duration, m_duration)
    ENG_PARTICLE_PROP(float, EmissionRate, m_emissionRate)
    ENG_PARTICLE_PROP(float, Life, m_life)
    ENG_PARTICLE_PROP(float, LifeVar, m_lifeVar)
    ENG_PARTICLE_PROP(float, Angle, m_angle)
    ENG_PARTICLE_PROP(float, AngleVar, m_angleVar)
    ENG_PARTICLE_PROP(float, StartSize, m_startSize)
    ENG_PARTICLE_PROP(float, StartSizeVar, m_startSizeVar)
    ENG_PARTICLE_PROP(float, EndSize, m_endSize)
    ENG_PARTICLE_PROP(float, EndSizeVar, m_endSizeVar)
    ENG_PARTICLE_PROP(float, StartSpin, m_startSpin)
    ENG_PARTICLE_PROP(float, StartSpinVar, m_startSpinVar)
    ENG_PARTICLE_PROP(float, EndSpin, m_endSpin)
    ENG_PARTICLE_PROP(float, EndSpinVar, m_endSpinVar)
    ENG_PARTICLE_PROP(const Color4F&, StartColor, m_startColor)
    ENG_PARTICLE_PROP(const Color4F&, StartColorVar, m_startColorVar)
    ENG_PARTICLE_PROP(const Color4F&, EndColor, m_endColor)
    ENG_PARTICLE_PROP(const Color4F&, EndColorVar, m_endColorVar)
    ENG_PARTICLE_PROP(const Vec2&, SourcePosition, m_sourcePosition)
    ENG_PARTICLE_PROP(const Vec2&, PosVar, m_posVar)
    ENG_PARTICLE_PROP(const Vec2&, Gravity, m_gravity)
    ENG_PARTICLE_PROP(float, Speed, m_speed)
    ENG_PARTICLE_PROP(float, SpeedVar, m_speedVar)
    ENG_PARTICLE_PROP(float, RadialAccel, m_radialAccel)
    ENG_PARTICLE_PROP(float, RadialAccelVar, m_radialAccelVar)
    ENG_PARTICLE_PROP(float, TangentialAccel, m_tangentialAccel)
    ENG_PARTICLE_PROP(float, TangentialAccelVar, m_tangentialAccelVar)
    ENG_PARTICLE_PROP(float, StartRadius, m_startRadius)
    ENG_PARTICLE_PROP(float, StartRadiusVar, m_startRadiusVar)
    ENG_PARTICLE_PROP(float, EndRadius, m_endRadius)
    ENG_PARTICLE_PROP(float, EndRadiusVar, m_endRadiusVar)
    ENG_PARTICLE_PROP(float, RotatePerSecond, m_rotatePerSecond)
    ENG_PARTICLE_PROP(float, RotatePerSecondVar, m_rotatePerSecondVar)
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

    std::vector<Particle> m_particles;
    int m_total = 0;
    bool m_active = true;
    bool m_autoRemove = false;
    bool m_frozen = false;
    float m_elapsed = 0.f, m_emitCounter = 0.f;
    Texture2D* m_texture = nullptr;
    bool m_additive = false;
    Mode m_mode = Mode::GRAVITY;
    std::mt19937 m_rng;

    float m_duration = kDurationInfinity, m_emissionRate = 0.f, m_life = 1.f, m_lifeVar = 0.f;
    float m_angle = 90.f, m_angleVar = 0.f;
    float m_startSize = 10.f, m_startSizeVar = 0.f, m_endSize = kStartSizeEqualToEndSize, m_endSizeVar = 0.f;
    float m_startSpin = 0.f, m_startSpinVar = 0.f, m_endSpin = 0.f, m_endSpinVar = 0.f;
    Color4F m_startColor{1, 1, 1, 1}, m_startColorVar{0, 0, 0, 0}, m_endColor{1, 1, 1, 0}, m_endColorVar{0, 0, 0, 0};
    Vec2 m_sourcePosition, m_posVar, m_gravity;
    float m_speed = 0.f, m_speedVar = 0.f, m_radialAccel = 0.f, m_radialAccelVar = 0.f;
    float m_tangentialAccel = 0.f, m_tangentialAccelVar = 0.f;
    float m_startRadius = 0.f, m_startRadiusVar = 0.f, m_endRadius = kStartRadiusEqualToEndRadius, m_endRadiusVar = 0.f;
    float m_rotatePerSecond = 0.f, m_rotatePerSecondVar = 0.f;

    std::vector<Vertex> m_verts;
    std::vector<int> m_indices;
};

// The quad emitter is the only kind here.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& file);
    static ParticleSystemQuad* createWithTotalParticles(int count);
};

}  // namespace eng
