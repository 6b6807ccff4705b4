/*
 * Simulates and draws a cloud of short-lived textured squares. Settings come from a JSON file,
 * from the setters or from another system through clone(), and each new particle draws its own
 * values from them at random. Every frame update() emits, ages and moves the particles, and draw()
 * then turns the survivors into one batch of triangles. The particle list is shared by both and
 * stays packed, with no dead entries. In gravity mode particles carry a velocity, in radius mode
 * an angle and a distance from the source.
 */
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
// Each system takes the next number as its seed, so two systems with equal settings don't emit
// identical patterns.
unsigned g_seed = 1;

// A soft round dot for systems without a picture of their own.
Texture2D* defaultTexture() {
    // The dot is built once and then found in the cache under this key by all later systems.
    const char* key = "__particle_dot";
    if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(key)) return t;
    const int n = 16;
    std::vector<unsigned char> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
            // Alpha falls linearly from the centre to zero at the inscribed circle. Pixel (7,7)
            // has dx = dy = -0.0625, a distance of about 0.088 and so alpha 232; the corners lie
            // beyond distance 1 and clamp to 0.
            float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            unsigned char* p = &px[static_cast<size_t>(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * 255.f);
        }
    Image img;
    img.initWithRawData(px.data(), px.size(), n, n);
    return TextureCache::getInstance()->addImage(&img, key);
}

// Random variance can push a channel outside 0..1, and so can the tint and rounding over many
// steps, so colours are clamped both at birth and before conversion to bytes.
Color4F clampColor(const Color4F& c) {
    return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f)};
}
}  // namespace

// The result is autoreleased: the caller must add it to a parent or retain it to keep it. Null
// means that allocation or loading failed.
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

// A separate factory is needed because the inherited one would construct the base type.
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

ParticleSystem::ParticleSystem() : m_rng(g_seed++) { m_anchorPoint = Vec2::ANCHOR_MIDDLE; }

ParticleSystem::~ParticleSystem() {
    if (m_texture) m_texture->release();
}

// A negative count becomes 0, which gives a system that never emits. Space is reserved up front so
// that emission up to the limit doesn't reallocate, and the scheduled update runs only while the
// node is running.
bool ParticleSystem::initWithTotalParticles(int count) {
    m_total = std::max(0, count);
    m_particles.reserve(static_cast<size_t>(m_total));
    setTexture(defaultTexture());
    scheduleUpdate();
    return true;
}

// Fails only when the file can't be found or its text isn't a JSON object. A missing key or one of
// the wrong type falls back to a default, and an unreadable texture is just logged.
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
    // Each element falls back on its own: a start colour given as [1, 0.5] becomes (1, 0.5, 1, 1).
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
    // Must come before the texture is read below, since it installs the default dot that remains
    // when the file names no usable picture.
    if (!initWithTotalParticles(static_cast<int>(num("maxParticles", 100)))) return false;
    m_duration = num("duration", kDurationInfinity);
    m_life = num("life", 1.f);
    m_lifeVar = num("lifeVar", 0.f);
    // Needs m_total and m_life, so it is read after them. The default rate keeps the system about
    // full: 100 particles living 2 seconds give 50 per second.
    m_emissionRate = num("emissionRate", m_life > 0 ? static_cast<float>(m_total) / m_life : 0.f);
    m_angle = num("angle", 90.f);
    m_angleVar = num("angleVar", 0.f);
    m_startSize = num("startSize", 10.f);
    m_startSizeVar = num("startSizeVar", 0.f);
    // Without an end size the marker value is stored, and addParticle() then keeps the size
    // constant.
    m_endSize = num("endSize", kStartSizeEqualToEndSize);
    m_endSizeVar = num("endSizeVar", 0.f);
    m_startSpin = num("startSpin", 0.f);
    m_startSpinVar = num("startSpinVar", 0.f);
    m_endSpin = num("endSpin", 0.f);
    m_endSpinVar = num("endSpinVar", 0.f);
    m_startColor = color("startColor", {1, 1, 1, 1});
    m_startColorVar = color("startColorVar", {0, 0, 0, 0});
    m_endColor = color("endColor", {1, 1, 1, 0});
    m_endColorVar = color("endColorVar", {0, 0, 0, 0});
    m_sourcePosition = vec("sourcePosition");
    m_posVar = vec("posVar");
    m_gravity = vec("gravity");
    m_speed = num("speed", 0.f);
    m_speedVar = num("speedVar", 0.f);
    m_radialAccel = num("radialAccel", 0.f);
    m_radialAccelVar = num("radialAccelVar", 0.f);
    m_tangentialAccel = num("tangentialAccel", 0.f);
    m_tangentialAccelVar = num("tangentialAccelVar", 0.f);
    m_startRadius = num("startRadius", 0.f);
    m_startRadiusVar = num("startRadiusVar", 0.f);
    m_endRadius = num("endRadius", kStartRadiusEqualToEndRadius);
    m_endRadiusVar = num("endRadiusVar", 0.f);
    m_rotatePerSecond = num("rotatePerSecond", 0.f);
    m_rotatePerSecondVar = num("rotatePerSecondVar", 0.f);
    if (auto it = doc.FindMember("additive"); it != doc.MemberEnd() && it->value.IsBool())
        m_additive = it->value.GetBool();
    // Any string other than "radius" selects gravity mode.
    if (auto it = doc.FindMember("emitterMode"); it != doc.MemberEnd() && it->value.IsString())
        m_mode = std::string(it->value.GetString()) == "radius" ? Mode::RADIUS : Mode::GRAVITY;
    if (auto it = doc.FindMember("texture"); it != doc.MemberEnd() && it->value.IsString()) {
        std::string rel = it->value.GetString();
        // A picture next to the particle file wins over one found by its plain name.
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
    // Retain comes before release so that setting the current texture again can't destroy it in
    // between.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

// Lowering the limit drops the particles at the end of the list at once. The emission rate is left
// as it was.
void ParticleSystem::setTotalParticles(int count) {
    m_total = std::max(0, count);
    if (m_particles.size() > static_cast<size_t>(m_total)) m_particles.resize(static_cast<size_t>(m_total));
}

// Starts emission afresh and discards live particles; the settings and the frozen flag are kept.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_particles.clear();
}

// Ends emission only. Live particles keep moving in update() until they expire.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0.f;
}

// Uniform in [-1, 1), so a life of 2 with a variance of 0.5 gives 1.5 up to 2.5.
float ParticleSystem::rnd() { return std::uniform_real_distribution<float>(-1.f, 1.f)(m_rng); }

void ParticleSystem::addParticle() {
    Particle p{};
    p.timeToLive = std::max(0.f, m_life + m_lifeVar * rnd());
    // The floor keeps the per-second rates below from dividing by zero. A particle with no life
    // still expires in the next ageing pass.
    float ttl = std::max(p.timeToLive, 1e-4f);
    p.pos = {m_sourcePosition.x + m_posVar.x * rnd(), m_sourcePosition.y + m_posVar.y * rnd()};
    Color4F start =
            clampColor({m_startColor.r + m_startColorVar.r * rnd(), m_startColor.g + m_startColorVar.g * rnd(),
                        m_startColor.b + m_startColorVar.b * rnd(), m_startColor.a + m_startColorVar.a * rnd()});
    Color4F end = clampColor({m_endColor.r + m_endColorVar.r * rnd(), m_endColor.g + m_endColorVar.g * rnd(),
                              m_endColor.b + m_endColorVar.b * rnd(), m_endColor.a + m_endColorVar.a * rnd()});
    p.color = start;
    // Change per second, so that the colour reaches its end value just as the life runs out.
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};
    p.size = std::max(0.f, m_startSize + m_startSizeVar * rnd());
    p.deltaSize = m_endSize == kStartSizeEqualToEndSize
                          ? 0.f
                          : (std::max(0.f, m_endSize + m_endSizeVar * rnd()) - p.size) / ttl;
    float startSpin = m_startSpin + m_startSpinVar * rnd(), endSpin = m_endSpin + m_endSpinVar * rnd();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    float a = (m_angle + m_angleVar * rnd()) * kDegToRad;
    if (m_mode == Mode::GRAVITY) {
        p.dir = Vec2(std::cos(a), std::sin(a)) * (m_speed + m_speedVar * rnd());
        p.radialAccel = m_radialAccel + m_radialAccelVar * rnd();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * rnd();
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * rnd();
        float endRadius =
                m_endRadius == kStartRadiusEqualToEndRadius ? startRadius : m_endRadius + m_endRadiusVar * rnd();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // Holds radians per second despite its name, to match p.angle.
        p.degreesPerSecond = (m_rotatePerSecond + m_rotatePerSecondVar * rnd()) * kDegToRad;
        // Replaces the position chosen above, so m_posVar has no effect in this mode. The minus
        // signs put angle 0 to the left of the source: radius 50 gives an offset of (-50, 0).
        p.pos = m_sourcePosition + Vec2(-std::cos(a), -std::sin(a)) * startRadius;
    }
    m_particles.push_back(p);
}

// Copies settings, not state: live particles and elapsed time stay behind, and the texture is
// shared by reference count. A new setting must be added here as well, or copies will lose it.
ParticleSystem* ParticleSystem::clone() const {
    auto* c = createWithTotalParticles(m_total);
    if (c == nullptr) return nullptr;
    copyNodePropertiesTo(c);
    c->setTexture(m_texture);
    c->m_autoRemove = m_autoRemove;
    c->m_additive = m_additive;
    c->m_mode = m_mode;
    c->m_duration = m_duration;
    c->m_emissionRate = m_emissionRate;
    c->m_life = m_life;
    c->m_lifeVar = m_lifeVar;
    c->m_angle = m_angle;
    c->m_angleVar = m_angleVar;
    c->m_startSize = m_startSize;
    c->m_startSizeVar = m_startSizeVar;
    c->m_endSize = m_endSize;
    c->m_endSizeVar = m_endSizeVar;
    c->m_startSpin = m_startSpin;
    c->m_startSpinVar = m_startSpinVar;
    c->m_endSpin = m_endSpin;
    c->m_endSpinVar = m_endSpinVar;
    c->m_startColor = m_startColor;
    c->m_startColorVar = m_startColorVar;
    c->m_endColor = m_endColor;
    c->m_endColorVar = m_endColorVar;
    c->m_sourcePosition = m_sourcePosition;
    c->m_posVar = m_posVar;
    c->m_gravity = m_gravity;
    c->m_speed = m_speed;
    c->m_speedVar = m_speedVar;
    c->m_radialAccel = m_radialAccel;
    c->m_radialAccelVar = m_radialAccelVar;
    c->m_tangentialAccel = m_tangentialAccel;
    c->m_tangentialAccelVar = m_tangentialAccelVar;
    c->m_startRadius = m_startRadius;
    c->m_startRadiusVar = m_startRadiusVar;
    c->m_endRadius = m_endRadius;
    c->m_endRadiusVar = m_endRadiusVar;
    c->m_rotatePerSecond = m_rotatePerSecond;
    c->m_rotatePerSecondVar = m_rotatePerSecondVar;
    return c;
}

void ParticleSystem::update(float dt) {
    // Frozen particles neither age nor move and none are emitted, but draw() still shows them.
    if (m_frozen) return;
    if (m_active && m_emissionRate > 0.f) {
        float rate = 1.f / m_emissionRate;
        // Time spent at the limit isn't saved up, which would cause a burst once places come free.
        if (m_particles.size() < static_cast<size_t>(m_total)) m_emitCounter += dt;
        // The remainder carries over to the next frame. At 10 per second, a dt of 0.25 emits two
        // particles and leaves 0.05.
        while (m_particles.size() < static_cast<size_t>(m_total) && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_duration != kDurationInfinity && m_elapsed > m_duration) stopSystem();
    }
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, and i isn't advanced because the moved one hasn't
            // been aged yet. This avoids shifting the list but changes the drawing order.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_mode == Mode::GRAVITY) {
            Vec2 radial = (p.pos - m_sourcePosition).getNormalized();
            // The radial direction turned 90 degrees counter-clockwise: radial (1, 0) with an
            // acceleration of 20 gives (0, 20).
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            p.dir += (radial * p.radialAccel + tangential + m_gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Computed from the current source position, so moving the source carries all live
            // particles along. In gravity mode it only changes the direction of the radial and
            // tangential pull.
            p.pos = m_sourcePosition + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Waits for the last particle to expire, so a stopped effect fades out before it leaves the
    // tree.
    if (!m_active && m_particles.empty() && m_autoRemove && m_parent) {
        // Kept alive to the end of the frame: this update is still running.
        retain();
        removeFromParentAndCleanup(true);
        autorelease();
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& t) {
    if (m_particles.empty() || !m_texture || m_displayedOpacity == 0) return;
    float o = m_displayedOpacity / 255.f;
    Color4F tint(m_displayedColor, 1.f);
    // The buffers are members so that their capacity is reused from frame to frame.
    m_verts.resize(m_particles.size() * 4);
    m_indices.resize(m_particles.size() * 6);
    size_t v = 0, k = 0;
    for (const Particle& p : m_particles) {
        float h = p.size * 0.5f;
        float r = -p.rotation * kDegToRad;  // spin is clockwise
        float c = std::cos(r), s = std::sin(r);
        // Bottom-left, bottom-right, top-left, top-right with y up; the uv table follows the same
        // order, with v = 1 at the bottom.
        Vec2 corners[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        static const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        Color4B col =
                clampColor({p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * o}).toColor4B();
        for (int i = 0; i < 4; ++i) {
            Vec2 q(corners[i].x * c - corners[i].y * s + p.pos.x, corners[i].x * s + corners[i].y * c + p.pos.y);
            // Corners are transformed here on the CPU, so the vertices are handed over in the
            // target space of t.
            Vec2 sp = t.apply(q);
            m_verts[v + static_cast<size_t>(i)] = {sp.x, sp.y, col, uv[i][0], uv[i][1]};
        }
        int b = static_cast<int>(v);
        // Two triangles sharing the diagonal b+1 to b+2; the second particle, with b = 4, gives 4,
        // 5, 6 and 6, 5, 7.
        int quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        for (int i = 0; i < 6; ++i) m_indices[k++] = quad[i];
        v += 4;
    }
    // One call for the whole system, so all its particles share a texture and a blend mode.
    renderer->drawTriangles(m_texture, m_verts.data(), static_cast<int>(v), m_indices.data(), static_cast<int>(k),
                            m_additive ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace eng
