// The board geometry as tables: every row names the case it shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/table/LudoPositionHelper.h"
#include "Classes/table/NodeNameHelper.h"
#include "app_core/foundation/AppConfig.h"
#include "engine/base/Director.h"

namespace {

// Checks the board helpers against worked numbers: where cells, yard pieces, dice, avatars, badges
// and power panels are drawn, which cell a touch hits, which way a piece heads, and how node names
// are built and parsed. The expected points are written as multiples of the cell width S on a grid
// of 15 by 15 cells, with column 0 at the left and row 0 at the bottom. Track cells are numbered 0
// to 51 and home cells from 1000 up, and a turned board shifts both by half a lap, 26 cells. The
// seat setups and pieces come from the small builders below, so no test depends on another's data.
constexpr double S = 59.466;
// Wide enough for several float roundings, since floats near 1000 are about 0.00006 apart, yet
// tiny beside a cell of 59.466.
constexpr float kTolerance = 0.001f;

// The centre of the cell in column c and row r.
eng::Vec2 cellCentre(double c, double r) {
    // The sums run in double and are narrowed once at the end. Cell 0, at column 6 and row 1,
    // gives x = 6.5 * 59.466 + 10 = 396.529 and y = 1.5 * 59.466 + 30 = 119.199.
    return {static_cast<float>((c + 0.5) * S + 10), static_cast<float>((r + 0.5) * S + 30)};
}

// Compares each axis on its own with a non-fatal check, so one bad row still lets the rest of its
// table run. The text in what is the only thing that tells which row failed, because the reported
// line is in here.
void expectPoint(eng::Vec2 actual, eng::Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// Four players on pockets 0..3 (sids 11..14), or two players on two pockets each (sid 21: 0 and 1,
// sid 22: 2 and 3).
std::shared_ptr<LudoGameSetup> fourSeats() {
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 10000);
    setup->initializePockets({11, 12, 13, 14});
    return setup;
}
std::shared_ptr<LudoGameSetup> twoSeatsOfTwoPockets() {
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 2, 2, 4, 10000);
    setup->initializePockets({21, 22});
    return setup;
}

// Builds a piece whose first argument is pocket * 4 + index, so pocket 2, index 1 gives 9. These
// numbers are distinct only for indexes 0 to 3; the yard rows with index 4 or 5 use one piece at a
// time. A negative position puts the piece in the yard, any other on the board.
Piece pieceAt(int pocket, int index, int position) {
    return Piece(pocket * 4 + index, index, static_cast<signed char>(pocket), position,
                 position < 0 ? EPieceState_IN_YARD : EPieceState_ON_BOARD);
}

}  // namespace

TEST(LudoPositionHelper, CellCentres) {
    struct Case {
        const char* name;
        int position;
        bool turned;
        double column;
        double row;
    };
    // A home column is numbered 1000 plus the track cell just before its pocket's start: pocket 1
    // starts at 13, so its column begins at 1012, and pocket 0 starts at 0, which wraps to 51 and
    // gives 1051. A turned cell is drawn at (n + 26) % 52, so 30 goes to 4 and 1051 to 1025.
    const Case cases[] = {
            {"cell 0 starts pocket 0's track", 0, false, 6, 1},
            {"cell 4 ends the first run up", 4, false, 6, 5},
            {"cell 5 turns left", 5, false, 5, 6},
            {"cell 10 at the left edge", 10, false, 0, 6},
            {"cell 12 above it", 12, false, 0, 8},
            {"cell 13 starts pocket 1's track", 13, false, 1, 8},
            {"cell 23 at the top edge", 23, false, 6, 14},
            {"cell 25 at column 8, row 14", 25, false, 8, 14},
            {"cell 26 starts pocket 2's track", 26, false, 8, 13},
            {"cell 36 at the right edge", 36, false, 14, 8},
            {"cell 38 below it", 38, false, 14, 6},
            {"cell 49 at the bottom edge", 49, false, 8, 0},
            {"cell 51 at column 6, row 0", 51, false, 6, 0},
            {"home 1012, first of pocket 1's column", 1012, false, 1, 7},
            {"home 1017, its centre square", 1017, false, 6, 7},
            {"home 1025, first of pocket 2's column", 1025, false, 7, 13},
            {"home 1038, first of pocket 3's column", 1038, false, 13, 7},
            {"home 1051, first of pocket 0's column", 1051, false, 7, 1},
            {"home 1056, its centre square", 1056, false, 7, 6},
            {"turned: cell 0 is drawn where 26 is", 0, true, 8, 13},
            {"turned: cell 30 is drawn where 4 is", 30, true, 6, 5},
            {"turned: home 1051 is drawn where 1025 is", 1051, true, 7, 13},
            {"turned: home 1012 is drawn where 1038 is", 1012, true, 13, 7},
    };
    for (const Case& c : cases) {
        expectPoint(LudoPositionHelper::getSquarePosition(c.position, c.turned), cellCentre(c.column, c.row), c.name);
    }
    // Off the board: the bare offset.
    for (int position : {-1, 52, 999, 1000, 1057}) {
        // The values sit just outside the valid numbers: 52 is one past the track and 1057 one
        // past the last home square. Both coordinates then fall back to the offset alone, which is
        // not a cell centre, so a caller can't take the result for a real square.
        expectPoint(LudoPositionHelper::getSquarePositionWithoutRotation(position), {10.f, 30.f},
                    "position " + std::to_string(position));
    }
    EXPECT_FLOAT_EQ(LudoPositionHelper::getSquareWidth(), 59.466f);
}

TEST(LudoPositionHelper, YardSlots) {
    struct Case {
        const char* name;
        int pocket;
        int index;
        bool turned;
        float x;
        float y;
    };
    // The yard centres lie 3 or 12 cells in (178.398 or 713.592), and the pieces stand one cell to
    // either side. An odd index goes right and an even one left; 2 and 3 take the upper row. The y
    // offset here is 26, not the 30 used for cells. The extra pieces are pushed 2.3 cells down
    // (136.77179) or 2.5 cells up (148.665) from the yard centre.
    const Case cases[] = {
            {"pocket 0, index 0: left, low", 0, 0, false, 178.398f + 10 - 59.466f, 178.398f + 26 - 59.466f},
            {"pocket 0, index 3: right, high", 0, 3, false, 178.398f + 10 + 59.466f, 178.398f + 26 + 59.466f},
            {"pocket 1, index 2: left, high", 1, 2, false, 178.398f + 10 - 59.466f, 713.592f + 26 + 59.466f},
            {"pocket 2, index 1: right, low", 2, 1, false, 713.592f + 10 + 59.466f, 713.592f + 26 - 59.466f},
            {"pocket 3, index 0", 3, 0, false, 713.592f + 10 - 59.466f, 178.398f + 26 - 59.466f},
            {"turned: pocket 2 sits in pocket 0's yard", 2, 1, true, 178.398f + 10 + 59.466f, 178.398f + 26 - 59.466f},
            {"turned: pocket 1 sits in pocket 3's yard", 1, 0, true, 713.592f + 10 - 59.466f, 178.398f + 26 - 59.466f},
            {"a fifth piece of a low yard goes below it", 0, 4, false, 178.398f + 10 - 59.466f,
             178.398f + 26 - 136.77179f},
            {"a sixth piece of a high yard goes above it", 1, 5, false, 178.398f + 10 + 59.466f,
             713.592f + 26 + 148.665f},
    };
    for (const Case& c : cases) {
        // The yard is chosen by the piece's pocket and slot index, since the position is -1 for
        // each of these rows.
        expectPoint(LudoPositionHelper::getPositionForPiece(pieceAt(c.pocket, c.index, -1), -1, c.turned), {c.x, c.y},
                    c.name);
    }
    // On the board a piece stands on its cell.
    expectPoint(LudoPositionHelper::getPositionForPiece(pieceAt(0, 0, 7), 7, true),
                LudoPositionHelper::getSquarePosition(7, true), "a piece on cell 7");
}

TEST(LudoPositionHelper, DiceAvatarsAndBadges) {
    auto four = fourSeats();
    auto pairs = twoSeatsOfTwoPockets();
    struct Case {
        const char* name;
        // Borrowed from the shared pointers above, which must outlive the table.
        const LudoGameSetup* setup;
        long sid;
        bool turned;
        eng::Vec2 dice;
        eng::Vec2 avatar;
    };
    // In cells, the dice stand at x = 4.5 (267.597) or 10.5 (624.393), or at 7.5 (445.995) when a
    // seat owns two pockets. Their y is -110 below the board, or 15 cells plus 130 = 1021.99 above
    // it. The avatar keeps the dice's y and moves 2.55 cells left (151.6383) or 3.15 cells right
    // (187.3179).
    const Case cases[] = {
            {"pocket 0: below, left; avatar further left",
             four.get(),
             11,
             false,
             {267.597f, -110.f},
             {267.597f - 151.6383f, -110.f}},
            {"pocket 1: above, left", four.get(), 12, false, {267.597f, 1021.99f}, {267.597f - 151.6383f, 1021.99f}},
            {"pocket 2: above, right; avatar further right",
             four.get(),
             13,
             false,
             {624.393f, 1021.99f},
             {624.393f + 187.3179f, 1021.99f}},
            {"pocket 3: below, right", four.get(), 14, false, {624.393f, -110.f}, {624.393f + 187.3179f, -110.f}},
            {"turned: pocket 0 is drawn as pocket 2",
             four.get(),
             11,
             true,
             {624.393f, 1021.99f},
             {624.393f + 187.3179f, 1021.99f}},
            {"turned: pocket 2 is drawn as pocket 0",
             four.get(),
             13,
             true,
             {267.597f, -110.f},
             {267.597f - 151.6383f, -110.f}},
            {"a sid without a pocket", four.get(), 99, false, {0.f, 0.f}, {0.f, 0.f}},
            {"two pockets with 0: below the middle",
             pairs.get(),
             21,
             false,
             {445.995f, -110.f},
             {445.995f - 151.6383f, -110.f}},
            {"two pockets with 3: below the middle",
             pairs.get(),
             22,
             false,
             {445.995f, -110.f},
             {445.995f + 187.3179f, -110.f}},
            {"two pockets: the dice ignore the turn, the avatar's side follows it",
             pairs.get(),
             21,
             true,
             {445.995f, -110.f},
             {445.995f + 187.3179f, -110.f}},
            {"two-pocket game, a sid without pockets", pairs.get(), 99, false, {0.f, 0.f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        expectPoint(LudoPositionHelper::getPositionForDice(c.sid, *c.setup, c.turned, false), c.dice, c.name);
        expectPoint(LudoPositionHelper::getPositionForProfilePic(c.sid, *c.setup, c.turned, true), c.avatar, c.name);
        // The badge hangs 50 units right of and above the avatar. For a sid without a pocket the
        // avatar falls back to (0, 0), so the badge lands on (50, 50) rather than on zero.
        expectPoint(LudoPositionHelper::getRankBadgePosition(c.sid, c.turned, *c.setup),
                    {c.avatar.x + 50.f, c.avatar.y + 50.f}, c.name);
    }
}

TEST(LudoPositionHelper, PocketPowerPanels) {
    // The screen in design units, whatever the device's pixels.
    eng::Director::getInstance()->setDesignResolutionSize(912.f, 1560.f);
    // The frame is half the design size on both axes, so a result worked out in device pixels
    // would differ from one in design units.
    eng::Director::getInstance()->setFrameSize(456.f, 780.f);
    auto setup = fourSeats();
    // Left as constructed; the panel expectations here rest on the seat and the flags alone.
    LudoGameState state;
    // The local owner's panel sits over the screen's middle; any other below that seat's dice.
    expectPoint(LudoPositionHelper::getPositionForPocketPower(11, false, true, *setup, state),
                {456.f, 535.194f - 780.f}, "local panel");
    // The remote panel takes the dice position of its seat and drops 1.7 cells, 101.0922 units.
    // Sid 12 has pocket 1, whose dice are above left; turned, it is drawn as pocket 3, so the
    // panel moves below right. The local panel instead uses half the design width, 456, and nine
    // cells (535.194) less half the design height, 780.
    expectPoint(LudoPositionHelper::getPositionForPocketPower(12, false, false, *setup, state),
                {267.597f, 1021.99f - 101.0922f}, "remote panel");
    expectPoint(LudoPositionHelper::getPositionForPocketPower(12, true, false, *setup, state),
                {624.393f, -110.f - 101.0922f}, "remote panel, turned");
    EXPECT_FLOAT_EQ(LudoPositionHelper::getScaleForPocketPower(11, false, true, *setup, state), 1.0f);
    EXPECT_FLOAT_EQ(LudoPositionHelper::getScaleForPocketPower(12, false, false, *setup, state), 0.4f);
    // Drops the singleton that was given the sizes above, so they don't carry over into later
    // tests. The checks before it are non-fatal, so this line is reached even when one of them
    // fails.
    eng::Director::destroyInstance();
}

TEST(LudoPositionHelper, PiecesSharingACell) {
    auto setup = fourSeats();
    LudoGameState state;
    std::vector<Piece> pieces;
    // Fills pocket 0's four pieces first, then pocket 1's. The vector must not grow after this,
    // because group hands out pointers into it.
    for (int i = 0; i < 8; ++i) pieces.push_back(pieceAt(i / 4, i % 4, 7));
    // Moves the first n pieces to the given position and returns pointers to them. It changes the
    // shared pieces, so a later call relocates those in an earlier list; each list is therefore
    // used at once. n may be at most 8.
    auto group = [&](int n, int position) {
        std::vector<Piece*> list;
        for (int i = 0; i < n; ++i) {
            pieces[static_cast<size_t>(i)].position = position;
            list.push_back(&pieces[static_cast<size_t>(i)]);
        }
        return list;
    };

    // Five on cell 7 (a cell whose group stacks in columns): three rows of two, the last holding one.
    {
        const eng::Vec2 c = LudoPositionHelper::getSquarePosition(7, false);
        auto points = LudoPositionHelper::getPositionForSameLocationPieces(group(5, 7), *setup, state, false);
        // Fatal on purpose: the loop below indexes five points and would read past the end of a
        // shorter result.
        ASSERT_EQ(points.size(), 5u);
        // 29.733 is half a cell, so c.x - 29.733 is the cell's left edge. Two columns cut the
        // width into thirds and three rows cut the height into quarters. Cell 7 has its centre at
        // x = 218.131 and its left edge at 188.398, so the columns stand at 208.220 and 228.042.
        const float x0 = c.x - 29.733f + S / 3, x1 = c.x - 29.733f + 2 * S / 3;
        const float y0 = c.y - 29.733f + S / 4, y1 = c.y - 29.733f + 2 * S / 4, y2 = c.y - 29.733f + 3 * S / 4;
        const eng::Vec2 expected[] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {x0, y2}};
        for (size_t i = 0; i < 5; ++i) expectPoint(points[i], expected[i], "five on cell 7, slot " + std::to_string(i));
    }
    // Two on cell 2 (a cell whose group spreads along a row): one row of two.
    {
        const eng::Vec2 c = LudoPositionHelper::getSquarePosition(2, false);
        auto points = LudoPositionHelper::getPositionForSameLocationPieces(group(2, 2), *setup, state, false);
        ASSERT_EQ(points.size(), 2u);
        // With a single row the height is cut in two, which leaves y on the cell's centre.
        expectPoint(points[0], {c.x - 29.733f + static_cast<float>(S / 3), c.y}, "two on cell 2, left");
        expectPoint(points[1], {c.x - 29.733f + static_cast<float>(2 * S / 3), c.y}, "two on cell 2, right");
    }
    // A turned board spreads the group around the drawn cell.
    {
        auto points = LudoPositionHelper::getPositionForSameLocationPieces(group(1, 2), *setup, state, true);
        ASSERT_EQ(points.size(), 1u);
        // A lone piece gets the middle of the cell. Cell 2 on a turned board is drawn where 28 is,
        // so the group must be laid out around that centre and not around the unturned one.
        expectPoint(points[0], LudoPositionHelper::getSquarePosition(2, true), "one piece, turned");
    }
    EXPECT_TRUE(LudoPositionHelper::getPositionForSameLocationPieces({}, *setup, state, false).empty());

    struct Scale {
        int n;
        float scale;
    };
    // The counts stand on both sides of each change of size: 1 to 2, 3 to 4 and 6 to 7.
    for (Scale s : {Scale{0, 1.0f}, Scale{1, 1.0f}, Scale{2, 0.75f}, Scale{3, 0.75f}, Scale{4, 0.45f}, Scale{6, 0.45f},
                    Scale{7, 0.4f}, Scale{8, 0.4f}}) {
        EXPECT_FLOAT_EQ(LudoPositionHelper::getScaleForSameLocationPieces(group(s.n, 7), false), s.scale)
                << s.n << " pieces";
    }
}

TEST(LudoPositionHelper, TouchToCell) {
    struct Case {
        const char* name;
        double x;  // in cells
        double y;
        int position;
    };
    // The names follow the board as drawn, with y growing upwards. In the bottom arm's left
    // column, row r is track cell r - 1, so row 5 is cell 4, while row 0 would be -1 and wraps to
    // 51. Yards, the middle of the centre and points off the grid give -1.
    const Case cases[] = {
            {"bottom arm, left column, lowest cell wraps to 51", 6.5, 0.5, 51},
            {"bottom arm, left column, second cell", 6.5, 1.5, 0},
            {"bottom arm, left column, top cell", 6.5, 5.5, 4},
            {"bottom arm, middle, lowest cell", 7.5, 0.5, 50},
            {"pocket 0's home column", 7.5, 1.5, 1051},
            {"pocket 0's home column, last before the centre", 7.5, 5.5, 1055},
            {"bottom arm, right column, lowest", 8.5, 0.5, 49},
            {"bottom arm, right column, top", 8.5, 5.5, 44},
            {"right arm, lower row, inner end", 9.5, 6.5, 43},
            {"right arm, lower row, outer end", 14.5, 6.5, 38},
            {"right arm, middle, outer end", 14.5, 7.5, 37},
            {"pocket 3's home column, first", 13.5, 7.5, 1038},
            {"pocket 3's home column, last", 9.5, 7.5, 1042},
            {"right arm, upper row, inner end", 9.5, 8.5, 31},
            {"right arm, upper row, outer end", 14.5, 8.5, 36},
            {"top arm, right column, inner end", 8.5, 9.5, 30},
            {"top arm, right column, outer end", 8.5, 14.5, 25},
            {"top arm, middle, outer end", 7.5, 14.5, 24},
            {"pocket 2's home column, first", 7.5, 13.5, 1025},
            {"pocket 2's home column, last", 7.5, 9.5, 1029},
            {"top arm, left column, inner end", 6.5, 9.5, 18},
            {"top arm, left column, outer end", 6.5, 14.5, 23},
            {"left arm, upper row, outer end", 0.5, 8.5, 12},
            {"left arm, upper row, inner end", 5.5, 8.5, 17},
            {"left arm, middle, outer end", 0.5, 7.5, 11},
            {"pocket 1's home column, first", 1.5, 7.5, 1012},
            {"pocket 1's home column, last", 5.5, 7.5, 1016},
            {"left arm, lower row, outer end", 0.5, 6.5, 10},
            {"left arm, lower row, inner end", 5.5, 6.5, 5},
            {"a yard", 3.0, 3.0, -1},
            {"the centre", 7.5, 7.5, -1},
            {"off the board", -0.5, 7.5, -1},
    };
    for (const Case& c : cases) {
        // Touch points are measured from the grid's own corner, so the offset of (10, 30) that
        // drawn positions carry is not added here.
        const eng::Vec2 point{static_cast<float>(c.x * S), static_cast<float>(c.y * S)};
        EXPECT_EQ(LudoPositionHelper::boardPosFromPxlPosWithoutRotation(point), c.position) << c.name;
    }
    // Exactly on a grid line: no cell.
    const eng::Vec2 onLine{7.f * LudoPositionHelper::getSquareWidth(), 3.5f * LudoPositionHelper::getSquareWidth()};
    EXPECT_EQ(LudoPositionHelper::boardPosFromPxlPosWithoutRotation(onLine), -1);

    // A turned board maps the touched cell back half a lap.
    struct Turned {
        double x;
        double y;
        int unturned;
        int turned;
    };
    // Half a lap is its own inverse, so the same shift serves drawing and touching: 30 + 26 = 56
    // wraps to 4, and 1051 becomes 1025. A miss has to stay -1; shifted, it would turn into the
    // valid cell 25.
    for (Turned t : {Turned{6.5, 1.5, 0, 26}, Turned{8.5, 9.5, 30, 4}, Turned{7.5, 1.5, 1051, 1025},
                     Turned{1.5, 7.5, 1012, 1038}, Turned{3.0, 3.0, -1, -1}}) {
        const eng::Vec2 point{static_cast<float>(t.x * S), static_cast<float>(t.y * S)};
        EXPECT_EQ(LudoPositionHelper::boardPosFromPxlPos(point, false), t.unturned);
        EXPECT_EQ(LudoPositionHelper::boardPosFromPxlPos(point, true), t.turned) << t.unturned;
    }
}

TEST(LudoPositionHelper, HeadingOfTravel) {
    struct Case {
        int position;
        float degrees;
    };
    // 0 points right, -90 up, 90 down, and 180 or -180 left; the comparison treats those two as
    // different, so the sign counts. On a corner the heading is that of the step leading there:
    // cell 10 still faces left and 11 faces up. Among the home numbers the heading changes at
    // 1018, 1031 and 1044, thirteen apart, and 2000 falls back to 0.
    for (Case c :
         {Case{-1, -90.f},  Case{0, -90.f},    Case{4, -90.f},    Case{5, -180.f},   Case{10, -180.f}, Case{11, -90.f},
          Case{13, 0.f},    Case{18, -90.f},   Case{24, 0.f},     Case{26, 90.f},    Case{31, 0.f},    Case{37, 90.f},
          Case{39, 180.f},  Case{44, 90.f},    Case{50, 180.f},   Case{51, 180.f},   Case{1005, 0.f},  Case{1017, 0.f},
          Case{1018, 90.f}, Case{1031, 180.f}, Case{1044, -90.f}, Case{1056, -90.f}, Case{2000, 0.f}}) {
        EXPECT_FLOAT_EQ(LudoPositionHelper::getRotationForPosition(c.position, false), c.degrees) << c.position;
    }
}

TEST(NodeNameHelper, NamesAndTheirParse) {
    EXPECT_EQ(NodeNameHelper::getNameForDiceButton(42), "dice_button_42");
    EXPECT_EQ(NodeNameHelper::getNameForDiceClone(42), "dice_button_clone42");
    EXPECT_EQ(NodeNameHelper::getNameForDiceSprite(42), "dice42");
    struct Case {
        const char* name;
        long sid;
    };
    // 9000000001 doesn't fit in 32 bits, so the parse must keep the full width of a 64-bit long.
    // The clone's name shares the dice_button_ prefix but goes on with letters, and must give -1
    // so that a clone isn't taken for the button. A prefix with no digits after it gives -1 as
    // well.
    for (Case c : {Case{"dice_button_42", 42}, Case{"dice_button_9000000001", 9000000001L},
                   Case{"dice_button_clone42", -1}, Case{"dice42", -1}, Case{"", -1}, Case{"dice_button_", -1}}) {
        EXPECT_EQ(NodeNameHelper::getSIDFromDiceButtonName(c.name), c.sid) << c.name;
    }
}
