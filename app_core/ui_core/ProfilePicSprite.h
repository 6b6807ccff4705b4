#pragma once
// The avatar of every screen that shows a player: the picture with its frame, name, coin amount and
// turn-timer ring, a gift button and marks. The picture comes from the first of four sources that
// is set (a file on the phone, the app's picture server, Facebook, a packaged picture); while a
// downloaded one is missing a packaged placeholder shows with a spinner, and the picture swaps in
// once the file arrives.
#include <cstdint>
#include <functional>
#include <string>

#include "app_core/ui_core/WzSprite.h"
#include "engine/2d/Label.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ProfilePicSprite : public eng::ui::Widget {
public:
    static constexpr float kPictureSide = 190.f;
    static constexpr unsigned long kNameMaxBytes = 15;
    static constexpr int kPackagedPlaceholders = 9;
    // The placeholder number of a picture that is downloaded.
    static constexpr int kDownloadPlaceholderNumber = 1500;

    static ProfilePicSprite* create(const char* fileName, int defaultPictureNumber, bool gold, float sizeFactor);
    bool initWithFile(const char* fileName, int defaultPictureNumber, bool gold, float sizeFactor);

    void setLocalPicPath(const std::string& path);
    void setCdnProfilePicID(const std::string& id);
    void setFacebookProfilePicID(const std::string& id);
    void setBundledProfilePicID(const std::string& id);
    // A player's picture: the picture server's when it has one, else Facebook's for a Facebook id of
    // four or more characters (both with placeholder 1500 while it downloads), else the packaged
    // picture of the number.
    void showPlayerPicture(const std::string& cdnPictureId, const std::string& facebookId, int64_t pictureNumber);
    // The path the picture is built from: the first source that is set.
    std::string currentPicturePath() const;
    void refreshImage();
    eng::Node* createStencilledSprite(const std::string& path);
    void removeCurrentClipper();
    static std::string getValidProfilePicId(const std::string& text);

    void setUserNameOrState(const std::string& name);
    void setNameVisible(bool visible);
    void setNameFontConfigs(const std::string& fontFile, float size, const eng::Color3B& color,
                            const eng::Vec2& normalizedPosition);
    void resizeNameLabelToFit(const eng::Size& size);

    void setMoneyInHand(int64_t amount);
    void setMoneyInHandVisible(bool visible);
    void setScore(int64_t score);
    void setNormalizedPostionForOnStakeLabel(const eng::Vec2& position);

    void startTimer(float seconds);
    void stopTimer();
    static eng::Color3B getColorForProgress(float percent);
    void update(float dt) override;

    void addTouchEventListener(eng::ui::Widget::TouchCallback listener);
    void addClickListener(eng::ui::Widget::ClickCallback listener);
    void addGiftClickListener(eng::ui::Widget::ClickCallback listener);

    void addOverlay2(const std::string& picture);
    void setVIP(bool vip);
    void addVIPBadge() {}
    void setEnableOverlay(bool enable);
    void setSeen(bool seen);
    void showChat(const std::string& text);
    void showSpinnerAnimation();
    void hideSpinnerAnimation();

    eng::Node* getPicture() const { return m_picture; }
    eng::ui::Text* getNameLabel() const { return m_nameLabel; }
    eng::Label* getMoneyLabel() const { return m_moneyLabel; }
    eng::ProgressTimer* getTimerRing() const { return m_timerRing; }
    eng::ui::Button* getTouchButton() const { return m_touchButton; }
    eng::ui::Button* getGiftButton() const { return m_giftButton; }
    eng::Sprite* getFrame() const { return m_frame; }
    eng::Sprite* getSeenStamp() const { return m_seenStamp; }
    const std::string& getUserName() const { return m_userName; }
    int getRebuildCount() const { return m_rebuilds; }

    // Read and set by the screens that show avatars.
    int m_defaultPictureNumber = -1;
    int64_t m_handId = -1;  // the seat's session id, set by the board
    bool m_isTimerRunning = false;
    bool m_giftButtonEnabled = true;

private:
    void addBG(const std::string& picture);
    void addOverlay(const std::string& picture);
    std::string backgroundPicture() const;
    bool setSource(std::string& field, const std::string& value);

    std::string m_userName;
    bool m_clipToStencil = false;
    std::string m_localPicPath, m_cdnPicId, m_facebookId, m_bundledPicId;
    int64_t m_lastMoneyInHand = -1;
    eng::ui::Button* m_touchButton = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::Label* m_moneyLabel = nullptr;
    eng::Label* m_onStakeLabel = nullptr;
    eng::Sprite* m_overlay = nullptr;
    eng::Sprite* m_frame = nullptr;
    eng::Node* m_bg = nullptr;
    eng::Node* m_picture = nullptr;
    eng::ProgressTimer* m_timerRing = nullptr;
    eng::Sprite* m_betOverlay = nullptr;
    eng::Label* m_betLabel = nullptr;
    eng::ui::Button* m_giftButton = nullptr;
    eng::Sprite* m_spinnerAnimation = nullptr;
    float m_sizeFactor = 1.f;
    eng::Sprite* m_seenStamp = nullptr;
    bool m_gold = false;
    int m_rebuilds = 0;
};
