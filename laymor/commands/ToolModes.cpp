#include "laymor/commands/ToolModes.h"

#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Composites.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Flipping.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/marker/Styles.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardRotation.h"
#include "laymor/tools/BoardTools.h"
#include "platform/ui.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 0.001;

int& Mode() { return MarkerPaint().BoardToolMode; }

int& Button(int id)
{
    static int none = 0;
    none = 0;
    if (id < 5000 || id > 5026)
        return none;
    return BoardTools().ToolButtonState[static_cast<std::size_t>(id - 5000)];
}

void Repaint()
{
    UpdateItemBundleNumbers();
    NoteBoardChanged();
}

// The toggle tools' buttons: one pressed at most, so that a tool's button always enters
// it after another tool or "Select Tool" (a button left pressed would leave instead).
void ReleaseToolButtons(int except)
{
    for (int id : {5002, 5008, 5010, 5012, 5014, 5016, 5024})
        if (id != except)
            Button(id) = 0;
}

void ToggleTool(int id, int mode)
{
    int& a = Button(id);
    if (a == 0) {
        ResetToolState();
        ReleaseToolButtons(id);
    }
    Mode() = a == 0 ? mode : ToolSelect;
    a = a == 0 ? 1 : 0;
}

int SideOfAdjust(int id)
{
    switch (id) {
    case 4539: return 1;
    case 4543: return 2;
    case 4540: return 3;
    default: return 4;
    }
}

// What the Piece popup asks of the piece selected in the bar.
struct SelectedPieceFacts {
    bool composite = false;
    bool block = false;
    int holes = 0;      // holes and internal contours
    int internals = 0;  // internals the internals dialog lists
};

SelectedPieceFacts FactsOfPiece(int sel)
{
    SelectedPieceFacts f;
    const PieceRecord* piece = PieceAt(sel);
    if (piece == nullptr)
        return f;
    f.composite = IsComposite(piece);
    f.block = piece->isBlock != 0;
    if (piece->internals != nullptr) {
        for (const InternalObject& o : *piece->internals) {
            if (o.kind == InternalCircle || o.kind == InternalContour)
                ++f.holes;
            if (o.kind > 0)
                ++f.internals;
        }
        if (!f.block)
            f.holes += piece->holeCount;
        else
            f.holes = 0;
    }
    return f;
}

// The pieces selected in the bar.
std::vector<const PieceRecord*> BarSelection()
{
    std::vector<const PieceRecord*> out;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* p = PieceAt(i); p != nullptr && p->selected > 0)
            out.push_back(p);
    return out;
}

// Two or more pieces, none a composite, each area strictly within 5 % of their mean.
bool JoinTest()
{
    const std::vector<const PieceRecord*> sel = BarSelection();
    if (sel.size() < 2)
        return false;
    double mean = 0.0;
    for (const PieceRecord* p : sel) {
        if (IsComposite(p))
            return false;
        mean += std::fabs(p->area);
    }
    mean /= static_cast<double>(sel.size());
    for (const PieceRecord* p : sel)
        if (!(std::fabs(p->area) > 0.95 * mean && std::fabs(p->area) < 1.05 * mean))
            return false;
    return true;
}

bool TwoPlainPieces()
{
    const std::vector<const PieceRecord*> sel = BarSelection();
    return sel.size() == 2 && !IsComposite(sel[0]) && !IsComposite(sel[1]) && !sel[0]->isBlock &&
           !sel[1]->isBlock;
}

bool Nestable()
{
    const MarkerState& m = Marker();
    if (m.Styles.count > 1)
        return true;
    if (m.Styles.count == 1) {
        const StyleEntry& s = m.Styles.styles[0];
        if (s.sizeCount > 1 || (s.sizeCount >= 1 && s.sizes[0].bundles > 1))
            return true;
    }
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p != nullptr && !IsComposite(p) && !p->isBlock &&
            p->quantity > std::max(p->quantityPerGarment, 1))
            return true;
    }
    return false;
}

}  // namespace

int CurrentToolMode() { return Mode(); }

void ResetToolState()
{
    ResetRotateTool();
    BoardTools().RotationAngle = 0.0;
}

int ToggleCutPlotOrder()
{
    MarkerState& m = Marker();
    BoardToolState& tools = BoardTools();
    if (Mode() != ToolCutOrder && Mode() != ToolSelect) {
        if (Mode() == ToolLeftShoot)
            tools.BoardOperationSaved = ToolLeftShoot;
        SetBoardToolMode(5000);
    }
    if (Mode() == ToolCutOrder) {
        Mode() = ToolSelect;
        if (tools.BoardOperationSaved == ToolLeftShoot) {
            tools.BoardOperationSaved = 0;
            Button(5024) = 0;
            SetBoardToolMode(5024);
        }
    } else {
        RemoveItemsOutsideWindow();
        if (m.Items.count < 1)
            return 0;
        Mode() = ToolCutOrder;
    }
    tools.CutOrderCursor = 0;
    for (int i = 0; i < m.Items.count; ++i)
        m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
    Repaint();
    if (Mode() == ToolCutOrder) {
        SelectOnlyItem(tools.CutOrderCursor);
        ScrollToShowItem(tools.CutOrderCursor);
    }
    return Mode() == ToolCutOrder ? 1 : 0;
}

namespace {

// When a board tool command may act; a refused command still counts as handled.
enum BoardToolGuard : unsigned {
    ToolGuardNoRun = 1u << 0,   // no nesting and no batch runs
    ToolGuardFree = 1u << 1,    // no run and no board operation under way
    ToolGuardNotCut = 1u << 2,  // not in cut/plot order
    ToolGuardPlaced = 1u << 3,  // items are placed
};

// The keys and the batch state of the command being routed.
struct BoardToolCall {
    unsigned keys = 0;
    int batchRunning = 0;
};
BoardToolCall& CurrentToolCall()
{
    static BoardToolCall call;
    return call;
}

bool BoardToolGuardHolds(unsigned guard)
{
    const MarkerState& m = Marker();
    const bool noRun = m.NestingBusyState == 0 && CurrentToolCall().batchRunning == 0;
    if ((guard & ToolGuardNoRun) && !noRun)
        return false;
    if ((guard & ToolGuardFree) && !(noRun && BoardTools().BoardOperation == 0))
        return false;
    if ((guard & ToolGuardNotCut) && Mode() == ToolCutOrder)
        return false;
    if ((guard & ToolGuardPlaced) && m.Items.count <= 0)
        return false;
    return true;
}

bool CtrlHeld() { return (CurrentToolCall().keys & kKeyCtrl) != 0; }

int ToolRedraw(const platform::CommandCall&)
{
    Repaint();
    NoteMarkerChanged(kMarkerStatusChanged);
    return 1;
}
// The adjusts, flips and turns save the marker before they act; with nothing selected, or a
// selection that cannot move or turn, they change nothing and leave no step.
int ToolAdjust(const platform::CommandCall& c)
{
    MarkerState& m = Marker();
    const int pushed = PushUndoSnapshot(1);
    if (!StripeAdjustOn() && CtrlHeld())
        AlignToNeighbour(&BoardTools().AnchorItem, SideOfAdjust(c.id));
    ShootSelectionToSide(SideOfAdjust(c.id));
    NoteMarkerChanged(kMarkerStatusChanged);
    if (StripeAdjustOn())
        AdjustSelectionToStripes();
    DropStepIfUnchanged(pushed);
    m.MarkerModified = 1;
    return 1;
}
int ToolFlip(const platform::CommandCall& c)
{
    const int pushed = PushUndoSnapshot(1);
    FlipSelection(c.id == 4541 ? 0 : 1, 1, CtrlHeld() ? 1 : 0);
    DropStepIfUnchanged(pushed);
    return 1;
}
int ToolTurn(const platform::CommandCall& c)
{
    const int pushed = PushUndoSnapshot(1);
    TurnSelection(c.id == 5006 ? kPi / 2.0 : kPi, 1, CtrlHeld() ? 1 : 0);
    DropStepIfUnchanged(pushed);
    return 1;
}
int ToolSelectTool(const platform::CommandCall&)
{
    MarkerState& m = Marker();
    ResetToolState();
    BoardTools().BoardOperation = 0;
    if (Mode() != ToolCutOrderZoom)
        ReleaseToolButtons(0);
    if (Mode() == ToolCutOrder) {
        Mode() = ToolSelect;
        for (int i = 0; i < m.Items.count; ++i)
            m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
        Repaint();
    } else if (Mode() == ToolCutOrderZoom) {
        Mode() = ToolCutOrder;
    } else {
        Mode() = ToolSelect;
    }
    return 1;
}
int ToolZoomMode(const platform::CommandCall& c)
{
    int& button = Button(c.id);
    const int a = button;
    if (a == 0) {
        ResetToolState();
        ReleaseToolButtons(c.id);
    }
    if (a != 0)
        Mode() = Mode() == ToolCutOrderZoom ? ToolCutOrder : ToolSelect;
    else
        Mode() = Mode() == ToolCutOrder ? ToolCutOrderZoom : ToolZoom;
    button = a == 0 ? 1 : 0;
    return 1;
}
int ToolZoomBack(const platform::CommandCall&)
{
    BoardZoomBack(Marker().Items.count > 0 ? 0 : 1, 1);
    return 1;
}
int ToolZoomBackAll(const platform::CommandCall&)
{
    BoardZoomBack(1, 1);
    return 1;
}
int ToolZoomAll(const platform::CommandCall&)
{
    ZoomAll(Board().board);
    NoteMarkerChanged(kMarkerSpreadChanged);
    return 1;
}
int ToolToggle(const platform::CommandCall& c)
{
    switch (c.id) {
    case 5008: ToggleTool(c.id, ToolRotateCentre); break;
    case 5010: ToggleTool(c.id, ToolRotatePoint); break;
    case 5012: ToggleTool(c.id, ToolMeasure); break;
    case 5014: ToggleTool(c.id, ToolEditNotch); break;
    case 5016: ToggleTool(c.id, ToolEditText); break;
    // Whether left-button shoot comes back after cut/plot order is noted when that order
    // is entered (ToggleCutPlotOrder).
    case 5024: ToggleTool(c.id, ToolLeftShoot); break;
    default: break;
    }
    return 1;
}
int ToolShootMode(const platform::CommandCall& c)
{
    BoardToolState& tools = BoardTools();
    if (Button(c.id) != 0)
        return 1;
    if (c.id == 5018)
        tools.ShootMode = ShootNormal;
    else if (c.id == 5020 && !StripeAdjustOn())
        tools.ShootMode = ShootWithRotation;
    else if (c.id == 5022)
        tools.ShootMode = ShootIntoHole;
    return 1;
}

constexpr unsigned kFreeOnPlaced = ToolGuardFree | ToolGuardNotCut | ToolGuardPlaced;

}  // namespace

const platform::CommandTable& BoardToolCommands()
{
    // clang-format off
    static const platform::CommandTable table{
        {
            {310, 0, ToolRedraw, {}},
            {4538, ToolGuardFree, ToolAdjust, {}},
            {4539, ToolGuardFree, ToolAdjust, {}},
            {4540, ToolGuardFree, ToolAdjust, {}},
            {4543, ToolGuardFree, ToolAdjust, {}},
            {4541, kFreeOnPlaced, ToolFlip, {}},
            {4544, kFreeOnPlaced, ToolFlip, {}},
            {4542, kFreeOnPlaced, ToolTurn, {}},
            {5006, kFreeOnPlaced, ToolTurn, {}},
            {5000, ToolGuardNoRun, ToolSelectTool, {}},
            {5002, ToolGuardFree, ToolZoomMode, {}},
            {5003, ToolGuardFree, ToolZoomBack, {}},
            {5113, ToolGuardFree, ToolZoomBackAll, {}},
            {5182, ToolGuardFree, ToolZoomAll, {}},
            {5008, ToolGuardFree, ToolToggle, {}},
            {5010, ToolGuardFree, ToolToggle, {}},
            {5012, ToolGuardFree, ToolToggle, {}},
            {5014, ToolGuardFree, ToolToggle, {}},
            {5016, ToolGuardFree, ToolToggle, {}},
            {5024, ToolGuardFree, ToolToggle, {}},
            {5018, ToolGuardFree, ToolShootMode, {}},
            {5020, ToolGuardFree, ToolShootMode, {}},
            {5022, ToolGuardFree, ToolShootMode, {}},
        },
        [](unsigned guard, const platform::CommandCall&) { return BoardToolGuardHolds(guard); }};
    // clang-format on
    return table;
}

int SetBoardToolMode(int id, int* handled, unsigned keys, int batchRunning)
{
    if (handled != nullptr)
        *handled = 0;
    CallDisplay(DisplayHooks().HideItemInfo);
    const platform::CommandTable& table = BoardToolCommands();
    if (!table.Has(id))
        return 0;
    CurrentToolCall() = BoardToolCall{keys, batchRunning};
    table.Run(platform::CommandCall{nullptr, id, -1}, 1, 0);
    CurrentToolCall() = BoardToolCall{};
    if (handled != nullptr)
        *handled = 1;
    return 1;
}

void UpdateMenuChecks(platform::Window* frame, const MenuFacts& f)
{
    if (frame == nullptr)
        return;
    const MarkerState& m = Marker();
    const BoardToolState& tools = BoardTools();
    frame->CheckMenuItem(55, m.LimitRotation != 0);
    frame->CheckMenuItem(56, tools.RoundAfterRotation != 0);
    frame->CheckMenuItem(5220, f.singlePieceGap != 0);
    frame->CheckMenuItem(54, m.StripeAdjust != 0);
    frame->CheckMenuItem(5125, f.stripeMarksOnly == 0);
    frame->CheckMenuItem(57, Board().fitAll != 0);
    frame->CheckMenuItem(5177, Mode() == ToolCutOrder);
    frame->CheckMenuItem(91, f.sizeListShown != 0);
    frame->CheckMenuItem(5204, f.pieceBarShown != 0);
    frame->CheckMenuItem(5205, f.spreadExists && f.spreadShown);
    frame->CheckMenuItem(68, f.autoSaveFullMarkers != 0);
    frame->CheckMenuItem(5018, tools.ShootMode == ShootNormal);
    frame->CheckMenuItem(5020, tools.ShootMode == ShootWithRotation);
    frame->CheckMenuItem(5022, tools.ShootMode == ShootIntoHole);
}

bool StripeLinesApply()
{
    const MarkerState& m = Marker();
    return m.StripeAdjust && std::fabs(m.Stripes.angleFromVertical) < kTol &&
           std::fabs(m.Stripes.angleFromHorizontal) < kTol &&
           (m.Stripes.xStep > kTol || m.Stripes.yStep > kTol);
}

int MenuItemEnabled(int id, const MenuFacts& f)
{
    const MarkerState& m = Marker();
    const bool A = f.batchRunning == 0 && m.NestingBusyState == 0;
    const bool cut = Mode() == ToolCutOrder;
    const int P = m.Pieces.count, N = m.Items.count;
    int I = 0, S = 0, Si = 0;
    for (int i = 0; i < N; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const bool inside = GetItemOutsideSide(i) == 0;
        I += inside ? 1 : 0;
        if (item.flags & ItemSelected) {
            ++S;
            Si += inside ? 1 : 0;
        }
    }
    const int sel = GetSelectedPieceIndex();
    const bool defined = IsMarkerDefined() != 0;
    const bool stripes = m.Stripes.xStep > kTol || m.Stripes.yStep > kTol;
    int placedCount = 0;
    const bool complete = GetMarkerCompletion(nullptr, nullptr, &placedCount) != 0;
    switch (id) {
    // File
    case 5206:
    case 16:
    case 5164:
    case 72:
    case 57600:
    case 57601: return A;
    case 5301:
    case 57603:
    case 14:
    case 71: return A && P > 0;
    case 15: return f.exportNestInd ? A : (A && I > 0);
    case 19: return A && !cut && I > 0;
    case 5159:
    case 5323: return A && I > 0;
    case 18: return A && !cut;
    case 5148: return A && !cut && !m.GarmentEdition;
    case 20: return A && !cut && P > 0;
    case 12: return m.GarmentEdition && A && !cut;
    // Piece
    case 85: return A && !cut && sel != -1 && !FactsOfPiece(sel).composite;
    case 86:
    case 87:
    case 5291: {
        const SelectedPieceFacts p = FactsOfPiece(sel);
        return A && sel >= 0 && !p.composite && !p.block;
    }
    case 5160: {
        const SelectedPieceFacts p = FactsOfPiece(sel);
        return A && !cut && sel >= 0 && !p.composite && !p.block;
    }
    case 5219: return A && !cut && sel == -2 && JoinTest();
    case 82: return A && P > 0 && !cut;
    case 24: {
        const SelectedPieceFacts p = FactsOfPiece(sel);
        return A && sel != -2 && P >= 1 && !cut && !p.composite && !p.block;
    }
    case 5174: return A && P > 0;
    case 5175: {
        const SelectedPieceFacts p = FactsOfPiece(sel);
        return A && sel >= 0 && p.holes >= 1 && !p.composite && !p.block;
    }
    case 5176: {
        const SelectedPieceFacts p = FactsOfPiece(sel);
        return A && sel >= 0 && p.internals >= 1 && !p.composite && !p.block;
    }
    case 5155: return !m.GarmentEdition && A && P >= 1;
    // Marker
    case 5210: return A && !cut && sel == -2 && I > 0 && TwoPlainPieces();
    case 5251: return A && !cut && defined;
    case 84: return A && !cut && (I > 0 || (m.GarmentEdition && P > 1));
    case 5250: return A && !cut && I > 0 && sel != -1;
    case 5179: return A && I > 0;
    case 5178: return A && (S == 1 || sel >= 0);
    case 21: return A && !cut && N > 0;
    case 5183: return A && N > 0;
    case 83:
    case 5136: return A && Si > 0 && !cut;
    case 5145: return A && !cut && I > 0;
    case 5162: return A && !cut && m.StripeAdjust && (Si == 1 || (S == 0 && I == 1));
    case 5144: return A && !cut && f.undoPosition >= 0;
    case 5218: return A && !cut && f.undoPosition < f.undoCount - 1;
    case 48: return m.GarmentEdition && A && !cut && defined;
    case 5158: return A && !cut && defined;
    case 26: return A && S > 0 && !cut;
    case 5153:
    case 5149:
    case 5151:
    case 5150:
    case 5152: return A && !cut && S == 1;
    case 5154: return A && !cut && defined && BoardTools().AnchorItem != -2;
    // View
    case 5125: return A && StripeLinesApply();
    case 91: return A && f.pieceBarShown && (m.GarmentEdition || f.sizeListShown);
    case 5205: return A && f.spreadExists;
    case 57: return A && defined;
    case 5182:
    case 5177: return A && I > 0;
    case 310:
    case 5132: return A;
    // Options
    case 55:
    case 56:
    case 5220:
    case 92:
    case 58:
    case 5146:
    case 99: return A;
    case 54: return A && stripes;
    // Nesting
    case 5222: return A && !cut && P > 1 && defined && Nestable();
    case 5213: return A && !cut && placedCount > 1;
    case 63: return A && defined && !cut;
    case 60: return m.NestingBusyState != 0;
    case 61: return A && !cut && placedCount > 0;
    case 62:
        return A && !complete && placedCount >= 1 && !cut && MarkerFile().NestingMethod != NestExternal &&
               MarkerFile().NestingMethod != NestExternalQuick;
    case 5203: return A && !complete && !cut && sel == -2;
    case 5214:
        return A && placedCount >= 1 && !cut && !m.StripeAdjust && MarkerFile().NestingMethod == NestExtended;
    case 68: return A && defined;
    case 5147: return A;
    case 5170:
    case 5303: return A && !cut;
    case 5169: return f.batchRunning != 0;
    case 5171: return A && f.batchPosition > 0 && !cut;
    case 5172: return A && f.batchMessageSet;
    // Help
    case 96:
    case 98:
    case 97:
    case 17: return 1;
    default: return -1;
    }
}

int UpdateMenuState(std::vector<platform::MenuItem>& menu, int index, const MenuFacts& facts)
{
    if (index < 0 || index >= static_cast<int>(menu.size()))
        return 0;
    if (index == 3)
        return 1;
    const auto walk = [&facts](std::vector<platform::MenuItem>& items, auto& self) -> void {
        for (platform::MenuItem& item : items) {
            if (!item.popup.empty()) {
                self(item.popup, self);
                continue;
            }
            const int enabled = MenuItemEnabled(item.id, facts);
            if (enabled >= 0)
                item.disabled = enabled == 0;
        }
    };
    walk(menu[static_cast<std::size_t>(index)].popup, walk);
    return 1;
}

}  // namespace laymor
