#pragma once
// A layout's timeline: keyframed tracks (position, scale, rotation, skew, opacity, colour,
// visibility, picture, anchor) over the nodes of the layout, and named animations that are
// frame ranges of it ("anim0" = frames 0..30). It runs as an action on the layout's root node;
// play() picks an animation, once or looping, and end callbacks fire each time it reaches its end.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"

namespace eng {

enum class TimelineEase {
    Linear,
    Step,
    In,
    Out,
    InOut,
    SineIn,
    SineOut,
    SineInOut,
    ElasticIn,
    ElasticOut
};
enum class TimelineProperty {
    Position,
    Scale,
    Rotation,
    Skew,
    Opacity,
    Color,
    Visible,
    Image,
    AnchorPoint
};

// What a layout file's timeline holds, decoded once and shared by every copy of the timeline.
struct TimelineData {
    struct Keyframe {
        int frame = 0;
        std::array<float, 3> value{};
        std::string image;
        TimelineEase ease = TimelineEase::Linear;
    };
    struct Track {
        std::vector<std::string> path;  // child names from the root; empty: the root itself
        TimelineProperty property = TimelineProperty::Position;
        std::vector<Keyframe> keyframes;  // sorted by frame, at least one
    };
    struct Range {
        int start = 0;
        int end = 0;
    };
    float fps = 60.f;
    int duration = 0;
    std::unordered_map<std::string, Range> animations;
    std::vector<Track> tracks;
};

// The eased fraction for t in [0, 1].
float applyTimelineEase(TimelineEase ease, float t);

class Timeline : public Action {
public:
    using Callback = std::function<void()>;

    static Timeline* create(std::shared_ptr<const TimelineData> data);

    Action* clone() const override;
    // A timeline stays on its node when an animation ends, so that it can be played again.
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    // Plays a named animation from its first frame; false (and nothing changes) for an unknown name.
    bool play(const std::string& animationName, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Shows one frame and stops there.
    void gotoFrameAndPause(int frame);
    void pause() { m_playing = false; }
    void resume() { m_playing = m_endFrame > m_startFrame || m_frame < m_endFrame; }
    bool isPlaying() const { return m_playing; }
    bool isLooping() const { return m_loop; }

    bool hasAnimation(const std::string& name) const;
    // Runs every time the named animation reaches its end (each round when looping).
    void setAnimationEndCallback(const std::string& name, Callback callback);
    void clearAnimationEndCallbacks() { m_endCallbacks.clear(); }
    // Runs every time the range being played reaches its end, whatever started it.
    void setLastFrameCallback(Callback callback) { m_lastFrameCallback = std::move(callback); }

    float getCurrentFrame() const { return m_frame; }
    int getStartFrame() const { return m_startFrame; }
    int getEndFrame() const { return m_endFrame; }
    int getDuration() const { return m_data->duration; }
    void setTimeSpeed(float speed) { m_speed = speed; }
    float getTimeSpeed() const { return m_speed; }
    const std::string& getCurrentAnimationName() const { return m_animationName; }

protected:
    explicit Timeline(std::shared_ptr<const TimelineData> data);

private:
    void bindTracks();
    void applyFrame(float frame);
    void reachedEnd();

    std::shared_ptr<const TimelineData> m_data;
    // Bound per track (null when the layout lacks the node); descendants are held so that a node a
    // screen takes out of the layout cannot leave a dangling pointer here.
    std::vector<RefPtr<Node>> m_boundNodes;
    std::vector<bool> m_boundToRoot;
    std::unordered_map<std::string, Callback> m_endCallbacks;
    Callback m_lastFrameCallback;
    std::string m_animationName;
    float m_frame = 0.f;
    int m_startFrame = 0;
    int m_endFrame = 0;
    float m_speed = 1.f;
    bool m_loop = false;
    bool m_playing = false;
};

}  // namespace eng
