// Templates of the application's small dialogs: the about box 196, the tip of the day and
// the design picture 451, the template library 205, the seam-partner question 180, the
// axis kind 24317 and the pages of the tool bars' customise sheet.
#include "resources/patrona_res/patrona_res.h"

#include "lumdialogs/ToolBarSheetPages.h"

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

// Each dialog is filled in as a local template and then given to the module. Rectangles are left,
// top, right, bottom, and those of controls count from the dialog's corner. Labels that never
// change have id 0; a control that code must reach needs an id of its own.
void AddPatronaAppDialogs(platform::ResourceModule& m)
{
    DialogTemplate about;
    about.caption = "About Patrona";
    about.rect = {0, 0, 360, 150};
    // The version text takes two values. There is no space before the first %s, so that value has
    // to bring its own.
    about.controls = {
        {IdcAboutVersion, ControlKind::Static, "Patrona version%s, built %s", {20, 20, 340, 40}},
        {0, ControlKind::Static, "Pattern design and grading.", {20, 50, 340, 70}},
        {0, ControlKind::Static, "Part of the Velmora garment CAD suite.", {20, 74, 340, 94}},
        {platform::IDOK, ControlKind::DefButton, "OK", {260, 110, 340, 136}},
    };
    // The move hands the template's contents over, so any change to it has to come before this
    // call.
    m.AddDialog(IddAbout, std::move(about));

    DialogTemplate tips;
    tips.caption = "Tip of the Day";
    tips.rect = {0, 0, 420, 220};
    // The multi-line style lets a long tip wrap within its field of 380 by 96 units.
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
    // The owner-draw style leaves the painting of this square, 220 units a side, to the dialog's
    // code.
    picture.controls = {
        {IdcDesignPicture, ControlKind::Frame, "", {20, 20, 240, 240}, platform::kStyleOwnerDraw},
        {IdcDesignPictureAutomatic, ControlKind::CheckBox, "&Automatic picture", {20, 252, 240, 272}},
        {IdcDesignPictureBrowse, ControlKind::Button, "&Picture file...", {256, 20, 360, 46}},
        {platform::IDOK, ControlKind::DefButton, "OK", {256, 206, 360, 232}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {256, 240, 360, 266}},
    };
    m.AddDialog(IddDesignPicture, std::move(picture));

    DialogTemplate partner;
    partner.caption = "Take piece off the board";
    partner.rect = {0, 0, 360, 200};
    // The answers use standard button ids, so the id that closes the dialog tells them apart;
    // IDABORT here means that the partner becomes its own piece. No button is a DefButton, so the
    // template presets no answer.
    partner.controls = {
        {0, ControlKind::Static, "The piece has a seam partner. What becomes of it?", {12, 12, 348, 48}},
        {platform::IDYES, ControlKind::Button, "&Discard the seam partner", {12, 56, 348, 82}},
        {platform::IDNO, ControlKind::Button, "Seam partner &replaces the piece", {12, 88, 348, 114}},
        {platform::IDABORT,
         ControlKind::Button,
         "Seam partner becomes a &piece of its own",
         {12, 120, 348, 146}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {268, 162, 348, 188}},
    };
    m.AddDialog(IddSeamPartnerQuestion, std::move(partner));

    // An axis's kind is the cutter's operation on it: drawn, or left out.
    DialogTemplate axis;
    axis.caption = "Axis kind";
    axis.rect = {0, 0, 280, 150};
    // The group style on the first radio button starts the group that the second one joins, which
    // makes the two exclude each other. Keep it on whichever comes first.
    axis.controls = {
        {0, ControlKind::GroupBox, "Operation", {12, 8, 268, 96}},
        {IdcAxisKindDraw, ControlKind::RadioButton, "&Draw (1)", {24, 30, 256, 52}, platform::kStyleGroup},
        {IdcAxisKindNone, ControlKind::RadioButton, "&None (9)", {24, 60, 256, 82}},
        {platform::IDOK, ControlKind::DefButton, "OK", {98, 112, 178, 138}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {188, 112, 268, 138}},
    };
    m.AddDialog(IddAxisKind, std::move(axis));

    DialogTemplate library;
    library.caption = "Template Library";
    library.rect = {0, 0, 520, 330};
    // The list and the preview both span 58 to 280 and the buttons start at 292, so a change of
    // height has to move all of them.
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

    // A box per tool bar (the ten titles 61410..61419), named and ordered as the window
    // shows its bars when the sheet opens.
    std::vector<std::string> bars;
    // A title that the module lacks is skipped and the later boxes move up: without 61412, the box
    // of 61413 would come third instead of fourth. The texts are copied, so the list does not
    // depend on the module's strings afterwards.
    for (int title = 61410; title <= 61419; ++title)
        if (const std::string* text = m.FindString(title))
            bars.push_back(*text);
    // This page is registered under a name, the Commands page under its id, so each has to be
    // looked up the same way.
    m.AddDialog(std::string(kCustomiseToolBarsPage), ToolBarSheetBarsPage(bars));
    m.AddDialog(IddCustomiseCommands, ToolBarSheetCommandsPage());
}
