// The library's own application object: where its settings live and the units in which
// the manager shows dimension values (centimetres at every load; not saved).
#pragma once
#include <string>

#include "datrix/Units.h"

class CQRServerApp {
public:
    // The registry key of the original, which names the library's settings file.
    static constexpr const char* kRegistryKey = "LUM Quorra Server dll";

    const std::string& GetAppName() const { return m_appName; }
    // fitora.ini in the settings folder.
    std::string SettingsFile() const;
    CUnitInputOutput& GetUnits() { return m_units; }

private:
    std::string m_appName = "Fitora";
    CUnitInputOutput m_units;
};

CQRServerApp& QRServerApp();
