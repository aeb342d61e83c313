#include "resources/gaugen_res/gaugen_res.h"

#include <memory>

namespace {

platform::ControlTemplate Control(int id, platform::ControlKind kind, const char* text, platform::Rect r,
                                  uint32_t style = platform::kStyleNone)
{
    return platform::ControlTemplate{id, kind, text, r, style};
}

}  // namespace

platform::ResModule LoadGaugenRes()
{
    if (platform::ResModule m = platform::GetModuleHandle("gaugen_res"))
        return m;
    using platform::ControlKind;
    auto m = std::make_unique<platform::ResourceModule>("gaugen_res");
    platform::DialogTemplate server;
    server.caption = "Measure Server";
    server.rect = {0, 0, 456, 232};
    server.controls = {
        Control(-1, ControlKind::Static, "Country:", {2, 2, 82, 14}),
        Control(IDC_COUNTRY, ControlKind::DropList, "", {2, 15, 82, 37}, platform::kStyleSort),
        Control(-1, ControlKind::Static, "Pattern Type:", {86, 2, 190, 14}),
        Control(IDC_PATTERN_TYPE, ControlKind::DropList, "", {86, 15, 190, 37}, platform::kStyleSort),
        Control(-1, ControlKind::Static, "Size Format", {194, 2, 292, 14}),
        Control(IDC_SIZE_FORMAT, ControlKind::DropList, "", {194, 15, 292, 37}, platform::kStyleSort),
        Control(IDC_MEASURE_GRID, ControlKind::Grid, "", {2, 40, 293, 190}),
        Control(IDC_MEASURE_FRAME, ControlKind::GroupBox, "Measure", {299, 0, 451, 192}),
        Control(IDC_MEASURE_PICTURE, ControlKind::Frame, "", {304, 14, 446, 164}),
        Control(IDC_MEASURE_DESCRIPTION, ControlKind::Static, "", {305, 166, 445, 188}),
        Control(IDC_EDIT_CHECK, ControlKind::CheckBox, "Edit", {10, 196, 60, 214}, platform::kStyleDisabled),
        Control(IDC_APPLY_CHANGES, ControlKind::Button, "Apply Changes", {66, 192, 152, 214},
                platform::kStyleDisabled),
        Control(IDC_CLEAR_GRID, ControlKind::Button, "Clear Grid", {158, 192, 240, 214}),
        Control(platform::IDCANCEL, ControlKind::Button, "Cancel", {296, 203, 370, 225}),
        Control(platform::IDOK, ControlKind::DefButton, "OK", {378, 203, 451, 225}),
    };
    m->AddDialog(IDD_MEASURE_SERVER, server);
    return platform::RegisterResourceModule(std::move(m));
}
