#pragma once
// The social caches against the loopback REST fake: a fixture with the local user, a test clock for
// the freshness records, canned replies per path, and a log of the records and signals announced.
#include <boost/signals2.hpp>

#include <string>
#include <vector>

#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/OnlineTestSupport.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/social/ClientSocialDataManager.h"

namespace socialtest {

constexpr long kLocalUserId = 77;

// Every record announced on onRestServerDataChange, in order.
struct DataChanges {
    std::vector<RestAPIDataState_> seen;
    boost::signals2::scoped_connection connection =
            SignalManager::onRestServerDataChange.connect([this](RestAPIDataState_ state) { seen.push_back(state); });

    // The announcements of one dataset.
    std::vector<RestAPIDataState_> of(const RestAPIDataState_& dataset) const {
        std::vector<RestAPIDataState_> out;
        for (const auto& s : seen)
            if (s.isSameDataset(dataset)) out.push_back(s);
        return out;
    }
};

class SocialFixture : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        setUserId(kLocalUserId);
        FacebookHelper::getInstance()->resetForTests();
        social()->resetForTests();
    }
    void TearDown() override {
        OnlineTest::TearDown();
        social()->resetForTests();
    }

    static ClientSocialDataManager* social() { return ClientSocialDataManager::getInstance(); }

    // The path answers 200 with this body.
    void reply(const std::string& path, const std::string& body, int status = 200) {
        m_backend.on(path, [body, status](const RecordedRequest&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    // Steps the engine thread until the path has had `count` requests and their replies were handled.
    // No engine time passes meanwhile, so a slow backend does not age the screen's toasts and slides.
    bool waitForRequests(const std::string& path, size_t count) {
        const bool arrived = pumpUntil([&] { return m_backend.requestsTo(path).size() >= count; }, 20000, 0.f);
        return arrived && pumpUntilRestAnswered();
    }

    Utils::ScopedTestClock m_clock{1700000000000LL};
    DataChanges m_changes;
};

}  // namespace socialtest
