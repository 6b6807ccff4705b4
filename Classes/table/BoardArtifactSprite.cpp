#include "Classes/table/BoardArtifactSprite.h"

#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"

BoardArtifactSprite* BoardArtifactSprite::create(const BoardArtifact& artifact) {
    return eng::createHelper<BoardArtifactSprite>(artifact);
}

std::string BoardArtifactSprite::pathForKind(EBoardArtifact::Enum kind) {
    return "ui/pieces/board_power_" + Utils::intToString(static_cast<int>(kind)) + ".png";
}

bool BoardArtifactSprite::init(const BoardArtifact& artifact) {
    m_artifact = artifact;
    const std::string file = pathForKind(artifact.kind);
    if (initWithFile(file)) return true;
    // A kind without a picture still stands on its cell (the board compares it with later states),
    // shown as the toolkit's stand-in.
    eng::log("BoardArtifactSprite: no picture %s", file.c_str());
    if (!eng::Sprite::init()) return false;
    eng::Node* standIn = wzui::makePlaceholder(file, eng::Size(48, 48));
    setContentSize(eng::Size(48, 48));
    standIn->setPosition(24, 24);
    addChild(standIn);
    return true;
}
