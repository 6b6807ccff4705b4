// A guest's game against the computer, started from the second main menu's buttons, whose
// connection to the in-app server is lost in the middle of the game: the app shows the reconnecting
// sign, the server gives the same seat back, and the game plays on from it. The app's clock follows
// the frames as in a headless run of the program (three sixtieths of a second a frame, here at most
// four times real time), and the loss is the kernel destroying the app's socket, as a lost network
// does.
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/GameManager.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/TableAutoplay.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ServerConnection.h"

namespace shelltest {
namespace {

// Destroys the TCP connection of this socket in the kernel (what `ss -K` does): both ends see it
// broken, neither closed it. False where the process may not (it needs CAP_NET_ADMIN).
bool destroyConnection(int fd) {
    sockaddr_in local{}, peer{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
    const int netlink = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink < 0) return false;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DESTROY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0U;
    message.request.id.idiag_sport = local.sin_port;
    message.request.id.idiag_dport = peer.sin_port;
    message.request.id.idiag_src[0] = local.sin_addr.s_addr;
    message.request.id.idiag_dst[0] = peer.sin_addr.s_addr;
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool destroyed = false;
    if (sendto(netlink, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof message)) {
        char reply[512];
        const ssize_t n = recv(netlink, reply, sizeof reply, 0);
        const auto* answer = reinterpret_cast<const nlmsghdr*>(reply);
        if (n >= static_cast<ssize_t>(sizeof(nlmsghdr) + sizeof(nlmsgerr)) && answer->nlmsg_type == NLMSG_ERROR)
            destroyed = reinterpret_cast<const nlmsgerr*>(NLMSG_DATA(answer))->error == 0;
    }
    close(netlink);
    return destroyed;
}

constexpr float kFrameSeconds = 3.f / 60.f;
// At most this many times real time: the seat is held while its turns run out on the app's clock,
// and a reconnection on a busy machine takes a second or two of real time.
constexpr double kMaxClockRatio = 4.0;

class Reconnection : public ShellTest {
protected:
    void SetUp() override {
        // No backend answers: the player stays a guest, as every player while none is deployed.
        m_restUrl = "http://127.0.0.1:9";
        m_botPace = 0.2f;
        ShellTest::SetUp();
    }

    // One frame of a headless run: the app's clock moves with it, held within reach of real time.
    void frame() {
        director()->step(kFrameSeconds);
        m_clock->advance(static_cast<int64_t>(kFrameSeconds * 1000.f));
        m_movedOnMs += kFrameSeconds * 1000.0;
        const double real =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
        const double ahead = m_movedOnMs / kMaxClockRatio - real;
        if (ahead > 0.0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ahead));
        if (m_player) m_player->update(kFrameSeconds);
    }
    bool playUntil(const std::function<bool()>& condition, float appSeconds) {
        for (float t = 0.f; t < appSeconds; t += kFrameSeconds) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

    std::shared_ptr<ClientInfoConnectionInfo> connection() const {
        std::shared_ptr<GameManager> session = scenes()->getGameManager();
        return session && !session->getConnections().empty() ? session->getConnections().front() : nullptr;
    }
    bool seated() const {
        auto c = connection();
        return c && c->isClientInfoConfirmed();
    }
    bool signShown() const {
        auto* hud = dynamic_cast<CommonHUDLayer*>(scenes()->getCommonHUDLayer());
        return hud && hud->getReconnectingSign() && hud->getReconnectingSign()->isVisible();
    }
    static bool gameOverPopupIsUp() {
        for (Popup* popup : PopupManager::getInstance()->getOpenPopups())
            if (dynamic_cast<LudoGameOverPopup*>(popup)) return true;
        return false;
    }

    std::optional<Utils::ScopedTestClock> m_clock;
    double m_movedOnMs = 0.0;
    std::chrono::steady_clock::time_point m_started;
    std::unique_ptr<TableAutoplay> m_player;
};

}  // namespace

// On a slow run (the sanitizers, a loaded machine) the connection stays lost for several of the
// seat's turns: the seat that comes back must not be closed as idle for them.
TEST_F(Reconnection, AGuestWhoseConnectionIsLostMidGameGetsItsSeatBackAndPlaysOn) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    // As a first start: no personalised ads (where the question comes up), then as a guest.
    ASSERT_TRUE(runUntil(
            [this] {
                if (!tap("button_no") && findVisible("button_no") == nullptr) tap("as_guest");
                return sceneIsUp(SceneManager::SCENE_MAIN_MENU_2);
            },
            10.f));
    ASSERT_EQ(UserDetailManager::inst()->getUserId(), -1) << "the player is a guest";
    ASSERT_NE(InAppGameServer::getInstance().getServer(), nullptr);

    m_clock.emplace(Utils::getTimeInMillis());
    m_started = std::chrono::steady_clock::now();
    ASSERT_TRUE(playUntil([this] { return tap("vs_computer"); }, 5.f));
    ASSERT_TRUE(playUntil([this] { return tap("play_button"); }, 5.f));
    ASSERT_TRUE(playUntil([this] { return sceneIsUp(SceneManager::SCENE_TABLE) && seated(); }, 20.f));
    auto* board = dynamic_cast<LudoCardLayerWithDices*>(scenes()->getBoardLayer());
    ASSERT_NE(board, nullptr);
    m_player = std::make_unique<TableAutoplay>(board, TableAutoplay::Options{});
    const int64_t seat = connection()->getClientInfo()->sid;

    // In the middle of the game.
    ASSERT_TRUE(playUntil([this] { return m_player->counts().dice >= 8; }, 300.f));
    ASSERT_FALSE(gameOverPopupIsUp());
    std::shared_ptr<EncryptedSocket> socket = connection()->getServerConnection()->getSocket();
    ASSERT_NE(socket, nullptr);
    if (!destroyConnection(socket->getDescriptor())) GTEST_SKIP() << "this process may not destroy a connection";

    ASSERT_TRUE(playUntil([this] { return signShown(); }, 10.f)) << "the reconnecting sign";
    ASSERT_TRUE(playUntil([this] { return !signShown() && seated(); }, 15.f)) << "back at the table";
    EXPECT_EQ(connection()->getClientInfo()->sid, seat) << "the same seat";
    EXPECT_TRUE(connection()->isReconnecting());
    const int diceBefore = m_player->counts().dice;

    // The game goes on from the same seat: the player rolls and moves again, with no second loss.
    // (The program's own run with a cut connection plays such a game to its game-over popup.)
    ASSERT_TRUE(playUntil([&] { return m_player->counts().dice >= diceBefore + 8 || gameOverPopupIsUp(); }, 600.f))
            << m_player->counts().dice - diceBefore << " rolls after coming back";
    EXPECT_FALSE(signShown());
    EXPECT_EQ(connection()->getClientInfo()->sid, seat);
}

}  // namespace shelltest
