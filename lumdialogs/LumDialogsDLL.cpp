/*
 * Builds the library's resource module in memory from drawn pictures and literal strings and hands
 * it to the platform registry. InitLUMDlgsDLL asks the registry first, so the pictures are drawn
 * only when no module of that name is registered.
 */
#include "lumdialogs/LumDialogsDLL.h"

#include <memory>

namespace {

// Used both to build the module and to look it up; the two must agree, or the look-up would miss
// the registered module.
constexpr const char* kModuleName = "LumDialogs.dll";

std::unique_ptr<platform::ResourceModule> BuildModule()
{
    using lumres::ButtonFace;
    auto m = std::make_unique<platform::ResourceModule>(kModuleName);
    m->AddBitmap(std::string("OKU"), lumres::DrawOkButton(ButtonFace::Up));
    m->AddBitmap(std::string("OKD"), lumres::DrawOkButton(ButtonFace::Down));
    m->AddBitmap(std::string("OKF"), lumres::DrawOkButton(ButtonFace::Focus));
    m->AddBitmap(std::string("CANCELU"), lumres::DrawCancelButton(ButtonFace::Up));
    m->AddBitmap(std::string("CANCELD"), lumres::DrawCancelButton(ButtonFace::Down));
    m->AddBitmap(std::string("CANCELF"), lumres::DrawCancelButton(ButtonFace::Focus));
    m->AddIcon(IDI_LUMDIALOG, lumres::DrawDialogIcon());

    // Labels and patterns alternate between bars. The list ends in one bar, not the two that close
    // the all-files text below, so a further pair can be appended.
    m->AddString(IDS_LUM_PICTURE_FILTER, "Windows Bitmap (BMP)|*.bmp|TIFF|*.tif|PaintBrush (PCX)|*.pcx|"
                                         "TrueVision (TGA)|*.tga|Amiga (IFF)|*.iff|PostScript (EPS)|*.eps|"
                                         "PhotoShop (PSD)|*.psd|JPEG-Image (JPG)|*.jpg|");
    m->AddString(IDS_LUM_PREVIEW_SIZES, "Sizes - %d");
    m->AddString(IDS_LUM_PREVIEW_RULES, "Rules - %d");
    m->AddString(IDS_LUM_PREVIEW_MATERIALS, "Material Patterns - %d");
    m->AddString(IDS_LUM_ALL_FILES, "All Files(*.*)|*.*||");
    m->AddString(IDS_LUM_CANNOT_WRITE, "This file can not be written");
    return m;
}

}  // namespace

platform::ResModule InitLUMDlgsDLL()
{
    // Looked up by name every time: the registry may have been reset (tests), and
    // registering twice must hand back the same module.
    platform::ResModule m = platform::GetModuleHandle(kModuleName);
    if (!m)
        m = platform::RegisterResourceModule(BuildModule());
    // Outside the test, so a module that was already registered joins the chain too.
    platform::AddToResourceChain(m);
    return m;
}
