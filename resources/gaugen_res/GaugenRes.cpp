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
    server.rect = {0, 0, 456, 250};
    server.controls = {
        Control(-1, ControlKind::Static, "Country:", {2, 1, 82, 15}),
        Control(IDC_COUNTRY, ControlKind::DropList, "", {2, 15, 82, 37}, platform::kStyleSort),
        Control(-1, ControlKind::Static, "Pattern Type:", {86, 1, 190, 15}),
        Control(IDC_PATTERN_TYPE, ControlKind::DropList, "", {86, 15, 190, 37}, platform::kStyleSort),
        Control(-1, ControlKind::Static, "Size Format", {194, 1, 292, 15}),
        Control(IDC_SIZE_FORMAT, ControlKind::DropList, "", {194, 15, 292, 37}, platform::kStyleSort),
        Control(IDC_MEASURE_GRID, ControlKind::Grid, "", {2, 40, 293, 190}),
        Control(IDC_MEASURE_FRAME, ControlKind::GroupBox, "Measure", {299, 0, 451, 212}),
        Control(IDC_MEASURE_PICTURE, ControlKind::Frame, "", {304, 14, 446, 164}),
        // Three lines of a measure's description.
        Control(IDC_MEASURE_DESCRIPTION, ControlKind::Static, "", {305, 166, 445, 208}),
        Control(IDC_EDIT_CHECK, ControlKind::CheckBox, "Edit", {8, 196, 58, 214}, platform::kStyleDisabled),
        Control(IDC_APPLY_CHANGES, ControlKind::Button, "Apply Changes", {60, 192, 170, 214},
                platform::kStyleDisabled),
        Control(IDC_CLEAR_GRID, ControlKind::Button, "Clear Grid", {176, 192, 258, 214}),
        Control(platform::IDCANCEL, ControlKind::Button, "Cancel", {296, 220, 370, 242}),
        Control(platform::IDOK, ControlKind::DefButton, "OK", {378, 220, 451, 242}),
        // Why the database cannot be edited, when it cannot.
        Control(IDC_EDIT_STATE, ControlKind::Static, "", {2, 218, 292, 246}),
    };
    m->AddDialog(IDD_MEASURE_SERVER, server);
    using platform::menu::Item;
    using platform::menu::Popup;
    m->AddMenu(
        IDR_MEASURE_SERVER,
        {Popup("Edit", {Item(ID_EDIT_COUNTRIES, "Countries"), Item(ID_EDIT_PATTERN_TYPES, "Pttern types"),
                        Item(ID_EDIT_SIZE_TYPES, "Size types"), Item(ID_EDIT_SIZES, "Sizes"),
                        Item(ID_EDIT_MEASURES, "Measures"), Item(ID_EDIT_IMAGES, "Images"),
                        Item(ID_EDIT_PATTERN_VALUES, "Pattern's Sz-Me")}),
         Popup("Add", {Item(ID_ADD_SIZE, "Size"), Item(ID_ADD_MEASURE, "Measure")}),
         Popup("Options", {Item(ID_OPTIONS_UNITS, "Units")})});

    platform::DialogTemplate field;
    field.caption = "Add Field Dialog";
    field.rect = {0, 0, 200, 150};
    field.controls = {
        Control(IDC_FIELD_LABEL, ControlKind::Static, "Insert Field Value:", {2, 2, 196, 16}),
        Control(IDC_FIELD_VALUE, ControlKind::ComboBox, "", {2, 17, 196, 39}, platform::kStyleSort),
        Control(IDC_IMAGE_LABEL, ControlKind::Static, "Image Path", {2, 42, 196, 56}),
        Control(IDC_IMAGE_FILE, ControlKind::Edit, "", {2, 57, 166, 79}),
        Control(IDC_BROWSE_IMAGE, ControlKind::Button, "...", {170, 57, 196, 79}),
        Control(IDC_DESCRIPTION_LABEL, ControlKind::Static, "Measure Description:", {2, 82, 196, 96}),
        Control(IDC_FIELD_DESCRIPTION, ControlKind::Edit, "", {2, 97, 196, 119}),
        Control(platform::IDOK, ControlKind::DefButton, "OK", {24, 123, 90, 145}),
        Control(platform::IDCANCEL, ControlKind::Button, "Cancel", {110, 123, 176, 145}),
    };
    m->AddDialog(IDD_ADD_FIELD, field);

    // The pane beside the file dialog's own controls that shows the selected picture.
    platform::DialogTemplate preview;
    preview.child = true;
    preview.rect = {0, 0, 200, 196};
    preview.controls = {Control(IDC_FILE_DIALOG_PLACE, ControlKind::Static, "", {0, 0, 0, 0}),
                        Control(IDC_IMAGE_PREVIEW, ControlKind::Frame, "", {4, 4, 196, 192})};
    m->AddDialog(IDD_IMAGE_PREVIEW, preview);
    // The picture formats the platform's decoders read.
    m->AddStrings(
        {{IDS_IMAGE_FILTER, "All files (*.*)|*.*|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg;*.jpeg|PNG "
                            "(*.png)|*.png|Tiff (*.tif)|*.tif;*.tiff|Windows Bitmap (*.bmp)|*.bmp||"}});
    return platform::RegisterResourceModule(std::move(m));
}
