/*
 * Runs an asynchronous accept loop and one session object per connection on a single io_context
 * thread. A session goes through an optional TLS handshake, the HTTP upgrade request and the
 * WebSocket accept, then loops over reading a frame, recording it and queueing the replies. Calls
 * from the test thread reach the sessions by being posted to the network thread, so session state
 * needs no lock. Recorded frames, targets and the responder are shared between the threads under
 * one mutex, and the counters are atomic.
 */
#pragma once
// A WebSocket server on 127.0.0.1 for tests (Boost.Beast): it records every text frame it receives and
// the handshake's request target, answers frames with what a scripted responder returns, and can push
// frames to and close every connection. With a certificate and key it speaks TLS. One network thread;
// the destructor cuts every connection and joins it.
#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WebSocketTestServer {
public:
    // Frames to send back for one received frame (none for an empty list).
    using Responder = std::function<std::vector<std::string>(const std::string& frame)>;

    WebSocketTestServer(const std::string& certFile = std::string(), const std::string& keyFile = std::string())
        : m_acceptor(m_ioc) {
        namespace net = boost::asio;
        if (!certFile.empty()) {
            m_tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
            m_tls->use_certificate_chain_file(certFile);
            m_tls->use_private_key_file(keyFile, net::ssl::context::pem);
        }
        // Port 0 lets the system pick a free port, which is read back below once the acceptor is
        // bound.
        const net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
        m_acceptor.open(endpoint.protocol());
        m_acceptor.set_option(net::socket_base::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen();
        m_port = m_acceptor.local_endpoint().port();
        // The first accept must be pending before the thread starts, since run() returns as soon
        // as the context has no work left.
        accept();
        m_thread = std::thread([this] { m_ioc.run(); });
    }

    ~WebSocketTestServer() {
        // Closing the acceptor and the sockets makes the pending operations finish with an error.
        // Their handlers start nothing new, so run() runs out of work and the join can return.
        boost::asio::post(m_ioc, [this] {
            boost::system::error_code ignored;
            m_acceptor.close(ignored);
            for (auto& weak : m_sessions)
                if (auto session = weak.lock()) session->cut();
        });
        m_thread.join();
    }

    WebSocketTestServer(const WebSocketTestServer&) = delete;
    WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& target = "/relay") const {
        return std::string(m_tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(m_port) + target;
    }

    // The responder is called on the network thread, so one that blocks holds up every connection.
    void setResponder(Responder responder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_responder = std::move(responder);
    }

    // Sends a text frame on every open connection.
    void push(const std::string& text) {
        // The text is captured by copy, because push returns before the frame is written.
        boost::asio::post(m_ioc, [this, text] {
            for (auto& weak : m_sessions)
                if (auto session = weak.lock()) session->write(text);
        });
    }

    // Starts the closing handshake on every open connection.
    void closeAll() {
        boost::asio::post(m_ioc, [this] {
            for (auto& weak : m_sessions)
                if (auto session = weak.lock()) session->close();
        });
    }

    std::vector<std::string> frames() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    std::vector<std::string> targets() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_targets;
    }
    // Connections whose WebSocket handshake completed, and those of them still open.
    size_t handshakes() const { return m_handshakes.load(); }
    size_t openConnections() const { return m_open.load(); }

    // Waits (bounded) until the condition holds; true when it does.
    static bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

private:
    // The common base lets one list hold plain and TLS sessions, which are different template
    // instances.
    class SessionBase {
    public:
        virtual ~SessionBase() = default;
        virtual void write(const std::string& text) = 0;
        virtual void close() = 0;
        virtual void cut() = 0;
    };

    template <class Stream>
    class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
    public:
        template <class... Args>
        Session(WebSocketTestServer* server, Args&&... args) : m_server(server), m_ws(std::forward<Args>(args)...) {}

        void start() {
            // Every pending handler holds a shared pointer to its session. The server's list holds
            // weak ones, so a session ends when its last handler is gone.
            auto self = this->shared_from_this();
            if constexpr (std::is_same_v<Stream, TlsStream>) {
                boost::beast::get_lowest_layer(m_ws).expires_after(std::chrono::seconds(10));
                m_ws.next_layer().async_handshake(boost::asio::ssl::stream_base::server,
                                                  [self](const boost::system::error_code& ec) {
                                                      if (!ec) self->upgrade();
                                                  });
            } else {
                upgrade();
            }
        }

        void write(const std::string& text) override {
            // Frames for a connection that is not yet accepted or has already ended are dropped
            // silently.
            if (!m_opened || m_closed) return;
            m_queue.push_back(text);
            // Beast allows one write at a time on a stream, so the front of the queue is the frame
            // in flight. With replies A and B, A makes the size 1 and starts writing, B makes it 2
            // and waits until A's handler pops A and goes on.
            if (m_queue.size() == 1) writeNext();
        }

        void close() override {
            if (!m_opened || m_closed) return;
            auto self = this->shared_from_this();
            // Here m_closed is left alone; it is the pending read that fails once the connection
            // closes and then sets it.
            m_ws.async_close(boost::beast::websocket::close_code::normal, [self](const boost::system::error_code&) {});
        }

        void cut() override {
            boost::system::error_code ignored;
            // Closes the TCP socket directly, without a WebSocket closing handshake.
            boost::beast::get_lowest_layer(m_ws).socket().close(ignored);
        }

    private:
        void upgrade() {
            auto self = this->shared_from_this();
            // The WebSocket stream brings its own timeouts, so the timer of the TCP layer, set to
            // ten seconds for the TLS handshake, must be switched off first.
            boost::beast::get_lowest_layer(m_ws).expires_never();
            m_ws.set_option(boost::beast::websocket::stream_base::timeout::suggested(boost::beast::role_type::server));
            // The upgrade request is read by hand and then passed to async_accept, which makes its
            // target available for recording. The target is stored before the accept finishes, so
            // it is there even if the accept then fails.
            boost::beast::http::async_read(
                    m_ws.next_layer(), m_httpBuffer, m_request,
                    [self](const boost::system::error_code& ec, std::size_t) {
                        if (ec) return;
                        {
                            std::lock_guard<std::mutex> lock(self->m_server->m_mutex);
                            self->m_server->m_targets.push_back(std::string(self->m_request.target()));
                        }
                        self->m_ws.async_accept(self->m_request, [self](const boost::system::error_code& ec2) {
                            if (ec2) return;
                            self->m_opened = true;
                            ++self->m_server->m_handshakes;
                            ++self->m_server->m_open;
                            self->read();
                        });
                    });
        }

        void read() {
            auto self = this->shared_from_this();
            m_ws.async_read(m_buffer, [self](const boost::system::error_code& ec, std::size_t) {
                // A closing handshake, a cut and a network error all end up here. No further read
                // is started, so the open count drops exactly once per accepted connection.
                if (ec) {
                    self->m_closed = true;
                    --self->m_server->m_open;
                    return;
                }
                const std::string text = boost::beast::buffers_to_string(self->m_buffer.data());
                // async_read appends to the buffer, so without this the next frame would begin
                // with the text of this one.
                self->m_buffer.consume(self->m_buffer.size());
                Responder responder;
                {
                    std::lock_guard<std::mutex> lock(self->m_server->m_mutex);
                    self->m_server->m_frames.push_back(text);
                    // Copied under the lock but called after it is released, so a responder may
                    // itself call frames() or setResponder() without a deadlock.
                    responder = self->m_server->m_responder;
                }
                if (responder)
                    for (const auto& reply : responder(text)) self->write(reply);
                self->read();
            });
        }

        void writeNext() {
            auto self = this->shared_from_this();
            m_ws.text(true);
            // The buffer only refers to the string, which must stay at the front of the queue
            // until the handler runs. Adding to the back of a deque doesn't move it.
            m_ws.async_write(boost::asio::buffer(m_queue.front()),
                             [self](const boost::system::error_code& ec, std::size_t) {
                                 self->m_queue.pop_front();
                                 if (!ec && !self->m_queue.empty()) self->writeNext();
                             });
        }

        WebSocketTestServer* m_server;
        Stream m_ws;
        boost::beast::flat_buffer m_httpBuffer;
        boost::beast::flat_buffer m_buffer;
        boost::beast::http::request<boost::beast::http::string_body> m_request;
        std::deque<std::string> m_queue;
        bool m_opened = false;
        bool m_closed = false;
    };

    using PlainStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using TlsStream = boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

    void accept() {
        m_acceptor.async_accept([this](const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket) {
            // Closing the acceptor leads here, and not calling accept() again ends the loop.
            if (ec) return;
            std::shared_ptr<SessionBase> base;
            if (m_tls) {
                auto session = std::make_shared<Session<TlsStream>>(this, std::move(socket), *m_tls);
                session->start();
                base = session;
            } else {
                auto session = std::make_shared<Session<PlainStream>>(this, std::move(socket));
                // Starting the session gives it a pending handler that keeps it alive after this
                // function's own pointers are gone.
                session->start();
                base = session;
            }
            // Entries of ended sessions are swept out whenever a new connection arrives.
            m_sessions.remove_if([](const std::weak_ptr<SessionBase>& w) { return w.expired(); });
            m_sessions.push_back(base);
            accept();
        });
    }

    // Declared before the acceptor, which is constructed from it and must be destroyed before it.
    boost::asio::io_context m_ioc;
    std::unique_ptr<boost::asio::ssl::context> m_tls;
    boost::asio::ip::tcp::acceptor m_acceptor;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    Responder m_responder;
    std::vector<std::string> m_frames;
    std::vector<std::string> m_targets;
    std::atomic<size_t> m_handshakes{0};
    std::atomic<size_t> m_open{0};
    // Network thread only.
    std::list<std::weak_ptr<SessionBase>> m_sessions;
};
