#include "Classes/shell/MenuScreens.h"

#include "Classes/shell/MainMenuLayer1.h"
#include "Classes/shell/MainMenuLayer2.h"
#include "Classes/shell/RateAppPopup.h"
#include "Classes/shell/ScreenFactories.h"
#include "Classes/shell/TutorialLayer1.h"
#include "Classes/table/BoardServices.h"
#include "app_core/economy/SpinWheelPopup.h"

namespace MenuScreens {

namespace {
// The board's services with the intro tutorial's screen as the tutorial board's overlay; the rest
// is what was installed before.
class TutorialBoardServices : public IBoardServices {
public:
    IBoardServices* base = nullptr;
    void showPlayerProfile(std::shared_ptr<ClientInfo> client) override { base->showPlayerProfile(std::move(client)); }
    void showGiftPopup(std::shared_ptr<ClientInfo> client) override { base->showGiftPopup(std::move(client)); }
    eng::Node* getGiftAnimatedNode(const std::shared_ptr<InGameGift>& gift) override {
        return base->getGiftAnimatedNode(gift);
    }
    eng::Node* getChatBubble(const eng::Vec2& point, const std::string& text, const eng::Size& size) override {
        return base->getChatBubble(point, text, size);
    }
    eng::Node* getChatBubbleForEmoji(const eng::Vec2& point, long emojiId) override {
        return base->getChatBubbleForEmoji(point, emojiId);
    }
    bool isEmojiValid(long emojiId) override { return base->isEmojiValid(emojiId); }
    eng::Node* createTutorialOverlay(int step) override { return TutorialLayer1::create(step); }
};
TutorialBoardServices g_boardServices;
}  // namespace

void install() {
    ScreenFactories& factories = ScreenFactories::get();
    factories.mainMenu1 = []() -> eng::Node* { return MainMenuLayer1::create(); };
    factories.mainMenu2 = [](EGameId id) -> eng::Node* { return MainMenuLayer2::create(id); };
    factories.tutorial = [](int step) -> eng::Node* { return TutorialLayer1::create(step); };
    if (BoardServices::get() != &g_boardServices) {
        g_boardServices.base = BoardServices::get();
        BoardServices::install(&g_boardServices);
    }
    SpinWheelPopup::setRatePrompt(
            [](int location) {
                return RateAppPopup::shouldPromptUserToRate(static_cast<RateAppPopup::EPromptLocation>(location));
            },
            [] { RateAppPopup::show(); });
}

void uninstall() {
    ScreenFactories& factories = ScreenFactories::get();
    factories.mainMenu1 = nullptr;
    factories.mainMenu2 = nullptr;
    factories.tutorial = nullptr;
    if (BoardServices::get() == &g_boardServices) BoardServices::install(g_boardServices.base);
    SpinWheelPopup::setRatePrompt(nullptr, nullptr);
}

}  // namespace MenuScreens
