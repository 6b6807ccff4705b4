#pragma once
// The root of a screen's node tree, the size of the design resolution.
#include "engine/2d/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene() = default;

protected:
};

}  // namespace eng
