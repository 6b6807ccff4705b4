#pragma once
// One Ludo piece on the board: its picture in the pocket's colour, an invisible touch button over
// it, a pulsing ring with a wobble while the piece may be moved, its power (a picture of the piece
// wearing it, or the power's icon over the plain piece, and a particle effect where one exists)
// with a time bomb's level, and the hop-by-hop move along board points.

#include <functional>
#include <string>
#include <vector>

#include "app_core/net/BoardGameRecords.h"
#include "engine/2d/Node.h"
#include "engine/ui/Widget.h"

namespace eng {
class ParticleSystem;
class Sprite;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class PieceSprite : public eng::Node {
public:
    // The tag of the wobble that marks a movable piece.
    static constexpr int kWobbleTag = 0x71EC;
    // Seconds per hop of a move.
    static constexpr float kHopSeconds = 0.2f;

    static PieceSprite* create(signed char pocketId, int pieceId);
    virtual bool init(signed char pocketId, int pieceId);

    // Calls target->member(this sprite) on each completed tap; replaces an earlier callback.
    template <class T>
    void setButtonCallback(T* target, void (T::*member)(eng::Ref*)) {
        m_clickCallback = [target, member](eng::Ref* sender) { (target->*member)(sender); };
    }
    void setButtonCallback(std::function<void(eng::Ref*)> callback) { m_clickCallback = std::move(callback); }

    void setPower(EPiecePower power);
    // Shown only while the power is the time bomb; a negative level shows as 0.
    void setPowerLevel(int level);
    void showHighLight();
    void hideHighLight();
    // Hops through the points, 0.2 s each (with a jump and a sound each when jumping); `position`
    // is the model position after the move and does not change the animation.
    void moveToPositionWithJumping(const std::vector<eng::Vec2>& points, int position, bool jump);
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    void setPosition(const eng::Vec2& position) override;
    using eng::Node::setPosition;

    signed char getPocketId() const { return m_pocketId; }
    int getPieceId() const { return m_pieceId; }
    EPiecePower getPower() const { return m_power; }
    int getFinalPosition() const { return m_finalPosition; }
    eng::Sprite* getPieceImage() const { return m_pieceImage; }
    eng::ui::Button* getButton() const { return m_button; }
    eng::Sprite* getHighlight() const { return m_highlight; }
    eng::Sprite* getPowerIcon() const { return m_powerIcon; }
    eng::ParticleSystem* getPowerParticles() const { return m_powerParticles; }
    eng::ui::Text* getLevelText() const { return m_levelText; }
    bool isHighlighted() const;

    static std::string pathForPowerParticles(EPiecePower power);

private:
    void refreshPowerImage(EPiecePower power);
    void initHighlightIfNeeded();
    void setPieceImage(const std::string& path);

    signed char m_pocketId = 0;
    int m_pieceId = 0;
    int m_finalPosition = -1;
    EPiecePower m_power = EPiecePower_NONE;
    eng::Sprite* m_pieceImage = nullptr;
    eng::ui::Button* m_button = nullptr;
    eng::Sprite* m_highlight = nullptr;
    eng::Sprite* m_powerIcon = nullptr;
    eng::ParticleSystem* m_powerParticles = nullptr;
    eng::ui::Text* m_levelText = nullptr;
    std::function<void(eng::Ref*)> m_clickCallback;
};
