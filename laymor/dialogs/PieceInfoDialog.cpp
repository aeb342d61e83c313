/*
 * The piece information window: Fill shows the selected piece's record in the controls and OnOK
 * writes them back, then buffers the outline if the width or side asks for it. Between the two
 * only m_index is kept, and the record is looked up again for each use. Blocks and composites
 * share the window with single pieces, but most of their fields are emptied or disabled, and OnOK
 * skips the same fields. CShownNumbers links the two directions for tilt and buffer, so an
 * untouched field gives back its exact value. Radio buttons are checked by hand in OnCommand and
 * change nothing in the record until OnOK.
 */
#include "laymor/dialogs/PieceInfoDialog.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/InternalsSequence.h"
#include "laymor/marker/ItemCentres.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/PieceReports.h"
#include "laymor/output/ReportOutput.h"
#include "laymor/placement/PieceBuffers.h"
#include "misc/MiscDLL.h"
#include "platform/messagebox.h"

namespace laymor {

namespace {

// Buffer widths, in centimetres, that differ by no more than this count as equal, and a width no
// greater than this counts as none.
constexpr double kTol = 0.001;
constexpr int kBlockText = 10331;
constexpr int kGroupText = 10058;
// Asked when opposite pieces are wanted but the quantity is odd, so the pairs do not come out
// even.
constexpr int kOddBoth = 61237;
// Asked when a left or right side is chosen without an opposite piece and the quantity is even.
constexpr int kEvenSides = 61268;
constexpr int kBufferQuestion = 10064;
constexpr int kCannotBuffer = 10067;
constexpr int kAppNameString = 10051;

constexpr std::initializer_list<int> kOrient = {IdcInfoOrientNone, IdcInfoOrientLeft, IdcInfoOrientRight};
constexpr std::initializer_list<int> kOpposite = {IdcInfoOppositeNone, IdcInfoOppositeUpDown,
                                                  IdcInfoOppositeLeftRight};
constexpr std::initializer_list<int> kRotation = {IdcInfoOneWay, IdcInfoTwoWay, IdcInfoFourWay,
                                                  IdcInfoAnyWay};
constexpr std::initializer_list<int> kFlip = {IdcInfoFlipNone, IdcInfoFlipX, IdcInfoFlipY};
constexpr std::initializer_list<int> kBuffer = {IdcInfoAround, IdcInfoUp, IdcInfoDown, IdcInfoRight,
                                                IdcInfoLeft};

// Tilt is kept in radians and shown in degrees: pi / 4 reads 45.
std::string Degrees(double radians) { return FourDecimals(radians * 180.0 / std::numbers::pi); }

}  // namespace

CPartDialog::CPartDialog() : CPieceWindow(kPieceInfoTemplate) {}

bool CPartDialog::OnInitDialog()
{
    // The window is first made hidden, when no piece is to be taken; the real filling comes when
    // its command initialises it again.
    if (!Initialising())
        return true;
    m_index = TakeSelectedPiece();
    if (m_index < 0) {
        // Closing is posted because the command that initialises the window is still running and
        // would show it afterwards.
        PostClose();
        return true;
    }
    Fill();
    m_names.Bind(*this, {{IdcInfoName, 100},
                         {IdcInfoCode, 180},
                         {IdcInfoMaterial, 110},
                         {IdcInfoTool, 120},
                         {IdcInfoQuality, 190}});
    return true;
}

// The record falls in one of three cases: a block, a composite, or a single piece (neither of
// these). Fields that have a meaning for single pieces alone are emptied or set to their neutral
// choice for the others, so nothing remains from the piece shown before.
void CPartDialog::Fill()
{
    const MarkerState& m = Marker();
    PieceRecord* p = PieceAt(m_index);
    const bool block = p->isBlock != 0, composite = IsComposite(p);
    const bool single = !block && !composite;
    SetDlgItemText(IdcInfoStyle, block       ? platform::ResText(kBlockText)
                                 : composite ? platform::ResText(kGroupText)
                                             : GetPieceStyleName(p));
    SetDlgItemText(IdcInfoSize, GetPieceSizeName(p));
    SetDlgItemText(IdcInfoName, std::string(p->name));
    SetDlgItemText(IdcInfoCode, std::string(p->code));
    SetDlgItemText(IdcInfoDescription, p->description != nullptr ? p->description->substr(0, 255) : "");
    // The extents, area and perimeter of the unbuffered outline.
    const PieceRecord* shape = p;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (composite) {
        GetPieceExtents(p, &x0, &y0, &x1, &y1, 0);
    } else {
        // A block's inner shape is its first hole, and a buffered piece's is its net outline;
        // without either, the record's own outline is measured.
        if (block && HasEntries(p->holes) && p->holes->front() != nullptr)
            shape = p->holes->front();
        else if (!block && p->netOutline != nullptr)
            shape = p->netOutline;
        GetPieceBounds(shape, &x0, &y0, &x1, &y1);
    }
    // Extents and area may come from different records: a block shows the extents of its first
    // hole but the area and perimeter of the block itself.
    const PieceRecord* measured = block || composite ? p : shape;
    ShowMeasureInField(*this, x1 - x0, IdcInfoBlockX, MeasureLength);
    ShowMeasureInField(*this, y1 - y0, IdcInfoBlockY, MeasureLength);
    // The stored area can be negative, so its size alone is shown.
    ShowMeasureInField(*this, std::fabs(measured->area), IdcInfoArea, MeasureArea);
    ShowMeasureInField(*this, measured->perimeter, IdcInfoPerimeter, MeasureLength);
    // The dialog lives on: each filling names the units afresh from the labels' own texts.
    const struct {
        int id, linear;
    } unitLabels[] = {{IdcInfoAreaUnit, 0}, {IdcInfoBufferUnit, 1}, {IdcInfoPerimeterUnit, 1}};
    for (std::size_t k = 0; k < std::size(unitLabels); ++k) {
        // The label's text is taken as the format on the first filling only; afterwards the label
        // holds a finished unit name, which could not be formatted for another unit.
        if (m_unitFormats[k].empty())
            m_unitFormats[k] = GetDlgItemText(unitLabels[k].id);
        SetDlgItemText(unitLabels[k].id, m_unitFormats[k]);
        FormatUnitLabel(this, unitLabels[k].id, unitLabels[k].linear);
    }
    SetDlgItemText(IdcInfoQuantity, single ? std::to_string(p->quantity) : "");
    SetDlgItemText(IdcInfoPlies, std::to_string(m.FabricLayers));
    SetDlgItemText(IdcInfoRemainders, single ? std::to_string(GetRemainderPlies(p)) : "");
    const int attributes = p->flags;
    // The low bits of flags: 1 is left, 2 right, 4 opposite up/down, 8 opposite left/right. The
    // higher bit of the side wins here, while 4 wins over 8 below. Flags of 6 show right and
    // up/down.
    CheckOneOf(*this, kOrient,
               !single          ? IdcInfoOrientNone
               : attributes & 2 ? IdcInfoOrientRight
               : attributes & 1 ? IdcInfoOrientLeft
                                : IdcInfoOrientNone);
    CheckOneOf(*this, kOpposite,
               !single          ? IdcInfoOppositeNone
               : attributes & 4 ? IdcInfoOppositeUpDown
               : attributes & 8 ? IdcInfoOppositeLeftRight
                                : IdcInfoOppositeNone);
    // Any value other than 1, 2, 3 and 15 shows the edition's default, and OnOK then stores that
    // choice: a 0 opened in the garment edition becomes 2, elsewhere 3.
    const int r = p->rotationAllowance;
    CheckOneOf(*this, kRotation,
               r == 1             ? IdcInfoOneWay
               : r == 2           ? IdcInfoTwoWay
               : r == 3           ? IdcInfoFourWay
               : r == 15          ? IdcInfoAnyWay
               : m.GarmentEdition ? IdcInfoTwoWay
                                  : IdcInfoFourWay);
    // Cleared before the fields are written, so a value remembered for the last piece cannot be
    // given back for this one.
    m_shown.Clear();
    SetDlgItemText(IdcInfoTilt, Degrees(p->maxTilt));
    m_shown.Wrote(*this, IdcInfoTilt, p->maxTilt);
    CheckOneOf(*this, kFlip,
               p->flipAllowance == 0   ? IdcInfoFlipNone
               : p->flipAllowance == 1 ? IdcInfoFlipX
                                       : IdcInfoFlipY);
    // Two independent bits: 2 folds up/down, 1 left/right, and 3 allows both.
    CheckDlgButton(IdcInfoFoldUpDown, p->foldAllowance & 2 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IdcInfoFoldLeftRight,
                   p->foldAllowance & 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // A composite has no buffer of its own to show; OnOK skips the field for it too.
    if (composite) {
        SetDlgItemText(IdcInfoBuffer, "");
    } else {
        ShowMeasureInField(*this, p->bufferSize, IdcInfoBuffer, MeasureLength);
        m_shown.Wrote(*this, IdcInfoBuffer, p->bufferSize);
    }
    const int code = p->bufferCode;
    // A code that is none of the four sides counts as around, which is also what blocks and
    // composites show.
    CheckOneOf(*this, kBuffer,
               !single            ? IdcInfoAround
               : code == DirUp    ? IdcInfoUp
               : code == DirDown  ? IdcInfoDown
               : code == DirRight ? IdcInfoRight
               : code == DirLeft  ? IdcInfoLeft
                                  : IdcInfoAround);
    SetDlgItemText(IdcInfoMaterial, std::string(p->material));
    SetDlgItemText(IdcInfoQuality, std::string(p->quality));
    std::string layer;
    if (single && p->toolLayer > 0)
        get_text_layer(layer, p->toolLayer, 0);
    SetDlgItemText(IdcInfoTool, layer);
    CheckDlgButton(IdcInfoLocked, p->locked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    const auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    for (int id : {IdcInfoName, IdcInfoCode, IdcInfoDescription, IdcInfoQuality, IdcInfoMaterial, IdcInfoTilt,
                   IdcInfoQuantity, IdcInfoFoldUpDown, IdcInfoFoldLeftRight, IdcInfoPrint,
                   IdcInfoReportToFile, IdcInfoTool})
        enable(id, single);
    for (int id : kBuffer)
        enable(id, single);
    for (int id : kOrient)
        enable(id, single);
    for (int id : kOpposite)
        enable(id, single);
    enable(IdcInfoAnyWay, !composite);
    enable(IdcInfoBuffer, !composite);
    // An order exists to be sorted only with at least two internals or two holes.
    enable(IdcInfoSortSequence, !composite && (p->internalCount > 1 || p->holeCount > 1));
    for (int id : {IdcInfoBlockX, IdcInfoBlockY})
        if (platform::Window* w = GetDlgItem(id))
            w->SetReadOnly(!block);
}

// Stores the controls in the record, and last of all buffers the piece. The window stays open, so
// values that change on the way are shown again. Everything a refusal could cancel as a whole is
// asked before the first write.
void CPartDialog::OnOK()
{
    MarkerState& m = Marker();
    PieceRecord* p = PieceAt(m_index);
    if (p == nullptr)
        return;
    const bool block = p->isBlock != 0, composite = IsComposite(p);
    const bool single = !block && !composite;
    int ok = 0;
    const int quantity = ReadIntField(*this, IdcInfoQuantity, &ok, true);
    if (single && ok && quantity > 0) {
        const bool opposite =
            IsChecked(*this, IdcInfoOppositeUpDown) || IsChecked(*this, IdcInfoOppositeLeftRight);
        const bool sided = IsChecked(*this, IdcInfoOrientLeft) || IsChecked(*this, IdcInfoOrientRight);
        int question = 0;
        // With up/down checked, a quantity of 3 asks kOddBoth; with left alone, 4 asks kEvenSides.
        // Cancel returns here with the record untouched.
        if (opposite && quantity % 2 == 1)
            question = kOddBoth;
        else if (!opposite && sided && quantity % 2 == 0)
            question = kEvenSides;
        if (question != 0 &&
            platform::ShowMessage(platform::ResText(question), kMarkerSettingsSection,
                                  platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
            return;
    }
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    m.MarkerModified = 1;
    // A block is stored as locked whatever the check box says.
    p->locked = block ? 1 : IsChecked(*this, IdcInfoLocked) ? 1 : 0;
    p->flipAllowance = IsChecked(*this, IdcInfoFlipY) ? 2 : IsChecked(*this, IdcInfoFlipX) ? 1 : 0;
    p->rotationAllowance = IsChecked(*this, IdcInfoAnyWay)   ? 15
                           : IsChecked(*this, IdcInfoOneWay) ? 1
                           : IsChecked(*this, IdcInfoTwoWay) ? 2
                                                             : 3;
    if (single) {
        const int side = IsChecked(*this, IdcInfoOrientRight)  ? 2
                         : IsChecked(*this, IdcInfoOrientLeft) ? 1
                                                               : 0;
        // The sides and opposites are put together into the low four bits: flags of 53 with right
        // and up/down checked give 48 | 2 | 4, which is 54.
        const int opposite = IsChecked(*this, IdcInfoOppositeUpDown)      ? 4
                             : IsChecked(*this, IdcInfoOppositeLeftRight) ? 8
                                                                          : 0;
        // The orientation and opposite-piece bits; the word's other bits are not this dialog's.
        p->flags = (p->flags & ~15) | side | opposite;
        p->foldAllowance = 2 * (IsChecked(*this, IdcInfoFoldUpDown) ? 1 : 0) +
                           (IsChecked(*this, IdcInfoFoldLeftRight) ? 1 : 0);
        SetField(p->name, GetDlgItemText(IdcInfoName).substr(0, 31));
        SetField(p->code, GetDlgItemText(IdcInfoCode).substr(0, 31));
        const std::string description = GetDlgItemText(IdcInfoDescription).substr(0, 255);
        SetPieceDescription(p, description);
        SetField(p->quality, GetDlgItemText(IdcInfoQuality).substr(0, 31));
        // Zero-filled and one longer than the most that is copied, because copy() adds no
        // terminator and TrimNumberText needs a text it can change in place.
        char material[32] = {};
        GetDlgItemText(IdcInfoMaterial).substr(0, 31).copy(material, 31);
        TrimNumberText(material, 0);
        SetField(p->material, material);
        // The sign is dropped, so -45 is stored as pi / 4. A text that does not read leaves the
        // tilt as it was.
        double degrees = 0.0;
        // A field still showing its text keeps the tilt it was filled from, not the four
        // places it shows.
        if (ReadRealField(*this, IdcInfoTilt, &degrees))
            p->maxTilt = m_shown.Value(*this, IdcInfoTilt, std::fabs(degrees * std::numbers::pi / 180.0));
        // Remainders depend on the quantity, so they are shown again once the new one is in the
        // record.
        if (ok && quantity != p->quantity) {
            p->quantity = quantity;
            SetDlgItemText(IdcInfoRemainders, std::to_string(GetRemainderPlies(p)));
        }
        CountPlacedInstances(m_index);
        const int layer = check_text_layer(GetDlgItemText(IdcInfoTool).substr(0, 31).c_str());
        // The layer is set through SetPieceToolLayer, and only when the name typed stands for
        // another layer than the piece has.
        if (layer != p->toolLayer)
            SetPieceToolLayer(p, layer, 0);
    }
    m_names.Keep();
    bool buffered = false, repainted = false;
    double size = 0.0;
    if (!composite && ReadRealField(*this, IdcInfoBuffer, &size)) {
        // Likewise the buffer: four places of a metre or a yard are coarser than the
        // buffer, and a rounded one would buffer the piece anew.
        size = m_shown.Value(*this, IdcInfoBuffer, size * GetLinearUnitFactor());
        const int direction = block                            ? DirAround
                              : IsChecked(*this, IdcInfoUp)    ? DirUp
                              : IsChecked(*this, IdcInfoDown)  ? DirDown
                              : IsChecked(*this, IdcInfoRight) ? DirRight
                              : IsChecked(*this, IdcInfoLeft)  ? DirLeft
                                                               : DirAround;
        // For a block or a single side, a width above kTol is applied at every OK, since such a
        // buffer may add to the last one. Around a single piece the width is a total, so it is
        // applied only when it or the side differs: 0.5 over 0.5 around does nothing, while 0 over
        // 0.5 buffers again with no width.
        bool needed = (block || direction != DirAround) && std::fabs(size) > kTol;
        if (single && direction == DirAround)
            needed = std::fabs(size - p->bufferSize) > kTol ||
                     (std::fabs(size) > kTol && p->bufferCode != DirAround);
        // A new outline also changes the items already placed in the marker, so the user is asked
        // first. No gives up the buffer alone; the other fields are stored by now.
        if (needed && p->placedCount > 0 && IsMarkerDefined() &&
            platform::ShowMessage(platform::ResText(kBufferQuestion), platform::ResText(kAppNameString),
                                  platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            needed = false;
        if (needed) {
            // Around, or on a piece not yet buffered, the work starts from the net outline; a side
            // added to a buffered piece starts from the current outline and keeps the earlier
            // buffer.
            PieceBuffers().BufferFromNetOutline = direction == DirAround || p->bufferSize < kTol ? 1 : 0;
            // Taken before BufferPiece changes the outline, as the centres could not be found
            // afterwards; KeepItemCenters uses them to hold the placed items where they were.
            const std::vector<InterfacePoint> centres = SaveItemCenters();
            if (BufferPiece(p, size, direction, -1, -1, 0))
                repainted = KeepItemCenters(m_index, &centres, 0, 1) != 0;
            else
                platform::ShowMessage(platform::ResText(kCannotBuffer), platform::ResText(kAppNameString),
                                      platform::MB_OK | platform::MB_ICONWARNING);
            // The switch is shared with the other users of the buffers, so it goes back to 1
            // whether or not the buffering succeeded.
            PieceBuffers().BufferFromNetOutline = 1;
            // Shown from the record, not from the typed text, and remembered anew so that the next
            // OK compares with the width the piece now has.
            ShowMeasureInField(*this, p->bufferSize, IdcInfoBuffer, MeasureLength);
            m_shown.Wrote(*this, IdcInfoBuffer, p->bufferSize);
            buffered = true;
        }
    }
    // Unless KeepItemCenters has reported the board as dealt with, the rectangle of each item
    // placed from this piece is marked for drawing.
    if (!repainted)
        for (int i = 0; i < m.Items.count; ++i)
            if (m.Items.items[static_cast<std::size_t>(i)].piece == p)
                NoteBoardChanged(m.Items.items[static_cast<std::size_t>(i)].boardRect);
    if (!buffered)
        NotePieceCountsChanged(m_index, 1);
    if (buffered)
        NoteMarkerWindowsStale(-1, -1, 1);
    else
        NoteMarkerWindowsStale(0, 0, 1);
    NoteMarkerChanged(kMarkerStatusChanged);
    // Rotation, flip, quantity or outline may have changed, so the nesting world is marked stale
    // at each OK without comparing old and new values.
    SetNestingWorldStale(1);
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
}

// A click on a radio button checks it and clears the rest of its group. Printing and sorting act
// at once on the stored record, so edits not yet confirmed with OK play no part in them.
bool CPartDialog::OnCommand(int id, int code)
{
    const auto radio = [this, id](std::initializer_list<int> group) {
        CheckOneOf(*this, group, id);
        return true;
    };
    switch (id) {
    case IdcInfoPrint:
        if (PieceAt(m_index) != nullptr) {
            // The report state is shared, so the choice holds for this one job and is cleared
            // again; a later report would otherwise go to a file too.
            ReportState().toFile = IsChecked(*this, IdcInfoReportToFile) ? 1 : 0;
            PrintPieceReportJob(*this, m_index);
            ReportState().toFile = 0;
        }
        return true;
    case IdcInfoSortSequence:
        if (PieceRecord* p = PieceAt(m_index)) {
            // The new cutting order is written straight into the record, hence the marker is
            // marked as modified here and Cancel does not bring the old order back.
            SequenceInternalsForCutting(p);
            SequenceHolesForCutting(p);
            Marker().MarkerModified = 1;
        }
        return true;
    case IdcInfoOrientNone:
    case IdcInfoOrientLeft:
    case IdcInfoOrientRight: return radio(kOrient);
    case IdcInfoOppositeNone:
    case IdcInfoOppositeUpDown:
    case IdcInfoOppositeLeftRight: return radio(kOpposite);
    case IdcInfoOneWay:
    case IdcInfoTwoWay:
    case IdcInfoFourWay:
    case IdcInfoAnyWay: return radio(kRotation);
    case IdcInfoFlipNone:
    case IdcInfoFlipX:
    case IdcInfoFlipY: return radio(kFlip);
    case IdcInfoAround:
    case IdcInfoUp:
    case IdcInfoDown:
    case IdcInfoRight:
    case IdcInfoLeft: return radio(kBuffer);
    default: return platform::Dialog::OnCommand(id, code);
    }
}

}  // namespace laymor
