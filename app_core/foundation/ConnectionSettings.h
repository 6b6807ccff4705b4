#pragma once
// The configuration the game connections read, and where they read it. The connections run on
// threads of their own and take a copy each time; the app's configuration (AppConfig) holds these
// fields, guards them, and installs itself as the source when it is installed.
#include <cstdint>
#include <string>

struct ConnectionSettings {
    bool ping_enabled = false;
    int protocol_minor_version = 0;
    int protocol_major_version = 0;
    std::string local_quarn_server_ip;
    int local_quarn_server_port = 0;
    std::string remote_quarn_server_ip;
    int remote_quarn_server_port = 0;
    std::string remote_quarn_server_ip2;
    int remote_quarn_server_port2 = 0;
    std::string remote_quarn_server_ip3;
    int remote_quarn_server_port3 = 0;
    int64_t reconnect_timeout_secs = 15;
    int app_version = 0;
};

class ConnectionSettingsSource {
public:
    virtual ~ConnectionSettingsSource() = default;
    virtual ConnectionSettings getConnectionSettings() const = 0;

    // The installed source's settings; the defaults above while none is installed.
    static ConnectionSettings current();
    // The installed source, or null.
    static const ConnectionSettingsSource* installed();
    // The source stays the caller's; install null before it goes.
    static void install(const ConnectionSettingsSource* source);
};
