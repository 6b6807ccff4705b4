#pragma once
// The spin wheel on screen. SpinWheelWidgetV2 is the wheel: its pictures, eight slice labels and
// icons on a rotating container, the random spin of 9 s and the ticking pointer. SpinWheelPopup pays
// 1 gem per spin (checked when the spin button is pressed, taken once), credits the prize of the
// slice the spin stops on once (also when the popup is taken away mid-spin, and at the next start
// when the app is killed mid-spin: the gem and the prize are one reward-journal claim), shows the result and
// refuses to close while the wheel turns. A player without gems sees the store's buy button and the
// countdown to the free gem of SpinWheelRules. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/SpinWheel.h"
#include "app_core/ui_core/Popup.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class SpinWheelWidgetV2 : public eng::ui::Button {
public:
    static constexpr float kSpinSeconds = 9.f;
    static constexpr const char* kStartSound = "sounds/wheel_start.mp3";
    static constexpr const char* kTickSound = "sounds/wheel_click.mp3";

    static SpinWheelWidgetV2* create(const std::string& backgroundFile, const std::string& wheelFile,
                                     const std::string& pointerFile, eng::ui::Text* labelTemplate);
    ~SpinWheelWidgetV2() override;

    virtual bool initWithComponents(const std::string& backgroundFile, const std::string& wheelFile,
                                    const std::string& pointerFile, eng::ui::Text* labelTemplate);
    void onExit() override;
    void visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform, bool parentDirty) override;

    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    // Spins from where the wheel stands to a random stop (SpinWheelRules' random source); nothing
    // while it already spins.
    void startRotation();
    bool isSpinning() const { return m_spinning; }
    void onSpinStart();
    void onSpinComplete();
    void setStartCallback(eng::CallFunc* action);
    void setStopCallback(eng::CallFunc* action);
    // The slice under the pointer now.
    int getCurrentSliceIndex() const;
    // The slice the spin under way stops on (the current one when none is under way).
    int getTargetSliceIndex() const;
    void rotateStickerByAngle(float angle);

    void addRewardLabels();
    eng::ui::Text* addLabelAtAngle(float radius, const std::string& text, float angle);
    void updateLabels(const std::vector<std::string>& texts);
    void addRewardIcons(const std::vector<eng::Node*>& nodes);
    void removeRewardLabels();
    void removeRewardIcons();
    void stopSound(float) {}

    void setClickable(bool clickable) { m_clickable = clickable; }
    bool isClickable() const { return m_clickable; }
    eng::Node* getContainer() const { return m_container; }
    eng::Sprite* getWheelSprite() const { return m_wheel; }
    eng::Sprite* getPointer() const { return m_pointer; }
    const std::vector<eng::ui::Text*>& getLabels() const { return m_labels; }
    const std::vector<eng::Node*>& getIcons() const { return m_icons; }

private:
    bool m_spinning = false;
    eng::Sprite* m_wheel = nullptr;
    eng::Sprite* m_pointer = nullptr;
    std::vector<eng::ui::Text*> m_labels;
    std::vector<eng::Node*> m_icons;
    eng::ui::Text* m_labelTemplate = nullptr;  // retained
    eng::Node* m_container = nullptr;
    int m_sliceCount = SpinWheelRules::kSliceCount;
    float m_labelRadius = 0.18f;
    float m_iconRadius = 0.26f;
    bool m_clickable = true;
    float m_targetRotation = 0.f;
    eng::CallFunc* m_startCallback = nullptr;  // retained
    eng::CallFunc* m_stopCallback = nullptr;   // retained
};

class SpinWheelPopup : public Popup {
public:
    static constexpr const char* kLayout = "csd_resources/SpinWheelPopup.csb";
    static constexpr const char* kWinSound = "sounds/positive4.mp3";
    static constexpr const char* kLoseSound = "sounds/negative1.mp3";
    static constexpr const char* kQuitWarning = "You cannot quit while the wheel is spinning";
    static constexpr const char* kWaitPrefix = "Free Spin will be available in ";
    // The rate-the-app prompt's location after a wheel spin.
    static constexpr int kRatePromptLocation = 1;

    // What the menu calls: the wheel button opens the popup, and building the menu grants a free gem
    // that came due (and starts the wait of a player without gems).
    static SpinWheelPopup* show();
    static SpinWheelPopup* create();
    static void creditFreeSpinAndStartTimer();
    // The app's rate prompt, asked after the result's button: whether to prompt at a location, and
    // showing it. Not installed: no prompt.
    static void setRatePrompt(std::function<bool(int location)> shouldPrompt, std::function<void()> show);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void close(bool playSound) override;

    void addWheel();
    void updateLabelsOnWheel();
    void checkAndEnableWheel();
    void checkAndSetFreeSpinTimer();
    void checkAndDisableSpinButton();
    bool canRotate() const;
    static SpinWheelPrize getAmountForIndex(int slice);
    static std::string getIconFile(const SpinWheelPrize& prize);
    void onSpinStart();
    void onSpinComplete();
    void quitButtonCallback(eng::Ref* sender);

    SpinWheelWidgetV2* getWheel() const { return m_wheel; }
    eng::ui::Button* getSpinButton() const { return m_spinButton; }
    eng::ui::Button* getBuyButton() const { return m_buyButton; }
    eng::ui::Button* getWatchAdButton() const { return m_watchAdButton; }
    eng::ui::Text* getWaitText() const { return m_waitText; }
    eng::Node* getPanel() const { return m_bg; }
    eng::Sprite* getVisiblePointer() const { return m_visiblePointer; }
    bool isQuitWarningShown() const { return m_quitWarningShown; }

private:
    // Credits the prize of the spin's claim, once per paid spin; false when nothing was owed.
    bool creditOwedPrize();

    eng::Node* m_bg = nullptr;
    eng::Node* m_bg2 = nullptr;
    eng::ui::Text* m_labelTemplate = nullptr;
    eng::ui::Text* m_waitText = nullptr;
    eng::ui::Button* m_spinButton = nullptr;
    eng::ui::Button* m_buyButton = nullptr;
    eng::ui::Button* m_watchAdButton = nullptr;
    SpinWheelWidgetV2* m_wheel = nullptr;
    eng::Sprite* m_visiblePointer = nullptr;
    int64_t m_spinCost = SpinWheelRules::kSpinCostGems;
    float m_timerAccumulator = 0.f;
    bool m_quitWarningShown = false;
    // A gem was taken for a spin whose prize is not credited yet: the claim of both, written down at
    // the press.
    std::optional<RewardClaimJournal::Claim> m_spinClaim;
    boost::signals2::scoped_connection m_balanceConnection;
};
