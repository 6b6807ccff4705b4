/*
 * Tests the socket classes over real loopback connections, together with their byte queue and the
 * helper that starts their threads. A test usually takes a connected pair, sends from the client
 * end and looks at the server end's queues and state flags. The server's reader and writer run in
 * the background and only after startReading or startWriting, so tests wait for a state with
 * waitFor instead of checking at once. Some tests leave these threads out on purpose, to read the
 * socket directly or to let a queue fill up.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "NetTestUtil.h"
#include "app_core/net/BufferSocket.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/NetThread.h"
#include "app_core/net/RfbMessages.h"

namespace {

// Builds a message as it travels: a 4-byte header with type and length, then the payload. The
// length leaves out the header, so "first" gives 9 bytes with a length of 5. It is a 16-bit field,
// so a payload must stay below 65536 bytes.
std::vector<unsigned char> frame(uint16_t type, const std::string& payload) {
    std::vector<unsigned char> out(4 + payload.size());
    nettest::writeHeader(out.data(), type, static_cast<uint16_t>(payload.size()));
    std::memcpy(out.data() + 4, payload.data(), payload.size());
    return out;
}

// Takes one whole frame from a server socket's read queue.
bool takeFrame(BufferSocket& socket, rfbClientToServerMsg& header, std::string& payload) {
    // Checks for a header only. Callers first wait until the whole frame is queued; if the payload
    // were short, the second read would set the socket's error and the result would be false.
    if (socket.getReadQueue().getLength() < 4) {
        return false;
    }
    char h[4];
    socket.readExactSafe(h, 4);
    header = rfbClientToServerMsg::fromBytes(h);
    // Sized before the read, which writes straight into the string.
    payload.assign(header.length, '\0');
    socket.readExactSafe(payload.data(), header.length);
    return !socket.hasError();
}

}  // namespace

TEST(SocketBufferQueue, GrowsAndShrinksIn2048ByteSteps) {
    SocketBufferQueue queue;
    EXPECT_EQ(queue.getCapacity(), 2048);
    std::vector<unsigned char> bytes(6000, 7);
    queue.enqueue(bytes.data(), 2048);
    EXPECT_EQ(queue.getCapacity(), 4096);  // the step lies strictly above length + new bytes
    // 2048 + 2000 = 4048, still below 4096.
    queue.enqueue(bytes.data(), 2000);
    EXPECT_EQ(queue.getCapacity(), 4096);  // still fits behind the queued bytes
    // 4048 + 48 = 4096 would fill the queue exactly, and since the capacity has to lie above the
    // length it grows by another step.
    queue.enqueue(bytes.data(), 48);
    EXPECT_EQ(queue.getCapacity(), 6144);
    std::vector<unsigned char> out(6000);
    // 4096 - 100 = 3996 bytes remain, and the first step above that is 4096.
    EXPECT_TRUE(queue.dequeue(out.data(), 100));
    EXPECT_EQ(queue.getLength(), 3996);
    EXPECT_EQ(queue.getCapacity(), 4096);           // shrinks to one spare step
    EXPECT_FALSE(queue.dequeue(out.data(), 3997));  // more than queued: takes nothing
    EXPECT_EQ(queue.getLength(), 3996);
    EXPECT_TRUE(queue.dequeue(out.data(), 3996));
    EXPECT_EQ(queue.getCapacity(), 2048);

    // Pieces appended in one call keep their order.
    unsigned char a[] = {1, 2};
    unsigned char b[] = {3};
    // The null pointer ends the list of pointer and length pairs, so 2 + 1 = 3 bytes are queued.
    queue.enqueueMultiple(a, 2, b, 1, static_cast<unsigned char*>(nullptr));
    ASSERT_EQ(queue.getLength(), 3);
    EXPECT_TRUE(queue.dequeue(out.data(), 3));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
}

TEST(SocketBufferQueue, TakingAllOfA6144ByteQueueShrinksTo2048) {
    SocketBufferQueue queue;
    std::vector<unsigned char> bytes(5000, 1);
    queue.enqueue(bytes.data(), 5000);
    ASSERT_EQ(queue.getCapacity(), 6144);
    // Unlike dequeue, which refuses a request for more than is queued, this takes what there is
    // and returns the count.
    EXPECT_EQ(queue.dequeueUpTo(bytes.data(), 6000), 5000);
    // Emptying the queue drops two steps at once, from 6144 to 2048.
    EXPECT_EQ(queue.getCapacity(), 2048);
}

TEST(Socket, AcceptGivesConnectedEncryptedSocketsWithNoDelay) {
    auto pair = nettest::connectedPair();
    ASSERT_TRUE(pair.server);
    EXPECT_TRUE(pair.server->isConnected());
    EXPECT_FALSE(pair.server->isEncryptionOn());
    int flag = 0;
    socklen_t len = sizeof(flag);
    // Asks the kernel, so the check covers the option really set on the accepted descriptor.
    ASSERT_EQ(getsockopt(pair.server->getDescriptor(), IPPROTO_TCP, TCP_NODELAY, &flag, &len), 0);
    EXPECT_NE(flag, 0);
    EXPECT_EQ(pair.server->GetPeerName(), "127.0.0.1");
    char address[64];
    EXPECT_TRUE(pair.server->GetPeerAddress(address, sizeof(address)));
    // rfind from position 0 tests for a prefix; the client's port after the colon differs from run
    // to run.
    EXPECT_EQ(std::string(address).rfind("127.0.0.1:", 0), 0U);
}

TEST(Socket, KeepAliveIntervalFollowsIdleTime) {
    struct Case {
        int idle;
        int interval;
    };
    // The interval is a third of the idle time in whole seconds, but at least 1: 5 / 3 gives 1, 2
    // / 3 gives 0 and is raised to 1, 9 / 3 gives 3.
    for (Case c : {Case{5, 1}, Case{2, 1}, Case{9, 3}}) {
        auto pair = nettest::connectedPair();
        ASSERT_TRUE(pair.server->setKeepAlive(c.idle));
        int value = 0;
        socklen_t len = sizeof(value);
        getsockopt(pair.server->getDescriptor(), IPPROTO_TCP, TCP_KEEPINTVL, &value, &len);
        EXPECT_EQ(value, c.interval) << "idle " << c.idle;
        getsockopt(pair.server->getDescriptor(), IPPROTO_TCP, TCP_KEEPCNT, &value, &len);
        EXPECT_EQ(value, 3);
    }
}

TEST(Socket, ConnectToAClosedPortFailsAndStaysBlocking) {
    // Keeps its port bound for the whole test, so no other process can start listening on it
    // before the connect.
    auto reserved = std::make_shared<Socket>();
    ASSERT_TRUE(reserved->Create());
    ASSERT_TRUE(reserved->Bind(0, true));  // bound, never listening: connects are refused
    auto client = std::make_shared<Socket>();
    ASSERT_TRUE(client->Create());
    EXPECT_FALSE(client->Connect("127.0.0.1", reserved->GetSockBindPort()));
    EXPECT_FALSE(client->isConnected());
    const int flags = fcntl(client->getDescriptor(), F_GETFL, 0);
    // Needed before the bit test: the -1 of a failed fcntl has every bit set.
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
}

// A port past 16 bits used to be cut to its low bits (99999 bound 34463) and reported as given.
TEST(Socket, BindRefusesPortsOutsideSixteenBits) {
    // A negative value, the first value past 65535, one whose low 16 bits form a usable port, and
    // the largest int.
    for (int port : {-1, 65536, 99999, INT_MAX}) {
        auto socket = std::make_shared<Socket>();
        ASSERT_TRUE(socket->Create());
        EXPECT_FALSE(socket->Bind(port, true)) << port;
        EXPECT_EQ(socket->GetSockBindPort(), 0) << port << ": nothing was bound";
        EXPECT_TRUE(socket->Bind(0, true)) << "the socket is still free to bind";
        EXPECT_GT(socket->GetSockBindPort(), 0);
    }
}

TEST(Socket, ConnectWorksWithDescriptorsPastTheSelectLimit) {
    // A busy server holds thousands of descriptors; the connect wait must not be bound by FD_SETSIZE.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // A process may raise its soft limit up to the hard one without privileges. 1200 leaves room
    // above the 1100 descriptors filled below.
    if (limit.rlim_cur < 1200 && limit.rlim_max >= 1200) {
        rlimit raised = limit;
        raised.rlim_cur = 1200;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    }
    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    if (now.rlim_cur < 1200) {
        GTEST_SKIP() << "descriptor limit too low";
    }
    auto listener = nettest::listenLoopback();
    ASSERT_TRUE(listener);
    std::vector<int> fillers;
    // dup returns the lowest free number, so repeating it occupies every number on the way up and
    // the client's socket has to land above them.
    int fd = ::dup(0);
    while (fd >= 0 && fd < 1100) {
        fillers.push_back(fd);
        fd = ::dup(0);
    }
    // The loop ends with a descriptor it has not stored yet; it is added here so that it gets
    // closed with the others.
    if (fd >= 0) {
        fillers.push_back(fd);
    }
    auto client = std::make_shared<Socket>();
    // Results are only stored here and checked after the fillers are closed, because a failing
    // ASSERT leaves the test at once and would keep about a thousand descriptors open.
    const bool created = client->Create();
    const int clientFd = client->getDescriptor();
    const bool connected = created && client->Connect("127.0.0.1", listener->GetSockBindPort());
    for (int filler : fillers) {
        ::close(filler);
    }
    ASSERT_TRUE(created);
    // 1024 is the usual FD_SETSIZE on Linux; a smaller number would mean the test had not reached
    // the range it is about.
    EXPECT_GE(clientFd, 1024);
    EXPECT_TRUE(connected);
    setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(Socket, ReceiveOfZeroBytesSetsPeerClosedAndThrows) {
    auto pair = nettest::connectedPair();
    // An orderly close: the server's receive returns 0 instead of an error, and that is what marks
    // the peer as closed.
    pair.client->Close();
    char buf[4];
    try {
        pair.server->readExact(buf, 4);
        FAIL() << "expected SocketException";
    } catch (const SocketException& e) {
        EXPECT_STREQ(e.what(), "Error thrown while Send");
        // The exception carries the socket it happened on, so a handler can tell which connection
        // failed.
        EXPECT_EQ(e.getSocket().get(), pair.server.get());
    }
    EXPECT_TRUE(pair.server->isPeerClosed());
}

TEST(Socket, OwnCloseWakesTheReaderWithoutClaimingThePeerClosed) {
    auto pair = nettest::connectedPair();
    std::atomic<bool> threw{false};
    std::atomic<pid_t> readerId{0};
    std::thread reader([&] {
        // Published before the read, so that the test thread knows which thread to watch.
        readerId.store(nettest::currentThreadId());
        char buf[4];
        try {
            pair.server->readExact(buf, 4);
        } catch (const SocketException&) {
            threw.store(true);
        }
    });
    ASSERT_TRUE(nettest::waitFor([&] { return readerId.load() != 0; }));
    // Without this wait Close could run before the read has started, and the test would not show
    // that a blocked reader is woken.
    EXPECT_TRUE(nettest::waitUntilAsleep(readerId.load()));  // blocked in its read
    pair.server->Close();
    reader.join();
    EXPECT_TRUE(threw.load());
    EXPECT_FALSE(pair.server->isPeerClosed());
    // The other end did see its peer go.
    char buf[4];
    EXPECT_THROW(pair.client->readExact(buf, 4), SocketException);
    EXPECT_TRUE(pair.client->isPeerClosed());
}

TEST(Socket, WritingToAVanishedPeerFailsWithoutSigpipe) {
    auto pair = nettest::connectedPair();
    pair.server->markToClose(false);
    pair.server.reset();
    std::vector<char> data(65536, 'x');
    int last = 0;
    // The first sends can succeed, because the kernel buffers data until it learns that the peer
    // is gone. Up to 50 blocks of 65536 bytes, over 3 MB, give the failure time to show as a short
    // count.
    for (int i = 0; i < 50; ++i) {
        // The qualified name calls Socket's own version even if a derived class overrides it. An
        // unhandled SIGPIPE here would end the whole test process.
        last = pair.client->Socket::sendExact(data.data(), static_cast<int>(data.size()));
        if (last != static_cast<int>(data.size())) {
            break;
        }
    }
    EXPECT_LT(last, static_cast<int>(data.size()));
}

TEST(BufferSocket, FramesSentBackToBackArriveAsTwo) {
    auto pair = nettest::connectedPair();
    pair.server->startReading();
    auto one = frame(24, "first");
    auto two = frame(26, "second!");
    // Both frames go out in one send, so the reader may receive them together and has to find the
    // border from the first header's length.
    std::vector<unsigned char> both(one);
    both.insert(both.end(), two.begin(), two.end());
    ASSERT_EQ(pair.client->sendExact(reinterpret_cast<char*>(both.data()), static_cast<int>(both.size())),
              static_cast<int>(both.size()));
    // 9 + 11 = 20 bytes. takeFrame does not wait, so both frames have to be queued before it is
    // called.
    ASSERT_TRUE(
            nettest::waitFor([&] { return pair.server->getReadQueue().getLength() == static_cast<int>(both.size()); }));
    rfbClientToServerMsg header;
    std::string payload;
    ASSERT_TRUE(takeFrame(*pair.server, header, payload));
    EXPECT_EQ(header.type, 24);
    EXPECT_EQ(payload, "first");
    ASSERT_TRUE(takeFrame(*pair.server, header, payload));
    EXPECT_EQ(header.type, 26);
    EXPECT_EQ(payload, "second!");
    EXPECT_FALSE(pair.server->isReadytoRead());
    pair.client->Close();
    EXPECT_TRUE(nettest::waitFor([&] { return !pair.server->isConnected(); }));
}

TEST(BufferSocket, PayloadLimitIs10000Bytes) {
    {
        auto pair = nettest::connectedPair();
        pair.server->startReading();
        // The limit counts the payload alone: 10000 bytes pass and appear in the queue as 10004
        // with the header.
        auto big = frame(13, std::string(10000, 'p'));
        ASSERT_EQ(pair.client->sendExact(reinterpret_cast<char*>(big.data()), static_cast<int>(big.size())),
                  static_cast<int>(big.size()));
        ASSERT_TRUE(nettest::waitFor([&] { return pair.server->getReadQueue().getLength() == 10004; }));
        EXPECT_TRUE(pair.server->isConnected());
        pair.client->Close();
    }
    {
        auto pair = nettest::connectedPair();
        pair.server->startReading();
        auto tooBig = frame(13, std::string(10001, 'p'));
        // The result is not checked, since the server may drop the connection while the bytes are
        // still being sent.
        pair.client->sendExact(reinterpret_cast<char*>(tooBig.data()), static_cast<int>(tooBig.size()));
        ASSERT_TRUE(nettest::waitFor([&] { return !pair.server->isConnected(); }));
        EXPECT_TRUE(pair.server->isDoubtfulPeer());
        EXPECT_TRUE(pair.server->hasError());
        // Nothing of the refused frame, not even its header, is left for a consumer to find.
        EXPECT_EQ(pair.server->getReadQueue().getLength(), 0);
        // The peer sees a reset, not an orderly close.
        char buf[4];
        EXPECT_THROW(pair.client->readExact(buf, 4), SocketException);
        // A reset makes the receive fail instead of returning 0, so this flag stays false.
        EXPECT_FALSE(pair.client->isPeerClosed());
    }
}

TEST(BufferSocket, WriteQueueRefusesFrom100000WaitingBytes) {
    auto pair = nettest::connectedPair();  // no writer thread: the queue only fills
    // The limit looks at what is already waiting, not at the sum. With 99999 waiting, 4 more are
    // accepted and make 100003; the next call finds 100003 waiting and is refused.
    std::vector<char> block(99999, 'w');
    EXPECT_EQ(pair.server->sendExactSafe(block.data(), 99999), 99999);
    char one[4] = {1, 2, 3, 4};
    EXPECT_EQ(pair.server->sendExactSafe(one, 4), 4);  // 99999 waiting: still accepted
    EXPECT_EQ(pair.server->getWriteQueue().getLength(), 100003);
    EXPECT_TRUE(pair.server->isConnected());
    // A refused call returns the full length as well, so a caller learns of the refusal from
    // hasError or isConnected and not from the result.
    EXPECT_EQ(pair.server->sendExactSafe(one, 4), 4);  // refused
    EXPECT_EQ(pair.server->getWriteQueue().getLength(), 100003);
    EXPECT_FALSE(pair.server->isConnected());
    EXPECT_TRUE(pair.server->hasError());
}

TEST(BufferSocket, WriterSendsQueuedFramesAndClosesOnError) {
    auto pair = nettest::connectedPair();
    pair.server->startWriting();
    auto data = frame(40, std::string(1203, 'q'));
    pair.server->sendExactSafe(reinterpret_cast<char*>(data.data()), static_cast<int>(data.size()));
    std::vector<char> got(data.size());
    // Blocks until all 1207 bytes have come, so the writer thread needs no separate wait.
    pair.client->readExact(got.data(), static_cast<int>(got.size()));
    EXPECT_EQ(0, std::memcmp(got.data(), data.data(), data.size()));

    // A short take from the read queue sets error; the writer then closes the socket.
    char buf[4];
    // No reader was started, so the read queue is empty and any take from it is short.
    pair.server->readExactSafe(buf, 4);
    EXPECT_TRUE(pair.server->hasError());
    ASSERT_TRUE(nettest::waitFor([&] { return !pair.server->isWriterRunning(); }));
    EXPECT_THROW(pair.client->readExact(buf, 4), SocketException);
}

TEST(BufferSocket, DescriptorOutlivesForcedCloseWhileThreadsRun) {
    auto pair = nettest::connectedPair();
    pair.server->startReading();
    pair.server->startWriting();
    pair.server->markToClose(true);
    EXPECT_FALSE(pair.server->isConnected());
    // Still reserved: a reader woken by the reset never touches a reused number.
    EXPECT_TRUE(pair.server->hasDescriptor());
    // A weak pointer does not keep the socket alive. Once the test drops its own reference, expiry
    // shows that the reader and writer have let go of theirs too.
    std::weak_ptr<EncryptedSocket> weak = pair.server;
    pair.server.reset();
    EXPECT_TRUE(nettest::waitFor([&] { return weak.expired(); }));
}

TEST(NetThread, SmallStacksAreRaisedToWhatTheThreadLibraryAccepts) {
    // The closing thread asks for 8192 bytes, below glibc's minimum: the request must still start a thread.
    EXPECT_GE(netthread::effectiveStackSize(8192), static_cast<size_t>(PTHREAD_STACK_MIN));
    // A size that is already large enough must not be lowered.
    EXPECT_GE(netthread::effectiveStackSize(BufferSocket::kThreadStack), BufferSocket::kThreadStack);
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // pthread_attr_setstacksize refuses sizes below the minimum, so a result of 0 shows that the
    // raised size is accepted.
    EXPECT_EQ(pthread_attr_setstacksize(&attr, netthread::effectiveStackSize(8192)), 0);
    pthread_attr_destroy(&attr);
    std::atomic<bool> ran{false};
    ASSERT_TRUE(netthread::startDetached(8192, [&ran] { ran.store(true); }));
    // The thread is detached and cannot be joined. This wait also keeps ran, which the thread uses
    // by reference, alive until it has been set.
    EXPECT_TRUE(nettest::waitFor([&] { return ran.load(); }));
}
