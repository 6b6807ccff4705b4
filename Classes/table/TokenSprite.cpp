/*
 * Builds a piece from stacked children: its picture, a transparent button that takes the taps, a
 * level text, and a power icon, particles and highlight made only when needed. Two sets of actions
 * run apart: the wobble turns the picture, while hops move and scale the whole node, so stopping
 * one leaves the other running. setPower comes before setPowerLevel, which reads the stored power
 * to decide whether the level shows. The power and highlight methods can be repeated after each
 * state, since they build only what is absent.
 */
#include "Classes/table/TokenSprite.h"

#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kLevelFont = "csd_resources/fonts/Roboto-Regular.ttf";
constexpr const char* kStepSound = "sounds/token_move_step.mp3";

bool fileExists(const std::string& path) { return eng::FileUtils::getInstance()->isFileExist(path); }

// Three swings and a pause, for ever: the wobble of a piece that may be moved.
eng::Action* wobble() {
    auto* swing = eng::Sequence::create(eng::RotateTo::create(0.1f, 30.f), eng::RotateTo::create(0.1f, -30.f),
                                        eng::RotateTo::create(0.05f, 0.f));
    auto* action = eng::RepeatForever::create(
            eng::Sequence::create(eng::Repeat::create(swing, 3), eng::DelayTime::create(0.5f)));
    // showHighLight looks for this tag to see whether a wobble is already running.
    action->setTag(PieceSprite::kWobbleTag);
    return action;
}
}  // namespace

PieceSprite* PieceSprite::create(signed char pocketId, int pieceId) {
    return eng::createHelper<PieceSprite>(pocketId, pieceId);
}

std::string PieceSprite::pathForPowerParticles(EPiecePower power) {
    return "ui/pieces/ludo_piece_power_particle_" + Utils::intToString(static_cast<int>(power)) + ".plist";
}

bool PieceSprite::init(signed char pocketId, int pieceId) {
    m_pocketId = pocketId;
    m_pieceId = pieceId;
    m_power = EPiecePower_NONE;
    m_clickCallback = nullptr;
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    m_pieceImage = wzui::spriteOrPlaceholder(AssetPathHelper::pathForPiece(pocketId), eng::Size(56, 72));
    addChild(m_pieceImage);
    m_pieceImage->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // The children's normalised positions and the height of the particles are measured on this
    // size, so it follows the picture.
    setContentSize(m_pieceImage->getContentSize());
    setScale(1.f);

    if (m_button == nullptr) {
        m_button = eng::ui::Button::create(AssetPathHelper::pathForPieceHighLight());
        m_button->setScale(0.7f);
        m_button->setOpacity(0);
        m_button->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        m_button->addTouchEventListener(
                [this](eng::Ref* sender, eng::ui::TouchEventType type) { click(sender, type); });
        addChild(m_button);
    }

    m_levelText = eng::ui::Text::create("1", kLevelFont, 60);
    m_levelText->setTextColor(eng::Color4B(229, 57, 53, 255));
    m_levelText->setNormalizedPosition(eng::Vec2(0.5f, 1.2f));
    m_levelText->setVisible(false);
    addChild(m_levelText);
    return true;
}

void PieceSprite::setPosition(const eng::Vec2& position) { eng::Node::setPosition(position); }

void PieceSprite::click(eng::Ref*, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || !m_clickCallback) return;
    // The callback may release the last other reference (a callout closing over its pieces).
    eng::RefPtr<PieceSprite> keep(this);
    m_clickCallback(this);
}

void PieceSprite::setPieceImage(const std::string& path) {
    if (m_pieceImage->getResourceName() == path) return;
    // A picture that fails to load gives way to the plain piece of the same pocket.
    if (!m_pieceImage->setTexture(path)) m_pieceImage->setTexture(AssetPathHelper::pathForPiece(m_pocketId));
}

void PieceSprite::refreshPowerImage(EPiecePower power) {
    // The pointers go back to null along with the nodes, because the null checks below decide what
    // is to be built.
    auto removeExtras = [this] {
        if (m_powerIcon != nullptr) {
            m_powerIcon->removeFromParent();
            m_powerIcon = nullptr;
        }
        if (m_powerParticles != nullptr) {
            m_powerParticles->removeFromParent();
            m_powerParticles = nullptr;
        }
    };
    if (power == EPiecePower_NONE) {
        removeExtras();
        setPieceImage(AssetPathHelper::pathForPiece(m_pocketId));
        return;
    }
    // m_power is still the old power here: extras of another power go, while those of the same
    // power stay and their particles keep playing.
    if (power != m_power) removeExtras();
    // With a special picture there is no icon, so this branch runs on each call; setPieceImage
    // then finds the path unchanged and returns early.
    if (m_powerIcon == nullptr) {
        const std::string special = AssetPathHelper::pathForPieceWithPower(m_pocketId, power);
        if (fileExists(special)) {
            setPieceImage(special);
        } else {
            setPieceImage(AssetPathHelper::pathForPiece(m_pocketId));
            m_powerIcon = wzui::spriteOrPlaceholder(AssetPathHelper::pathForPowerIcon(power), eng::Size(40, 40));
            m_powerIcon->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            addChild(m_powerIcon);
        }
    }
    if (m_powerParticles == nullptr) {
        const std::string file = pathForPowerParticles(power);
        if (fileExists(file)) {
            m_powerParticles = eng::ParticleSystemQuad::create(file);
            if (m_powerParticles != nullptr) {
                m_powerParticles->setPosition(getContentSize().width / 2, getContentSize().height * 0.9f);
                addChild(m_powerParticles);
            }
        }
    }
}

void PieceSprite::setPower(EPiecePower power) {
    // Must come before the assignment: with m_power already set, the old power's icon and
    // particles would look current and stay.
    refreshPowerImage(power);
    m_power = power;
}

void PieceSprite::setPowerLevel(int level) {
    m_levelText->setVisible(m_power == EPiecePower_TIME_BOMB);
    // A negative level, such as -1, is shown as 0.
    m_levelText->setString(Utils::intToString(level < 0 ? 0 : level));
}

void PieceSprite::initHighlightIfNeeded() {
    if (m_highlight != nullptr) return;
    m_highlight = wzui::spriteOrPlaceholder(AssetPathHelper::pathForPieceHighLight(), eng::Size(100, 100));
    m_highlight->setScale(0.8f);
    addChild(m_highlight, -1);
    m_highlight->setNormalizedPosition(eng::Vec2(0.5f, 0.4f));
    m_highlight->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.8f), eng::ScaleTo::create(0.5f, 1.04f))));
}

void PieceSprite::showHighLight() {
    initHighlightIfNeeded();
    m_highlight->setVisible(true);
    // Shown again after every state: one wobble at a time.
    if (m_pieceImage->getActionByTag(kWobbleTag) == nullptr) m_pieceImage->runAction(wobble());
}

void PieceSprite::hideHighLight() {
    // showHighLight builds the highlight before it starts a wobble, so with none there is nothing
    // to undo.
    if (m_highlight == nullptr) return;
    m_pieceImage->stopAllActions();
    m_pieceImage->setScale(1.f);
    m_pieceImage->setRotation(0.f);
    // Its pulse is left running unseen, so showing it again only takes setVisible.
    m_highlight->setVisible(false);
}

bool PieceSprite::isHighlighted() const { return m_highlight != nullptr && m_highlight->isVisible(); }

void PieceSprite::moveToPositionWithJumping(const std::vector<eng::Vec2>& points, int position, bool jump) {
    // An empty path changes nothing: a move under way goes on and m_finalPosition keeps its value.
    if (points.empty()) return;
    // Set at once, so during the hops it already names the destination.
    m_finalPosition = position;
    stopAllActions();
    // A bounce cut short can leave the piece at a scale of, say, 1.3; the jumping path brings the
    // scale back to 1 by itself.
    if (!jump) setScale(1.f);
    eng::Vector<eng::FiniteTimeAction*> hops;
    for (const eng::Vec2& point : points) {
        eng::FiniteTimeAction* move = eng::MoveTo::create(kHopSeconds, point);
        if (jump) {
            auto* bounce = eng::Sequence::create(eng::ScaleTo::create(kHopSeconds / 2, 1.5f),
                                                 eng::ScaleTo::create(kHopSeconds / 2, 1.f));
            // Move and bounce run together, so a hop lasts kHopSeconds and 4 points take four
            // times that; the step sound follows each landing.
            hops.pushBack(eng::Spawn::create(move, bounce));
            hops.pushBack(eng::CallFunc::create([] { wzui::playEffect(kStepSound); }));
        } else {
            hops.pushBack(move);
        }
    }
    runAction(eng::Sequence::create(hops));
}
