#include "resources/capturo_res/capturo_res.h"

#include <cstdint>
#include <memory>

namespace {

platform::ControlTemplate Control(int id, platform::ControlKind kind, const char* text, platform::Rect r,
                                  uint32_t style = platform::kStyleNone)
{
    return platform::ControlTemplate{id, kind, text, r, style};
}

// A strip of film: dark frame, light windows.
platform::Bitmap FilmIcon()
{
    constexpr int kSide = 32;
    platform::Bitmap b{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, 0xFF202830u)};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool hole =
                (x < 5 || x >= 27) && (y % 6) >= 2 && (y % 6) <= 4 && x % 27 >= 1 && x % 27 <= 3;
            const bool window = x >= 7 && x < 25 && (y % 16) >= 2 && (y % 16) <= 13;
            if (hole || window)
                b.pixels[std::size_t(y * kSide + x)] = window ? 0xFF70A8E0u : 0xFFF0F0F0u;
        }
    return b;
}

}  // namespace

platform::ResModule LoadCapturoRes()
{
    if (platform::ResModule m = platform::GetModuleHandle("capturo_res"))
        return m;
    using platform::ControlKind;
    auto m = std::make_unique<platform::ResourceModule>("capturo_res");
    platform::DialogTemplate list;
    list.caption = "Corvena Movies";
    list.rect = {0, 0, 372, 262};
    list.controls = {
        Control(IDC_MOVIE_CAPTION, ControlKind::Static, "&Screen Cam Movies:", {8, 8, 170, 22}),
        Control(IDC_EDITOR_DELETE, ControlKind::Button, "Del", {196, 4, 218, 22}),
        Control(IDC_EDITOR_UP, ControlKind::Button, "Up", {220, 4, 242, 22}),
        Control(IDC_EDITOR_DOWN, ControlKind::Button, "Dn", {244, 4, 266, 22}),
        Control(IDC_MOVIE_LIST, ControlKind::ListBox, "", {8, 24, 266, 254},
                platform::kStyleSort | platform::kStyleMultiSelect),
        Control(IDC_ADD_MOVIES, ControlKind::Button, "Add...", {276, 24, 364, 46}),
        Control(IDC_RUN, ControlKind::DefButton, "Run", {276, 50, 364, 72}),
        Control(IDC_REPEAT, ControlKind::CheckBox, "Repeat", {276, 76, 364, 94}),
        Control(IDC_OPEN_BATCH, ControlKind::Button, "Open...", {276, 100, 364, 122}),
        Control(IDC_SAVE_BATCH, ControlKind::Button, "Save As...", {276, 126, 364, 148}),
        Control(IDC_MERGE_BATCH, ControlKind::Button, "Merge...", {276, 152, 364, 174}),
        Control(IDC_NEW_LIST, ControlKind::Button, "New", {276, 178, 364, 200}),
        Control(IDC_MOVIE_HELP, ControlKind::Button, "Help", {276, 204, 364, 226}),
        Control(platform::IDCANCEL, ControlKind::Button, "Close", {276, 232, 364, 254}),
    };
    m->AddDialog(IDD_MOVIE_LIST, list);
    m->AddIcon(IDR_MAINFRAME, FilmIcon());
    return platform::RegisterResourceModule(std::move(m));
}
