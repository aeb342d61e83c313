/*
 * Reads a dialog field strictly, so a half-numeric entry such as "12a" gives -1, not 12.
 */
#include "import/dialogs/SettingsControls.h"

#include <cstdlib>

int importdlg::UnsignedField(const platform::Window& dlg, int id)
{
    const std::string text = dlg.GetDlgItemText(id);
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return -1;
    const auto e = text.find_last_not_of(" \t");
    const std::string digits = text.substr(b, e - b + 1);
    // At most nine digits, so 999999999 still fits a 32-bit int in atoi; leading zeros count too.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}
