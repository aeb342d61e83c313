#pragma once
// What the plotter dialog tests share.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"

// Chooses the device in the settings dialog's device list, as the user would.
inline void ChooseDevice(PlttrSettings& dlg, int device)
{
    const auto& codes = dlg.DeviceCodes();
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == device) {
            dlg.GetDlgItem(PlttrSettings::DeviceCombo)->SetCurSel(int(i));
            dlg.SendCommand(PlttrSettings::DeviceCombo, platform::CBN_SELCHANGE);
            return;
        }
    ADD_FAILURE() << "device " << device << " is not in the list";
}
