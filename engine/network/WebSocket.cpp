/*
 * Opens a ws or wss connection, exchanges frames over it and reports its progress to a delegate.
 * init checks the URL, builds a Session over a plain or a TLS stream and starts its thread;
 * completion handlers then lead from one step to the next: lookup, TCP connect, TLS when secure,
 * WebSocket handshake, then a read loop that ends in finish. Calls from other threads post their
 * stream work to the connection's io_context, so the stream and the write queue stay with the
 * network thread. The atomic state settles races between closing, opening and failing, and a mutex
 * guards the delegate and owner pointers that shutdown clears.
 */
#include "engine/network/WebSocket.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/Log.h"

namespace eng {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

std::atomic<long> gConnectTimeoutMs{10000};

// Filled by parseUrl, which leaves port as one to five digits and target starting with a slash.
struct ParsedUrl {
    bool secure = false;
    std::string host;  // without the brackets of an IPv6 literal
    std::string port;
    std::string target;
};

std::optional<ParsedUrl> parseUrl(const std::string& url) {
    ParsedUrl out;
    std::string rest;
    if (url.rfind("wss://", 0) == 0) {
        out.secure = true;
        rest = url.substr(6);
    } else if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else {
        return std::nullopt;
    }
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    out.target = slash == std::string::npos ? "/" : rest.substr(slash);
    // User info is refused here; "user@host" would otherwise be taken whole as the host name.
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    if (authority[0] == '[') {
        // For "[::1]:8443" the bracket closes at index 4, so the host is the 3 characters from
        // index 1 and the port text starts at index 6. Only a colon may follow the bracket.
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            portText = authority.substr(close + 2);
        }
    } else {
        // The first colon splits host from port, so an IPv6 address without brackets fails: "::1"
        // leaves an empty host, and "fe80::1" leaves ":1" as the port.
        const size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (out.host.empty()) return std::nullopt;
    // A missing port, or a bare colon as in "host:", takes the scheme's default. Length and digits
    // are tested before std::stol runs, so it sees at most five digits and cannot throw; "65536"
    // passes both tests and fails the range.
    if (portText.empty()) {
        portText = out.secure ? "443" : "80";
    } else if (portText.size() > 5 ||
               !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
               std::stol(portText) < 1 || std::stol(portText) > 65535) {
        return std::nullopt;
    }
    out.port = portText;
    return out;
}

// Expects an IPv6 address without brackets, as parseUrl leaves it.
bool isIpLiteral(const std::string& host) {
    boost::system::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

namespace detail {

// One connection and the thread that runs it. Handlers hold a share of the connection, so it lives
// until its last operation has completed and the thread has left its loop.
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
public:
    using State = WebSocket::State;
    using ErrorCode = WebSocket::ErrorCode;
    using Data = WebSocket::Data;
    using Delegate = WebSocket::Delegate;

    // Starts nothing: shared_from_this works only once a shared_ptr owns the object, so the first
    // step waits for start.
    WebSocketConnection(WebSocket* owner, Delegate* delegate, ParsedUrl url, std::vector<std::string> protocols,
                        std::unique_ptr<ssl::context> tls)
        : m_tls(std::move(tls)),
          m_resolver(m_ioc),
          m_owner(owner),
          m_delegate(delegate),
          m_url(std::move(url)),
          m_protocols(std::move(protocols)),
          m_timeoutMs(gConnectTimeoutMs.load()) {}
    virtual ~WebSocketConnection() = default;

    void start() {
        // connect is posted before the thread exists, so run finds work and does not return at
        // once. From then on pending operations keep it running, and the thread ends when none is
        // left.
        auto self = shared_from_this();
        net::post(m_ioc, [self] { self->connect(); });
        m_thread = std::thread([self] { self->m_ioc.run(); });
    }

    bool send(const std::string& text) {
        // True means queued, not sent. The state may change before the posted handler runs, in
        // which case writeNext drops the text.
        if (m_state.load() != State::OPEN) return false;
        auto self = shared_from_this();
        net::post(m_ioc, [self, text] {
            self->m_writeQueue.push_back(text);
            // A stream allows one write at a time. While one is pending the text just waits in the
            // queue, and written picks it up.
            if (!self->m_writing) self->writeNext();
        });
        return true;
    }

    void close() {
        // Each exchange succeeds only from the state it names, so a call made when the connection
        // is already closing or closed does nothing.
        State expected = State::OPEN;
        if (m_state.compare_exchange_strong(expected, State::CLOSING)) {
            auto self = shared_from_this();
            net::post(m_ioc, [self] { self->closeHandshake(); });
            return;
        }
        expected = State::CONNECTING;
        if (m_state.compare_exchange_strong(expected, State::CLOSING)) {
            // Set before the abort is posted, so that a connect which has not run yet ends without
            // starting a lookup.
            m_abandoned = true;
            abort();
        }
    }

    // Called by the owner's destructor: no callback after this returns, and the thread has ended (or,
    // when the owner is destroyed on the thread itself, ends once this call's stack unwinds).
    void shutdown() {
        {
            // Taking the lock waits for a callback running on the network thread. When the
            // delegate destroys its socket from inside a callback, this is the same thread again,
            // which the recursive mutex admits.
            std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
            m_delegate = nullptr;
            m_owner = nullptr;
        }
        // A thread cannot join itself, so in that case it is detached below; the share held by its
        // own function keeps the connection alive until the loop returns.
        const bool onOwnThread = std::this_thread::get_id() == m_thread.get_id();
        if (!onOwnThread) {
            if (m_state.load() == State::OPEN) close();
            // Give a closing handshake a moment to finish before cutting the connection.
            std::unique_lock<std::mutex> lock(m_closedMutex);
            // Waits at most 2 seconds, even with the default limit of 10000 ms, and not at all
            // unless the state is CLOSING.
            m_closedCv.wait_for(lock, std::chrono::milliseconds(std::min(m_timeoutMs, 2000L)),
                                [this] { return m_state.load() != State::CLOSING; });
        }
        m_abandoned = true;
        abort();
        if (onOwnThread) {
            m_thread.detach();
            return;
        }
        if (m_thread.joinable()) m_thread.join();
        // The thread may have left its loop before the abort arrived; handlers still queued hold a
        // share of this connection, so run them out here rather than leave them in the context.
        m_ioc.restart();
        // The restart is needed because a context whose run has returned for lack of work stays
        // stopped. run_for returns as soon as nothing is left; the time is only an upper bound.
        m_ioc.run_for(std::chrono::milliseconds(m_timeoutMs));
    }

    State state() const { return m_state.load(); }

protected:
    // The steps that depend on the stream type, supplied by Session and run from handlers of
    // m_ioc. All but cutTransport start an operation and return before it completes.
    virtual void connectTransport(const tcp::resolver::results_type& endpoints) = 0;
    virtual void writeFrame(const std::string& text) = 0;
    virtual void readFrame() = 0;
    virtual void closeHandshake() = 0;
    virtual void cutTransport() = 0;

    void connect() {
        // The error code passed here reaches nobody, as finish reports no error for an abandoned
        // connection.
        if (m_abandoned) return finish(ErrorCode::UNKNOWN);
        auto self = shared_from_this();
        if (isIpLiteral(m_url.host)) {
            // An address needs no lookup (and no resolver thread).
            boost::system::error_code ec;
            // isIpLiteral has parsed the same text, so ec needs no test, and parseUrl has kept the
            // port within 1 to 65535, so the cast below loses nothing.
            const auto address = net::ip::make_address(m_url.host, ec);
            const auto endpoints = tcp::resolver::results_type::create(
                    tcp::endpoint(address, static_cast<unsigned short>(std::stoi(m_url.port))), m_url.host, m_url.port);
            connectTransport(endpoints);
            return;
        }
        m_resolver.async_resolve(m_url.host, m_url.port,
                                 [self](const boost::system::error_code& ec, tcp::resolver::results_type results) {
                                     if (ec) return self->finish(ErrorCode::CONNECTION_FAILURE);
                                     self->connectTransport(results);
                                 });
    }

    // The WebSocket handshake succeeded.
    void opened() {
        // Fails when close moved the state to CLOSING during the handshake; the delegate then gets
        // onClose without an onOpen.
        State expected = State::CONNECTING;
        if (!m_state.compare_exchange_strong(expected, State::OPEN)) {
            // Abandoned while the handshake ran.
            finish(std::nullopt);
            return;
        }
        {
            std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
            // The delegate may destroy its socket here. The handler's share keeps the connection
            // alive, and the read started next fails once the posted abort closes the socket.
            if (m_delegate) m_delegate->onOpen(m_owner);
        }
        readFrame();
    }

    void received(const beast::flat_buffer& buffer, bool binary) {
        const auto data = buffer.data();
        Data frame;
        // Points into the read buffer, which readFrame empties after this call, so a delegate must
        // copy what it keeps. The bytes carry no terminating zero.
        frame.bytes = static_cast<const char*>(data.data());
        frame.len = data.size();
        frame.isBinary = binary;
        // Held throughout the callback, so that shutdown on another thread cannot return while the
        // delegate is still in use.
        std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
        if (m_delegate) m_delegate->onMessage(m_owner, frame);
    }

    void writeNext() {
        // Once the state has left OPEN, texts still queued are dropped.
        if (m_writeQueue.empty() || m_state.load() != State::OPEN) {
            m_writing = false;
            m_writeQueue.clear();
            return;
        }
        m_writing = true;
        // The text stays at the front until written removes it, because the write refers to its
        // bytes without copying them. Appending to a deque leaves references to its elements
        // valid.
        writeFrame(m_writeQueue.front());
    }

    void written(const boost::system::error_code& ec) {
        if (!m_writeQueue.empty()) m_writeQueue.pop_front();
        if (ec) {
            m_writing = false;
            m_writeQueue.clear();
            return;  // the read side reports the loss
        }
        writeNext();
    }

    // The connection is over: a failure before it opened is reported as an error first.
    void finish(std::optional<ErrorCode> error) {
        // The exchange lets one caller through, however many operations fail together. A failed
        // connect gives onError then onClose; a loss after opening, or a close while connecting,
        // gives onClose alone.
        const State before = m_state.exchange(State::CLOSED);
        if (before == State::CLOSED) return;
        cutTransport();
        { std::lock_guard<std::mutex> lock(m_closedMutex); }
        // Passing through the mutex after the state change keeps this notification from falling
        // between shutdown's test of the state and its sleep, where it would be missed and the
        // wait would run its full length.
        m_closedCv.notify_all();
        std::lock_guard<std::recursive_mutex> lock(m_delegateMutex);
        if (!m_delegate) return;
        if (error && before == State::CONNECTING && !m_abandoned) m_delegate->onError(m_owner, *error);
        // Tested again because onError may have destroyed the socket, which clears the pointer on
        // this same thread.
        if (m_delegate) m_delegate->onClose(m_owner);
    }

    void abort() {
        // Posted, so the resolver and the socket are not touched while the network thread uses
        // them. Cancelled operations complete with an error, and their handlers lead to finish.
        auto self = shared_from_this();
        net::post(m_ioc, [self] {
            self->m_resolver.cancel();
            self->cutTransport();
        });
    }

    static ErrorCode codeFor(const boost::system::error_code& ec) {
        // The timeout error comes from the TCP stream's expiry, which the connecting steps set
        // through expires_after.
        return ec == beast::error::timeout ? ErrorCode::TIME_OUT : ErrorCode::CONNECTION_FAILURE;
    }

    // The WebSocket layer keeps no timers of its own: its timers outlive a cut connection, so the
    // handshakes are bounded by the TCP stream's expiry instead, which ends with the operations.
    static websocket::stream_base::timeout noTimeouts() {
        websocket::stream_base::timeout opt{};
        opt.handshake_timeout = websocket::stream_base::none();
        opt.idle_timeout = websocket::stream_base::none();
        opt.keep_alive_pings = false;
        return opt;
    }

    template <class Ws>
    void decorate(Ws& ws) {
        // {"chat", "echo"} becomes "chat, echo"; with no protocols the header is left out. The
        // decorator holds its own copy because it runs later, when the handshake request is built.
        const std::string protocols = [this] {
            std::string joined;
            for (const auto& p : m_protocols) joined += (joined.empty() ? "" : ", ") + p;
            return joined;
        }();
        ws.set_option(websocket::stream_base::decorator([protocols](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "ludo-websocket");
            if (!protocols.empty()) req.set(beast::http::field::sec_websocket_protocol, protocols);
        }));
    }

    std::string hostHeader() const {
        // Gives "[::1]:8443" or "localhost:80"; the port is included even when it is the default.
        // Only an IPv6 host can contain a colon, since parseUrl cuts others at the first one.
        const bool v6 = m_url.host.find(':') != std::string::npos;
        return (v6 ? "[" + m_url.host + "]" : m_url.host) + ":" + m_url.port;
    }

    // Declared first: a TLS stream refers to its context until the stream is gone.
    std::unique_ptr<ssl::context> m_tls;
    // Must outlive the resolver and Session's stream, which are built on it, so it is declared
    // before the one and in the base class of the other.
    net::io_context m_ioc;
    tcp::resolver m_resolver;
    // shutdown has to join or detach it, as destroying a joinable std::thread terminates the
    // program.
    std::thread m_thread;
    // Only moves forward, from CONNECTING through OPEN and CLOSING to CLOSED, and may skip steps.
    std::atomic<State> m_state{State::CONNECTING};
    std::atomic<bool> m_abandoned{false};
    // Recursive because callbacks run under it and may destroy the socket, whose shutdown locks it
    // again.
    std::recursive_mutex m_delegateMutex;
    WebSocket* m_owner;
    Delegate* m_delegate;
    ParsedUrl m_url;
    std::vector<std::string> m_protocols;
    long m_timeoutMs;
    std::mutex m_closedMutex;
    std::condition_variable m_closedCv;
    // Network thread only.
    std::deque<std::string> m_writeQueue;
    // True while a write is pending.
    bool m_writing = false;
    beast::flat_buffer m_buffer;
};

}  // namespace detail

namespace {

using detail::WebSocketConnection;

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The steps of one connection over a plain or a TLS stream.
template <class Stream>
class Session final : public WebSocketConnection {
public:
    // The base is complete before makeStream runs, so the context and the TLS settings it uses
    // already exist.
    Session(WebSocket* owner, Delegate* delegate, ParsedUrl url, std::vector<std::string> protocols,
            std::unique_ptr<ssl::context> tls)
        : WebSocketConnection(owner, delegate, std::move(url), std::move(protocols), std::move(tls)),
          m_ws(makeStream()) {}

protected:
    void connectTransport(const tcp::resolver::results_type& endpoints) override {
        auto self = selfPtr();
        // Each of the TCP, TLS and WebSocket steps sets a fresh limit, so at 10000 ms a wss
        // connection may take nearly 30 seconds after the lookup.
        beast::get_lowest_layer(*m_ws).expires_after(std::chrono::milliseconds(m_timeoutMs));
        beast::get_lowest_layer(*m_ws).async_connect(endpoints,
                                                     [self](const boost::system::error_code& ec, const tcp::endpoint&) {
                                                         if (ec) return self->finish(codeFor(ec));
                                                         self->secureTransport();
                                                     });
    }

    // Specialised for each stream type: both end in upgrade, the TLS one after its own handshake.
    void secureTransport();

    void upgrade() {
        auto self = selfPtr();
        beast::get_lowest_layer(*m_ws).expires_after(std::chrono::milliseconds(m_timeoutMs));
        m_ws->set_option(noTimeouts());
        decorate(*m_ws);
        m_ws->async_handshake(hostHeader(), m_url.target, [self](const boost::system::error_code& ec) {
            if (ec) return self->finish(codeFor(ec));
            // Without this the limit set for the handshake would stay armed and cut the open
            // connection.
            beast::get_lowest_layer(*self->m_ws).expires_never();
            self->opened();
        });
    }

    void writeFrame(const std::string& text) override {
        auto self = selfPtr();
        m_ws->text(true);
        m_ws->async_write(net::buffer(text),
                          [self](const boost::system::error_code& ec, std::size_t) { self->written(ec); });
    }

    void readFrame() override {
        auto self = selfPtr();
        m_ws->async_read(m_buffer, [self](const boost::system::error_code& ec, std::size_t) {
            // The peer's normal close also arrives as an error, so no ErrorCode is passed and the
            // delegate sees only onClose.
            if (ec) return self->finish(std::nullopt);
            self->received(self->m_buffer, self->m_ws->got_binary());
            // The next read appends to the buffer, so a message left here would be delivered again
            // in front of the next.
            self->m_buffer.consume(self->m_buffer.size());
            self->readFrame();
        });
    }

    void closeHandshake() override {
        auto self = selfPtr();
        // The pending read completes once the peer answers (or the close times out), ending the connection.
        // The time limit is the stream's own closing-handshake limit: the socket's timer cannot be set
        // while a read and a write are both under way (a frame may still be on its way out).
        websocket::stream_base::timeout limit = noTimeouts();
        limit.handshake_timeout = std::chrono::milliseconds(m_timeoutMs);
        m_ws->set_option(limit);
        m_ws->async_close(websocket::close_code::normal, [self](const boost::system::error_code& ec) {
            if (ec) self->finish(std::nullopt);
        });
    }

    void cutTransport() override {
        // May run twice, from abort and then from finish; the error of closing a closed socket is
        // dropped.
        boost::system::error_code ignored;
        beast::get_lowest_layer(*m_ws).socket().close(ignored);
    }

private:
    std::shared_ptr<Session> selfPtr() { return std::static_pointer_cast<Session>(shared_from_this()); }

    std::unique_ptr<Stream> makeStream() {
        // The branch is chosen at compile time because a plain stream has no constructor that
        // takes a TLS context.
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            return std::make_unique<Stream>(m_ioc, *m_tls);
        } else {
            return std::make_unique<Stream>(m_ioc);
        }
    }

    std::unique_ptr<Stream> m_ws;
};

template <>
void Session<PlainStream>::secureTransport() {
    upgrade();
}

template <>
void Session<TlsStream>::secureTransport() {
    auto self = selfPtr();
    auto& tls = m_ws->next_layer();
    // SNI names the host; addresses are not sent as names.
    if (!isIpLiteral(m_url.host) && !SSL_set_tlsext_host_name(tls.native_handle(), m_url.host.c_str())) {
        return finish(ErrorCode::CONNECTION_FAILURE);
    }
    // Both settings must come before the handshake: the first makes a certificate chain that does
    // not verify fail it, the second also requires the certificate to match the host.
    tls.set_verify_mode(ssl::verify_peer);
    tls.set_verify_callback(ssl::host_name_verification(m_url.host));
    beast::get_lowest_layer(*m_ws).expires_after(std::chrono::milliseconds(m_timeoutMs));
    tls.async_handshake(ssl::stream_base::client, [self](const boost::system::error_code& ec) {
        if (ec) return self->finish(codeFor(ec));
        self->upgrade();
    });
}

}  // namespace

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    // Handlers may keep the connection alive after this object is gone, and it holds a plain
    // pointer back here, which shutdown clears.
    if (m_connection) m_connection->shutdown();
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFilePath) {
    // A socket connects once: m_connection is never reset, so a second call fails even after the
    // connection has closed. A refused call leaves it empty and may be repeated. The delegate is
    // kept by pointer and must stay valid until the socket is destroyed.
    if (m_connection) return false;
    m_url = url;
    auto parsed = parseUrl(url);
    if (!parsed) {
        log("WebSocket: refused the address, not a ws:// or wss:// URL");
        return false;
    }
    if (!parsed->secure && !isLoopbackHost(parsed->host)) {
        log("WebSocket: refused an unencrypted connection to a host other than loopback");
        return false;
    }
    std::vector<std::string> offered = protocols ? *protocols : std::vector<std::string>();
    if (parsed->secure) {
        auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
        boost::system::error_code ec;
        tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        // A given CA file replaces the system's store for this connection; the two are not
        // combined.
        if (caFilePath.empty()) {
            tls->set_default_verify_paths(ec);
        } else {
            tls->load_verify_file(caFilePath, ec);
        }
        if (ec) {
            log("WebSocket: the certificate store could not be loaded");
            return false;
        }
        m_connection = std::make_shared<Session<TlsStream>>(this, &delegate, std::move(*parsed), std::move(offered),
                                                            std::move(tls));
    } else {
        m_connection = std::make_shared<Session<PlainStream>>(this, &delegate, std::move(*parsed), std::move(offered),
                                                              nullptr);
    }
    // Comes after m_connection is set, because onOpen may run before init returns and may call
    // send on this socket.
    m_connection->start();
    return true;
}

bool WebSocket::send(const std::string& text) { return m_connection && m_connection->send(text); }

void WebSocket::close() {
    if (m_connection) m_connection->close();
}

WebSocket::State WebSocket::getReadyState() const { return m_connection ? m_connection->state() : State::CLOSED; }

void WebSocket::setConnectTimeoutMs(long ms) { gConnectTimeoutMs = ms; }
long WebSocket::getConnectTimeoutMs() { return gConnectTimeoutMs.load(); }

bool WebSocket::isLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    boost::system::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

}  // namespace eng
