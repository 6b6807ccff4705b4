/*
 * Sizes a scene to the director's window, with a middle anchor that is ignored when placing it.
 */
#include "engine/2d/Scene.h"

#include "engine/base/Director.h"

namespace eng {

Scene* Scene::create() { return createHelper<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
