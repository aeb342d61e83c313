/*
 * Fills a form from one selected piece record, then copies a group of fields to the matching
 * records on each Apply command. OnInitDialog fixes the style index and piece number that
 * ForEachSize later matches, while m_index stays the one record used for entry refreshes, the
 * report and the tilt text put back after a bad entry. A piece that does not belong here sets
 * m_redirect and posts a close, and OnClose then sends the piece information command. The Apply
 * branches of OnCommand read the controls first, change the records through ForEachSize, and in
 * many cases follow with refresh calls for the windows, board or nesting world.
 */
#include "laymor/dialogs/AllSizesDialog.h"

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
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Styles.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/PieceReports.h"
#include "laymor/placement/PieceBuffers.h"
#include "misc/MiscDLL.h"
#include "platform/profile.h"

namespace laymor {

namespace {

// Buffer sizes below this count as no buffer, so stored doubles are not compared with exactly
// zero.
constexpr double kTol = 0.001;
constexpr int kPrintReport = 3;
// The control groups handed to CheckOneOf and CheckedOneOf. A radio button added to the template
// must join its list here and its case labels in OnCommand.
constexpr std::initializer_list<int> kOrient = {IdcSizesOrientNone, IdcSizesOrientLeft, IdcSizesOrientRight};
constexpr std::initializer_list<int> kOpposite = {IdcSizesOppositeNone, IdcSizesOppositeUpDown,
                                                  IdcSizesOppositeLeftRight};
constexpr std::initializer_list<int> kRotation = {IdcSizesOneWay, IdcSizesTwoWay, IdcSizesFourWay,
                                                  IdcSizesAnyWay};
constexpr std::initializer_list<int> kFlip = {IdcSizesFlipNone, IdcSizesFlipX, IdcSizesFlipY};
constexpr std::initializer_list<int> kBuffer = {IdcSizesAround, IdcSizesUp, IdcSizesDown, IdcSizesRight,
                                                IdcSizesLeft};

// The recount argument is 1 after a quantity change and 0 after the edits that leave counts alone.
void RefreshEntry(int index, int recount) { NotePieceCountsChanged(index, recount); }

}  // namespace

CAllSizesDialog::CAllSizesDialog() : CPieceWindow(kAllSizesTemplate) {}

// Reads the selected piece once and fills the fields from that single record, so where the sizes
// differ the form shows this record's values until an Apply levels them. With no selected piece
// the window just posts its own close.
bool CAllSizesDialog::OnInitDialog()
{
    if (!Initialising())
        return true;
    MarkerState& m = Marker();
    m_index = TakeSelectedPiece();
    const PieceRecord* p = PieceAt(m_index);
    if (p == nullptr) {
        PostClose();
        return true;
    }
    PieceTableLock lock;
    m_style = p->styleIndex;
    m_pieceNumber = p->pieceNumber;
    // The index range checks come before the styles array is read; && stops at the first failure,
    // so a negative or too large styleIndex never indexes it.
    const bool several = p->styleIndex >= 0 && p->styleIndex < m.Styles.count && p->sizeIndex >= 0 &&
                         m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount > 1;
    if (!several || p->isBlock || IsComposite(p)) {
        // One size only: the piece information dialog shows it.
        m_redirect = true;
        PostClose();
        return true;
    }
    SetDlgItemText(IdcSizesStyle, GetPieceStyleName(p));
    SetDlgItemText(IdcSizesName, std::string(p->name));
    SetDlgItemText(IdcSizesCode, std::string(p->code));
    // A record without a description has a null pointer here and shows an empty field. The cut at
    // 255 characters matches the one made when the names are applied.
    SetDlgItemText(IdcSizesDescription, p->description != nullptr ? p->description->substr(0, 255) : "");
    // Stored allowances are 2 for two way, 3 for four way and 15 for any way. Other values show as
    // one way, which is written back as 1.
    const int r = p->rotationAllowance;
    CheckOneOf(*this, kRotation,
               r == 2    ? IdcSizesTwoWay
               : r == 3  ? IdcSizesFourWay
               : r == 15 ? IdcSizesAnyWay
                         : IdcSizesOneWay);
    const int f = p->flipAllowance;
    CheckOneOf(*this, kFlip, f == 1 ? IdcSizesFlipX : f >= 2 ? IdcSizesFlipY : IdcSizesFlipNone);
    // Orientation sits in the two lowest bits of flags, 1 for left and 2 for right. Bit 2 is
    // tested first, so a record with both bits shows as right.
    CheckOneOf(*this, kOrient,
               p->flags & 2   ? IdcSizesOrientRight
               : p->flags & 1 ? IdcSizesOrientLeft
                              : IdcSizesOrientNone);
    // The opposite setting uses the next two bits, 4 for up/down and 8 for left/right, with 4
    // winning if both are set.
    CheckOneOf(*this, kOpposite,
               p->flags & 4   ? IdcSizesOppositeUpDown
               : p->flags & 8 ? IdcSizesOppositeLeftRight
                              : IdcSizesOppositeNone);
    // The two fold directions are independent bits, so both boxes can be checked: a foldAllowance
    // of 3 checks the pair.
    CheckDlgButton(IdcSizesFoldUpDown,
                   p->foldAllowance & 2 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IdcSizesFoldLeftRight,
                   p->foldAllowance & 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    const int code = p->bufferCode;
    CheckOneOf(*this, kBuffer,
               code == DirUp      ? IdcSizesUp
               : code == DirDown  ? IdcSizesDown
               : code == DirRight ? IdcSizesRight
               : code == DirLeft  ? IdcSizesLeft
                                  : IdcSizesAround);
    ShowMeasureInField(*this, p->bufferSize, IdcSizesBuffer, MeasureLength);
    // maxTilt is kept in radians and edited in degrees; a stored pi/36 appears as 5 degrees.
    SetDlgItemText(IdcSizesTilt, FourDecimals(p->maxTilt * 180.0 / std::numbers::pi));
    SetDlgItemText(IdcSizesPlies, std::to_string(m.FabricLayers));
    SetDlgItemText(IdcSizesRemainders,
                   std::to_string(SumRemainderPlies(m.FabricLayers, m_style, -1, m_pieceNumber)));
    // Starts empty instead of showing this record's quantity, since each size may hold a different
    // one and Apply writes a single number to them all.
    SetDlgItemText(IdcSizesQuantity, "");
    CheckDlgButton(IdcSizesLocked, p->locked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    std::string layer;
    // Layer names are looked up for positive numbers only; otherwise the field stays empty.
    if (p->toolLayer > 0)
        get_text_layer(layer, p->toolLayer, 0);
    SetDlgItemText(IdcSizesTool, layer);
    SetDlgItemText(IdcSizesMaterial, std::string(p->material));
    SetDlgItemText(IdcSizesQuality, std::string(p->quality));
    ShowLabelTextSizes(*this, IdcSizesLabelMin, IdcSizesLabelMax, m_shown);
    CheckDlgButton(IdcSizesLabelParallel,
                   m.HorizontalDescription ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_names.Bind(*this, {{IdcSizesName, 100},
                         {IdcSizesCode, 180},
                         {IdcSizesMaterial, 110},
                         {IdcSizesTool, 120},
                         {IdcSizesQuality, 190}});
    return true;
}

// Hides the window and, for a redirected piece, passes the user on to the piece information
// dialog. The flag is cleared before the command is sent, so a further close does not send it
// again.
void CAllSizesDialog::OnClose()
{
    ShowWindow(platform::SW_HIDE);
    if (m_redirect) {
        m_redirect = false;
        if (CommandTarget() != nullptr)
            CommandTarget()->SendCommand(kPieceInfoCommand);
    }
}

// Calls apply(record, table index) for each record with this dialog's style index and piece
// number, whatever its size, while the lock object is alive. The two switches leave out blocks and
// composites, and callers differ in which they set, so check them when adding a field. The marker
// is flagged as modified on each call, even if no record matched.
template <class F>
void CAllSizesDialog::ForEachSize(bool skipBlocks, bool skipComposites, F&& apply)
{
    MarkerState& m = Marker();
    PieceTableLock lock;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        // Slots in the handle table may be null, so this test has to come first.
        if (p == nullptr || p->styleIndex != m_style || p->pieceNumber != m_pieceNumber)
            continue;
        if ((skipBlocks && p->isBlock) || (skipComposites && IsComposite(p)))
            continue;
        apply(p, i);
    }
    m.MarkerModified = 1;
}

// Rebuilds the buffer of each matching plain piece, then tries to keep its placed items where they
// were. An unreadable length ends the call before anything is changed.
void CAllSizesDialog::ApplyBuffer()
{
    double size = 0.0;
    if (!ReadLengthField(*this, IdcSizesBuffer, &size))
        return;
    const int checked = CheckedOneOf(*this, kBuffer);
    const int direction = checked == IdcSizesUp      ? DirUp
                          : checked == IdcSizesDown  ? DirDown
                          : checked == IdcSizesRight ? DirRight
                          : checked == IdcSizesLeft  ? DirLeft
                                                     : DirAround;
    // A zero size on one side has nothing to add, so it is ignored; zero with the around direction
    // goes on to BufferPiece.
    if (std::fabs(size) < kTol && direction != DirAround)
        return;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    // The centres and the item lists must be taken before the loop, since KeepItemCenters is given
    // the positions from before the buffers changed.
    const std::vector<InterfacePoint> centres = SaveItemCenters();
    const std::vector<std::vector<int>> items = ItemsByPiece();
    bool repaint = false;
    ForEachSize(true, true, [&](PieceRecord* p, int index) {
        // Decided anew for each piece from the buffer it has now. A side buffer on a piece whose
        // bufferSize is 0.5 gives 0; the same request on a piece with none, or an around buffer,
        // gives 1.
        PieceBuffers().BufferFromNetOutline = direction == DirAround || p->bufferSize < kTol ? 1 : 0;
        // The && matters: KeepItemCenters runs just for pieces where BufferPiece succeeded, and a
        // repaint is noted when it returns zero for at least one. The index is the piece's table
        // position, which picks its row in items.
        if (BufferPiece(p, size, direction, -1, -1, 0) &&
            !KeepItemCenters(items[static_cast<std::size_t>(index)], &centres, 0, 1))
            repaint = true;
    });
    // This setting is shared state outside the dialog, so it is put back to 1 after the loop may
    // have left it at 0.
    PieceBuffers().BufferFromNetOutline = 1;
    RefreshPieceWindows(-1, -1, 1);
    if (repaint)
        NoteBoardChanged();
    SetNestingWorldStale(1);
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
}

// Stores the label settings first, then fits the labels again. Unlike the other edits, blocks are
// included here.
void CAllSizesDialog::ApplyLabels()
{
    StoreLabelTextSizes(*this, IdcSizesLabelMin, IdcSizesLabelMax, IdcSizesLabelParallel, m_shown);
    ForEachSize(false, true, [](PieceRecord* p, int) {
        // Fewer than three points cannot enclose an area to fit a label in.
        if (p->pointCount > 2)
            FitPieceLabel(p);
    });
    RedrawBoardWhenShown(0x870000F8u);
}

bool CAllSizesDialog::OnCommand(int id, int code)
{
    // Handles a click on a radio button by making it the checked one of its group. No record
    // changes until the group's Apply.
    const auto radio = [this, id](std::initializer_list<int> group) {
        CheckOneOf(*this, group, id);
        return true;
    };
    switch (id) {
    case kPrintReport: PrintGradingReportJob(*this, m_index); return true;
    case IdcSizesNamesApply: {
        // The texts are read once before the loop, so each size gets the same strings. Name and
        // code are cut to 31 characters.
        const std::string name = GetDlgItemText(IdcSizesName).substr(0, 31);
        const std::string codeText = GetDlgItemText(IdcSizesCode).substr(0, 31);
        const std::string description = GetDlgItemText(IdcSizesDescription).substr(0, 255);
        ForEachSize(true, true, [&](PieceRecord* p, int) {
            SetField(p->name, name);
            SetField(p->code, codeText);
            SetPieceDescription(p, description);
        });
        RefreshEntry(m_index, 0);
        RefreshPieceWindows(0, 1, 1);
        RedrawBoardWhenShown(0x20u | 0x1000000u | 0x2000000u);
        m_names.Keep(IdcSizesName);
        m_names.Keep(IdcSizesCode);
        return true;
    }
    case IdcSizesOrientApply: {
        const int bits = IsChecked(*this, IdcSizesOrientRight)  ? 2
                         : IsChecked(*this, IdcSizesOrientLeft) ? 1
                                                                : 0;
        // Clears the two orientation bits and keeps the others. With flags 5 (left, up/down) and
        // right chosen, 5 & ~3 is 4, and adding 2 gives 6.
        ForEachSize(true, true, [&](PieceRecord* p, int) { p->flags = (p->flags & ~3) | bits; });
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesOppositeApply: {
        const int bits = IsChecked(*this, IdcSizesOppositeUpDown)      ? 4
                         : IsChecked(*this, IdcSizesOppositeLeftRight) ? 8
                                                                       : 0;
        // Same pattern for bits 4 and 8: flags 6 with left/right chosen becomes 2 | 8 = 10,
        // leaving the orientation as it was.
        ForEachSize(true, true, [&](PieceRecord* p, int) { p->flags = (p->flags & ~12) | bits; });
        RefreshEntry(m_index, 0);
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesRotationApply: {
        const int checked = CheckedOneOf(*this, kRotation);
        const int allowance = checked == IdcSizesAnyWay    ? 15
                              : checked == IdcSizesFourWay ? 3
                              : checked == IdcSizesTwoWay  ? 2
                                                           : 1;
        ForEachSize(true, false, [&](PieceRecord* p, int) {
            // Composites are included, but any way is lowered to four way for them, so 15 is
            // stored as 3.
            p->rotationAllowance = allowance == 15 && IsComposite(p) ? 3 : allowance;
        });
        RefreshEntry(m_index, 0);
        RefreshPieceWindows(0, 0, 1);
        RedrawBoardWhenShown(0x1000u);
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesTiltApply: {
        double degrees = 0.0;
        if (!ReadRealField(*this, IdcSizesTilt, &degrees)) {
            // Text that cannot be read as a number is replaced by the stored tilt, and no record
            // is touched.
            if (const PieceRecord* p = PieceAt(m_index))
                SetDlgItemText(IdcSizesTilt, FourDecimals(p->maxTilt * 180.0 / std::numbers::pi));
            return true;
        }
        // The tilt is stored without sign, so -5 and 5 degrees both give about 0.0873 radians.
        const double tilt = std::fabs(degrees * std::numbers::pi / 180.0);
        ForEachSize(true, false, [&](PieceRecord* p, int) { p->maxTilt = tilt; });
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesFlipApply: {
        const int allowance = IsChecked(*this, IdcSizesFlipX) ? 1 : IsChecked(*this, IdcSizesFlipY) ? 2 : 0;
        ForEachSize(true, false, [&](PieceRecord* p, int) { p->flipAllowance = allowance; });
        RefreshEntry(m_index, 0);
        RefreshPieceWindows(0, 1, 1);
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesFoldApply: {
        // Packs the boxes the way OnInitDialog unpacks them: up/down alone gives 2, both give 2 +
        // 1 = 3.
        const int fold = 2 * (IsChecked(*this, IdcSizesFoldUpDown) ? 1 : 0) +
                         (IsChecked(*this, IdcSizesFoldLeftRight) ? 1 : 0);
        ForEachSize(true, true, [&](PieceRecord* p, int) { p->foldAllowance = fold; });
        RefreshEntry(m_index, 0);
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesQuantityApply: {
        int ok = 0;
        const int quantity = ReadIntField(*this, IdcSizesQuantity, &ok, true);
        if (!ok) {
            SetDlgItemText(IdcSizesQuantity, "");
            return true;
        }
        ForEachSize(true, true, [&](PieceRecord* p, int) { p->quantity = quantity; });
        // Placed instances are counted again after the new quantities are stored and before the
        // remainder figure is computed and shown.
        CountAllPlacedInstances(0);
        const MarkerState& m = Marker();
        SetDlgItemText(IdcSizesRemainders,
                       std::to_string(SumRemainderPlies(m.FabricLayers, m_style, -1, m_pieceNumber)));
        RefreshEntry(m_index, 1);
        RefreshPieceWindows(0, 1, 1);
        NoteMarkerChanged(kMarkerStatusChanged);
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesLockedApply: {
        const int locked = IsChecked(*this, IdcSizesLocked) ? 1 : 0;
        ForEachSize(true, false, [&](PieceRecord* p, int) { p->locked = locked; });
        RefreshEntry(m_index, 0);
        RefreshPieceWindows(0, 0, 1);
        SetNestingWorldStale(1);
        return true;
    }
    case IdcSizesBufferApply: ApplyBuffer(); return true;
    case IdcSizesLabelApply: ApplyLabels(); return true;
    case IdcSizesMaterialApply: {
        // The array starts zeroed and at most 31 characters are copied, so the last byte stays
        // zero. std::string::copy adds no terminator itself, and TrimNumberText takes the bare
        // array.
        char material[32] = {};
        GetDlgItemText(IdcSizesMaterial).substr(0, 31).copy(material, 31);
        TrimNumberText(material, 0);
        ForEachSize(true, false, [&](PieceRecord* p, int) { SetField(p->material, material); });
        m_names.Keep(IdcSizesMaterial);
        return true;
    }
    case IdcSizesToolApply: {
        // The typed text is turned into a layer number once, before the loop; sizes already on
        // that layer are then left alone.
        const int layer = check_text_layer(GetDlgItemText(IdcSizesTool).substr(0, 31).c_str());
        ForEachSize(true, true, [&](PieceRecord* p, int) {
            if (p->toolLayer != layer)
                SetPieceToolLayer(p, layer, 0);
        });
        RefreshEntry(m_index, 0);
        m_names.Keep(IdcSizesTool);
        return true;
    }
    case IdcSizesQualityApply: {
        const std::string quality = GetDlgItemText(IdcSizesQuality).substr(0, 31);
        ForEachSize(true, false, [&](PieceRecord* p, int) { SetField(p->quality, quality); });
        m_names.Keep(IdcSizesQuality);
        return true;
    }
    case IdcSizesSortSequence:
        // Orders the internals and then the holes of each size; blocks and composites are left
        // out.
        ForEachSize(true, true, [](PieceRecord* p, int) {
            SequenceInternalsForCutting(p);
            SequenceHolesForCutting(p);
        });
        return true;
    case IdcSizesOrientNone:
    case IdcSizesOrientLeft:
    case IdcSizesOrientRight: return radio(kOrient);
    case IdcSizesOppositeNone:
    case IdcSizesOppositeUpDown:
    case IdcSizesOppositeLeftRight: return radio(kOpposite);
    case IdcSizesOneWay:
    case IdcSizesTwoWay:
    case IdcSizesFourWay:
    case IdcSizesAnyWay: return radio(kRotation);
    case IdcSizesFlipNone:
    case IdcSizesFlipX:
    case IdcSizesFlipY: return radio(kFlip);
    case IdcSizesAround:
    case IdcSizesUp:
    case IdcSizesDown:
    case IdcSizesRight:
    case IdcSizesLeft: return radio(kBuffer);
    default: return platform::Dialog::OnCommand(id, code);
    }
}

}  // namespace laymor
