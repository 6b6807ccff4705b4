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
  void addSpriteFrame(SpriteFrame* frame) { _frames.pushBack(frame); }
  bool addSpriteFrameWithFile(const std::string& file);  // a whole image as one frame
  const Vector<SpriteFrame*>& getFrames() const { return _frames; }
  void setDelayPerUnit(float d) { _delayPerUnit = d; }
  float getDelayPerUnit() const { return _delayPerUnit; }
  void setLoops(unsigned loops) { _loops = loops; }
  unsigned getLoops() const { return _loops; }
  // Whether the sprite gets back the frame it had before the animation when it stops.
  void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
  bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
  float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()) * static_cast<float>(_loops); }
  Animation* clone() const;

 private:
  Vector<SpriteFrame*> _frames;
  float _delayPerUnit = 0.f;
  unsigned _loops = 1;
  bool _restoreOriginalFrame = false;
};

}  // namespace eng
