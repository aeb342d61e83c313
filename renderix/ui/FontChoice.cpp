/*
 * Carries a font description into the font dialog and, on OK, back again, then stores it as text
 * in the settings.
 */
#include "renderix/ui/FontChoice.h"

#include <cstring>

#include "platform/fontdialog.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "renderix/document/RenderixApp.h"

int ChangeFont(LOGFONT& font)
{
    platform::LogFont initial;
    // The length is bounded by the array, so a name that fills all 32 bytes without a terminator
    // is not read past its end.
    initial.face = std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    initial.height = static_cast<int>(font.lfHeight);
    initial.weight = static_cast<int>(font.lfWeight);
    initial.italic = font.lfItalic;
    initial.charSet = font.lfCharSet;
    platform::FontDialog dialog(initial, platform::CF_SCREENFONTS | platform::CF_INITTOLOGFONTSTRUCT,
                                nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    SetFontFace(font, dialog.m_lf.face);
    font.lfHeight = dialog.m_lf.height;
    font.lfWeight = dialog.m_lf.weight;
    font.lfItalic = static_cast<std::uint8_t>(dialog.m_lf.italic != 0);
    font.lfCharSet = static_cast<std::uint8_t>(dialog.m_lf.charSet & 0xFF);
    // Comes after the write-back, because the stored text is made from the updated font.
    platform::WriteProfileString(platform::RegistryKeySettingsFile(kRenderixRegistryKey), "Settings", "Fonts",
                                 FontToText(font));
    return 1;
}
