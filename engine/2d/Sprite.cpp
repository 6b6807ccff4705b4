/*
 * Keeps a textured quad for a node and draws it, and ties sprites to a batch node when they become
 * its direct children. Every way of giving a picture, by file, texture or sprite frame, ends in
 * setTextureRect, which derives the content size, the texture coordinates and the corner positions
 * in m_quad. draw reads only that quad, so a change to the region, the flips or the frame must
 * rebuild it. The sprite holds its own references to the texture and the frame.
 */
#include "engine/2d/Sprite.h"

#include <algorithm>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {


Sprite* Sprite::create() { return createHelper<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(file)) return static_cast<Sprite*>(s->autorelease());
    // A failed load leaves no half-made sprite behind: the caller gets null, and deleting a null
    // pointer is harmless.
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithFile(file, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithSpriteFrameName(name)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite::Sprite() { m_anchorPoint = Vec2::ANCHOR_MIDDLE; }

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
    if (m_frame) m_frame->release();
}

bool Sprite::init() {
    // Leaves a sprite without a picture: an empty region and a zero content size, which draw
    // skips.
    setTexture(static_cast<Texture2D*>(nullptr));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) return false;
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    // The name is stored only once the texture has loaded, so a failed call leaves the old one.
    m_fileName = file;
    return initWithTexture(tex);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (file.empty()) return false;
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    m_fileName = file;
    return initWithTexture(tex, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    // The whole texture is the region, measured in pixels.
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getPixelSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    // Retain first: the texture passed in may be the one held now, and releasing it could destroy
    // it.
    texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_frameOffset = Vec2::ZERO;
    setTextureRect(rect, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    m_fileName = name;
    return initWithSpriteFrame(f);
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    m_fileName = file;
    setTexture(tex);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    // The frame has to go before setTextureRect below, because updateQuadPositions centres the
    // picture for as long as m_frame is set.
    if (m_frame) {
        m_frame->release();
        m_frame = nullptr;
    }
    m_frameOffset = Vec2::ZERO;
    Rect r = texture ? Rect(Vec2::ZERO, texture->getPixelSize()) : Rect::ZERO;
    setTextureRect(r, r.size);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, rect.size); }

// rect is the region in texture pixels, and untrimmedSize is the picture's size before its empty
// borders were cut off. The node takes the untrimmed size and the quad only the region, so trimmed
// animation frames keep the same content size.
void Sprite::setTextureRect(const Rect& rect, const Size& untrimmedSize) {
    m_rect = rect;
    // Pixels become design units through the content scale factor.
    float f = Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
    // With a content scale factor of 2, a 64 x 32 pixel region covers 32 x 16 design units.
    m_pointScale = 1.f / f;
    setContentSize(untrimmedSize * m_pointScale);
    setVertexRect(Rect(rect.origin * m_pointScale, rect.size * m_pointScale));
    setTextureCoords(rect);
    // Comes last, since it works from the content size, vertex rectangle and point scale set
    // above.
    updateQuadPositions();
}

void Sprite::setVertexRect(const Rect& rect) { m_vertexRect = rect; }

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    // A plain pointer without a reference; removeChild of the batch node clears it.
    m_batchNode = batchNode;
    updateQuadPositions();
}

SpriteBatchNode* SpriteBatchNode::create() { return createHelper<SpriteBatchNode>(); }

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    Node::addChild(child, localZOrder, name);
    // The parent is checked after the base call, so a sprite is linked only if it really became a
    // child of this node.
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite != nullptr && sprite->getParent() == this)
        sprite->setBatchNode(this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // The link is cut before the base call, while the parent test still holds and the child surely
    // exists.
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite != nullptr && sprite->getParent() == this)
        sprite->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void Sprite::setTextureCoords(const Rect& rect) {
    float tw = m_texture ? static_cast<float>(m_texture->getPixelsWide()) : 1.f;
    float th = m_texture ? static_cast<float>(m_texture->getPixelsHigh()) : 1.f;
    // A texture without a size must not lead to a division by zero.
    if (tw <= 0) tw = 1.f;
    if (th <= 0) th = 1.f;
    float l = rect.getMinX() / tw, r = rect.getMaxX() / tw;
    float t = rect.getMinY() / th, b = rect.getMaxY() / th;
    // A flip swaps the coordinates and leaves the corners where they are, so the picture is
    // mirrored in place.
    if (m_flipX) std::swap(l, r);
    if (m_flipY) std::swap(t, b);
    m_quad.bl.u = l;
    m_quad.bl.v = b;
    m_quad.br.u = r;
    m_quad.br.v = b;
    m_quad.tl.u = l;
    m_quad.tl.v = t;
    m_quad.tr.u = r;
    m_quad.tr.v = t;
}

void Sprite::updateQuadPositions() {
    // A trimmed frame sits centred in its untrimmed size, shifted by its offset.
    Vec2 off = m_frameOffset * m_pointScale;
    // The offset is mirrored with the picture. With an untrimmed width of 100, a region 60 wide
    // and an offset of 5, the quad spans 25..85, and flipped it spans 15..75.
    if (m_flipX) off.x = -off.x;
    if (m_flipY) off.y = -off.y;
    float x1 = (m_contentSize.width - m_vertexRect.size.width) * 0.5f + off.x;
    float y1 = (m_contentSize.height - m_vertexRect.size.height) * 0.5f + off.y;
    if (!m_frame) x1 = y1 = 0.f;  // a plain rectangle fills the node from its corner
    float x2 = x1 + m_vertexRect.size.width, y2 = y1 + m_vertexRect.size.height;
    m_quad.bl.position = {x1, y1};
    m_quad.br.position = {x2, y1};
    m_quad.tl.position = {x1, y2};
    m_quad.tr.position = {x2, y2};
    // Called after all four corners have their new positions.
    onQuadReset();
}

// Shows a frame, including its trimming and offset. Null is ignored and the current picture stays.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Both new references are taken before the old ones are dropped, because the frame or its
    // texture may be the one already in use.
    frame->retain();
    Texture2D* tex = frame->getTexture();
    if (tex) tex->retain();
    if (m_texture) m_texture->release();
    m_texture = tex;
    if (m_frame) m_frame->release();
    // The frame and its offset must be stored before setTextureRect, which places the quad by
    // them.
    m_frame = frame;
    m_frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    setSpriteFrame(f);
    return true;
}

// Returns the frame in use, or builds a new one on each call from the texture and region when
// there is none. Without a texture the result is null.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (m_frame) return m_frame;
    if (!m_texture) return nullptr;
    // Dividing by the point scale turns the content size back into pixels: 32 units at a scale
    // factor of 2 become 64.
    return SpriteFrame::createWithTexture(m_texture, m_rect, Vec2::ZERO, m_contentSize * (1.f / m_pointScale));
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares what is shown, not the pointer: another frame object with the same texture and
    // region also counts.
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

void Sprite::setFlippedX(bool flipped) {
    if (m_flipX == flipped) return;
    m_flipX = flipped;
    setTextureCoords(m_rect);
    // The positions change as well, because a trimmed frame's offset is mirrored.
    updateQuadPositions();
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flipY == flipped) return;
    m_flipY = flipped;
    setTextureCoords(m_rect);
    updateQuadPositions();
}

void Sprite::copyPropertiesTo(Sprite* o) const {
    copyNodePropertiesTo(o);
    o->m_fileName = m_fileName;
    // The flips are written straight to the fields; the quad is rebuilt by the calls below.
    o->m_flipX = m_flipX;
    o->m_flipY = m_flipY;
    o->m_blend = m_blend;
    if (m_frame) {
        // The target takes its own references to the frame and texture.
        o->setSpriteFrame(m_frame);
    } else if (m_texture) {
        o->initWithTexture(m_texture, m_rect);
    }
    // Setting the picture has just reset the size and the quad, so the source's own values go in
    // last. This keeps a content size or quad that was altered after the picture was set.
    o->setContentSize(m_contentSize);
    o->m_vertexRect = m_vertexRect;
    o->m_quad = m_quad;
}

Sprite* Sprite::clone() const {
    auto* s = Sprite::create();
    copyPropertiesTo(s);
    return s;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& t) {
    if (!m_texture || m_displayedOpacity == 0) return;
    Color4B c{m_displayedColor, m_displayedOpacity};
    const Quad& k = m_quad;
    // An upright rectangle with upright texture coordinates is blitted (the fast path); the texture
    // part and the flips are read back from the quad, so a subclass's own coordinates hold.
    if (Renderer::isUpright(t) && k.bl.position.x == k.tl.position.x && k.br.position.x == k.tr.position.x &&
        k.bl.position.y == k.br.position.y && k.tl.position.y == k.tr.position.y && k.bl.u == k.tl.u &&
        k.br.u == k.tr.u && k.bl.v == k.br.v && k.tl.v == k.tr.v) {
        Rect local(k.bl.position, Size(k.br.position.x - k.bl.position.x, k.tl.position.y - k.bl.position.y));
        float tw = static_cast<float>(m_texture->getPixelsWide()), th = static_cast<float>(m_texture->getPixelsHigh());
        // A flipped sprite has its left u above its right u. The smaller and larger values give
        // the plain region, and the flip goes along as a flag: u from 0.5 to 0.25 on a 128 wide
        // texture becomes x 32, width 32, flipped.
        float u0 = std::min(k.bl.u, k.br.u), u1 = std::max(k.bl.u, k.br.u);
        float v0 = std::min(k.tl.v, k.bl.v), v1 = std::max(k.tl.v, k.bl.v);
        Rect texRect(u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th);
        renderer->drawTexturedQuad(t, m_texture, local, texRect, c, m_blend, k.bl.u > k.br.u, k.tl.v > k.bl.v);
        return;
    }
    // Other shapes, such as a rotated node, get each corner transformed separately and keep the
    // quad's coordinates as they are.
    const QuadVertex* q[4] = {&m_quad.bl, &m_quad.br, &m_quad.tl, &m_quad.tr};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.apply(q[i]->position);
        v[i] = {p.x, p.y, c, q[i]->u, q[i]->v};
    }
    renderer->drawQuad(m_texture, v, m_blend);
}

}  // namespace eng
