/*
 * Turns the app configuration into the address list a connection works through, one variant with a
 * numbered host in front and one without. Neither fills the preferred address, so a connection
 * goes straight on to the list.
 */
#include "app_core/net/ServerAddressProvider.h"

#include "app_core/foundation/ConnectionSettings.h"
#include "app_core/foundation/Utils.h"

std::string LudoServerAddressProvider::getPrefixedHostName(std::string host, long number) {
    std::vector<std::string> labels;
    Utils::split(host, '.', labels);
    // A bare domain.tld has no host label to number, so it is returned unchanged.
    if (labels.size() <= 2) {
        return host;
    }
    std::string out = labels[0] + std::to_string(number);
    for (size_t i = 1; i < labels.size(); ++i) {
        out += ".";
        out += labels[i];
    }
    return out;
}

std::shared_ptr<ServerAddressInfo> LudoServerAddressProvider::getServerAddressInfo() {
    ConnectionSettings s = ConnectionSettingsSource::current();
    auto info = std::make_shared<ServerAddressInfo>();
    info->primaryHost = s.local_quarn_server_ip;
    info->primaryPort = s.local_quarn_server_port;
    // The numbered host comes first and the plain one is its fallback on the same port. Where the
    // name has two labels or fewer, both entries are equal and that address is tried twice.
    info->list.push_back({getPrefixedHostName(s.remote_quarn_server_ip, m_serverNumber), s.remote_quarn_server_port});
    info->list.push_back({s.remote_quarn_server_ip, s.remote_quarn_server_port});
    info->list.push_back({s.remote_quarn_server_ip2, s.remote_quarn_server_port2});
    info->list.push_back({s.remote_quarn_server_ip3, s.remote_quarn_server_port3});
    return info;
}

std::shared_ptr<ServerAddressInfo> KestrelServerAddressProvider::getServerAddressInfo() {
    ConnectionSettings s = ConnectionSettingsSource::current();
    auto info = std::make_shared<ServerAddressInfo>();
    // The primary address is kept out of the list; local mode and the local fallback read it from
    // here.
    info->primaryHost = s.local_quarn_server_ip;
    info->primaryPort = s.local_quarn_server_port;
    info->list.push_back({s.remote_quarn_server_ip, s.remote_quarn_server_port});
    info->list.push_back({s.remote_quarn_server_ip2, s.remote_quarn_server_port2});
    info->list.push_back({s.remote_quarn_server_ip3, s.remote_quarn_server_port3});
    return info;
}
