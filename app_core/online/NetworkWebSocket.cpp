#include "app_core/online/NetworkWebSocket.h"

std::shared_ptr<NetworkWebSocket> NetworkWebSocket::create(const std::string& url) {
    return std::shared_ptr<NetworkWebSocket>(new NetworkWebSocket(url));
}

NetworkWebSocket::~NetworkWebSocket() {
    // First: the engine socket calls this object until its destructor has returned.
    m_socket.reset();
}

bool NetworkWebSocket::connect() {
    if (m_socket) return false;
    m_socket = std::make_unique<eng::WebSocket>();
    return m_socket->init(*this, m_url, nullptr, std::string());
}

NetworkWebSocket::ESendResult NetworkWebSocket::send(const std::string& text) {
    if (!m_socket) return ESendResult::DROPPED;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    const auto state = m_socket->getReadyState();
    if (!m_opened) {
        // Until onOpen has flushed the pending texts, a new one waits behind them.
        if (state == eng::WebSocket::State::CONNECTING || state == eng::WebSocket::State::OPEN) {
            m_pendingSends.push_back(text);
            return ESendResult::QUEUED;
        }
        return ESendResult::DROPPED;
    }
    return m_socket->send(text) ? ESendResult::SENT : ESendResult::DROPPED;
}

void NetworkWebSocket::close() {
    if (m_socket && m_socket->getReadyState() == eng::WebSocket::State::OPEN) m_socket->close();
}

int NetworkWebSocket::getState() const { return m_socket ? static_cast<int>(m_socket->getReadyState()) : 0; }

void NetworkWebSocket::setOnConnectionOpenedCallBack(std::function<void()> callback) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_connectionOpened = std::move(callback);
}

void NetworkWebSocket::setOnMessageReceivedCallBack(std::function<void(const std::string&)> callback) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_messageReceived = std::move(callback);
}

void NetworkWebSocket::setOnConnectionClosedCallBack(std::function<void()> callback) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_connectionClosed = std::move(callback);
}

void NetworkWebSocket::setOnErrorOccurredCallBack(std::function<void(eng::WebSocket::ErrorCode)> callback) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_errorOccurred = std::move(callback);
}

void NetworkWebSocket::onOpen(eng::WebSocket* ws) {
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_opened = true;
        for (const auto& text : m_pendingSends) ws->send(text);
        m_pendingSends.clear();
    }
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    if (m_connectionOpened) m_connectionOpened();
}

void NetworkWebSocket::onMessage(eng::WebSocket*, const eng::WebSocket::Data& data) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    if (m_messageReceived) m_messageReceived(std::string(data.bytes, data.len));
}

void NetworkWebSocket::onClose(eng::WebSocket*) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    if (m_connectionClosed) m_connectionClosed();
}

void NetworkWebSocket::onError(eng::WebSocket*, eng::WebSocket::ErrorCode error) {
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    if (m_errorOccurred) m_errorOccurred(error);
}
