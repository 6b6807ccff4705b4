#pragma once
// Where everything stands on the Ludo board: cell centres, yards, the seats' dice, avatars, rank
// badges and power panels, the spread of pieces sharing a cell, and which cell lies under a touch.
// Coordinates are design units in the board node's own space (x right, y up), a grid of 15 x 15
// cells. Stateless: every operation is a function of its arguments.
//
// On a board turned by 180 degrees only the board picture turns; everything placed on it is drawn
// 26 cells further on and every pocket p as pocket (p + 2) mod 4, so the local player's pocket
// always sits at the bottom.

#include <vector>

#include "engine/base/Types.h"

class BoardArtifact;
class LudoGameSetup;
class LudoGameState;
class Piece;

class LudoPositionHelper {
public:
    static float getSquareWidth();
    static eng::Vec2 getSquarePositionWithoutRotation(int position);
    static eng::Vec2 getSquarePosition(int position, bool turned);
    // A piece in its yard (position -1) takes its own slot there; anywhere else the cell centre.
    static eng::Vec2 getPositionForPiece(const Piece& piece, int position, bool turned);
    static eng::Vec2 getPositionForBoardArtifact(const BoardArtifact& artifact, const LudoGameSetup& setup,
                                                 bool turned);
    // One point per piece of a group on one cell, in the order of the list.
    static std::vector<eng::Vec2> getPositionForSameLocationPieces(const std::vector<Piece*>& pieces,
                                                                   const LudoGameSetup& setup,
                                                                   const LudoGameState& state, bool turned);
    static float getScaleForSameLocationPieces(const std::vector<Piece*>& pieces, bool unused);
    static eng::Vec2 getPositionForDice(long sid, const LudoGameSetup& setup, bool turned, bool unused);
    static eng::Vec2 getPositionForProfilePic(long sid, const LudoGameSetup& setup, bool turned, bool unused);
    static eng::Vec2 getRankBadgePosition(long sid, bool turned, const LudoGameSetup& setup);
    static eng::Vec2 getPositionForPocketPower(long sid, bool turned, bool localOwner, const LudoGameSetup& setup,
                                               const LudoGameState& state);
    static float getScaleForPocketPower(long sid, bool turned, bool localOwner, const LudoGameSetup& setup,
                                        const LudoGameState& state);
    // The cell under a point of the unturned board, or -1 (grid lines, yards and centre squares).
    static int boardPosFromPxlPosWithoutRotation(eng::Vec2 point);
    static int boardPosFromPxlPos(eng::Vec2 point, bool turned);
    // Heading of travel on a position, degrees: 0 faces +x, -90 up the screen.
    static float getRotationForPosition(int position, bool unused);

    // The yard centre of a pocket as drawn (any value other than 0 to 3 gives pocket 0's).
    static eng::Vec2 getYardCenter(int drawnPocket);
    // The pocket a seat's pocket is drawn as.
    static int getDrawnPocket(int pocket, bool turned);
};
