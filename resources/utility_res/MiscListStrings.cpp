// The name list editor: its dialog (placed and sized under its combo when it
// opens) and its icon.
#include "resources/utility_res/utility_res.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

constexpr int kNameListDialog = 102;
constexpr int kNameList = 1171;
constexpr int kNameListIcon = 16387;

// A small list glyph: a white page with lines, on a blue square.
platform::Bitmap ListIcon()
{
    constexpr int kSize = 32;
    platform::Bitmap b;
    b.width = b.height = kSize;
    b.pixels.assign(std::size_t(kSize * kSize), 0xFF2F5F9Fu);
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                b.pixels[std::size_t(y * kSize + x)] = c;
    };
    fill(5, 4, 27, 28, 0xFFFFFFFFu);
    for (int row = 0; row < 5; ++row) {
        const int y = 7 + row * 4;
        fill(8, y, 10, y + 2, 0xFF2F5F9Fu);
        fill(12, y, 24, y + 2, 0xFF404040u);
    }
    return b;
}

}  // namespace

void AddUtilityMiscListStrings(platform::ResourceModule& m)
{
    DialogTemplate t;
    t.caption = "Edit List";
    t.rect = Rect{0, 0, 200, 240};
    t.controls.push_back(
        ControlTemplate{kNameList, ControlKind::ListBox, "", Rect{0, 0, 200, 196}, platform::kStyleNone});
    t.controls.push_back(ControlTemplate{platform::IDOK, ControlKind::DefButton, "OK", Rect{10, 204, 90, 232},
                                         platform::kStyleNone});
    t.controls.push_back(ControlTemplate{platform::IDCANCEL, ControlKind::Button, "Cancel",
                                         Rect{110, 204, 190, 232}, platform::kStyleNone});
    m.AddDialog(kNameListDialog, std::move(t));
    m.AddIcon(kNameListIcon, ListIcon());
}
