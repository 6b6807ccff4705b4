/*
 * Converts between Ludo positions, pockets and seats on one side and points on the board node on
 * the other. A position becomes a column and row through cellOf(), then a point; a touch goes the
 * other way through a list of grid rectangles. Turning never rotates a point: it swaps the
 * position or pocket for the opposite one before the lookup, or after it for a touch. The dice
 * spots are the base for avatars, rank badges and the remote seats' power panels, so moving a die
 * moves those too.
 */
#include "Classes/table/LudoPositionHelper.h"

#include <cmath>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "app_core/net/BoardGameRecords.h"
#include "engine/base/Director.h"

namespace {

// One cell of the 15 x 15 grid. The formulas multiply in double precision and store floats.
constexpr double kSquare = 59.466;
// Cell centres sit this far from the board node's origin; yard slots use their own offset.
constexpr double kCellOffsetX = 10.0;
constexpr double kCellOffsetY = 30.0;
constexpr double kYardOffsetX = 10.0;
constexpr double kYardOffsetY = 26.0;
// Half a cell: pieces sharing a cell spread over it.
constexpr double kHalfCell = 29.733;

// Dice spots below and above the board, left and right of its middle.
constexpr float kDiceLeftX = 267.597f;
constexpr float kDiceRightX = 624.393f;
// Half of the board's width: 15 cells of 59.466 make 891.99, and half of that is 445.995. It is
// also midway between the left and right dice.
constexpr float kDiceMiddleX = 445.995f;
constexpr float kDiceBelowY = -110.f;
constexpr float kDiceAboveY = 1021.99f;
// Avatars stand beside their dice, outward.
constexpr float kAvatarRightShift = 187.3179f;
constexpr float kAvatarLeftShift = -151.6383f;
constexpr float kBadgeShift = 50.f;
constexpr float kRemotePanelDrop = 101.0922f;
constexpr float kLocalPanelTop = 535.194f;

// Zero-based, counted from the bottom left: column grows to the right and row upwards.
struct Cell {
    int column;
    int row;
};

// Column and row of a position on the unturned board; false for a position off the board.
bool cellOf(int position, Cell& cell) {
    // 0 to 51 is the closed outer track: 50 gives {7, 0}, 51 gives {6, 0} and 0 follows with {6,
    // 1}. Numbers from 1001 run along the middle row and column towards the centre: 1012 gives {1,
    // 7} and 1016 gives {5, 7}. boardPosFromPxlPosWithoutRotation() holds the same numbering in
    // reverse, so a change here needs one there.
    const int p = position;
    if (p >= 0 && p <= 4)
        cell = {6, p + 1};
    else if (p >= 5 && p <= 10)
        cell = {10 - p, 6};
    else if (p >= 11 && p <= 12)
        cell = {0, p - 4};
    else if (p >= 13 && p <= 17)
        cell = {p - 12, 8};
    else if (p >= 18 && p <= 23)
        cell = {6, p - 9};
    else if (p >= 24 && p <= 25)
        cell = {p - 17, 14};
    else if (p >= 26 && p <= 30)
        cell = {8, 39 - p};
    else if (p >= 31 && p <= 36)
        cell = {p - 22, 8};
    else if (p >= 37 && p <= 38)
        cell = {14, 44 - p};
    else if (p >= 39 && p <= 43)
        cell = {52 - p, 6};
    else if (p >= 44 && p <= 49)
        cell = {8, 49 - p};
    else if (p >= 50 && p <= 51)
        cell = {57 - p, 0};
    else if (p >= 1001 && p <= 1017)
        cell = {p - 1011, 7};
    else if (p >= 1018 && p <= 1030)
        cell = {7, 1038 - p};
    else if (p >= 1031 && p <= 1043)
        cell = {1051 - p, 7};
    else if (p >= 1044 && p <= 1056)
        cell = {7, p - 1050};
    else
        return false;
    return true;
}

// Both ends count, unlike in strictlyBetween() below.
bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// Cells whose neighbours lie left and right of them: a group there spreads along a row.
bool spreadsAlongRow(int position) {
    return inRange(position, 0, 4) || inRange(position, 10, 12) || inRange(position, 18, 23) ||
           inRange(position, 25, 30) || inRange(position, 36, 38) || inRange(position, 44, 49);
}

// Both ends are left out, so a touch exactly on a grid line belongs to neither of the cells beside
// it.
bool strictlyBetween(double value, double low, double high) { return value > low && value < high; }

// Inside a cell this gives its number counted from one: 2.5 lies in the third cell and gives 3.
int ceilInt(double value) { return static_cast<int>(std::ceil(value)); }

// 26 is half of the 52 track cells, so 0 at {6, 1} is drawn as 26 at {8, 13}, its mirror through
// the centre. The sum can leave the track, as 30 + 26 = 56 does, and therefore has to be
// normalised.
int turnedPosition(int position) { return LudoGameState::s_normalizePosition(position + 26); }

// The drawn corner of a seat's first pocket; false when the sid owns no pocket.
bool seatCorner(long sid, const LudoGameSetup& setup, bool turned, int& corner) {
    // A seat with several pockets is placed by the first one in the list. When the list is empty,
    // corner is left as the caller set it.
    const std::vector<signed char> pockets = setup.getPocketIDsForSID(sid);
    if (pockets.empty()) return false;
    corner = LudoPositionHelper::getDrawnPocket(pockets.front(), turned);
    return true;
}

}  // namespace

float LudoPositionHelper::getSquareWidth() { return static_cast<float>(kSquare); }

// Turning swaps 0 with 2 and 1 with 3, so applying it twice gives the pocket back.
int LudoPositionHelper::getDrawnPocket(int pocket, bool turned) { return turned ? (pocket + 2) % 4 : pocket; }

eng::Vec2 LudoPositionHelper::getYardCenter(int drawnPocket) {
    // Yard centres lie 3 and 12 cells along each axis, at 178.398 and 713.592. Pockets go
    // clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
    const float low = static_cast<float>(3 * kSquare);
    const float high = static_cast<float>(12 * kSquare);
    switch (drawnPocket) {
        case 1:
            return {low, high};
        case 2:
            return {high, high};
        case 3:
            return {high, low};
        default:
            return {low, low};
    }
}

eng::Vec2 LudoPositionHelper::getSquarePositionWithoutRotation(int position) {
    Cell cell{};
    if (!cellOf(position, cell)) {
        // An unknown position gives the bare offset (10, 30) instead of an error, so callers
        // cannot tell it from a real point by a flag.
        return {static_cast<float>(kCellOffsetX), static_cast<float>(kCellOffsetY)};
    }
    // Adding 0.5 moves from the cell's corner to its middle. Position 0, cell {6, 1}, gives x =
    // 6.5 * 59.466 + 10 = 396.529 and y = 1.5 * 59.466 + 30 = 119.199.
    return {static_cast<float>((cell.column + 0.5) * kSquare + kCellOffsetX),
            static_cast<float>((cell.row + 0.5) * kSquare + kCellOffsetY)};
}

eng::Vec2 LudoPositionHelper::getSquarePosition(int position, bool turned) {
    return getSquarePositionWithoutRotation(turned ? turnedPosition(position) : position);
}

eng::Vec2 LudoPositionHelper::getPositionForPiece(const Piece& piece, int position, bool turned) {
    // The position argument decides, not the one stored in the piece, so a caller can ask where
    // the piece would stand elsewhere. The piece itself supplies only its yard and its slot.
    if (position != -1) {
        return getSquarePosition(position, turned);
    }
    const eng::Vec2 yard = getYardCenter(getDrawnPocket(piece.pocketId, turned));
    // Odd slots stand one cell right of the yard's middle and even slots one cell left; slots 0
    // and 1 form the lower row, 2 and 3 the upper. Slot 0 of pocket 0 on an unturned board lands
    // at x = 178.398 + 10 - 59.466 = 128.932 and y = 178.398 + 26 - 59.466 = 144.932.
    const double x = yard.x + kYardOffsetX + (piece.indexInPocket % 2 != 0 ? kSquare : -kSquare);
    double y = 0.0;
    if (piece.indexInPocket <= 1) {
        y = yard.y + kYardOffsetY - kSquare;
    } else if (piece.indexInPocket <= 3) {
        y = yard.y + kYardOffsetY + kSquare;
    } else {
        // Extra pieces of a yard go outside its four slots, towards the board's edge.
        y = yard.y < 475.728f ? yard.y + kYardOffsetY - 136.77179 : yard.y + kYardOffsetY + 148.665;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

eng::Vec2 LudoPositionHelper::getPositionForBoardArtifact(const BoardArtifact& artifact, const LudoGameSetup&,
                                                          bool turned) {
    return getSquarePosition(artifact.position, turned);
}

std::vector<eng::Vec2> LudoPositionHelper::getPositionForSameLocationPieces(const std::vector<Piece*>& pieces,
                                                                            const LudoGameSetup&, const LudoGameState&,
                                                                            bool turned) {
    std::vector<eng::Vec2> points;
    const int n = static_cast<int>(pieces.size());
    // Only the first piece is checked and read: the whole group is taken to share its position,
    // and the other entries just count towards n.
    if (n == 0 || pieces.front() == nullptr) return points;
    const int position = pieces.front()->position;
    const eng::Vec2 centre = getSquarePosition(position, turned);
    // Up to three pieces form one line; more form two lines, the first taking the odd piece. Five
    // pieces give k = 3 and m = 2, which along a row means three points and then two.
    const int k = n <= 3 ? n : (n + 1) / 2;
    const int m = n <= 3 ? 1 : 2;
    const bool alongRow = spreadsAlongRow(position);
    const int rows = alongRow ? m : k;
    const int columns = alongRow ? k : m;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Ends an incomplete last line, so there are never more points than pieces.
            if (i * columns + j >= n) return points;
            // The points divide the cell into equal gaps. Three columns put them at -14.87, 0 and
            // +14.87 from the centre, and a single one falls exactly on the centre.
            const double x = centre.x - kHalfCell + (j + 1) * kSquare / (columns + 1);
            const double y = centre.y - kHalfCell + (i + 1) * kSquare / (rows + 1);
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    }
    return points;
}

// Depends on the number of pieces alone and goes with the spread above: the more points share a
// cell, the smaller each piece is drawn.
float LudoPositionHelper::getScaleForSameLocationPieces(const std::vector<Piece*>& pieces, bool) {
    const size_t n = pieces.size();
    if (n <= 1) return 1.0f;
    if (n <= 3) return 0.75f;
    if (n <= 6) return 0.45f;
    return 0.4f;
}

eng::Vec2 LudoPositionHelper::getPositionForDice(long sid, const LudoGameSetup& setup, bool turned, bool) {
    const std::vector<signed char> pockets = setup.getPocketIDsForSID(sid);
    if (setup.pocketsPerPlayer == 1) {
        int corner = 0;
        if (!seatCorner(sid, setup, turned, corner)) return {0.f, 0.f};
        switch (corner) {
            case 1:
                return {kDiceLeftX, kDiceAboveY};
            case 2:
                return {kDiceRightX, kDiceAboveY};
            case 3:
                return {kDiceRightX, kDiceBelowY};
            default:
                return {kDiceLeftX, kDiceBelowY};
        }
    }
    // A seat with two pockets has one die, centred on the board's width. A pair holding pocket 0
    // or 3 gets it below the board, and pockets 1 and 2 get it above. Any other number of pockets
    // gives (0, 0).
    if (pockets.size() != 2) return {0.f, 0.f};
    const bool below = pockets[0] == 0 || pockets[0] == 3 || pockets[1] == 0 || pockets[1] == 3;
    return {kDiceMiddleX, below ? kDiceBelowY : kDiceAboveY};
}

eng::Vec2 LudoPositionHelper::getPositionForProfilePic(long sid, const LudoGameSetup& setup, bool turned, bool local) {
    int corner = 0;
    if (!seatCorner(sid, setup, turned, corner)) return {0.f, 0.f};
    eng::Vec2 point = getPositionForDice(sid, setup, turned, local);
    // The avatar keeps the height of the die. On the right it stands at 624.393 + 187.3179 =
    // 811.7109, on the left at 267.597 - 151.6383 = 115.9587.
    point.x += corner == 2 || corner == 3 ? kAvatarRightShift : kAvatarLeftShift;
    return point;
}

eng::Vec2 LudoPositionHelper::getRankBadgePosition(long sid, bool turned, const LudoGameSetup& setup) {
    const eng::Vec2 avatar = getPositionForProfilePic(sid, setup, turned, false);
    return {avatar.x + kBadgeShift, avatar.y + kBadgeShift};
}

eng::Vec2 LudoPositionHelper::getPositionForPocketPower(long sid, bool turned, bool localOwner,
                                                        const LudoGameSetup& setup, const LudoGameState&) {
    if (localOwner) {
        // The screen in design units (the configuration's frame size is in the device's pixels,
        // which differ from design units on most screens).
        const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
        // The seat and the board's turn play no part here. A visible height of 1600 gives y =
        // 535.194 - 800 = -264.806, so a taller screen puts the panel lower.
        return {screen.width / 2.f, kLocalPanelTop - screen.height / 2.f};
    }
    eng::Vec2 dice = getPositionForDice(sid, setup, turned, false);
    // The panel hangs under the die on either side of the board: a die at -110 puts it at about
    // -211.09, one at 1021.99 at about 920.90.
    dice.y -= kRemotePanelDrop;
    return dice;
}

float LudoPositionHelper::getScaleForPocketPower(long, bool, bool localOwner, const LudoGameSetup&,
                                                 const LudoGameState&) {
    return localOwner ? 1.0f : 0.4f;
}

int LudoPositionHelper::boardPosFromPxlPosWithoutRotation(eng::Vec2 point) {
    // In the board's own float cells, so that a point on a grid line lands exactly on it.
    const double x = point.x / getSquareWidth();
    const double y = point.y / getSquareWidth();
    // The rectangles tested below do not overlap, so their order does not affect the result. A
    // point in none of them falls through to -1.
    const auto in = [](double v, double low, double high) { return strictlyBetween(v, low, high); };
    if (in(x, 6, 7) && in(y, 0, 6)) {
        // The track's numbering starts in the second row of this column: y = 1.5 gives 2 - 2 = 0.
        // The bottom row gives -1 and is turned into 51, the last cell of the track.
        const int cell = ceilInt(y) - 2;
        return cell < 0 ? 51 : cell;
    }
    if (in(x, 7, 8) && in(y, 0, 1)) return 50;
    if (in(x, 7, 8) && in(y, 1, 6)) return ceilInt(y) + 1049;
    if (in(x, 8, 9) && in(y, 0, 6)) return ceilInt(6 - y) + 43;
    if (in(x, 9, 15) && in(y, 6, 7)) return ceilInt(15 - x) + 37;
    if (in(x, 14, 15) && in(y, 7, 8)) return 37;
    // The lane counts inwards from the right edge: x = 13.5 gives 1 + 1037 = 1038 and x = 9.5
    // gives 1042.
    if (in(x, 9, 14) && in(y, 7, 8)) return ceilInt(14 - x) + 1037;
    if (in(x, 9, 15) && in(y, 8, 9)) return ceilInt(x - 9) + 30;
    if (in(x, 8, 9) && in(y, 9, 15)) return ceilInt(15 - y) + 24;
    if (in(x, 7, 8) && in(y, 14, 15)) return 24;
    if (in(x, 7, 8) && in(y, 9, 14)) return ceilInt(14 - y) + 1024;
    if (in(x, 6, 7) && in(y, 9, 15)) return ceilInt(y - 9) + 17;
    if (in(x, 0, 6) && in(y, 8, 9)) return ceilInt(x) + 11;
    if (in(x, 0, 1) && in(y, 7, 8)) return 11;
    if (in(x, 1, 6) && in(y, 7, 8)) return ceilInt(x - 1) + 1011;
    if (in(x, 0, 6) && in(y, 6, 7)) return ceilInt(6 - x) + 4;
    return -1;
}

int LudoPositionHelper::boardPosFromPxlPos(eng::Vec2 point, bool turned) {
    const int position = boardPosFromPxlPosWithoutRotation(point);
    if (position == -1 || !turned) return position;
    // The point is read as on an unturned board and only the resulting number is moved to the
    // opposite cell, 0 to 26 and 30 to 4. The lanes need their own limit because they count from
    // above 1000: 1012 becomes 1038, and 1038 becomes 1012 again.
    if (position < 1000) return position < 26 ? position + 26 : position - 26;
    return position < 1026 ? position + 26 : position - 26;
}

float LudoPositionHelper::getRotationForPosition(int position, bool) {
    const int p = position;
    if (p < 0) return -90.f;
    if (inRange(p, 0, 4) || inRange(p, 11, 12) || inRange(p, 18, 23)) return -90.f;
    // -180 and the 180 used further down face the same way, so headings should not be compared by
    // their plain numbers.
    if (inRange(p, 5, 10)) return -180.f;
    if (inRange(p, 13, 17) || inRange(p, 24, 25) || inRange(p, 31, 36)) return 0.f;
    if (inRange(p, 26, 30) || inRange(p, 37, 38) || inRange(p, 44, 49)) return 90.f;
    if (inRange(p, 39, 43) || inRange(p, 50, 51)) return 180.f;
    if (inRange(p, 1018, 1030)) return 90.f;
    if (inRange(p, 1031, 1043)) return 180.f;
    if (inRange(p, 1044, 1056)) return -90.f;
    // Covers the lane from 1001 to 1017, which runs towards +x, and every number that no range
    // above names.
    return 0.f;
}
