// Templates of the application's small dialogs: the about box 196, the tip of the day and
// the design picture 451, the template library 205.
#include "resources/patrona_res/patrona_res.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

void AddPatronaAppDialogs(platform::ResourceModule& m)
{
    DialogTemplate about;
    about.caption = "About Patrona";
    about.rect = {0, 0, 360, 150};
    about.controls = {
        {IdcAboutVersion, ControlKind::Static, "Patrona version%s, built %s", {20, 20, 340, 40}},
        {0, ControlKind::Static, "Pattern design and grading.", {20, 50, 340, 70}},
        {0, ControlKind::Static, "Part of the Velmora garment CAD suite.", {20, 74, 340, 94}},
        {platform::IDOK, ControlKind::DefButton, "OK", {260, 110, 340, 136}},
    };
    m.AddDialog(IddAbout, std::move(about));

    DialogTemplate tips;
    tips.caption = "Tip of the Day";
    tips.rect = {0, 0, 420, 220};
    tips.controls = {
        {0, ControlKind::Static, "Did you know...", {20, 16, 400, 36}},
        {IdcTipText, ControlKind::Static, "", {20, 44, 400, 140}, platform::kStyleMultiline},
        {IdcTipShowAtStartup, ControlKind::CheckBox, "&Show tips at start-up", {20, 180, 220, 200}},
        {IdcTipNext, ControlKind::Button, "&Next tip", {230, 176, 310, 202}},
        {platform::IDOK, ControlKind::DefButton, "Close", {320, 176, 400, 202}},
    };
    m.AddDialog(IddTipOfTheDay, std::move(tips));

    DialogTemplate picture;
    picture.caption = "Design Picture";
    picture.rect = {0, 0, 380, 300};
    picture.controls = {
        {IdcDesignPicture, ControlKind::Frame, "", {20, 20, 240, 240}, platform::kStyleOwnerDraw},
        {IdcDesignPictureAutomatic, ControlKind::CheckBox, "&Automatic picture", {20, 252, 240, 272}},
        {IdcDesignPictureBrowse, ControlKind::Button, "&Picture file...", {256, 20, 360, 46}},
        {platform::IDOK, ControlKind::DefButton, "OK", {256, 206, 360, 232}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {256, 240, 360, 266}},
    };
    m.AddDialog(IddDesignPicture, std::move(picture));

    DialogTemplate library;
    library.caption = "Template Library";
    library.rect = {0, 0, 520, 330};
    library.controls = {
        {0, ControlKind::Static, "Library:", {12, 12, 80, 30}},
        {IdcTemplateLibraryName, ControlKind::Static, "", {84, 12, 508, 30}},
        {IdcTemplateLibraryPath, ControlKind::Static, "", {84, 32, 508, 50}},
        {IdcTemplateEntries, ControlKind::ListBox, "", {12, 58, 212, 280}},
        {IdcTemplatePreview, ControlKind::Frame, "", {224, 58, 508, 280}, platform::kStyleOwnerDraw},
        {platform::IDOK, ControlKind::DefButton, "OK", {236, 292, 326, 318}},
        {IdTemplateDelete, ControlKind::Button, "&Delete", {332, 292, 422, 318}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {428, 292, 508, 318}},
    };
    m.AddDialog(IddTemplateLibrary, std::move(library));
}
