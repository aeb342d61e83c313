/*
 * Creates the application object on the first request and names its settings file from its
 * registry key.
 */
#include "fitora/entry/QRServerApp.h"

#include "platform/StateReset.h"
#include "platform/paths.h"

std::string CQRServerApp::SettingsFile() const { return platform::RegistryKeySettingsFile(kRegistryKey); }

CQRServerApp& QRServerApp()
{
    static CQRServerApp app;
    return app;
}

VELMORA_STATE_STRUCT(Document, QRServerApp);
