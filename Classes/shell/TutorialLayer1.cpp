/*
 * Builds one tutorial step and then hands over to the next. Creation loads the layout, looks up
 * the labels and board in it, and then lets the step number choose the animation, texts and
 * demonstration pieces. A finished touch raises the step and asks the scene manager for a new
 * scene, either another tutorial screen, a table or the main menu. The step number is the state
 * that drives all of this, and the two piece vectors are filled in parallel so that one index
 * means the same piece in both.
 */
#include "Classes/shell/TutorialLayer1.h"

#include <algorithm>

#include "Classes/shell/MenuGameChoices.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "Classes/table/LudoPositionHelper.h"
#include "Classes/table/TokenSprite.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Text.h"

TutorialLayer1* TutorialLayer1::create(int step) { return eng::createHelper<TutorialLayer1>(step); }

TutorialLayer1::~TutorialLayer1() = default;

// The order matters: the step and the layout's nodes must be in place before addComponents(),
// which reads both.
bool TutorialLayer1::init(int step) {
    eng::log("TutorialLayer1 :: Before INIT");
    if (!WzLayer::init()) return false;
    m_touchToAdvanceInstalled = false;
    m_step = step;
    populateFromCSBFile();
    addComponents();
    eng::log("TutorialLayer1 :: INIT COMPLETE");
    // Needed for the back key to reach onKeyReleased().
    setKeyboardEnabled(true);
    // In the two tutorial games the board turns this on once the game reached its goal.
    if (step != 6 && step != 8) enableMoveToNextStepOnTouch();
    return true;
}

void TutorialLayer1::initializeUI() {
    populateFromCSBFile();
    addComponents();
    eng::log("TutorialLayer1 :: INIT COMPLETE");
}

// Can be called more than once; the flag turns later calls into no-ops. Touches are not swallowed,
// so whatever lies under this layer still gets them.
void TutorialLayer1::enableMoveToNextStepOnTouch() {
    if (m_touchToAdvanceInstalled) return;
    m_touchToAdvanceInstalled = true;
    setTouchEnabled(true);
    setSwallowsTouches(false);
}

// Until touch-to-advance is on, the touch is refused here, and onTouchEnded() tests the same flag
// before it advances.
bool TutorialLayer1::onTouchBegan(eng::Touch*, eng::Event*) { return m_touchToAdvanceInstalled; }

void TutorialLayer1::onTouchEnded(eng::Touch*, eng::Event*) {
    if (m_touchToAdvanceInstalled) moveToNextTutorial();
}

void TutorialLayer1::populateFromCSBFile() {
    m_root = wzui::loadLayoutOrPlaceholder(kLayoutFile);
    addChild(m_root);
    // The labels sit two levels down, under two nested nodes that share one name. If either is
    // absent the label pointers stay null and the texts are skipped later.
    eng::Node* inner = m_root->getChildByName("node");
    inner = inner != nullptr ? inner->getChildByName("node") : nullptr;
    if (inner != nullptr) {
        m_titleLabel = inner->getChildByName<eng::ui::Text*>("title_text");
        m_subtitleLabel = inner->getChildByName<eng::ui::Text*>("subtitle_text");
    }
    // May be null. In the steps with demonstration pieces addDemoPieces() replaces it with a board
    // of its own.
    m_board = m_root->getChildByName("board_bg");
}

// Steps 2, 3, 5, 7 and 9 fall to the default.
const char* TutorialLayer1::animationForStep(int step) {
    switch (step) {
        case 1:
            return "anim";
        case 4:
            return "anim3";
        case 6:
        case 8:
            return "anim4";
        default:
            return "anim2";
    }
}

void TutorialLayer1::addComponents() {
    // Without a timeline the step simply has no layout animation; its texts and pieces are still
    // set up.
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(kLayoutFile)) {
        m_root->runAction(timeline);
        timeline->play(animationForStep(m_step), false);
    }
    // A null argument leaves the layout's own text standing, which is also what step 1 shows, as
    // it has no case below.
    auto texts = [this](const char* title, const char* subtitle) {
        if (title != nullptr && m_titleLabel != nullptr) m_titleLabel->setString(title);
        if (subtitle != nullptr && m_subtitleLabel != nullptr) m_subtitleLabel->setString(subtitle);
    };
    // Works on the current m_board, so it must run after addDemoPieces() to move the new board and
    // not the layout's.
    auto placeBoard = [this] {
        if (m_board == nullptr) return;
        m_board->setNormalizedPosition(eng::Vec2(0.85f, 1.0f));
        m_board->setScale(1.3f);
    };
    // The piece is made transparent at once, so it cannot flash at full opacity before the action
    // starts.
    auto fadeIn = [](eng::Node* piece, float seconds) {
        piece->setOpacity(0);
        piece->runAction(eng::Sequence::create(eng::DelayTime::create(0.f), eng::FadeIn::create(seconds)));
    };
    switch (m_step) {
        case 2:
            texts("Everybody is given 3 tokens.", nullptr);
            addDemoPieces();
            // The fourth piece is the bomber, which step 3 introduces; here it stays hidden even
            // though the loop below fades it too.
            if (m_demoPieceSprites.size() == 4) m_demoPieceSprites[3]->setVisible(false);
            placeBoard();
            for (PieceSprite* piece : m_demoPieceSprites) fadeIn(piece, 1.f);
            break;
        case 3:
            texts("And One BOMB!", nullptr);
            addDemoPieces();
            placeBoard();
            // Only the three plain tokens go through the fade, with zero length; the bomber keeps
            // its full opacity from the start.
            for (size_t i = 0; i < m_demoPieceSprites.size() && i < 3; ++i) fadeIn(m_demoPieceSprites[i], 0.f);
            break;
        case 4:
        case 5: {
            texts(m_step == 4 ? "Bombs blast if they come outside." : "But they are safe at STAR-positions", nullptr);
            addDemoPieces();
            placeBoard();
            // Index 3 is used next, and fewer pieces exist if the board or a sprite could not be
            // created.
            if (m_demoPieceSprites.size() != 4) break;
            PieceSprite* bomber = m_demoPieceSprites[3];
            const Piece& record = m_demoPieces[3];
            // Runs only while the steps are being built, so the reference to the record is not
            // kept by any action.
            auto cell = [&record](int c) { return LudoPositionHelper::getPositionForPiece(record, c, false); };
            eng::Vector<eng::FiniteTimeAction*> steps;
            if (m_step == 4) {
                // One round lasts 4.5 seconds: two moves of 1 second, the blast and an instant
                // fade-out, a 2 second pause, the jump back and a fade-in of 0.5.
                steps.pushBack(eng::MoveTo::create(1.f, cell(0)));
                steps.pushBack(eng::MoveTo::create(1.f, cell(3)));
                // The layer outlives its own actions; the blast goes with it.
                steps.pushBack(eng::CallFunc::create([this] { addBlast(3, 1, 4, 2); }));
                steps.pushBack(eng::FadeOut::create(0.f));
                steps.pushBack(eng::DelayTime::create(2.f));
            } else {
                // One round lasts 5 seconds: four moves of 0.5, a pause of 2, and fades of 0.5 out
                // and in.
                for (int c : {0, 4, 5, 8}) steps.pushBack(eng::MoveTo::create(0.5f, cell(c)));
                steps.pushBack(eng::DelayTime::create(2.f));
                steps.pushBack(eng::FadeOut::create(0.5f));
            }
            // The jump back to the yard position happens while the piece is transparent, so it is
            // never seen sliding home.
            steps.pushBack(eng::MoveTo::create(0.f, cell(-1)));
            steps.pushBack(eng::FadeIn::create(0.5f));
            bomber->runAction(eng::RepeatForever::create(eng::Sequence::create(steps)));
            break;
        }
        case 6:
            texts("Green token is opponent. ", "Lets kill it!");
            break;
        case 7:
            texts("Oh! You are good at it!", "Lets do some more killing!");
            break;
        case 8:
            texts("Bombs can kill multiple", "Kill both of them!");
            break;
        case 9:
            texts("You are ready to go!", nullptr);
            break;
        default:
            break;
    }
}

void TutorialLayer1::addDemoPieces() {
    auto* board = WzSprite::create("csd_resources/ui/login_layer/ludo_board_bg.png");
    // No pieces are added then, and m_board keeps the layout's board.
    if (board == nullptr) return;
    board->setNormalizedPosition(eng::Vec2(0.7f, 0.7f));
    board->setScale(1.3f);
    addChild(board);
    m_board = board;
    for (int i = 0; i < 4; ++i) {
        PieceSprite* sprite = PieceSprite::create(0, 0);
        // Skips both vectors together, so they stay parallel; callers that need the bomber at
        // index 3 check for a size of 4.
        if (sprite == nullptr) continue;
        Piece record(i, i, 0, 0, EPieceState_IN_YARD);
        sprite->setPowerLevel(0);
        if (i == 3) {
            sprite->setPower(EPiecePower_BOMBER);
            sprite->setPowerLevel(0);
        }
        record.position = -1;
        sprite->setPosition(LudoPositionHelper::getPositionForPiece(record, -1, false));
        sprite->setCascadeOpacityEnabled(true);
        board->addChild(sprite);
        sprite->setScale(1.0f);
        m_demoPieces.push_back(record);
        // A plain pointer: the sprite belongs to the board it was added to.
        m_demoPieceSprites.push_back(sprite);
    }
}

// The blast's box is the smallest one around the three cell centres, widened by half a cell on
// each side. Three centres in one column thus give a box one cell wide. The last argument grows
// with the level: level 2 gives 2.5 cell widths.
void TutorialLayer1::addBlast(int centre, int a, int b, int level) {
    if (m_board == nullptr) return;
    const eng::Vec2 points[] = {LudoPositionHelper::getSquarePosition(centre, false),
                                LudoPositionHelper::getSquarePosition(a, false),
                                LudoPositionHelper::getSquarePosition(b, false)};
    const float w = LudoPositionHelper::getSquareWidth();
    float left = points[0].x, right = points[0].x, bottom = points[0].y, top = points[0].y;
    for (const eng::Vec2& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    WzAnimationUtils::showBlastFireAtPosition3(m_board, points[0], 3000, left - w / 2, bottom - w / 2, right + w / 2,
                                               top + w / 2, (static_cast<float>(level) + 0.5f) * w);
}

// The step is raised first, so the tests below are about the step being entered: leaving 5 enters
// the game of step 6, and leaving 9 gives 10, the main menu. Choices and connection preferences
// are set before the scene change so that the new scene can find them.
void TutorialLayer1::moveToNextTutorial() {
    ++m_step;
    auto choices = menus::tutorialChoices(static_cast<signed char>(m_step));
    SceneManager* scenes = SceneManager::getInst();
    if (m_step == 6 || m_step == 8) {
        scenes->setConnectionPrefrences(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, EGameId::KESTREL));
        scenes->setUserGameChoices(choices);
        scenes->changeScene(SceneManager::SCENE_TABLE);
    } else if (m_step == 10) {
        scenes->changeScene(SceneManager::SCENE_MAIN_MENU_1);
    } else {
        scenes->setUserGameChoices(choices);
        scenes->changeScene(SceneManager::SCENE_TUTORIAL);
    }
}

void TutorialLayer1::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    // The back key ends here and is not passed on to the base layer.
    if (key == eng::KeyCode::KEY_BACK) {
        showQuitPopup();
        return;
    }
    WzLayer::onKeyReleased(key, event);
}

void TutorialLayer1::showQuitPopup() {
    auto* popup = ShellHelpers::showQuitPopup();
    if (popup != nullptr) popup->setButtonCallback(this, &TutorialLayer1::quitButtonCallback);
}

void TutorialLayer1::quitButtonCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    // Only the left button ends the app; any other sender is ignored here.
    if (button != nullptr && button->getTag() == wzui::GenericTwoButtonPopupV2::TAG_LEFT)
        eng::Director::getInstance()->end();
}
