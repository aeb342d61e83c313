/*
 * Remembers a property sheet's upper-left corner between runs through one profile entry per sheet.
 * Both constructors settle the key and then read the entry, OnInitDialog moves the new window
 * there, and the position is written while the window still exists, just before OK, Cancel or
 * CloseSheet ends the sheet.
 */
#include "patrona/dialogs/LumPropertySheet.h"

#include <cstdlib>

#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"

namespace {

constexpr const char* kPositionSection = "Dialog Position";
constexpr int kPositionBufferSize = 260;

long ReadLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

platform::Point ParseSheetPosition(const std::string& text)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return {int(ReadLong(text)), 0};
    // The text holds top first but Point takes x first, so the halves swap: "120,45" gives x 45
    // and y 120.
    return {int(ReadLong(text.substr(comma + 1))), int(ReadLong(text.substr(0, comma)))};
}

CLumPropertySheet::CLumPropertySheet(int captionId, platform::Window* parent, int firstPage,
                                     const char* fallback)
    : platform::PropertySheet(LoadResText(captionId, fallback ? fallback : ""), parent, firstPage),
      m_positionKey(std::to_string(captionId))
{
    LoadPosition();
}

CLumPropertySheet::CLumPropertySheet(const char* caption, platform::Window* parent, int firstPage)
    : platform::PropertySheet(caption ? caption : "", parent, firstPage),
      m_positionKey(caption ? caption : "")
{
    LoadPosition();
}

void CLumPropertySheet::LoadPosition()
{
    m_savedPosition = platform::GetProfileString(platform::kVelmoraIni, kPositionSection, m_positionKey, "",
                                                 kPositionBufferSize);
}

void CLumPropertySheet::SavePosition()
{
    // Without a window there is no rectangle to read, and the entry stored earlier stays as it is.
    if (!IsWindow())
        return;
    const platform::Rect r = GetWindowRect();
    platform::WriteProfileString(platform::kVelmoraIni, kPositionSection, m_positionKey,
                                 std::to_string(r.top) + "," + std::to_string(r.left));
}

bool CLumPropertySheet::OnInitDialog()
{
    const bool result = platform::PropertySheet::OnInitDialog();
    if (!m_savedPosition.empty()) {
        const platform::Point corner = ParseSheetPosition(m_savedPosition);
        const platform::Rect r = GetWindowRect();
        // Right and bottom are derived from the current size: corner (45, 120) with a 400 by 300
        // window gives (45, 120, 445, 420).
        MoveWindow({corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height()}, true);
    }
    return result;
}

bool CLumPropertySheet::PreCommand(int id, int code)
{
    (void)id;
    (void)code;
    return false;
}

void CLumPropertySheet::RequestClose() { CloseSheet(); }

void CLumPropertySheet::CloseSheet()
{
    SavePosition();
    // Calls the base directly, so PreCommand cannot intercept the close and the position is not
    // saved a second time.
    platform::PropertySheet::OnCommand(platform::IDCANCEL, platform::BN_CLICKED);
}

bool CLumPropertySheet::OnCommand(int id, int code)
{
    // Names Window explicitly to run the handlers without the sheet's button handling, which must
    // wait until PreCommand has had its turn and the position is saved.
    if (Window::OnCommand(id, code))
        return true;
    if (PreCommand(id, code))
        return true;
    if (id == platform::IDOK || id == platform::IDCANCEL)
        SavePosition();
    return platform::PropertySheet::OnCommand(id, code);
}
