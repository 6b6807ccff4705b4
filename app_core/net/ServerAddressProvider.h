#pragma once

#include <memory>
#include <string>
#include <vector>

struct IPAndPort {
    std::string host;
    int port = 0;
};

// Where a client may find a game server: the in-app server's primary address, an optional preferred
// address, and the remote servers in the order they are tried.
struct ServerAddressInfo {
    std::string primaryHost;
    int primaryPort = 0;
    std::string preferredHost;
    int preferredPort = 0;
    std::vector<IPAndPort> list;
};

class ServerAddressProvider {
public:
    virtual ~ServerAddressProvider() = default;
    virtual std::shared_ptr<ServerAddressInfo> getServerAddressInfo() = 0;
};

// Addresses of the classic game, from the app configuration. The server number (the join request's
// entry amount) picks a numbered host name in front of the remote list.
class LudoServerAddressProvider : public ServerAddressProvider {
public:
    explicit LudoServerAddressProvider(long serverNumber) : m_serverNumber(serverNumber) {}
    std::shared_ptr<ServerAddressInfo> getServerAddressInfo() override;
    // label.domain.tld with 1000 gives label1000.domain.tld; hosts of two labels or fewer stay as they are.
    static std::string getPrefixedHostName(std::string host, long number);
    long getServerNumber() const { return m_serverNumber; }

private:
    long m_serverNumber;
};

// Addresses of the powers variant: the remote list without the numbered host.
class KestrelServerAddressProvider : public ServerAddressProvider {
public:
    std::shared_ptr<ServerAddressInfo> getServerAddressInfo() override;
};
