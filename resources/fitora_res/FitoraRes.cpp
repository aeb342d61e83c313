#include "resources/fitora_res/fitora_res.h"

#include <cmath>
#include <memory>

using platform::menu::Item;
using platform::menu::Popup;
using platform::menu::Sep;

namespace {

// The picture shown where a selection has none: a dress form on a pale ground, drawn for
// this suite.
platform::Bitmap DefaultPicture()
{
    platform::Bitmap b;
    b.width = 120;
    b.height = 160;
    b.pixels.assign(static_cast<std::size_t>(b.width) * b.height, 0xFFF2EEE6u);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const double t = y / 160.0;
            // Shoulders, waist and hips of the form, narrowing to the stand.
            const double half = y < 20 ? 0 : y < 120 ? 22 + 14 * std::cos(6.28318 * (t - 0.15)) : 4;
            if (std::abs(x - 60) <= half)
                b.pixels[static_cast<std::size_t>(y) * b.width + x] = 0xFF8A6E5Au;
        }
    return b;
}

platform::ControlTemplate Control(int id, platform::ControlKind kind, const char* text, platform::Rect r,
                                  uint32_t style = platform::kStyleNone)
{
    return platform::ControlTemplate{id, kind, text, r, style};
}

}  // namespace

platform::ResModule LoadFitoraRes()
{
    if (platform::ResModule m = platform::GetModuleHandle("fitora_res"))
        return m;
    using platform::ControlKind;
    auto m = std::make_unique<platform::ResourceModule>("fitora_res");
    m->AddMenu(
        IDR_MANAGER_MENU,
        {Popup("&File", {Item(ID_LOAD_STYLE, "&Load Style")}),
         Popup("&Style",
               {Item(32779, "Add &File"), Item(32778, "&Remove File"), Sep(), Item(32775, "Add &Person"),
                Item(32781, "R&emove Person"), Sep(), Item(ID_SET_IMAGE, "Set &Image")}),
         Popup("&View", {Item(ID_VIEW_DIMENSIONS, "&Dimesions"), Item(ID_VIEW_AXIS_LINES, "&Axis Lines")}),
         Popup("&Options", {Item(ID_OPTIONS_UNITS, "&Units"), Item(ID_SET_DB, "Set &DB")})});
    m->AddMenu(IDR_FILE_CONTEXT, {Popup("File", {Item(32775, "Add Person"), Item(32781, "Remove Person"),
                                                 Item(32779, "Add File"), Item(32778, "Remove File"),
                                                 Item(32793, "Set Image"), Item(32797, "Properties")})});
    m->AddMenu(IDR_PERSON_CONTEXT, {Popup("Person", {Item(32781, "Remove Person"), Item(32791, "Set Image"),
                                                     Item(1028, "Properties")})});
    m->AddMenu(IDR_DIMENSION_CONTEXT, {Popup("Dimension", {Item(32785, "SetImage")})});
    platform::DialogTemplate manager;
    manager.caption = "Dizov Urid Avirivo";
    manager.rect = {0, 0, 400, 400};
    manager.maximizable = true;
    m->AddDialog(IDD_MANAGER, manager);
    platform::DialogTemplate item;
    item.caption = "Item Properties";
    item.rect = {0, 0, 260, 96};
    item.controls = {Control(-1, ControlKind::Static, "Name:", {10, 14, 60, 30}),
                     Control(IDC_PROPERTY_NAME, ControlKind::Edit, "", {64, 10, 250, 32}),
                     Control(platform::IDOK, ControlKind::DefButton, "OK", {84, 56, 164, 82}),
                     Control(platform::IDCANCEL, ControlKind::Button, "Cancel", {170, 56, 250, 82})};
    m->AddDialog(IDD_ITEM_PROPERTIES, item);
    platform::DialogTemplate file;
    file.caption = "File Properties";
    file.rect = {0, 0, 380, 130};
    file.controls = {Control(-1, ControlKind::Static, "Name:", {10, 14, 60, 30}),
                     Control(IDC_PROPERTY_NAME, ControlKind::Edit, "", {64, 10, 370, 32}),
                     Control(-1, ControlKind::Static, "Path:", {10, 48, 60, 64}),
                     Control(IDC_PROPERTY_PATH, ControlKind::Edit, "", {64, 44, 336, 66}),
                     Control(IDC_PROPERTY_BROWSE, ControlKind::Button, "...", {340, 44, 370, 66}),
                     Control(platform::IDOK, ControlKind::DefButton, "OK", {204, 90, 284, 116}),
                     Control(platform::IDCANCEL, ControlKind::Button, "Cancel", {290, 90, 370, 116})};
    m->AddDialog(IDD_FILE_PROPERTIES, file);
    m->AddBitmap(IDB_DEFAULT_PICTURE, DefaultPicture());
    return platform::RegisterResourceModule(std::move(m));
}
