// Where the transport reads the app configuration.
#include "app_core/foundation/ConnectionSettings.h"
#include "app_core/net/HandShake.h"

// With no source installed, the versions keep the defaults of a new ClientHandshakeSettings. Other
// members, such as the failure pause, are left alone either way, for the caller to set.
ClientHandshakeSettings ClientHandshakeSettings::fromAppConfig() {
    ClientHandshakeSettings settings;
    if (const ConnectionSettingsSource* source = ConnectionSettingsSource::installed()) {
        const ConnectionSettings values = source->getConnectionSettings();
        settings.majorVersion = values.protocol_major_version;
        settings.minorVersion = values.protocol_minor_version;
        settings.appVersion = values.app_version;
    }
    return settings;
}
