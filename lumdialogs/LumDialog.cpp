#include "lumdialogs/LumDialog.h"

#include <climits>
#include <cstdio>

#include "lumdialogs/LumDialogsDLL.h"
#include "lumdialogs/LumNumbers.h"
#include "platform/profile.h"

namespace {

constexpr const char* kPositionSection = "Dialog Position";
// Longest position text read back.
constexpr std::size_t kPositionMax = 79;
// A saved size smaller than this is not taken as the dialog's size.
constexpr int kMinSavedSize = 30;

const platform::Bitmap* LibraryBitmap(const char* name)
{
    return platform::FindBitmapResource(std::string(name));
}

}  // namespace

CLumDialog::CLumDialog(platform::ResModule resources)
{
    // No template yet: built in memory or given later by Create.
    m_hasTemplate = false;
    m_keepSize = 1;
    LoadLibraryPictures();
    SetResource(resources);
}

CLumDialog::CLumDialog(int templateId, platform::Window* parent, int keepSize, platform::ResModule resources)
    : platform::Dialog(templateId, parent), m_positionKey(std::to_string(templateId)), m_keepSize(keepSize)
{
    LoadLibraryPictures();
    SetResource(resources);
    InitPos();
}

CLumDialog::CLumDialog(const char* templateName, platform::Window* parent, int keepSize,
                       platform::ResModule resources)
    : platform::Dialog(std::string(templateName ? templateName : ""), parent),
      m_positionKey(templateName ? templateName : ""), m_keepSize(keepSize)
{
    LoadLibraryPictures();
    SetResource(resources);
    InitPos();
}

CLumDialog::~CLumDialog()
{
    // A modeless dialog deleted with its window open still keeps its place.
    if (IsWindow())
        CLumDialog::DestroyWindow();
    platform::SetCurrentResourceModule(m_previousResource);
}

// The pictures come from LumDialogs' own module, made current only for the look-up.
// The module is registered here when the program did not call InitLUMDlgsDLL.
void CLumDialog::LoadLibraryPictures()
{
    platform::ResourceScope scope(InitLUMDlgsDLL());
    auto load = [](ButtonPictures& b, const char* up, const char* down, const char* focus) {
        if (const platform::Bitmap* p = LibraryBitmap(up))
            b.up = *p;
        if (const platform::Bitmap* p = LibraryBitmap(down))
            b.down = *p;
        if (const platform::Bitmap* p = LibraryBitmap(focus))
            b.focus = *p;
    };
    load(m_okButton, "OKU", "OKD", "OKF");
    load(m_cancelButton, "CANCELU", "CANCELD", "CANCELF");
    if (const platform::Bitmap* icon = platform::FindIconResource(IDI_LUMDIALOG))
        m_icon = *icon;
}

void CLumDialog::SetResource(platform::ResModule resources)
{
    m_previousResource = platform::CurrentResourceModule();
    platform::SetCurrentResourceModule(resources ? resources : platform::GetModuleHandle("utility_res.dll"));
}

int CLumDialog::Create(int templateId, platform::Window* parent, int keepSize)
{
    m_keepSize = keepSize;
    m_positionKey = std::to_string(templateId);
    InitPos();
    SetTemplate(templateId);
    return platform::Dialog::Create(templateId, parent) ? 1 : 0;
}

int CLumDialog::Create(const char* templateName, platform::Window* parent, int keepSize)
{
    if (!templateName)
        return 0;
    m_keepSize = keepSize;
    m_positionKey = templateName;
    InitPos();
    SetTemplate(std::string(templateName));
    return platform::Dialog::Create(std::string(templateName), parent) ? 1 : 0;
}

bool CLumDialog::OnInitDialog()
{
    SendBackToOrigPlace();
    SetIcon(m_icon.IsNull() ? nullptr : &m_icon, true);
    return platform::Dialog::OnInitDialog();
}

bool CLumDialog::DestroyWindow()
{
    SaveLastPos();
    return platform::Dialog::DestroyWindow();
}

void CLumDialog::DoDataExchange(platform::DataExchange&) {}

std::string SavedDialogPosition(const std::string& key)
{
    return platform::GetProfileString(platform::kVelmoraIni, kPositionSection, key, "", kPositionMax);
}

void RestoreDialogPosition(platform::Dialog& dialog, const std::string& saved, bool keepSize)
{
    if (saved.empty() || !dialog.IsWindow())
        return;
    int v[4] = {0, 0, 0, 0};
    const int count = lumnum::ScanInts(saved.c_str(), v, 4);
    if (count < 2)
        return;
    // Wide arithmetic: a hostile settings file must not overflow the clamping.
    long long top = v[0], left = v[1], bottom = v[2], right = v[3];
    if (keepSize || count < 4 || bottom - top < kMinSavedSize || right - left < kMinSavedSize) {
        const platform::Rect r = dialog.GetWindowRect();
        bottom = top + r.Height();
        right = left + r.Width();
    }
    // Each side moves the window back onto the screen: first past 0, then past the end.
    auto shiftInto = [](long long& lo, long long& hi, long long end) {
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi > end) {
            lo -= hi - end;
            hi = end;
        }
    };
    const platform::Size screen = platform::ScreenSize();
    shiftInto(top, bottom, screen.cy);
    shiftInto(left, right, screen.cx);
    // Only a rectangle that the window model can hold is applied.
    auto fits = [](long long x) { return x >= INT_MIN && x <= INT_MAX; };
    if (!fits(left) || !fits(top) || !fits(right - left) || !fits(bottom - top))
        return;
    dialog.MoveWindow(int(left), int(top), int(right - left), int(bottom - top), true);
}

void SaveDialogPosition(const platform::Dialog& dialog, const std::string& key)
{
    if (!dialog.IsWindow() || key.empty())
        return;
    const platform::Rect r = dialog.GetWindowRect();
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", r.top, r.left, r.bottom, r.right);
    // A settings file that cannot be written only loses the position.
    platform::WriteProfileString(platform::kVelmoraIni, kPositionSection, key, text);
}

void CLumDialog::InitPos() { m_savedPosition = SavedDialogPosition(m_positionKey); }

void CLumDialog::SendBackToOrigPlace() { RestoreDialogPosition(*this, m_savedPosition, m_keepSize != 0); }

void CLumDialog::SaveLastPos() { SaveDialogPosition(*this, m_positionKey); }
