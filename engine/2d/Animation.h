#pragma once
// Sprite frames shown in turn by an Animate action.
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                             unsigned loops = 1);
    void addSpriteFrame(SpriteFrame* frame) { m_frames.pushBack(frame); }
    bool addSpriteFrameWithFile(const std::string& file);  // a whole image as one frame
    const Vector<SpriteFrame*>& getFrames() const { return m_frames; }
    void setDelayPerUnit(float d) { m_delayPerUnit = d; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    // Whether the sprite gets back the frame it had before the animation when it stops.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    float getDuration() const {
        return m_delayPerUnit * static_cast<float>(m_frames.size()) * static_cast<float>(m_loops);
    }
    Animation* clone() const;

private:
    Vector<SpriteFrame*> m_frames;
    float m_delayPerUnit = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace eng
