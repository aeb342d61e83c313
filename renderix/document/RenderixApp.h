#pragma once
// The library's start-up: its resource module, the settings file of its registry key,
// the outside seam plug-in, and the font of the made-to-measure views.
#include <string>

#include "platform/module.h"
#include "platform/resources.h"
#include "renderix/devices/LogFont.h"

class CAllData;

// The seam plug-in's entry; its result is not used.
using ReseamFunction = int (*)(CAllData*);

class CRenderixApp {
public:
    // Binds renderix_res (registered by the program beforehand), the settings file and
    // libSeam.so in the program folder. A missing renderix_res is said in a message box
    // and fails the start-up.
    bool InitInstance();

    // renderix_res once bound, looked up by name: a module registry that was reset (tests)
    // leaves no stale handle here.
    platform::ResModule Resources() const;
    ReseamFunction Reseam() const { return m_reseam; }
    const std::string& ProfileFile() const { return m_profileFile; }
    int RecentFileCount() const { return m_recentFiles; }
    // Where the seam plug-in is looked for (the program folder's libSeam.so when empty).
    void SetSeamLibrary(std::string path) { m_seamLibrary = std::move(path); }

private:
    bool m_resourcesBound = false;
    ReseamFunction m_reseam = nullptr;
    platform::Module m_seam;
    std::string m_seamLibrary;
    std::string m_profileFile;
    int m_recentFiles = 0;
};

// The library's one application object.
CRenderixApp& RenderixApp();
// renderix_res once the start-up bound it (null before).
platform::ResModule RenderixResources();

// The registry key of the library's settings.
inline constexpr const char* kRenderixRegistryKey = "Tailora DrawDll";

// The default font, then what the settings keep over it.
void SetDefaultFont(LOGFONT& font);

// The settings text of a description, and a description read from one over what it
// holds (fields after the first unreadable number keep their values).
std::string FontToText(const LOGFONT& font);
void FontFromText(const std::string& text, LOGFONT& font);
// The face name, cut to what the description holds.
void SetFontFace(LOGFONT& font, const std::string& face);
