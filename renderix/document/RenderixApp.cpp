/*
 * Keeps the library's one application object, binds its resource module and optional seam plug-in
 * at start-up, and turns a font into settings text and back. RenderixResources gives null until
 * InitInstance has succeeded in binding the module. SetDefaultFont does not depend on that
 * start-up, as it works out the settings file itself.
 */
#include "renderix/document/RenderixApp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

// Assigns over the same object, so references taken from RenderixApp() stay valid while its state
// goes back to that before InitInstance.
void ResetApp() { RenderixApp() = CRenderixApp(); }

}  // namespace

void SetFontFace(LOGFONT& font, const std::string& face)
{
    // Zeroing first and copying one byte less than the array holds keeps the face terminated even
    // when it is cut.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face.c_str(), sizeof font.lfFaceName - 1);
}

CRenderixApp& RenderixApp()
{
    static CRenderixApp app;
    return app;
}

platform::ResModule RenderixResources() { return RenderixApp().Resources(); }

platform::ResModule CRenderixApp::Resources() const
{
    return m_resourcesBound ? platform::GetModuleHandle("renderix_res") : nullptr;
}

bool CRenderixApp::InitInstance()
{
    m_profileFile = platform::RegistryKeySettingsFile(kRenderixRegistryKey);
    m_recentFiles = 4;
    m_resourcesBound = platform::GetModuleHandle("renderix_res") != nullptr;
    if (!m_resourcesBound) {
        platform::ShowMessage("renderix_res.dll Load Failiure", "", platform::MB_OK);
        return false;
    }
    // The entry point is dropped before its library is freed, so it is never left pointing into an
    // unloaded one.
    m_reseam = nullptr;
    m_seam.Free();
    platform::Module seam(m_seamLibrary.empty() ? platform::ProgramDirectory() + "/libSeam.so"
                                                : m_seamLibrary);
    if (seam.IsLoaded()) {
        m_reseam = seam.Function<ReseamFunction>("Reseam");
        // The member takes the library over so that it outlives this function along with the
        // pointer into it. A missing library or entry is no failure: m_reseam stays null and
        // start-up succeeds.
        if (m_reseam != nullptr)
            m_seam = std::move(seam);
    }
    return true;
}

std::string FontToText(const LOGFONT& f)
{
    char text[256];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%ld,%u,%u,%u,%u,%u,%u,%u,%u,%s", f.lfHeight, f.lfWidth,
                  f.lfEscapement, f.lfOrientation, f.lfWeight, unsigned(f.lfItalic), unsigned(f.lfUnderline),
                  unsigned(f.lfStrikeOut), unsigned(f.lfCharSet), unsigned(f.lfOutPrecision),
                  unsigned(f.lfClipPrecision), unsigned(f.lfQuality), unsigned(f.lfPitchAndFamily),
                  std::string(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName)).c_str());
    return text;
}

void FontFromText(const std::string& text, LOGFONT& f)
{
    // These two tables follow the order in which FontToText writes the numbers; a change to one
    // needs the same change in the other.
    long* const wide[] = {&f.lfHeight, &f.lfWidth, &f.lfEscapement, &f.lfOrientation, &f.lfWeight};
    std::uint8_t* const bytes[] = {&f.lfItalic,  &f.lfUnderline,     &f.lfStrikeOut,
                                   &f.lfCharSet, &f.lfOutPrecision,  &f.lfClipPrecision,
                                   &f.lfQuality, &f.lfPitchAndFamily};
    const char* at = text.c_str();
    for (int i = 0; i < 13; ++i) {
        if (i > 0) {
            if (*at != ',')
                return;
            ++at;
        }
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        // Fields are stored as they are read, so stopping here keeps the earlier ones:
        // "-13,0,0,0,700,x" sets the height to -13 and the weight to 700, and leaves italic, the
        // later fields and the face alone.
        if (end == at || errno == ERANGE)
            return;
        at = end;
        if (i < 5)
            *wide[i] = value;
        else
            *bytes[i - 5] = static_cast<std::uint8_t>(value & 0xFF);
    }
    // The face is all after the last comma, blanks and all.
    const size_t comma = text.rfind(',');
    if (*at == ',' && comma != std::string::npos)
        SetFontFace(f, text.substr(comma + 1));
}

void SetDefaultFont(LOGFONT& f)
{
    // The defaults go in first because a stored text that breaks off early leaves the remaining
    // fields untouched.
    f = LOGFONT{};
    f.lfHeight = -11;
    f.lfWeight = 400;
    f.lfOutPrecision = 3;
    f.lfClipPrecision = 2;
    f.lfQuality = 1;
    f.lfPitchAndFamily = 0x42;
    SetFontFace(f, "Comic Sans MS");
    const std::string stored = platform::GetProfileString(
        platform::RegistryKeySettingsFile(kRenderixRegistryKey), "Settings", "Fonts");
    if (!stored.empty())
        FontFromText(stored, f);
}

VELMORA_STATE_RESET(Document, ResetApp);
