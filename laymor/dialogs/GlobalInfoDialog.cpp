/*
 * Shows the area and weight of each style and size, and applies one property at a time to many
 * pieces. Each Apply button reads its own fields and mostly goes through ForEachPiece, which
 * narrows the pieces by the size list and the selected-only box. A false result from there means
 * the user still has to pick a line, and the callers then skip their refresh and leave the marker
 * unmodified. Buffer and scale change outlines, so they also save the centres of placed copies and
 * put them back. The size list's line order is shared between FillSetAreaList and PieceSizeFilter.
 */
#include "laymor/dialogs/GlobalInfoDialog.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/InternalsSequence.h"
#include "laymor/marker/ItemCentres.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/placement/PieceBuffers.h"
#include "misc/MiscDLL.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr int kMustSelectSet = 10077;
constexpr int kBufferQuestion = 10064;
constexpr int kCannotBuffer = 10067;
constexpr int kAppNameString = 10051;

void WriteSetting(const char* key, const std::string& value)
{
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, key, value);
}
// Falls back when the text has no leading number or gives infinity or NaN: "abc" and "inf" yield
// the fallback, while "0.5x" yields 0.5 because strtod stops at the first character it cannot use.
double ReadSetting(const char* key, double fallback)
{
    const std::string text = platform::GetProfileString("velmora.ini", kMarkerSettingsSection, key, "");
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(v) ? v : fallback;
}

}  // namespace

double& GlobalWeightPerArea()
{
    static double weight = 0.0;
    return weight;
}

CGlobalInfoDlg::CGlobalInfoDlg(platform::Window* owner) : platform::Dialog(kGlobalInfoTemplate, owner) {}

namespace {
constexpr std::initializer_list<int> kBufferRadios = {IdcGlobalAround, IdcGlobalUp, IdcGlobalDown,
                                                      IdcGlobalRight, IdcGlobalLeft};
constexpr std::initializer_list<int> kRotationRadios = {IdcGlobalOneWay, IdcGlobalTwoWay, IdcGlobalFourWay,
                                                        IdcGlobalAnyWay};
constexpr std::initializer_list<int> kFlipRadios = {IdcGlobalFlipNone, IdcGlobalFlipX, IdcGlobalFlipY};
}  // namespace

bool CGlobalInfoDlg::OnInitDialog()
{
    MarkerState& m = Marker();
    FormatUnitLabel(this, IdcGlobalWeightLabel, 0);
    FormatUnitLabel(this, IdcGlobalSetHeader, 0);
    FormatUnitLabel(this, IdcGlobalLabelCaption, 1);
    FormatUnitLabel(this, IdcGlobalBufferLabel, 1);
    FormatUnitLabel(this, IdcGlobalTextCaption, 1);
    // Held to the end of the function, since `reference` points into the piece table and is read
    // again further down.
    PieceTableLock lock;
    const PieceRecord* reference = nullptr;
    // The first pass looks for a selected ordinary piece, the second takes the first ordinary one.
    // Blocks and composites never supply the starting values.
    for (int pass = 0; pass < 2 && reference == nullptr; ++pass)
        for (int i = 0; i < m.Pieces.count && reference == nullptr; ++i) {
            const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
            if (p != nullptr && !p->isBlock && !IsComposite(p) && (pass == 1 || p->selected))
                reference = p;
        }
    CheckDlgButton(IdcGlobalTextDefault, platform::BST_UNCHECKED);
    const int lines = FillSetAreaList();
    CheckDlgButton(IdcGlobalSizeOnly, platform::BST_UNCHECKED);
    // With a single style and size there is nothing to narrow down, so the filter box is off.
    if (platform::Window* w = GetDlgItem(IdcGlobalSizeOnly))
        w->EnableWindow(lines > 1);
    // The list can be used once the size-only box is ticked; OnCommand switches it.
    if (platform::Window* w = GetDlgItem(IdcGlobalSetList))
        w->EnableWindow(false);
    CheckDlgButton(IdcGlobalSelectedOnly, platform::BST_UNCHECKED);
    if (platform::Window* w = GetDlgItem(IdcGlobalSelectedOnly))
        w->EnableWindow(GetSelectedPieceIndex() == -2);
    SetDlgItemText(IdcGlobalWeightPerArea, FourDecimals(GlobalWeightPerArea()));
    CheckDlgButton(IdcGlobalLabelParallel,
                   m.HorizontalDescription ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    ShowLabelTextSizes(*this, IdcGlobalLabelMin, IdcGlobalLabelMax, m_shown);
    ShowTextSizes(ReadSetting("MinSpecText", 0.3), ReadSetting("MaxSpecText", 3.0));
    for (int id : {IdcGlobalName, IdcGlobalCode, IdcGlobalDescription, IdcGlobalQuantity, IdcGlobalTool})
        SetDlgItemText(id, "");
    CheckOneOf(*this, kBufferRadios, IdcGlobalAround);
    CheckDlgButton(IdcGlobalLocked, platform::BST_UNCHECKED);
    if (reference != nullptr) {
        SetDlgItemText(IdcGlobalQuality, reference->quality);
        SetDlgItemText(IdcGlobalMaterial, reference->material);
        // Codes 2, 3 and 15 have their own radios; any other value shows as one way. ApplyRotation
        // writes the same codes.
        const int r = reference->rotationAllowance;
        CheckOneOf(*this, kRotationRadios,
                   r == 2    ? IdcGlobalTwoWay
                   : r == 3  ? IdcGlobalFourWay
                   : r == 15 ? IdcGlobalAnyWay
                             : IdcGlobalOneWay);
        const int f = reference->flipAllowance;
        // 1 is the X flip, 0 or less is none, and 2 or more shows as the Y flip.
        CheckOneOf(*this, kFlipRadios, f == 1 ? IdcGlobalFlipX : f < 2 ? IdcGlobalFlipNone : IdcGlobalFlipY);
        // Records hold the tilt in radians: about 0.0873 is shown as 5 degrees.
        SetDlgItemText(IdcGlobalTilt, FourDecimals(reference->maxTilt * 180.0 / std::numbers::pi));
        ShowMeasureInField(*this, reference->bufferSize, IdcGlobalBuffer, MeasureLength);
    } else {
        // With no piece to copy from, the fields stay empty and the radios take the most
        // restrictive choice.
        for (int id : {IdcGlobalQuality, IdcGlobalMaterial, IdcGlobalTilt, IdcGlobalBuffer})
            SetDlgItemText(id, "");
        CheckOneOf(*this, kRotationRadios, IdcGlobalOneWay);
        CheckOneOf(*this, kFlipRadios, IdcGlobalFlipNone);
    }
    // The number beside each field selects its list of remembered names, so the tool field uses
    // the same list 120 as the other dialogs.
    m_names.Bind(*this, {{IdcGlobalName, 100},
                         {IdcGlobalCode, 180},
                         {IdcGlobalTool, 120},
                         {IdcGlobalQuality, 190},
                         {IdcGlobalMaterial, 110}});
    return true;
}

// Builds one line for each size of each style and returns how many the list holds, 0 when there is
// no list control. The weight typed in the field is stored on the way, so Recalculate needs no
// other step.
int CGlobalInfoDlg::FillSetAreaList()
{
    double weight = 0.0;
    ReadRealField(*this, IdcGlobalWeightPerArea, &weight);
    GlobalWeightPerArea() = weight;
    platform::Window* list = GetDlgItem(IdcGlobalSetList);
    if (list == nullptr)
        return 0;
    const MarkerState& m = Marker();
    std::vector<std::string> lines;
    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(s)];
        for (int z = 0; z < style.sizeCount; ++z) {
            double area = 0.0;
            for (int i = 0; i < m.Pieces.count; ++i) {
                const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
                if (p != nullptr && !p->isBlock && !IsComposite(p) && p->styleIndex == s && p->sizeIndex == z)
                    area += GetPlacementsNeeded(p) * std::fabs(p->area);
            }
            // With 3 placements of 5000, 2 fabric layers and a unit factor of 10000, the net area
            // is 15000 * 2 / 10000 = 3.0; a weight of 0.2 per area then gives 0.6.
            const double net = area * m.FabricLayers / GetAreaUnitFactor();
            char text[128];
            std::snprintf(text, sizeof text, "%-18s %9.4f %12.4f", StyleSizeLabel(s, z).c_str(), net,
                          net * weight);
            // A size without pieces still gets its line. PieceSizeFilter finds style and size by
            // counting lines, so leaving one out would shift those after it.
            lines.push_back(text);
        }
    }
    list->SetItems(std::move(lines));
    return list->GetCount();
}

// Turns the chosen list line into a style and size. True with both at -1 means no filter; false
// means the caller must stop.
bool CGlobalInfoDlg::PieceSizeFilter(int* style, int* size)
{
    *style = *size = -1;
    if (IsDlgButtonChecked(IdcGlobalSizeOnly) != platform::BST_CHECKED)
        return true;
    platform::Window* list = GetDlgItem(IdcGlobalSetList);
    int line = list != nullptr ? list->GetCurSel() : -1;
    if (line < 0) {
        platform::ShowMessage(platform::ResText(kMustSelectSet), platform::ResText(kAppNameString),
                              platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    const MarkerState& m = Marker();
    for (int s = 0; s < m.Styles.count; ++s) {
        const int sizes = m.Styles.styles[static_cast<std::size_t>(s)].sizeCount;
        if (line < sizes) {
            *style = s;
            *size = line;
            return true;
        }
        line -= sizes;
    }
    return false;
}

// Calls `apply` with each matching piece and its table index. True means the filter was valid,
// even if no piece matched; false comes from the filter alone. Blocks are always passed over,
// composites unless asked for.
template <class F>
bool CGlobalInfoDlg::ForEachPiece(bool composites, F&& apply)
{
    int style = -1, size = -1;
    if (!PieceSizeFilter(&style, &size))
        return false;
    const bool selectedOnly = IsDlgButtonChecked(IdcGlobalSelectedOnly) == platform::BST_CHECKED;
    MarkerState& m = Marker();
    // Taken after the filter, whose message box would otherwise wait for the user with the table
    // locked. It is held through the calls to `apply`.
    PieceTableLock lock;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (p == nullptr || p->isBlock)
            continue;
        if (selectedOnly && !p->selected)
            continue;
        if (style >= 0 && (p->styleIndex != style || p->sizeIndex != size))
            continue;
        if (!composites && IsComposite(p))
            continue;
        apply(p, i);
    }
    return true;
}

// Gives the matching pieces a buffer on one side or all around. Placed copies are put back on
// their saved centres, and the board is refreshed once at the end instead of after each piece.
void CGlobalInfoDlg::ApplyBuffer()
{
    MarkerState& m = Marker();
    double width = 0.0;
    if (!ReadLengthField(*this, IdcGlobalBuffer, &width))
        return;
    const int checked = CheckedOneOf(*this, kBufferRadios);
    const int direction = checked == IdcGlobalUp      ? DirUp
                          : checked == IdcGlobalDown  ? DirDown
                          : checked == IdcGlobalRight ? DirRight
                          : checked == IdcGlobalLeft  ? DirLeft
                                                      : DirAround;
    // A zero width is accepted for Around alone; for a single side there would be nothing to do.
    if (std::fabs(width) < kTol && direction != DirAround)
        return;
    int style = -1, size = -1;
    // ForEachPiece checks the filter again. Doing it here first stops before the question and the
    // wait cursor, which has to be switched off on every way out after it is shown.
    if (!PieceSizeFilter(&style, &size))
        return;
    // Asked only when something is placed, because only then do copies on the board change.
    if (m.Items.count > 0 &&
        platform::ShowMessage(platform::ResText(kBufferQuestion), platform::ResText(kAppNameString),
                              platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    // Both are taken before an outline changes: the centres are the positions to return to, and
    // `items` lists the placed copies by piece index, matching the index ForEachPiece passes.
    const std::vector<InterfacePoint> centres = SaveItemCenters();
    const std::vector<std::vector<int>> items = ItemsByPiece();
    bool changed = false, refused = false;
    ForEachPiece(false, [&](PieceRecord* p, int index) {
        // Chosen anew for each piece: 1 for an all-round buffer or a piece that has none yet, 0
        // when one side is added to an existing buffer.
        PieceBuffers().BufferFromNetOutline =
            direction == DirAround || std::fabs(p->bufferSize) < kTol ? 1 : 0;
        if (BufferPiece(p, width, direction, -1, -1, 0)) {
            KeepItemCenters(items[static_cast<std::size_t>(index)], &centres, 0, 1);
            changed = true;
        } else {
            refused = true;
        }
    });
    // This flag is shared beyond the dialog, so the last piece's choice must not remain in it.
    PieceBuffers().BufferFromNetOutline = 1;
    // The message appears when every attempt was refused. If some pieces took the buffer, the
    // refused ones pass without a word.
    if (refused && !changed)
        platform::ShowMessage(platform::ResText(kCannotBuffer), platform::ResText(kAppNameString),
                              platform::MB_OK | platform::MB_ICONWARNING);
    if (changed) {
        RefreshPieceWindows(-1, 1, 1);
        NoteBoardChanged();
    }
    SetNestingWorldStale(1);
    m.MarkerModified = 1;
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
}

void CGlobalInfoDlg::ApplyQuantity()
{
    int ok = 0;
    const int quantity = ReadIntField(*this, IdcGlobalQuantity, &ok, true);
    // An unreadable entry changes nothing; otherwise quantities would become whatever the failed
    // read left.
    if (!ok)
        return;
    if (ForEachPiece(false, [&](PieceRecord* p, int) { p->quantity = quantity; })) {
        RefreshPieceWindows(1, 1, 1);
        NoteMarkerChanged(kMarkerStatusChanged);
        SetNestingWorldStale(1);
        Marker().MarkerModified = 1;
    }
}

void CGlobalInfoDlg::ApplyRotation()
{
    const int checked = CheckedOneOf(*this, kRotationRadios);
    const int allowance = checked == IdcGlobalTwoWay    ? 2
                          : checked == IdcGlobalFourWay ? 3
                          : checked == IdcGlobalAnyWay  ? 15
                                                        : 1;
    if (ForEachPiece(true, [&](PieceRecord* p, int) {
            // A composite cannot take the free rotation 15 and gets four-way, 3, in its place; the
            // other codes apply to it unchanged.
            p->rotationAllowance = allowance == 15 && IsComposite(p) ? 3 : allowance;
        })) {
        RedrawBoardWhenShown(0x1000u);
        RefreshPieceWindows(1, 0, 1);
        SetNestingWorldStale(1);
        Marker().MarkerModified = 1;
    }
}

void CGlobalInfoDlg::ApplyFlip()
{
    const int checked = CheckedOneOf(*this, kFlipRadios);
    const int allowance = checked == IdcGlobalFlipX ? 1 : checked == IdcGlobalFlipY ? 2 : 0;
    if (ForEachPiece(true, [&](PieceRecord* p, int) { p->flipAllowance = allowance; })) {
        RefreshPieceWindows(1, 0, 1);
        SetNestingWorldStale(1);
        Marker().MarkerModified = 1;
    }
}

void CGlobalInfoDlg::ApplyTilt()
{
    double degrees = 0.0;
    if (!ReadRealField(*this, IdcGlobalTilt, &degrees)) {
        // An entry that is not a number is cleared from the field and no piece is touched.
        SetDlgItemText(IdcGlobalTilt, "");
        return;
    }
    // The tilt is a limit to either side, so the sign is dropped: -5 and 5 both store about 0.0873
    // radians.
    const double tilt = std::fabs(degrees * std::numbers::pi / 180.0);
    if (ForEachPiece(false, [&](PieceRecord* p, int) { p->maxTilt = tilt; })) {
        SetNestingWorldStale(1);
        Marker().MarkerModified = 1;
    }
}

void CGlobalInfoDlg::ApplyLocked()
{
    // The box works both ways: applying it without the tick unlocks the matching pieces, blocks
    // excepted.
    const int locked = IsDlgButtonChecked(IdcGlobalLocked) == platform::BST_CHECKED ? 1 : 0;
    if (ForEachPiece(true, [&](PieceRecord* p, int) { p->locked = locked; })) {
        RefreshPieceWindows(1, 0, 0);
        SetNestingWorldStale(1);
        Marker().MarkerModified = 1;
    }
}

// Material (0), best quality (1) or tool/layer (2) from its combo.
void CGlobalInfoDlg::ApplyText(int field, int which)
{
    // Names are cut to 31 characters, which with the closing zero fit the 32-byte buffer below.
    std::string text = GetDlgItemText(field).substr(0, 31);
    if (which == 0) {
        // string::copy writes no closing zero; the zero-filled buffer supplies it after at most 31
        // characters.
        char buffer[32] = {};
        text.copy(buffer, 31);
        TrimNumberText(buffer, 0);
        text = buffer;
    }
    // Looked up once before the loop, so every piece gets the same layer number.
    const int layer = which == 2 ? check_text_layer(text.c_str()) : 0;
    if (ForEachPiece(false, [&](PieceRecord* p, int) {
            if (which == 0)
                SetField(p->material, text);
            else if (which == 1)
                SetField(p->quality, text);
            else if (p->toolLayer != layer)
                SetPieceToolLayer(p, layer, 0);
        }))
        Marker().MarkerModified = 1;
    m_names.Keep(field);
}

void CGlobalInfoDlg::ApplyLabels()
{
    // The sizes are stored before the pieces are visited, so they are kept even if the size filter
    // then stops the run.
    StoreLabelTextSizes(*this, IdcGlobalLabelMin, IdcGlobalLabelMax, IdcGlobalLabelParallel, m_shown);
    if (ForEachPiece(false, [&](PieceRecord* p, int) {
            // Fewer than three points enclose no area for a label to fit into.
            if (p->pointCount > 2)
                FitPieceLabel(p);
        })) {
        RedrawBoardWhenShown(0x870000F8u);
        Marker().MarkerModified = 1;
    }
}

void CGlobalInfoDlg::ShowTextSizes(double least, double most)
{
    ShowMeasureInField(*this, least, IdcGlobalTextMin, MeasureLength);
    // Each value is recorded straight after it is displayed. ApplyInternalTexts passes what it
    // reads back through m_shown, so the order of show and record must stay.
    m_shown.Wrote(*this, IdcGlobalTextMin, least);
    ShowMeasureInField(*this, most, IdcGlobalTextMax, MeasureLength);
    m_shown.Wrote(*this, IdcGlobalTextMax, most);
}

// Limits the heights of internal texts in the matching pieces, composites included, and stores the
// limits as defaults if the box is ticked.
void CGlobalInfoDlg::ApplyInternalTexts()
{
    double least = 0.0, most = 0.0;
    if (ReadLengthField(*this, IdcGlobalTextMin, &least))
        least = m_shown.Value(*this, IdcGlobalTextMin, least);
    if (ReadLengthField(*this, IdcGlobalTextMax, &most))
        most = m_shown.Value(*this, IdcGlobalTextMax, most);
    if (IsDlgButtonChecked(IdcGlobalTextDefault) == platform::BST_CHECKED) {
        char text[64];
        double storedMax = ReadSetting("MaxSpecText", 3.0), storedMin = ReadSetting("MinSpecText", 0.3);
        // The upper limit goes first because the lower one is tested against it: with 2 entered as
        // the maximum, a minimum of 2.5 is refused even if the stored maximum was 3.
        if (most > 0.1) {
            storedMax = most;
            std::snprintf(text, sizeof text, "%.4f", storedMax);
            WriteSetting("MaxSpecText", text);
        }
        if (least > kTol && least <= storedMax) {
            storedMin = least;
            std::snprintf(text, sizeof text, "%.4f", storedMin);
            WriteSetting("MinSpecText", text);
        }
        // Shows what is now stored, so an entry that was refused as a default is replaced in its
        // field.
        ShowTextSizes(storedMin, storedMax);
    }
    if (ForEachPiece(true, [&](PieceRecord* p, int) { ClampTextHeights(p, least, most); })) {
        RedrawBoardWhenShown(0x10000u);
        Marker().MarkerModified = 1;
    }
}

// Writes the filled-in fields and leaves the others as they are, so a name can be changed without
// touching codes or descriptions. An empty field therefore cannot be used to erase a value.
void CGlobalInfoDlg::ApplyNames()
{
    const std::string name = GetDlgItemText(IdcGlobalName).substr(0, 31);
    const std::string code = GetDlgItemText(IdcGlobalCode).substr(0, 31);
    const std::string description = GetDlgItemText(IdcGlobalDescription).substr(0, 255);
    if (name.empty() && code.empty() && description.empty())
        return;
    if (ForEachPiece(false, [&](PieceRecord* p, int) {
            if (!name.empty())
                SetField(p->name, name);
            if (!code.empty())
                SetField(p->code, code);
            if (!description.empty())
                SetPieceDescription(p, description);
        })) {
        RefreshPieceWindows(1, 1, 1);
        RedrawBoardWhenShown(0x3000020u);
        Marker().MarkerModified = 1;
        // The names join their remembered lists only after a run that passed the size filter.
        m_names.Keep(IdcGlobalName);
        m_names.Keep(IdcGlobalCode);
    }
}

// Scales whole piece records by separate X and Y factors. It has its own loop because blocks and
// composites are scaled too, while ForEachPiece leaves blocks out.
void CGlobalInfoDlg::ApplyScale()
{
    double x = 0.0, y = 0.0;
    // Blank, zero and negative factors count as 1, so entering 1.05 for X alone stretches one
    // direction, and a minus sign cannot mirror a piece.
    if (!ReadRealField(*this, IdcGlobalScaleX, &x) || x < kTol)
        x = 1.0;
    if (!ReadRealField(*this, IdcGlobalScaleY, &y) || y < kTol)
        y = 1.0;
    if (std::fabs(x - 1.0) < kTol && std::fabs(y - 1.0) < kTol)
        return;
    int style = -1, size = -1;
    // Checked before the wait cursor is shown, so a missing list choice returns with nothing to
    // undo.
    if (!PieceSizeFilter(&style, &size))
        return;
    MarkerState& m = Marker();
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    const bool selectedOnly = IsDlgButtonChecked(IdcGlobalSelectedOnly) == platform::BST_CHECKED;
    // The placed copies stay on their centres and on the sheet, as a buffer keeps them: a
    // copy at an edge would stick out by its growth, and the marker's opening take it off.
    const std::vector<InterfacePoint> centres = SaveItemCenters();
    const std::vector<std::vector<int>> items = ItemsByPiece();
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (p == nullptr || (selectedOnly && !p->selected) ||
            (style >= 0 && (p->styleIndex != style || p->sizeIndex != size)))
            continue;
        ScalePieceRecord(p, x, y, 1, 1);
        KeepItemCenters(items[static_cast<std::size_t>(i)], &centres, 0, 0);
    }
    // Runs after all pieces are scaled and covers every placed item, so bounds and screen
    // rectangles come from the final outlines before the windows refresh.
    for (int i = 0; i < m.Items.count; ++i) {
        UpdateItemBounds(i, 0);
        UpdateItemScreenRect(i);
    }
    RefreshPieceWindows(-1, 1, 1);
    NoteBoardChanged();
    NoteMarkerChanged(kMarkerStatusChanged);
    // New outlines can change how much of the sheet is used, so the length is reported along with
    // the status.
    NoteMarkerChanged(kMarkerUsedLengthChanged);
    SetNestingWorldStale(1);
    m.MarkerModified = 1;
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
}

void CGlobalInfoDlg::ApplyCuttingSequence()
{
    // The internals and the holes of a piece are put in order separately; shapes stay as they are,
    // so no redraw is asked for.
    if (ForEachPiece(false, [](PieceRecord* p, int) {
            SequenceInternalsForCutting(p);
            SequenceHolesForCutting(p);
        }))
        Marker().MarkerModified = 1;
}

// Sends each button to its own Apply, so values typed in other groups wait until their button is
// pressed. The radio groups are kept exclusive by hand with the same id lists the Apply methods
// read.
bool CGlobalInfoDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcGlobalBufferApply: ApplyBuffer(); return true;
    case IdcGlobalQuantityApply: ApplyQuantity(); return true;
    case IdcGlobalRotationApply: ApplyRotation(); return true;
    case IdcGlobalFlipApply: ApplyFlip(); return true;
    case IdcGlobalTiltApply: ApplyTilt(); return true;
    case IdcGlobalLockedApply: ApplyLocked(); return true;
    case IdcGlobalMaterialApply: ApplyText(IdcGlobalMaterial, 0); return true;
    case IdcGlobalQualityApply: ApplyText(IdcGlobalQuality, 1); return true;
    case IdcGlobalToolApply: ApplyText(IdcGlobalTool, 2); return true;
    case IdcGlobalLabelApply: ApplyLabels(); return true;
    case IdcGlobalTextApply: ApplyInternalTexts(); return true;
    case IdcGlobalNamesApply: ApplyNames(); return true;
    case IdcGlobalScaleApply: ApplyScale(); return true;
    case IdcGlobalCuttingSequence: ApplyCuttingSequence(); return true;
    case IdcGlobalRecalc: FillSetAreaList(); return true;
    case IdcGlobalSizeOnly:
        // Unticking the box disables the list but keeps its line; PieceSizeFilter looks at the box
        // first and then ignores that line.
        if (platform::Window* list = GetDlgItem(IdcGlobalSetList))
            list->EnableWindow(IsDlgButtonChecked(IdcGlobalSizeOnly) == platform::BST_CHECKED);
        return true;
    case IdcGlobalAround:
    case IdcGlobalUp:
    case IdcGlobalDown:
    case IdcGlobalRight:
    case IdcGlobalLeft: CheckOneOf(*this, kBufferRadios, id); return true;
    case IdcGlobalOneWay:
    case IdcGlobalTwoWay:
    case IdcGlobalFourWay:
    case IdcGlobalAnyWay: CheckOneOf(*this, kRotationRadios, id); return true;
    case IdcGlobalFlipNone:
    case IdcGlobalFlipX:
    case IdcGlobalFlipY: CheckOneOf(*this, kFlipRadios, id); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

namespace {
void ResetGlobalWeight() { GlobalWeightPerArea() = 0.0; }
}  // namespace
// Registered so that the weight, a function-local static, returns to 0 with the rest of the Tools
// state.
VELMORA_STATE_RESET(Tools, ResetGlobalWeight);

}  // namespace laymor
