#pragma once
// The picture of one board artifact (a pick-up or a land mine lying on a cell). It keeps its own
// copy of the artifact so that the board can compare it with the artifacts of later states.

#include "app_core/net/BoardGameRecords.h"
#include "engine/2d/Sprite.h"

class BoardArtifactSprite : public eng::Sprite {
public:
    static BoardArtifactSprite* create(const BoardArtifact& artifact);
    virtual bool init(const BoardArtifact& artifact);
    using eng::Sprite::init;

    const BoardArtifact& getArtifact() const { return m_artifact; }
    static std::string pathForKind(EBoardArtifact::Enum kind);

private:
    BoardArtifact m_artifact;
};
