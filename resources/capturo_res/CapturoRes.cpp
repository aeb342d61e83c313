#include "resources/capturo_res/capturo_res.h"

#include <cstdint>
#include <memory>

namespace {

platform::ControlTemplate Control(int id, platform::ControlKind kind, const char* text, platform::Rect r,
                                  uint32_t style = platform::kStyleNone, const char* tip = "")
{
    return platform::ControlTemplate{id, kind, text, r, style, tip};
}

constexpr const char* kNewTip = "New (Insert)";
constexpr const char* kDeleteTip = "Delete (Delete)";
constexpr const char* kUpTip = "Move Up (Alt+Up Arrow)";
constexpr const char* kDownTip = "Move Down (Alt+Down Arrow)";

constexpr platform::StringRow kStrings[] = {
    {IDS_ABOUTBOX, "&About Capturo..."}, {IDS_EDITOR_NEW_TIP, kNewTip},   {IDS_EDITOR_DELETE_TIP, kDeleteTip},
    {IDS_EDITOR_UP_TIP, kUpTip},         {IDS_EDITOR_DOWN_TIP, kDownTip},
};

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
        Control(IDC_MOVIE_CAPTION, ControlKind::Static, "&Screen Cam Movies:", {8, 8, 132, 22}),
        Control(IDC_EDITOR_NEW, ControlKind::Button, "Ins", {134, 4, 166, 22}, platform::kStyleNone, kNewTip),
        Control(IDC_EDITOR_DELETE, ControlKind::Button, "Del", {167, 4, 201, 22}, platform::kStyleNone,
                kDeleteTip),
        Control(IDC_EDITOR_UP, ControlKind::Button, "Up", {202, 4, 234, 22}, platform::kStyleNone, kUpTip),
        Control(IDC_EDITOR_DOWN, ControlKind::Button, "Dn", {235, 4, 266, 22}, platform::kStyleNone,
                kDownTip),
        // The list editor (IDC_MOVIE_LIST, sorted, several chosen at once) is made over this frame.
        Control(IDC_MOVIE_LIST_PLACE, ControlKind::Frame, "", {8, 24, 266, 254}),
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
    platform::DialogTemplate about;
    about.caption = "About Vidora";
    about.rect = {0, 0, 280, 96};
    about.controls = {
        Control(IDC_ABOUT_ICON, ControlKind::Frame, "", {16, 16, 50, 50}),
        Control(IDC_ABOUT_VERSION, ControlKind::Static, "Vidora Version 1.0", {66, 24, 264, 42}),
        Control(platform::IDOK, ControlKind::DefButton, "OK", {184, 60, 264, 84}),
    };
    m->AddDialog(IDD_ABOUTBOX, about);
    m->AddStrings(kStrings);
    m->AddIcon(IDI_ABOUT, FilmIcon());
    m->AddIcon(IDR_MAINFRAME, FilmIcon());
    return platform::RegisterResourceModule(std::move(m));
}
