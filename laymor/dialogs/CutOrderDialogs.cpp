/*
 * Runs the cut order dialog for a range of placed pieces and edits the cut chain of a single
 * piece. The dialog fills its fields from the ini file and the plotter's settings file, and OnOK
 * reorders the range, stores the settings and then looks for shared cut lines by the new
 * positions. EditPieceCutChain flattens a linked chain into nodes, passes them as bytes to the
 * contour dialog, and rebuilds a separate chain for each holder. A chain follows the direction of
 * the outline it was edited on, so it is reversed wherever a holder is flipped the other way.
 */
#include "laymor/dialogs/CutOrderDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/CutOrder.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/placement/SharedCutLines.h"
#include "misc/CutContourDlg.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

namespace laymor {

namespace {

// A page side must be larger than this to count as a page size.
constexpr double kCutLeast = 0.001;
constexpr double kCutPi = 3.14159265358979323846;
constexpr const char* kCommonLines = "CommonLines";

struct BorderBox {
    int control;
    int bit;
};
constexpr BorderBox kBorders[] = {{IdcCutBorderDown, BorderBottom},
                                  {IdcCutBorderUp, BorderTop},
                                  {IdcCutBorderLeft, BorderLeft},
                                  {IdcCutBorderRight, BorderRight}};

// Text that is not a number reads as 0, since atof reports no error; the default applies only to a
// missing key.
double CommonValue(const char* key, const char* def)
{
    return std::atof(platform::GetProfileString(platform::kVelmoraIni, kCommonLines, key, def).c_str());
}
void WriteCommonValue(const char* key, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    platform::WriteProfileString(platform::kVelmoraIni, kCommonLines, key, text);
}
bool FileReadable(const std::string& path)
{
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
    if (f != nullptr)
        std::fclose(f);
    return f != nullptr;
}

}  // namespace

// Both -1 and 0 give "pltr1", and -3 and 2 both give "pltr3".
std::string PlotterSectionName(int plotterNumber)
{
    return "pltr" + std::to_string(plotterNumber < 0 ? -plotterNumber : plotterNumber + 1);
}

CCutOrderDlg::CCutOrderDlg(platform::Window* parent) : platform::Dialog(std::string("CUTTER_ORDER"), parent)
{}

void CCutOrderDlg::EnableControls()
{
    const auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    const bool page = IsDlgButtonChecked(IdcCutUsePage) == platform::BST_CHECKED;
    enable(IdcCutPageX, page);
    enable(IdcCutPageY, page);
    const bool shared = IsDlgButtonChecked(IdcCutSharedLines) == platform::BST_CHECKED;
    for (int id : {int(IdcCutMaxAngle), int(IdcCutMaxDistance), int(IdcCutMinLength)})
        enable(id, shared);
    for (const BorderBox& b : kBorders)
        enable(b.control, shared);
}

void CCutOrderDlg::CheckRange()
{
    int okFrom = 0, okTo = 0;
    const int from = ReadIntField(*this, IdcCutFrom, &okFrom, false);
    // The upper end is capped at the number of placed pieces, so 99 with 20 pieces is accepted as
    // 20. OnOK applies the same cap.
    const int to = std::min(ReadIntField(*this, IdcCutTo, &okTo, false), Marker().Items.count);
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(okFrom && okTo && from >= 1 && from <= to);
}

bool CCutOrderDlg::OnInitDialog()
{
    const MarkerState& m = Marker();
    // With nothing placed there is no range to offer, so the dialog cancels itself before any
    // field is filled.
    if (m.Items.count < 1) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    SetDlgItemText(IdcCutFrom, "1");
    SetDlgItemText(IdcCutTo, std::to_string(m.Items.count));
    m_settingsFile = platform::GetProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", "");
    double pageX = 0.0, pageY = 0.0;
    bool use = false;
    if (FileReadable(m_settingsFile)) {
        m_section = PlotterSectionName(
            platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "NumDefPlotter", -1));
        pageX = std::atof(platform::GetProfileString(m_settingsFile, m_section, "PageX", "0").c_str());
        pageY = std::atof(platform::GetProfileString(m_settingsFile, m_section, "PageY", "0").c_str());
        // The page starts switched on only if both sides are real sizes and OnePage is YES in
        // either case.
        use = pageX > kCutLeast && pageY > kCutLeast &&
              strcasecmp(platform::GetProfileString(m_settingsFile, m_section, "OnePage", "NO").c_str(),
                         "YES") == 0;
    } else {
        // The empty path also tells OnOK that there is no settings file to write the page size to.
        m_settingsFile.clear();
    }
    // Each field keeps the value it was filled from while it shows its text: read back, the
    // four places of a foot, a yard or a metre (two of a degree) would store values nobody
    // changed.
    const auto showLength = [this](int id, double cm) {
        // The text has to be in the field before Wrote is called, because m_shown pairs the
        // field's current text with the exact value.
        ShowMeasureInField(*this, cm, id, MeasureLength);
        m_shown.Wrote(*this, id, cm);
    };
    showLength(IdcCutPageX, pageX);
    showLength(IdcCutPageY, pageY);
    CheckDlgButton(IdcCutUsePage, use ? 1 : 0);
    showLength(IdcCutMaxDistance, CommonValue("MaxDist", "0.1"));
    showLength(IdcCutMinLength, CommonValue("MinLength", "5."));
    // This setting has no field in the dialog; it is kept here so that OnOK can pass it on and
    // write it back.
    m_breakOnNotches = CommonValue("BreakOnNotches", "0");
    char angle[32];
    const double maxAngle = CommonValue("MaxAngle", "6");
    std::snprintf(angle, sizeof angle, "%.2f", maxAngle);
    SetDlgItemText(IdcCutMaxAngle, angle);
    m_shown.Wrote(*this, IdcCutMaxAngle, maxAngle);
    FormatUnitLabel(this, IdcCutMaxDistanceUnit, 1);
    FormatUnitLabel(this, IdcCutMinLengthUnit, 1);
    const int mask = platform::GetProfileInt(platform::kVelmoraIni, kCommonLines, "BorderMask", 0);
    for (const BorderBox& b : kBorders)
        CheckDlgButton(b.control, (mask & b.bit) ? 1 : 0);
    CheckDlgButton(IdcCutSharedLines,
                   platform::GetProfileInt(platform::kVelmoraIni, kCommonLines, "Use", 0) != 0);
    CheckDlgButton(IdcCutChangeOrder, 1);
    CheckDlgButton(IdcCutFromTop, 0);
    CheckDlgButton(IdcCutChooseStart, 0);
    for (int id :
         {int(IdcCutOptimize), int(IdcCutClockwise), int(IdcCutCounterClockwise), int(IdcCutKeepDirection)})
        CheckDlgButton(id, id == IdcCutKeepDirection ? 1 : 0);
    EnableControls();
    return true;
}

bool CCutOrderDlg::OnCommand(int id, int code)
{
    if (id == IdcCutUsePage || id == IdcCutSharedLines) {
        EnableControls();
        return true;
    }
    if ((id == IdcCutFrom || id == IdcCutTo) && code == platform::EN_CHANGE) {
        CheckRange();
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CCutOrderDlg::OnOK()
{
    MarkerState& m = Marker();
    int okFrom = 0, okTo = 0;
    // The fields are 1-based and inclusive, the range here 0-based with an exclusive end: 3 to 7
    // becomes from = 2, end = 7, which covers items 2 to 6.
    const int from = ReadIntField(*this, IdcCutFrom, &okFrom, false) - 1;
    const int end = std::min(ReadIntField(*this, IdcCutTo, &okTo, false), m.Items.count);
    // Leaves the dialog open, before the wait cursor is shown or anything has been changed.
    if (!okFrom || !okTo || from < 0 || from >= end)
        return;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    // Both sides stay 0 when the page is switched off, and ReorderForCutting is called with those
    // zeros.
    double pageX = 0.0, pageY = 0.0;
    if (IsDlgButtonChecked(IdcCutUsePage) == platform::BST_CHECKED) {
        ReadRealField(*this, IdcCutPageX, &pageX);
        ReadRealField(*this, IdcCutPageY, &pageY);
        // The typed number is converted to centimetres by the unit factor, but a field whose text
        // was not touched gives back the value it was filled from, without the rounding of the
        // display.
        pageX = m_shown.Value(*this, IdcCutPageX, pageX * GetLinearUnitFactor());
        pageY = m_shown.Value(*this, IdcCutPageY, pageY * GetLinearUnitFactor());
        if (pageX > kCutLeast && pageY > kCutLeast && !m_settingsFile.empty() && !m_section.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "%.4f", pageX);
            platform::WriteProfileString(m_settingsFile, m_section, "PageX", text);
            std::snprintf(text, sizeof text, "%.4f", pageY);
            platform::WriteProfileString(m_settingsFile, m_section, "PageY", text);
        }
    }
    int flags = 0;
    if (IsDlgButtonChecked(IdcCutFromTop) == platform::BST_CHECKED)
        flags |= CutFromTop;
    if (IsDlgButtonChecked(IdcCutChangeOrder) == platform::BST_CHECKED)
        flags |= CutChangeOrder;
    if (IsDlgButtonChecked(IdcCutChooseStart) == platform::BST_CHECKED)
        flags |= CutChooseStart;
    // Optimising allows both directions by setting both flags; keeping the direction sets neither.
    if (IsDlgButtonChecked(IdcCutOptimize) == platform::BST_CHECKED)
        flags |= CutClockwise | CutCounterClockwise;
    else if (IsDlgButtonChecked(IdcCutClockwise) == platform::BST_CHECKED)
        flags |= CutClockwise;
    else if (IsDlgButtonChecked(IdcCutCounterClockwise) == platform::BST_CHECKED)
        flags |= CutCounterClockwise;
    // This must come before the selection and the shared-line search below, as both address pieces
    // by their position in the new order.
    ReorderForCutting(flags, from, end, pageX, pageY);
    for (int i = 0; i < m.Items.count; ++i)
        ItemAt(i)->flags &= ~ItemSelected;
    if (PlacedItem* first = ItemAt(from))
        first->flags |= ItemSelected;
    const bool shared = IsDlgButtonChecked(IdcCutSharedLines) == platform::BST_CHECKED;
    // The on/off choice is stored either way, while the limits are written only when shared lines
    // are on, so switching them off keeps the last limits for next time.
    platform::WriteProfileString(platform::kVelmoraIni, kCommonLines, "Use", shared ? "1" : "0");
    if (shared) {
        double distance = 0.0, length = 0.0, degrees = 0.0;
        ReadRealField(*this, IdcCutMaxDistance, &distance);
        ReadRealField(*this, IdcCutMinLength, &length);
        ReadRealField(*this, IdcCutMaxAngle, &degrees);
        distance = m_shown.Value(*this, IdcCutMaxDistance, distance * GetLinearUnitFactor());
        length = m_shown.Value(*this, IdcCutMinLength, length * GetLinearUnitFactor());
        degrees = m_shown.Value(*this, IdcCutMaxAngle, degrees);
        int mask = 0;
        for (const BorderBox& b : kBorders)
            if (IsDlgButtonChecked(b.control) == platform::BST_CHECKED)
                mask |= b.bit;
        WriteCommonValue("MaxDist", distance);
        WriteCommonValue("MinLength", length);
        WriteCommonValue("BreakOnNotches", m_breakOnNotches);
        WriteCommonValue("MaxAngle", degrees);
        platform::WriteProfileString(platform::kVelmoraIni, kCommonLines, "BorderMask", std::to_string(mask));
        // The angle is stored in degrees but passed in radians: 6 degrees becomes about 0.105.
        for (int i = from; i < end; ++i)
            DetectSharedCutLines(i, mask, degrees * kCutPi / 180.0, distance, length, m_breakOnNotches);
    }
    m_from = from;
    UpdateItemBundleNumbers();
    m.MarkerModified = 1;
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    EndDialog(platform::IDOK);
}

namespace {

std::vector<tagCutNode> FlattenChain(const CutSegment& chain)
{
    std::vector<tagCutNode> nodes;
    // Empty segments are dropped except the first, so the result has at least one node, and the
    // first one still carries its start and tool.
    for (const CutSegment* s = &chain; s != nullptr; s = s->next)
        if (s->count != 0 || s == &chain)
            nodes.push_back({s->start, s->count, s->tool});
    return nodes;
}

// Packs each node into 12 bytes: start, length and layer as 32-bit values, lowest byte first. A
// start of 300 becomes 2C 01 00 00. Going through an unsigned type keeps the bit pattern of
// negative starts, so -1 becomes four FF bytes.
CutNodeBlock NodeBlock(const std::vector<tagCutNode>& nodes)
{
    CutNodeBlock block;
    for (const tagCutNode& n : nodes)
        for (std::int32_t v : {n.start, n.length, n.layer})
            for (int k = 0; k < 4; ++k)
                block.push_back(
                    static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xff));
    return block;
}

// A chain of nodes, every node after the first a block of its own.
CutSegment BuildChain(const std::vector<tagCutNode>& nodes)
{
    // The first node is returned by value and the later ones are on the heap, so whoever stores
    // the result owns them and releases them with FreeCutChain.
    CutSegment first;
    CutSegment* last = &first;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        CutSegment* node = &first;
        if (i > 0) {
            node = new (std::nothrow) CutSegment;
            // If memory runs out the chain simply ends at the last node made and stays properly
            // linked.
            if (node == nullptr)
                break;
            last->next = node;
        }
        node->start = nodes[i].start;
        node->count = nodes[i].length;
        node->tool = nodes[i].layer;
        last = node;
    }
    return first;
}

// The piece's outline record for editing: its net outline when it has one.
const PieceRecord* EditedOutline(const PieceRecord* piece)
{
    return piece->netOutline != nullptr && piece->netOutline->pointCount > 0 ? piece->netOutline : piece;
}

}  // namespace

int EditPieceCutChain(platform::Window* owner, int target, PieceRecord* record, int* position)
{
    MarkerState& m = Marker();
    int item = -1;
    if (target == -2) {
        for (int i = 0; i < m.Items.count; ++i)
            if (ItemAt(i)->flags & ItemSelected) {
                // Two selected pieces leave no single one to edit, so the search gives up and the
                // piece bar's selection is used below, as it is when none is selected.
                if (item >= 0) {
                    item = -1;
                    break;
                }
                item = i;
            }
    } else if (target >= 0 && target < m.Items.count) {
        item = target;
    }
    PieceRecord* piece = target == -3 ? record : nullptr;
    if (item >= 0)
        piece = ItemAt(item)->piece;
    if (piece == nullptr && target != -3)
        piece = PieceAt(GetSelectedPieceIndex());
    if (piece == nullptr)
        return 0;
    // A group's outline is its parts' together, a block's the room round them: neither is
    // cut along as one piece, so neither takes a cut order of its own.
    if (target != -3 && (IsComposite(piece) || piece->isBlock)) {
        platform::ShowMessage(kNoGroupCutOrder, kMarkerSettingsSection,
                              platform::MB_OK | platform::MB_ICONINFORMATION);
        return 0;
    }
    ScratchPiece scratch;
    PieceRecord* outline = scratch.get();
    if (outline == nullptr)
        return 0;
    const PieceRecord* source = target == -3 ? record : EditedOutline(piece);
    // A placed piece is edited on its outline as placed, including any flip; otherwise the
    // record's own points are copied, and only the first pointCount of them.
    if (item >= 0) {
        if (!GetPlacedOutline(outline, item, 0))
            return 0;
    } else {
        outline->points.assign(source->points.begin(), source->points.begin() + source->pointCount);
        outline->pointCount = source->pointCount;
        outline->isOpen = source->isOpen;
        outline->toolLayer = source->toolLayer;
    }
    CutSegment& chain =
        item >= 0 ? ItemAt(item)->cutChain : (target == -3 ? record->cutChain : piece->cutChain);
    std::vector<tagCutNode> nodes = FlattenChain(chain);
    // A first node without a tool takes the outline's, so the dialog opens with the tool that the
    // piece already has.
    if (!nodes.empty() && nodes[0].layer == 0 && outline->toolLayer > 0)
        nodes[0].layer = outline->toolLayer;
    std::string title;
    GetPieceLabelText(piece, item, title);
    bool anyPlaced = false;
    for (int i = 0; i < m.Items.count; ++i)
        anyPlaced = anyPlaced || ItemAt(i)->piece == piece;
    // Scope chooses between this placed piece alone (0) and the piece record with all its placed
    // copies (1). It starts at 1 for a piece picked in the piece bar that has copies placed. No
    // flag is passed, and so no choice offered, for a given record or a piece that is not placed.
    int scope = item >= 0 ? 0 : (target != -3 && anyPlaced ? 1 : 0);
    int* scopeFlag = target == -3 || (item < 0 && !anyPlaced) ? nullptr : &scope;
    // Where the knife starts on each other placed piece, after a first slot at the origin.
    std::vector<InterfacePoint> starts(1, InterfacePoint{0.0, 0.0});
    int order = item;
    if (item >= 0) {
        ScratchPiece other;
        for (int j = 0; j < m.Items.count && other.get() != nullptr; ++j) {
            if (j == item || !GetPlacedOutline(other.get(), j, 0) || other.get()->pointCount < 1)
                continue;
            const CutSegment& c = ItemAt(j)->cutChain;
            // A negative start holds the point index as its complement, so -5 means point 4. A
            // positive count moves on to the segment's far end, and the modulo wraps round the
            // outline: start 8, count 5 on 10 points gives point 3.
            int start = c.start < 0 ? ~c.start : c.start;
            if (c.count > 0)
                start += c.count;
            starts.push_back(other.get()->points[static_cast<std::size_t>(start % other.get()->pointCount)]);
        }
    }
    CutNodeBlock block = NodeBlock(nodes);
    int count = static_cast<int>(nodes.size());
    const int confirmed =
        selectCutContour(owner, outline->Points(), outline->pointCount, outline->isOpen ? 0 : 1,
                         title.c_str(), block, count, scopeFlag, item >= 0 ? starts.data() : nullptr,
                         item >= 0 ? static_cast<int>(starts.size()) : 0, item >= 0 ? &order : nullptr);
    // Nothing has been stored up to here, so cancelling leaves the chains, tools and order as they
    // were.
    if (!confirmed)
        return 0;
    const std::vector<tagCutNode> edited = ReadCutNodeBlock(block, count);
    const int tool = edited.empty() ? 0 : edited[0].layer;
    // A given record takes the chain as edited and returns early, without touching placed pieces
    // or marking the marker modified.
    if (target == -3) {
        FreeCutChain(&record->cutChain);
        record->cutChain = BuildChain(edited);
        if (tool > 0)
            record->toolLayer = tool;
        return 1;
    }
    const bool mirrored = item >= 0 && ItemAt(item)->transform.flipped != 0;
    // With no placed piece being edited the record is the target anyway; with one, only when the
    // user widened the scope.
    const bool toRecord = item < 0 || scope != 0;
    if (toRecord) {
        PieceRecord* holder = const_cast<PieceRecord*>(EditedOutline(piece));
        FreeCutChain(&holder->cutChain);
        holder->cutChain = BuildChain(edited);
        // The chain was edited on a flipped outline, whose points run the other way, so it is
        // turned back for the unflipped record.
        if (mirrored)
            ReverseCutChain(&holder->cutChain, outline->pointCount);
        if (holder != piece) {
            FreeCutChain(&piece->cutChain);
            // The assignment alone would leave both records pointing at the same later nodes, and
            // each chain is freed separately; DuplicateCutChain gives the piece nodes of its own.
            piece->cutChain = holder->cutChain;
            DuplicateCutChain(&piece->cutChain, nullptr);
        }
        if (tool > 0)
            piece->toolLayer = tool;
    }
    // Each placed copy gets a newly built chain, because copies free theirs independently. Without
    // record scope only the edited item is changed.
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& placed = *ItemAt(i);
        if (placed.piece != piece || (!toRecord && i != item))
            continue;
        FreeCutChain(&placed.cutChain);
        placed.cutChain = BuildChain(edited);
        const bool flippedHere = placed.transform.flipped != 0;
        // Compares each copy with the outline that was edited. If that was a flipped item,
        // unflipped copies are reversed and flipped ones are not; if it was the record, which is
        // unflipped, the flipped copies are reversed.
        if (item >= 0 ? flippedHere != mirrored : flippedHere)
            ReverseCutChain(&placed.cutChain, outline->pointCount);
    }
    // Only reports the place the user chose, and only if it is a valid item index; moving the
    // piece is left to the caller.
    if (position != nullptr && item >= 0 && order >= 0 && order < m.Items.count)
        *position = order;
    m.MarkerModified = 1;
    return 1;
}

}  // namespace laymor
