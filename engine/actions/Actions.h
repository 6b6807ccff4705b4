/*
 * Declares the actions that change a node, from moves and fades to callbacks and frame animation.
 * They are built through a static create. Those that work from the node's current state take it in
 * startWithTarget, and update then receives the progress through the action, so starting has to
 * come before updating. Sequence, Spawn and Repeat hold other actions and override start, stop and
 * update together, while RepeatForever works one level lower, on step with raw time. The relative
 * and absolute forms of a change often share a base class and differ in what they do at start.
 */
#pragma once
// The actions that change a node over time, and the instant ones used inside sequences.
#include <functional>
#include <initializer_list>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace eng {

// Only pointers to these two types appear below, so forward declarations are enough. Code that
// calls into them needs their own headers.
class Animation;
class SpriteFrame;

// A node that shows a percentage (progress timers, loading bars) and can be driven by ProgressTo.
class Progressable {
public:
    // Virtual so that an object can be deleted through a Progressable pointer.
    virtual ~Progressable() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

// ------------------------------------------------------------------ moves and transforms

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    // This hides the one-argument ActionInterval::initWithDuration, so code in this class that
    // wants that one must call it qualified.
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // A relative move keeps its offset, not a destination. That is why it can be reversed without
    // knowing a node: (30, -10) is undone by (-30, 10) from wherever the move ended.
    Vec2 m_delta, m_start;
};

// Reuses MoveBy's offset and start, and adds the fixed destination. The offset depends on where
// the node stands, so it can't be known before startWithTarget.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    // Same signature as MoveBy's but not declared virtual there: a call through a MoveBy pointer
    // picks MoveBy's version and treats the position as an offset.
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    // An absolute move doesn't know where it began until it runs, so there is no reverse to build.
    // Callers must check for null. Passed straight into Sequence::create, the null ends the list:
    // with (a, moveTo->reverse(), b) just a is run.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

class ScaleTo : public ActionInterval {
public:
    // Uniform scaling: create(2, 3) becomes create(2, 3, 3), so both axes get the same factor.
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The defaults describe an unscaled node that doesn't change: factor 1 at both ends and a
    // delta of 0.
    float m_endX = 1, m_endY = 1, m_startX = 1, m_startY = 1, m_deltaX = 0, m_deltaY = 0;
};

class ScaleBy : public ScaleTo {
public:
    // Declared again because a create in ScaleBy hides those of ScaleTo. Without it,
    // ScaleBy::create(1, 2) would not compile.
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_end = 0, m_start = 0, m_delta = 0;
};

// Derives from ActionInterval and not from RotateTo, unlike ScaleBy and SkewBy, which build on
// their absolute forms. A change to RotateTo therefore doesn't reach this class.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_delta = 0, m_start = 0;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);
    SkewTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 0, m_endY = 0, m_startX = 0, m_startY = 0, m_deltaX = 0, m_deltaY = 0;
};

// Inherits initWithDuration and update from SkewTo, so its two amounts pass through the same
// fields. The relative meaning has to be worked out in startWithTarget.
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float sx, float sy);
    SkewBy* clone() const override;
    void startWithTarget(Node* target) override;
};

// The end point comes first, so a braced initialiser must be written as {end, control 1, control
// 2} and not in the order of the path.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// A cubic Bezier path; BezierBy's points are relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig m_config;
    Vec2 m_start;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    // The points as given, kept apart from m_config, which BezierBy reads as relative to the
    // start. Keeping both lets the relative points be worked out again for another start position.
    BezierConfig m_absolute;
};

// ------------------------------------------------------------------ colour

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Opacity runs from 0 to 255. Subtracting two uint8_t values gives an int, so going from 255
    // to 0 is a difference of -255 and does not wrap.
    uint8_t m_to = 255, m_from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    // Returns the common base FadeTo, so a caller can't rely on getting a FadeOut back without a
    // cast.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& c) { return create(duration, c.r, c.g, c.b); }
    bool initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B m_to, m_from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Signed and wider than a colour channel, because a change may be anything from -255 to 255,
    // which uint8_t can't hold.
    int16_t m_dr = 0, m_dg = 0, m_db = 0;
    Color3B m_from;
};

// ------------------------------------------------------------------ time and composition

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    // Waiting is the same in both directions, so the reverse is a separate copy of the same
    // length.
    DelayTime* reverse() const override { return clone(); }
};

// Runs its actions one after the other. A null in the list ends it (and is otherwise ignored).
class Sequence : public ActionInterval {
public:
    // The cast gives every argument one type, which the initializer list needs, and also turns a
    // nullptr argument into a typed null pointer. A Vector argument goes to the non-template
    // overload instead.
    template <class... A>
    static Sequence* create(A... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Refers to the sequence's own list, so the reference is valid only while the sequence lives.
    const Vector<FiniteTimeAction*>& getActions() const { return m_actions; }

private:
    bool initWithActions(const Vector<FiniteTimeAction*>& actions);
    Vector<FiniteTimeAction*> m_actions;
    // Running totals: actions lasting 1, 2 and 0.5 end at 1, 3 and 3.5. An action of zero length
    // has the same end as the one before it.
    std::vector<float> m_ends;  // end time of each action from the start
    size_t m_current = 0;
    // Index 0 alone can't tell whether the first action has been started or is merely next in
    // line, so this flag goes with m_current and the two must change together.
    bool m_currentStarted = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(A... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const Vector<FiniteTimeAction*>& getActions() const { return m_actions; }

private:
    bool initWithActions(const Vector<FiniteTimeAction*>& actions);
    Vector<FiniteTimeAction*> m_actions;
    // One flag per child, since children end at different times: with lengths 1 and 3 the spawn
    // lasts 3, and the first child is over after a third of it.
    std::vector<bool> m_finished;
};

class Repeat : public ActionInterval {
public:
    // Accepts any FiniteTimeAction, whereas RepeatForever takes only an ActionInterval.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 1, m_completed = 0;
};

// Derives from Action directly and is driven by step, as an endless action has no total length
// from which to work out a progress value.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    ~RepeatForever() override;
    // Never reports being done, so it must be ended from outside.
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    ActionInterval* m_inner = nullptr;
};

// ------------------------------------------------------------------ instant actions

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    // The action holds the callable, so anything captured by reference or raw pointer must still
    // exist when the action runs.
    std::function<void()> m_fn;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> m_fn;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool m_cleanup = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 m_position;
};

// ------------------------------------------------------------------ frames and progress

// Shows sprite frames in turn on a Sprite target.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return m_animation; }

private:
    Animation* m_animation = nullptr;
    SpriteFrame* m_original = nullptr;
    // No frame has index -1, so the first frame, at index 0, counts as a change.
    int m_lastIndex = -1;
};

// Changes a Progressable target's percentage.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Protected so that ProgressTo, whose create takes no starting percentage, can fill in m_from
    // when it starts.
    float m_from = 0, m_to = 100;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    ProgressTo* clone() const override;
    // The starting percentage isn't known before the action runs, so there is nothing to reverse
    // to and callers get null.
    ProgressTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

}  // namespace eng
