#include "Classes/table/TableServices.h"

#include <atomic>

namespace {

class NoTableServices : public ITableServices {
public:
    void changeScene(int) override {}
    void showMessagePopup(const std::string&, const std::string&) override {}
    void addChatHistory(long, const std::string&, const std::string&, const std::string&, const std::string&) override {
    }
    bool isAlreadyReportedByMe(long) override { return false; }
    bool isChatBlocked(long) override { return false; }
    std::shared_ptr<InGameGift> getGift(long) override { return nullptr; }
    void incrementGameLikesInSocialStats(const std::vector<int64_t>&) override {}
    void invalidateFriendRequestList() override {}
    void invalidateFriendsList() override {}
};

NoTableServices g_none;
std::atomic<ITableServices*> g_installed{nullptr};

}  // namespace

ITableServices* TableServices::get() {
    ITableServices* services = g_installed.load(std::memory_order_acquire);
    return services != nullptr ? services : &g_none;
}

void TableServices::install(ITableServices* services) { g_installed.store(services, std::memory_order_release); }
