#pragma once
// The packaged files the app cannot start without: the configuration (the base INI file and the one
// of the app id and environment it names) and the static database. Each check answers empty when
// the file is there and reads, or one line naming the file and what is wrong with it. The
// configuration also carries the shell's own settings (the addresses of the legal pages).
#include <map>
#include <string>

class PackagedFiles {
public:
    static constexpr const char* kBaseConfig = "appconfig.base.ini";

    // Reads the two configuration files as the configuration will, and keeps the shell's settings.
    static std::string checkConfiguration();
    // Copies and opens the static database (as the first use of the database registry does) and
    // asks it for the first coin level.
    static std::string checkStaticDatabase();

    // The file name of the environment's configuration: "appconfig.<app id>.<env>.ini".
    static std::string environmentConfigName(const std::string& appId, const std::string& env);
    // One line of trouble of INI text, or empty: every line must be blank, a comment, a [section] or
    // a key with "=" or ":". The pairs read are added to values (later files override earlier ones).
    static std::string checkIniText(const std::string& text, std::map<std::string, std::string>& values);

    // A setting of the packaged configuration files, or the fallback.
    static std::string setting(const std::string& key, const std::string& fallback = std::string());

    static std::string privacyPolicyUrl();
    static std::string userAgreementUrl();
};
