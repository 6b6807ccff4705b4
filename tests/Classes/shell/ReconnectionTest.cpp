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

#include "Classes/shell/HeadlessTableSupport.h"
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

// At most this many times real time: the seat is held while its turns run out on the app's clock,
// and a reconnection on a busy machine takes a second or two of real time.
constexpr double kMaxClockRatio = 4.0;

using Reconnection = HeadlessTable;

}  // namespace

// On a slow run (the sanitizers, a loaded machine) the connection stays lost for several of the
// seat's turns: the seat that comes back must not be closed as idle for them.
TEST_F(Reconnection, AGuestWhoseConnectionIsLostMidGameGetsItsSeatBackAndPlaysOn) {
    ASSERT_TRUE(launch());
    sitDownAtTheTable(kMaxClockRatio);
    if (HasFatalFailure()) return;
    m_player = std::make_unique<TableAutoplay>(m_board, TableAutoplay::Options{});
    const int64_t seat = m_seat;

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
