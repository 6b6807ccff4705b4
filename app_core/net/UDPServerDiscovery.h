#pragma once

#include <string>

// A small LAN probe: the client broadcasts a 9-byte test datagram, the server prints what it
// receives. Nothing in the app starts either side; they are offered with the transport.
class UDPServerDiscoveryClient {
public:
    static constexpr const char* kBroadcastAddress = "255.255.255.255";

    static void initSharedInstance(int port);
    static UDPServerDiscoveryClient* inst();  // null before initSharedInstance

    // Broadcasts "TESTDATA" and a zero byte to the instance's port. True once the socket is bound,
    // whether or not the send worked.
    bool startServer();
    // The same probe sent to a given host from a given local address.
    bool sendProbe(const std::string& host, const std::string& localAddress = "0.0.0.0");

    int getPort() const { return m_port; }

private:
    explicit UDPServerDiscoveryClient(int port) : m_port(port) {}
    int m_port;
};

class UDPServerDiscoveryServer {
public:
    static constexpr int kListenPort = 1500;
    static constexpr size_t kMaxDatagram = 100;

    static void initSharedInstance(int port);
    static UDPServerDiscoveryServer* inst();  // null before initSharedInstance

    ~UDPServerDiscoveryServer();
    UDPServerDiscoveryServer(const UDPServerDiscoveryServer&) = delete;
    UDPServerDiscoveryServer& operator=(const UDPServerDiscoveryServer&) = delete;

    // Listens on UDP port 1500 of every local address and prints each datagram, for ever.
    void startServer();

    // The pieces of startServer: bind (port 0 lets the system choose), then receive one datagram.
    bool bindSocket(const std::string& address, int port);
    int getBoundPort() const;
    // Waits at most timeoutMs (-1: no limit); the datagram's first 100 bytes, or false on failure or time-out.
    bool receiveOnce(std::string* received, int timeoutMs = -1);
    void closeSocket();

    int getPort() const { return m_port; }

private:
    explicit UDPServerDiscoveryServer(int port) : m_port(port) {}
    int m_port;
    int m_fd = -1;
};
