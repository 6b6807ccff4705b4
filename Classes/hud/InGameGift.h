#pragma once
// The gifts a player can throw at another player during a game, read once from the packaged
// "gifts_config.json", with the nodes that show a gift; and the popup in which the player picks
// one for the player whose avatar was tapped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/ui_core/Popup.h"
#include "engine/ui/ScrollView.h"

class ClientInfo;

class InGameGift : public std::enable_shared_from_this<InGameGift> {
public:
    static constexpr const char* kListFile = "gifts_config.json";
    // Gifts whose id is at most this are animated figures in the popup and in flight.
    static constexpr int kAnimatedUpTo = 4;

    InGameGift(int id, std::string name, int64_t price, int numOfFrames)
        : id(id), name(std::move(name)), price(price), numOfFrames(numOfFrames) {}

    // Loads the list into the catalogue. Entries that do not read are skipped with one error line
    // for the file; the others are kept (a later entry with an id already held replaces it).
    static void initGiftList();
    // The gift of an id, or empty; the list is loaded on first use.
    static std::shared_ptr<InGameGift> getGift(int id);
    static std::map<int, std::shared_ptr<InGameGift>> getGiftMap();
    // Forgets the catalogue, so that the next lookup reads the file again; for tests.
    static void resetForTests();

    std::string getImagePath() const;
    std::string getLayoutPath() const;
    // A new node showing the gift: the animated figure for ids up to animatedUpTo, else the
    // picture pulsing once.
    eng::Node* getAnimatedNode(int animatedUpTo) const;

    const int id;
    const std::string name;
    const int64_t price;
    const int numOfFrames;

private:
    static std::map<int, std::shared_ptr<InGameGift>> _giftMap;
    static bool s_listRead;
};

class InGameGiftPopup : public Popup {
public:
    static constexpr const char* kLayout = "csd_resources/InGameGiftPopup.csb";
    static constexpr int kGiftsPerRow = 5;
    static constexpr int kRows = 4;
    // The gifts offered, in the popup's order.
    static const std::vector<int>& offeredGiftIds();
    // Whether the catalogue holds any of them: none when the list is missing or damaged.
    static bool hasGiftsToOffer();

    static InGameGiftPopup* show(std::shared_ptr<ClientInfo> target);
    static InGameGiftPopup* create(std::shared_ptr<ClientInfo> target);
    bool init(std::shared_ptr<ClientInfo> target);

    void giftClicked(eng::Ref* sender, eng::ui::TouchEventType type);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    std::shared_ptr<InGameGift> getSelectedGift() const { return m_selectedGift; }
    eng::Node* getShine() const { return m_shine; }
    eng::ui::Button* getSendButton() const { return m_sendButton; }
    eng::ui::Button* getSendToAllButton() const { return m_sendToAllButton; }
    eng::ui::ScrollView* getScrollView() const { return m_scrollView; }
    // The gift buttons, in the popup's order.
    const std::vector<eng::ui::Button*>& getGiftButtons() const { return m_giftButtons; }

private:
    std::shared_ptr<ClientInfo> m_target;
    std::shared_ptr<InGameGift> m_selectedGift;
    eng::ui::Button* m_selectedButton = nullptr;
    eng::Node* m_shine = nullptr;
    eng::ui::Button* m_sendButton = nullptr;
    eng::ui::Button* m_sendToAllButton = nullptr;
    eng::ui::ScrollView* m_scrollView = nullptr;
    std::vector<eng::ui::Button*> m_giftButtons;
};
