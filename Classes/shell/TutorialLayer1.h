#pragma once
// Scene 2: the intro tutorial of the powers variant, one screen per step with a title, a subtitle,
// an animation and, in steps 2 to 5, a demonstration board whose pieces move and blast on their
// own. A touch moves to the next step. Steps 6 and 8 are real tutorial games on the in-app server:
// there this screen lies over the tutorial board, which turns touch-to-advance on once the game
// reached its goal. After step 9 the tutorial ends in the first main menu.
#include <vector>

#include "Classes/table/BoardServices.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/ui_core/WzLayer.h"

class PieceSprite;
namespace eng::ui {
class Text;
}

class TutorialLayer1 : public WzLayer, public ITutorialOverlay {
public:
    static constexpr const char* kLayoutFile = "csd_resources/TutorialLayer1.csb";

    static TutorialLayer1* create(int step);
    ~TutorialLayer1() override;
    using WzLayer::init;
    virtual bool init(int step);
    void click(eng::Ref*, eng::ui::TouchEventType) override {}
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void initializeUI();
    void enableMoveToNextStepOnTouch() override;
    void populateFromCSBFile();
    void addComponents();
    void addDemoPieces();
    void addBlast(int centre, int a, int b, int level);
    void moveToNextTutorial();
    void showQuitPopup();
    void quitButtonCallback(eng::Ref* sender);

    // The timeline's animation a step plays.
    static const char* animationForStep(int step);

    int getStep() const { return m_step; }
    bool isTouchToAdvanceInstalled() const { return m_touchToAdvanceInstalled; }
    eng::ui::Text* getTitleLabel() const { return m_titleLabel; }
    eng::ui::Text* getSubtitleLabel() const { return m_subtitleLabel; }
    eng::Node* getBoard() const { return m_board; }
    const std::vector<PieceSprite*>& getDemoPieceSprites() const { return m_demoPieceSprites; }

private:
    int m_step = 0;
    bool m_touchToAdvanceInstalled = false;
    eng::ui::Text* m_titleLabel = nullptr;
    eng::ui::Text* m_subtitleLabel = nullptr;
    eng::Node* m_root = nullptr;
    eng::Node* m_board = nullptr;
    std::vector<PieceSprite*> m_demoPieceSprites;
    std::vector<Piece> m_demoPieces;
};
