// Properties: the selection's dialog by precedence, and its menu text.

#include "patrona/commands/PropertiesCommand.h"

#include "patrona/canvas/Board.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/DimensionCommands.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/edittools/ButtonTool.h"
#include "patrona/edittools/CircleTool.h"
#include "patrona/edittools/InternalLineTool.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/dialogs/InternalContourDlg.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/dialogs/PointPropertiesDlg.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/beep.h"

namespace {

// Stops at the first selected point; how many are selected makes no difference to the callers.
bool AnyPointSelected(const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->IsSelected())
            return true;
    return false;
}

// The one selected internal element of the piece, base lines not counted; null for none
// or several.
Cspecial_list* OnlySelectedElement(const Celement& piece)
{
    // A selected base line beside one selected text still gives the text, while two selected texts
    // give null. Callers cannot tell "none" from "several". The result is the element in the
    // piece's own list, not a copy.
    Cspecial_list* only = nullptr;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSelection() == 0 || dynamic_cast<CspBaseLine*>(s))
            continue;
        if (only)
            return nullptr;
        only = s;
    }
    return only;
}

// Decides whether the menu entry is enabled for an element, so it has to agree with the branches
// in RunPropertiesCommand: a kind listed here without a branch there would give an enabled entry
// that does nothing. Null gives false, since a dynamic_cast of null is null.
bool HasEditor(const Cspecial_list* s)
{
    return dynamic_cast<const CspText*>(s) || dynamic_cast<const CspFixedDim*>(s) ||
           dynamic_cast<const CspContour*>(s) || dynamic_cast<const CspButton*>(s) ||
           dynamic_cast<const CspCircle*>(s) || dynamic_cast<const CspLine*>(s);
}

}  // namespace

// The order of the tests is the precedence: with a point and a text both selected, the answer is
// Point. Menu text, enabling and the command itself all ask this function, which keeps them in
// step for the same selection.
PropertiesTarget FindPropertiesTarget()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return PropertiesTarget::None;
    if (AnyPointSelected(*piece))
        return PropertiesTarget::Point;
    // Null arguments because only the existence of a selected notch matters here; the same goes
    // for the dart and axis below, which the command looks up again when it runs.
    if (FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr))
        return PropertiesTarget::Notch;
    if (FindSelectedDart(nullptr))
        return PropertiesTarget::Dart;
    if (FindSelectedAxe(nullptr))
        return PropertiesTarget::Axis;
    Cspecial_list* only = OnlySelectedElement(*piece);
    // A block dimension selected alone counts as no target, just like an empty or multiple
    // selection.
    if (!only || dynamic_cast<CspBlockDim*>(only))
        return PropertiesTarget::None;
    // A contour's selection value of -2 stands for the whole contour. Any other value is taken as
    // a point of it; zero cannot occur, as OnlySelectedElement skips unselected elements.
    if (auto* contour = dynamic_cast<CspContour*>(only))
        return contour->GetSelection() == -2 ? PropertiesTarget::WholeContour
                                             : PropertiesTarget::ContourPoint;
    return PropertiesTarget::Element;
}

std::string PropertiesMenuText(PropertiesTarget target)
{
    switch (target) {
    case PropertiesTarget::Point:
    case PropertiesTarget::ContourPoint: return LoadResText(58543, "Point properties") + " ...\tEnter";
    case PropertiesTarget::Notch: return LoadResText(58544, "Notch properties") + " ...\tEnter";
    case PropertiesTarget::Dart: return LoadResText(58546, "Dart properties") + " ...\tEnter";
    case PropertiesTarget::Axis: return LoadResText(58549, "Axis properties") + " ...\tEnter";
    case PropertiesTarget::Element:
    // The space before the dots is part of this default text, unlike the others, so the suffix
    // starts directly with the dots.
    case PropertiesTarget::WholeContour: return LoadResText(58545, "Element properties ") + "...\tEnter";
    case PropertiesTarget::None: break;
    }
    // Reached for None, so the entry keeps a general caption while it is disabled.
    return LoadResText(58542, "Properties") + " ...\tEnter";
}

bool PropertiesCommandEnabled()
{
    switch (FindPropertiesTarget()) {
    case PropertiesTarget::None: return false;
    case PropertiesTarget::Element: {
        const Celement* piece = GetCurrentPiece();
        // Only plain elements need this further check; the other targets are enabled as soon as
        // they are found.
        return piece && HasEditor(OnlySelectedElement(*piece));
    }
    default: return true;
    }
}

void RunPropertiesCommand()
{
    Celement* piece = GetCurrentPiece();
    // Without a current piece the command ends silently; the beep below is for a piece with
    // nothing suitable selected.
    if (!piece)
        return;
    // The target is worked out afresh instead of being taken from the last menu update, as the
    // selection may have changed since.
    switch (FindPropertiesTarget()) {
    case PropertiesTarget::Point:
    case PropertiesTarget::ContourPoint: RunPointPropertiesDialog(nullptr); return;
    case PropertiesTarget::Notch: ShowNotchDialog(0, 0); return;
    case PropertiesTarget::Dart: {
        CContourPoint* start = nullptr;
        // The search also fills in the dart's starting contour point, which RebuildDart needs
        // along with the dart.
        if (Cmatper* dart = FindSelectedDart(&start))
            RebuildDart(start, dart, 0, nullptr, -1);
        return;
    }
    case PropertiesTarget::WholeContour:
        // The static_cast holds because WholeContour is returned only after a dynamic_cast to
        // CspContour succeeded on this same single element, and the selection is not touched in
        // between.
        EditInternalContour(piece, static_cast<CspContour*>(OnlySelectedElement(*piece)));
        return;
    case PropertiesTarget::Element: {
        Cspecial_list* only = OnlySelectedElement(*piece);
        // An element of a kind without a branch falls through and nothing happens.
        if (auto* text = dynamic_cast<CspText*>(only))
            EditTextDialog(*text);
        else if (auto* dim = dynamic_cast<CspFixedDim*>(only))
            EditFixedDimension(dim);
        else if (auto* button = dynamic_cast<CspButton*>(only))
            EditButton(button, false);
        else if (auto* line = dynamic_cast<CspLine*>(only))
            EditInternalLine(piece, line);
        else if (auto* circle = dynamic_cast<CspCircle*>(only)) {
            EditCircle(piece, circle, 0);
            ClearPointMarkers();
        }
        return;
    }
    case PropertiesTarget::Axis: EditAxisKind(FindSelectedAxe(nullptr)); return;
    case PropertiesTarget::None: platform::Beep(); return;
    }
}

void AddPropertiesCommandRow(platform::CommandTable& table)
{
    // The second function refreshes the entry from the current selection, so caption and enabled
    // state follow it without being stored anywhere.
    table.AddAction(PropertiesCommandId, RunPropertiesCommand, [](platform::CommandUI& ui) {
        ui.text = PropertiesMenuText(FindPropertiesTarget());
        ui.enabled = PropertiesCommandEnabled();
    });
}
