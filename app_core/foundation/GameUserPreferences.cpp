#include "app_core/foundation/GameUserPreferences.h"

#include <cstdlib>
#include <exception>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/PreferenceWriteGroup.h"
#include "app_core/foundation/Utils.h"
#include "engine/platform/UserDefault.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

GameUserPreferences* g_instance = nullptr;

int configuredAppVersion() {
    AppConfig* config = AppConfig::Ins();
    return config ? config->app_version : 0;
}

void xorInPlace(std::string& bytes, const std::string& key) {
    if (key.empty()) return;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
}

eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

}  // namespace

// ---- Report records -------------------------------------------------------------------------------

std::string EUserPreferenceSecurityError_toString(EUserPreferenceSecurityError error) {
    switch (error) {
        case EUserPreferenceSecurityError::NONE:
            return "NONE";
        case EUserPreferenceSecurityError::CIPHER_VALUE_NOT_PRESENT:
            return "CIPHER_VALUE_NOT_PRESENT";
        case EUserPreferenceSecurityError::CIPHER_VALUE_DOESNT_MATCH:
            return "CIPHER_VALUE_DOESNT_MATCH";
    }
    return "INVALID";
}

void UserPreferenceKey::getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const {
    out.SetObject();
    out.AddMember("key", rapidjson::Value(key.c_str(), allocator), allocator);
}

void PreferenceSecurityStatus::getJsonObject(rapidjson::Value& out,
                                             rapidjson::Document::AllocatorType& allocator) const {
    out.SetObject();
    out.AddMember("error", rapidjson::Value(EUserPreferenceSecurityError_toString(error).c_str(), allocator),
                  allocator);
    rapidjson::Value keyObject;
    key.getJsonObject(keyObject, allocator);
    out.AddMember("key", keyObject, allocator);
}

// ---- PreferenceSecurityManager -------------------------------------------------------------------

std::string PreferenceSecurityManager::getCipherKey() {
    AppConfig* config = AppConfig::Ins();
    return config ? config->preference_cipher_key : std::string();
}

void PreferenceSecurityManager::addSecuredKey(std::string key, UserPreferenceKey::EKeyType type) {
    m_securedKeys.emplace_back(std::move(key), type);
}

bool PreferenceSecurityManager::isKeySecured(std::string key) const {
    for (const auto& k : m_securedKeys)
        if (k.key == key) return true;
    return false;
}

void PreferenceSecurityManager::writeCipher(const std::string& key, const std::string& valueText) {
    if (!isKeySecured(key)) return;
    m_store->setStringForKey(getKeyWithCipherPrefix(key).c_str(), getCipheredValue(valueText));
}

void PreferenceSecurityManager::checkAndSetSecureCiphersForInt(const std::string& key, int value) {
    writeCipher(key, Utils::intToString(value));
}

void PreferenceSecurityManager::checkAndSetSecureCiphersForInt64(const std::string& key, long value) {
    writeCipher(key, Utils::int64ToString(value));
}

void PreferenceSecurityManager::checkAndSetSecureCiphersForString(const std::string& key, const std::string& value) {
    writeCipher(key, value);
}

std::string PreferenceSecurityManager::getKeyWithCipherPrefix(std::string key) {
    return std::string(GameUserPreferencesKeys::CIPHERED_KEY_PREFIX) + key;
}

std::string PreferenceSecurityManager::getCipheredValue(std::string valueText) const {
    std::string text = PlatformUtilities::getDeviceId1() + "_" + valueText;
    xorInPlace(text, getCipherKey());
    unsigned long length = 0;
    char* encoded = Utils::base64_encode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &length);
    if (!encoded) return std::string();
    std::string result(encoded, length);
    std::free(encoded);
    return result;
}

std::string PreferenceSecurityManager::getDecipheredValue(std::string cipherText) const {
    unsigned long length = 0;
    unsigned char* decoded = Utils::base64_decode(cipherText.data(), cipherText.size(), &length);
    if (!decoded) return std::string();
    std::string text(reinterpret_cast<char*>(decoded), length);
    std::free(decoded);
    xorInPlace(text, getCipherKey());
    const std::string prefix = PlatformUtilities::getDeviceId1() + "_";
    if (text.compare(0, prefix.size(), prefix) != 0) return std::string();
    return text.substr(prefix.size());
}

std::vector<PreferenceSecurityStatus> PreferenceSecurityManager::verifyAllSecureKeys() {
    std::vector<PreferenceSecurityStatus> statuses;
    for (const auto& k : m_securedKeys) {
        PreferenceSecurityStatus status;
        status.key = k;
        std::string value;
        bool present = false;
        switch (k.type) {
            case UserPreferenceKey::STRING:
                value = m_store->getStringForKey(k.key.c_str(), "");
                present = !value.empty();
                break;
            case UserPreferenceKey::INT64: {
                long v = m_store->getInt64ForKey(k.key.c_str(), -1);
                present = v != -1;
                value = Utils::int64ToString(v);
                break;
            }
            case UserPreferenceKey::INT: {
                int v = m_store->getIntegerForKey(k.key.c_str(), -1);
                present = v != -1;
                value = Utils::intToString(v);
                break;
            }
        }
        if (present) {
            const std::string cipher = m_store->getStringForKey(getKeyWithCipherPrefix(k.key).c_str(), "");
            if (cipher.empty()) {
                status.error = EUserPreferenceSecurityError::CIPHER_VALUE_NOT_PRESENT;
            } else if (cipher != getCipheredValue(value)) {
                status.error = EUserPreferenceSecurityError::CIPHER_VALUE_DOESNT_MATCH;
            }
        }
        statuses.push_back(status);
    }
    takeActionOnSecurityIssues(statuses);
    return statuses;
}

std::vector<PreferenceSecurityStatus> PreferenceSecurityManager::takeActionOnSecurityIssues(
        const std::vector<PreferenceSecurityStatus>& statuses) {
    std::vector<PreferenceSecurityStatus> issues;
    for (const auto& s : statuses) {
        if (s.error == EUserPreferenceSecurityError::NONE) continue;
        if (s.error == EUserPreferenceSecurityError::CIPHER_VALUE_NOT_PRESENT && m_store->isFirstLaunchAfterUpgrade())
            continue;
        issues.push_back(s);
    }
    return issues;
}

void PreferenceSecurityManager::getJsonObject(const std::vector<PreferenceSecurityStatus>& statuses,
                                              rapidjson::Value& out,
                                              rapidjson::Document::AllocatorType& allocator) const {
    out.SetObject();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& s : statuses) {
        rapidjson::Value item;
        s.getJsonObject(item, allocator);
        list.PushBack(item, allocator);
    }
    out.AddMember("PreferenceSecurityStatuses", list, allocator);
}

std::string PreferenceSecurityManager::getJsonStringForSecurityErrors(
        const std::vector<PreferenceSecurityStatus>& statuses) const {
    rapidjson::Document doc;
    getJsonObject(statuses, doc, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// ---- PreferenceWriteGroup ------------------------------------------------------------------------

PreferenceWriteGroup::PreferenceWriteGroup() : m_exceptions(std::uncaught_exceptions()) { store()->beginGroup(); }

PreferenceWriteGroup::~PreferenceWriteGroup() {
    if (m_open) store()->endGroup(std::uncaught_exceptions() <= m_exceptions);
}

bool PreferenceWriteGroup::commit() {
    if (!m_open) return true;
    m_open = false;
    return store()->endGroup(true);
}

// ---- GameUserPreferences -------------------------------------------------------------------------

GameUserPreferences* GameUserPreferences::getInstance() { return g_instance; }
void GameUserPreferences::setInstance(GameUserPreferences* instance) { g_instance = instance; }

GameUserPreferences::GameUserPreferences() : m_security(new PreferenceSecurityManager(this)) {}
GameUserPreferences::~GameUserPreferences() { delete m_security; }

void GameUserPreferences::initFromUserDefaults() {
    const int version = configuredAppVersion();
    m_firstLaunchAppVersion = store()->getIntegerForKey(GameUserPreferencesKeys::FIRST_APPVERSION, -1);
    if (m_firstLaunchAppVersion == -1) store()->setIntegerForKey(GameUserPreferencesKeys::FIRST_APPVERSION, version);
    m_previousLaunchAppVersion = store()->getIntegerForKey(GameUserPreferencesKeys::PREV_LAUNCH_APPVERSION, -1);
    store()->setIntegerForKey(GameUserPreferencesKeys::PREV_LAUNCH_APPVERSION, version);
    store()->flush();
}

bool GameUserPreferences::isFirstLaunchAfterUpgrade() const {
    return m_previousLaunchAppVersion < configuredAppVersion();
}

bool GameUserPreferences::getBoolForKey(const char* key, bool defaultValue) {
    auto it = m_boolCache.find(key);
    if (it != m_boolCache.end()) return it->second;
    bool value = store()->getBoolForKey(key, defaultValue);
    if (value != defaultValue) m_boolCache[key] = value;
    return value;
}

int GameUserPreferences::getIntegerForKey(const char* key, int defaultValue) {
    auto it = m_intCache.find(key);
    if (it != m_intCache.end()) return it->second;
    int value = store()->getIntegerForKey(key, defaultValue);
    if (value != defaultValue) m_intCache[key] = value;
    return value;
}

std::string GameUserPreferences::getStringForKey(const char* key, const std::string& defaultValue) {
    auto it = m_stringCache.find(key);
    if (it != m_stringCache.end()) return it->second;
    std::string value = store()->getStringForKey(key, defaultValue);
    if (value != defaultValue) m_stringCache[key] = value;
    return value;
}

long GameUserPreferences::getInt64ForKey(const char* key, long defaultValue) {
    return static_cast<long>(Utils::stringToInt64(getStringForKey(key, Utils::int64ToString(defaultValue))));
}

void GameUserPreferences::setBoolForKey(const char* key, bool value) {
    m_boolCache[key] = value;
    store()->setBoolForKey(key, value);
    store()->flush();
}

void GameUserPreferences::setIntegerForKey(const char* key, int value) {
    m_security->checkAndSetSecureCiphersForInt(key, value);
    m_intCache[key] = value;
    store()->setIntegerForKey(key, value);
    store()->flush();
}

void GameUserPreferences::setStringForKey(const char* key, const std::string& value) {
    m_security->checkAndSetSecureCiphersForString(key, value);
    m_stringCache[key] = value;
    store()->setStringForKey(key, value);
    store()->flush();
}

void GameUserPreferences::setInt64ForKey(const char* key, long value) {
    m_security->checkAndSetSecureCiphersForInt64(key, value);
    setStringForKey(key, Utils::int64ToString(value));
}

int GameUserPreferences::getNumberOfAppLaunch() {
    return getIntegerForKey(GameUserPreferencesKeys::NUM_TIMES_APP_LAUNCH, 0);
}
void GameUserPreferences::incrementAppLaunch() {
    setIntegerForKey(GameUserPreferencesKeys::NUM_TIMES_APP_LAUNCH, getNumberOfAppLaunch() + 1);
}
int GameUserPreferences::getNumberOfMainMenuVisits() {
    return getIntegerForKey(GameUserPreferencesKeys::NUM_MAIN_MENU_VISITS, 0);
}
void GameUserPreferences::incrementNumberOfMainMenuVisits() {
    setIntegerForKey(GameUserPreferencesKeys::NUM_MAIN_MENU_VISITS, getNumberOfMainMenuVisits() + 1);
}
int GameUserPreferences::getNumberOfFriends() { return getIntegerForKey(GameUserPreferencesKeys::NUM_FRIENDS, 0); }
void GameUserPreferences::setNumberOfFriends(int count) {
    setIntegerForKey(GameUserPreferencesKeys::NUM_FRIENDS, count);
}
long GameUserPreferences::getLifeTimeMaxCoinBalance() {
    return getInt64ForKey(GameUserPreferencesKeys::LF_MAX_COIN_BALANCE, 0);
}
void GameUserPreferences::checkAndSetLifeTimeMaxCoinBalance(long balance) {
    if (balance > getLifeTimeMaxCoinBalance()) setInt64ForKey(GameUserPreferencesKeys::LF_MAX_COIN_BALANCE, balance);
}
long GameUserPreferences::getLastRatingPromptTime() {
    return getInt64ForKey(GameUserPreferencesKeys::LAST_RATING_PROMPT_TIME, 0);
}
void GameUserPreferences::setLastRatingPromptTime() {
    setInt64ForKey(GameUserPreferencesKeys::LAST_RATING_PROMPT_TIME, static_cast<long>(Utils::getTimeInSecs()));
}
long GameUserPreferences::getNumberOfTimesRateAppShown() {
    return getInt64ForKey(GameUserPreferencesKeys::NUM_RATING_POPUP_SHOWN, 0);
}
void GameUserPreferences::incrementNumberOfTimesRateAppShown() {
    setInt64ForKey(GameUserPreferencesKeys::NUM_RATING_POPUP_SHOWN, getNumberOfTimesRateAppShown() + 1);
}
