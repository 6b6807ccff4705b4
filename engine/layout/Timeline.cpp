/*
 * Moves a frame position through a layout's timeline and writes the values found there to its
 * nodes. startWithTarget resolves the tracks' paths to nodes, step advances m_frame, and
 * applyFrame samples the bound tracks at that frame. When m_frame reaches m_endFrame, step wraps
 * or halts and lets reachedEnd run the callbacks. Playback can be set up before there is a target:
 * the state is recorded, and startWithTarget shows it.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A decaying sine around 1, so it overshoots: t = 0.15 gives about 1.35. The ends are returned
// directly, because the formula gives only nearly 1 at t = 1.
float elasticOut(float t) {
    if (t <= 0.f || t >= 1.f) return t;
    constexpr float period = 0.3f;
    return std::pow(2.f, -10.f * t) * std::sin((t - period / 4.f) * 2.f * kPi / period) + 1.f;
}

// Elastic easing can carry a value past its keyframes; without the clamp, 300 would wrap to 44
// instead of giving 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }

}  // namespace

float applyTimelineEase(TimelineEase ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case TimelineEase::Linear:
            return t;
        case TimelineEase::Step:
            // Holds even at t = 1: the value changes once applyFrame takes the next keyframe as
            // its starting one.
            return 0.f;
        case TimelineEase::In:
            return t * t;
        case TimelineEase::Out:
            return 1.f - (1.f - t) * (1.f - t);
        case TimelineEase::InOut:
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case TimelineEase::SineIn:
            return 1.f - std::cos(t * kPi / 2.f);
        case TimelineEase::SineOut:
            return std::sin(t * kPi / 2.f);
        case TimelineEase::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1.f);
        case TimelineEase::ElasticIn:
            return 1.f - elasticOut(1.f - t);
        case TimelineEase::ElasticOut:
            return elasticOut(t);
    }
    return t;
}

Timeline::Timeline(std::shared_ptr<const TimelineData> data) : m_data(std::move(data)) {
    m_endFrame = m_data->duration;
}

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    if (!data) return nullptr;
    auto* timeline = new (std::nothrow) Timeline(std::move(data));
    if (timeline) timeline->autorelease();
    return timeline;
}

// The copy shares the decoded data but not the playback state: it is stopped at frame 0, with the
// full range.
Action* Timeline::clone() const {
    auto* copy = Timeline::create(m_data);
    if (copy) {
        copy->m_endCallbacks = m_endCallbacks;
        copy->m_lastFrameCallback = m_lastFrameCallback;
        copy->m_speed = m_speed;
    }
    return copy;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTracks();
    if (m_playing) applyFrame(m_frame);
}

void Timeline::stop() {
    m_boundNodes.clear();
    m_boundToRoot.clear();
    Action::stop();
}

void Timeline::bindTracks() {
    m_boundNodes.assign(m_data->tracks.size(), nullptr);
    m_boundToRoot.assign(m_data->tracks.size(), false);
    if (m_target == nullptr) return;
    for (size_t i = 0; i < m_data->tracks.size(); ++i) {
        const auto& path = m_data->tracks[i].path;
        if (path.empty()) {
            m_boundToRoot[i] = true;  // not held: the root owns this timeline through its actions
            continue;
        }
        // Walks down one child name at a time. A name that is not found leaves null, and
        // applyFrame then skips the track.
        Node* node = m_target;
        for (const auto& name : path) {
            Node* next = node->getChildByName(name);
            // A scroll view keeps its content in its inner container.
            if (next == nullptr)
                if (auto* view = dynamic_cast<ui::ScrollView*>(node))
                    next = view->getInnerContainer()->getChildByName(name);
            node = next;
            if (node == nullptr) break;
        }
        m_boundNodes[i] = node;
    }
}

bool Timeline::hasAnimation(const std::string& name) const { return m_data->animations.count(name) != 0; }

// An empty callback removes the entry, so reachedEnd can call whatever it finds without a check.
void Timeline::setAnimationEndCallback(const std::string& name, Callback callback) {
    if (callback)
        m_endCallbacks[name] = std::move(callback);
    else
        m_endCallbacks.erase(name);
}

bool Timeline::play(const std::string& animationName, bool loop) {
    auto it = m_data->animations.find(animationName);
    if (it == m_data->animations.end()) return false;
    gotoFrameAndPlay(it->second.start, it->second.end, loop);
    // Set after gotoFrameAndPlay, which clears the name; otherwise reachedEnd could not find the
    // animation's callback.
    m_animationName = animationName;
    return true;
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    m_animationName.clear();
    // Keeps 0 <= start <= end, so (10, 4) becomes 10..10. step does not loop such an empty range,
    // whatever the flag says.
    m_startFrame = std::max(0, startFrame);
    m_endFrame = std::max(m_startFrame, endFrame);
    m_loop = loop;
    m_frame = static_cast<float>(m_startFrame);
    m_playing = true;
    if (m_target != nullptr) applyFrame(m_frame);
}

void Timeline::gotoFrameAndPause(int frame) {
    m_animationName.clear();
    m_playing = false;
    m_frame = static_cast<float>(std::max(0, frame));
    if (m_target != nullptr) applyFrame(m_frame);
}

void Timeline::step(float dt) {
    if (!m_playing || m_target == nullptr) return;
    // Callbacks may remove the layout from its parent or start another animation.
    RefPtr<Timeline> self(this);
    RefPtr<Node> target(m_target);
    // At 60 fps and speed 2, a dt of 0.1 moves 12 frames.
    m_frame += dt * m_data->fps * m_speed;
    const auto end = static_cast<float>(m_endFrame);
    if (m_frame < end) {
        applyFrame(m_frame);
        return;
    }
    const float span = end - static_cast<float>(m_startFrame);
    if (m_loop && span > 0.f) {
        // Shows the end frame first, so that keyframes there take effect even when the step jumps
        // past them. The excess then carries over: in the range 0..30, frame 34 becomes 4, and 95
        // becomes 5. m_frame is wrapped before the callbacks, so one that starts another animation
        // is not overwritten.
        applyFrame(end);
        float over = std::fmod(m_frame - end, span);
        m_frame = static_cast<float>(m_startFrame) + over;
        reachedEnd();
        // Checked again because a callback may have paused the timeline or detached it from its
        // node.
        if (m_playing && m_loop && m_target != nullptr) applyFrame(m_frame);
    } else {
        m_frame = end;
        applyFrame(end);
        // Cleared before the callbacks run, so that a callback can call play and keep the timeline
        // running.
        m_playing = false;
        reachedEnd();
    }
}

// Ranges started by frame numbers have no name and reach only the last-frame callback. That one
// runs second, even if the named callback has just started another animation.
void Timeline::reachedEnd() {
    // Copies: a callback may replace itself.
    if (!m_animationName.empty()) {
        auto it = m_endCallbacks.find(m_animationName);
        if (it != m_endCallbacks.end()) {
            Callback cb = it->second;
            cb();
        }
    }
    if (m_lastFrameCallback) {
        Callback cb = m_lastFrameCallback;
        cb();
    }
}

void Timeline::applyFrame(float frame) {
    // Binds again when stop has cleared the bindings.
    if (m_boundNodes.size() != m_data->tracks.size()) bindTracks();
    for (size_t i = 0; i < m_data->tracks.size(); ++i) {
        Node* node = m_boundToRoot[i] ? m_target : m_boundNodes[i].get();
        if (node == nullptr) continue;
        const auto& track = m_data->tracks[i];
        const auto& keys = track.keyframes;
        // Before its first keyframe a track leaves the node alone. This also ensures that
        // upper_bound below never returns begin(), so next - 1 is valid.
        if (keys.empty() || frame < static_cast<float>(keys.front().frame)) continue;
        // The last keyframe at or before the frame, and how far the frame is towards the next one.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](float f, const TimelineData::Keyframe& k) {
            return f < static_cast<float>(k.frame);
        });
        const auto& from = *(next - 1);
        std::array<float, 3> v = from.value;
        if (next != keys.end() && track.property != TimelineProperty::Visible &&
            track.property != TimelineProperty::Image) {
            // Never 0, even if two keyframes share a frame, since next lies strictly after the
            // current frame and from does not. With 0 at frame 10 and 100 at frame 20, frame 15
            // gives t = 0.5: 50 when linear, 25 with In.
            const float span = static_cast<float>(next->frame - from.frame);
            const float t = applyTimelineEase(from.ease, (frame - static_cast<float>(from.frame)) / span);
            for (size_t c = 0; c < v.size(); ++c) v[c] += (next->value[c] - v[c]) * t;
        }
        switch (track.property) {
            case TimelineProperty::Position:
                node->setPosition(v[0], v[1]);
                break;
            case TimelineProperty::Scale:
                node->setScale(v[0], v[1]);
                break;
            case TimelineProperty::Rotation:
                node->setRotation(v[0]);
                break;
            case TimelineProperty::Skew:
                node->setSkewX(v[0]);
                node->setSkewY(v[1]);
                break;
            case TimelineProperty::Opacity:
                node->setOpacity(toByte(v[0]));
                break;
            case TimelineProperty::Color:
                node->setColor({toByte(v[0]), toByte(v[1]), toByte(v[2])});
                break;
            case TimelineProperty::Visible:
                node->setVisible(v[0] != 0.f);
                break;
            case TimelineProperty::AnchorPoint:
                node->setAnchorPoint({v[0], v[1]});
                break;
            case TimelineProperty::Image:
                if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
                    // This runs on every step, so the picture is loaded only when its name differs
                    // from the current one.
                    if (image->getTextureFile() != from.image) image->loadTexture(from.image);
                } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                    if (sprite->getResourceName() != from.image) sprite->setTexture(from.image);
                }
                break;
        }
    }
}

}  // namespace eng
