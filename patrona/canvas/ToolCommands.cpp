#include "patrona/canvas/ToolCommands.h"

#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CToolButtonState& ToolButtonState()
{
    static CToolButtonState state;
    return state;
}

namespace {

constexpr int SelectCommand = 178;
constexpr int SelectStatus = 28762;
constexpr int JoinNeedsTwoPieces = 60309;
constexpr int DimensionsHidden = 60453;
constexpr int WalkingNeedsPartners = 60225;
constexpr uint32_t PointsShownMask = 0x31800000;
constexpr uint32_t DimensionsShownBit = 0x20000;

// When a tool can work (the update handlers' enabling).
enum class Needs {
    Always,
    PiecesAndPoints,   // a piece on the board and points shown
    CurrentAndPoints,  // a current piece and points shown
    Current,           // a current piece
    CurrentAndTwo,     // a current piece and two pieces on the board
    OnBoard,           // a piece on the board
    Dimensions,        // dimensions shown
    GradedNest,        // two pieces graded at their first points, two sizes
    TwoSizes,          // a piece on the board and two sizes
    Walking,           // both walking partners valid
    OpenSegment,       // an open segment in the segment buffer and a piece on the board
};

struct CToolCommand {
    int command;
    int mode;
    int button;
    int snap;
    int status;
    const char* help;
    Needs needs;
    bool checks = true;
};

constexpr CToolCommand Commands[] = {
    {196, 9, 9, 1, 28771, "Add Point", Needs::PiecesAndPoints},
    {198, 9, 11, 1, 28773, "Add Point on Segment", Needs::PiecesAndPoints},
    {190, 5, 3, 1, 28765, "Add Notch", Needs::Current},
    {211, 23, 24, 1, 28789, "Scissors", Needs::OnBoard},
    {242, 25, 34, 1, 28831, "Cut", Needs::OnBoard},
    {188, 26, 35, 1, 28824, "", Needs::OpenSegment},
    {206, 18, 19, 1, 28781, "Dart", Needs::OnBoard},
    {191, 8, 4, 1, 28766, "Delete", Needs::OnBoard},
    {195, 7, 8, 1, 28770, "Dimension", Needs::Current},
    {207, 19, 20, 1, 28782, "Add Button", Needs::OnBoard},
    {736, 43, 45, 1, 60571, "Add Buttons", Needs::OnBoard},
    {204, 16, 17, 1, 28779, "Add Circle", Needs::OnBoard},
    {203, 15, 16, 1, 28778, "Add Line", Needs::Current},
    {202, 14, 15, 1, 28777, "Join", Needs::CurrentAndTwo},
    {194, 6, 7, 1, 28769, "Move Point", Needs::CurrentAndPoints},
    {180, 10, 2, 1, 28764, "Move Proportional", Needs::PiecesAndPoints},
    {199, 12, 12, 0, 28774, "Move Piece", Needs::Current},
    {1718, 35, 39, 0, 58536, "Move Internal", Needs::OnBoard},
    {208, 20, 21, 1, 28783, "Fullness", Needs::OnBoard},
    {210, 22, 23, 1, 28787, "Move Parallel", Needs::PiecesAndPoints},
    {214, 24, 27, 1, 28798, "Add Pleat", Needs::OnBoard},
    {209, 21, 22, 1, 28784, "Rotate Segment", Needs::Current},
    {205, 17, 18, 1, 28780, "Add Seam", Needs::OnBoard},
    {197, 11, 10, 1, 28823, "Trace Segments", Needs::Current},
    {179, 3, 1, 1, 28763, "Add Text", Needs::OnBoard},
    {696, 41, 43, 0, 60540, "Sel Int Rect", Needs::Current},
    {292, 2, 5, 0, 28767, "Zoom In", Needs::Always},
    {184, 13, 28, 0, 28839, "Draft", Needs::Always},
    {262, 31, 29, 0, 28825, "Trace Pieces", Needs::Current},
    {256, 27, 30, 1, 60229, "Quorra", Needs::Dimensions, false},
    {257, 28, 31, 1, 60230, "Quorra", Needs::Dimensions, false},
    {258, 29, 32, 1, 60231, "Quorra", Needs::Dimensions, false},
    {311, 30, 33, 1, 60232, "Quorra", Needs::Dimensions, false},
    {592, 37, 41, 0, 60344, "Graded Nest", Needs::GradedNest},
    {603, 38, 42, 0, 60373, "Grade Proportionally", Needs::TwoSizes},
    {564, 33, 37, 0, 60196, "Fold Out", Needs::OnBoard},
    {699, 42, 44, 0, 60566, "Fold In", Needs::OnBoard},
    {16397, 34, 38, 0, 60200, "Flip Along", Needs::Current},
    {16396, 32, 36, 0, 28829, "", Needs::Walking},
    {578, 36, 40, 0, 60323, "", Needs::OnBoard},
    {774, 46, 48, 0, 28841, "Zoom Real", Needs::Always},
    {737, 44, 46, 0, 60573, "Build Piece", Needs::Current},
};

CToolCommandHooks& Hooks()
{
    static CToolCommandHooks hooks;
    return hooks;
}

const CToolCommand* Find(int command)
{
    for (const CToolCommand& c : Commands)
        if (c.command == command)
            return &c;
    return nullptr;
}

// Pieces on the board, the template piece not counted.
int OnBoardCount()
{
    const CPieceArray* array = Design().PieceArray.get();
    int n = 0;
    for (int i = 0; array && i < array->GetSize(); ++i) {
        const Celement* p = array->GetAt(i);
        n += p && p->IsOnBoard() && !p->IsTemplate();
    }
    return n;
}

bool PointsShown() { return (Design().ShowModePiece & PointsShownMask) != 0; }

bool GradedAtFirstPoint()
{
    const CPieceArray* array = Design().PieceArray.get();
    if (!array || array->GetSize() < 2 || Design().SizeCount < 2)
        return false;
    int n = 0;
    for (int i = 0; i < array->GetSize(); ++i) {
        const Celement* p = array->GetAt(i);
        n += p && p->IsOnBoard() && p->GetPointCount() > 0 && p->GetFirstPoint()->IsGradePoint();
    }
    return n >= 2;
}

bool Allowed(Needs needs)
{
    const bool current = GetCurrentPiece() != nullptr;
    switch (needs) {
    case Needs::Always: return true;
    case Needs::PiecesAndPoints: return OnBoardCount() > 0 && PointsShown();
    case Needs::CurrentAndPoints: return current && PointsShown();
    case Needs::Current: return current;
    case Needs::CurrentAndTwo: return current && OnBoardCount() >= 2;
    case Needs::OnBoard: return OnBoardCount() > 0;
    case Needs::Dimensions: return (Design().ShowModePiece & DimensionsShownBit) != 0;
    case Needs::GradedNest: return GradedAtFirstPoint();
    case Needs::TwoSizes: return OnBoardCount() > 0 && Design().SizeCount >= 2;
    case Needs::Walking: return Hooks().WalkingPartnersValid && Hooks().WalkingPartnersValid();
    case Needs::OpenSegment:
        return HasContourSegment() && !ContourSegmentBuffer().previewPath->IsClosed() && OnBoardCount() > 0;
    }
    return false;
}

}  // namespace

CToolCommandHooks& ToolCommandHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CToolCommandHooks, ToolCommandHooks, FindHelpMovies, ReleaseTemplateButton,
                   WalkingPartnersValid);

void SetActiveToolButton(int index)
{
    ToolButtonState().ActiveToolButton = index;
    CallHook(Hooks().ReleaseTemplateButton);
}

void ResetEmptyView(int flag)
{
    double* v = BoardViewState().BoardWorldWindow;
    if (!flag || (std::fabs(v[2] - v[0]) > 0.0 && std::fabs(v[3] - v[1]) > 0.0))
        return;
    BoardState().DocumentExtents[0] = BoardState().DocumentExtents[1] = -20.0;
    BoardState().DocumentExtents[2] = BoardState().DocumentExtents[3] = 20.0;
    BoardViewState().ViewTransform.SetWorldWindow(-20, -20, 20, 20, 1);
    BoardViewState().ViewTransform.GetWorldWindow(v[0], v[1], v[2], v[3]);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
}

bool RunToolCommand(int command)
{
    if (command == SelectCommand) {
        ToolKeyDown(0x1B);
        ClearToolPreview(1);
        CallHook(ToolHandlers().resetDraftTarget);
        CallHook(Hooks().ReleaseTemplateButton);
        if (ToolButtonState().ActiveToolButton != 0) {
            ToolButtonState().ActiveToolButton = 0;
            SetToolMode(ToolModeSelect);
            SetStatusPaneTextId(SelectStatus);
        } else if (BoardViewState().BoardWindow) {
            BoardViewState().BoardWindow->Invalidate(false);
        }
        CallHook(Hooks().FindHelpMovies, std::string("Select"));
        return true;
    }
    const CToolCommand* c = Find(command);
    if (!c)
        return false;
    // Commands that need something the design lacks say so and leave the tool alone.
    switch (c->needs) {
    case Needs::CurrentAndTwo:
        if (OnBoardCount() < 2) {
            SetStatusPaneTextId(JoinNeedsTwoPieces);
            return true;
        }
        break;
    case Needs::Dimensions:
        if (!Allowed(c->needs)) {
            CallHook(ModelHooks().AppMessageBox, 0, LoadResText(DimensionsHidden, "Dimensions are hidden."),
                     int(platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
            return true;
        }
        break;
    case Needs::Walking:
        if (!Allowed(c->needs)) {
            SetStatusPaneTextId(WalkingNeedsPartners);
            return true;
        }
        break;
    case Needs::TwoSizes:
    case Needs::OpenSegment:
        if (!Allowed(c->needs))
            return true;
        break;
    default: break;
    }
    if ((c->command == 564 || c->command == 699 || c->command == 16397) && !GetCurrentPiece())
        return true;
    // A step under way is given up as Escape gives it up before another tool takes the
    // board: what its first click put in the piece is taken back, its rubber band erased,
    // the capture released (Build Piece frees the region it holds and gives re-seaming
    // back). Left alone, the new tool started afresh over a point put in the outline and
    // an undo step still open.
    if (ToolModeState().ToolSubState != 0) {
        CancelToolStep();
        platform::Window::ReleaseCapture();
        if (Celement* piece = GetCurrentPiece())
            piece->Recalc(-1, 1, 0);
    }
    if (c->command == 196 || c->command == 198)
        ToolButtonState().OnSegmentFlag = c->command == 198;
    SetActiveToolButton(c->button);
    if (c->snap)
        SetSnapTargets(1, 1, 1, 1);
    SetToolMode(c->mode);
    SetStatusPaneTextId(c->status);
    if (*c->help)
        CallHook(Hooks().FindHelpMovies, std::string(c->help));
    if (c->command == 195 || c->command == 592 || c->command == 603 || c->command == 564 ||
        c->command == 699 || c->command == 16397) {
        ShowBoardToolCursor(c->mode);
    }
    if (c->command == 603) {
        platform::Window::ReleaseCapture();
        // The references of an earlier run are gone: the first press picks the first one.
        ResetGradeProportionallyTool();
        ToolModeState().ToolSubState = GradeProportionallyStep();
    }
    if (c->command == 184 && !GetCurrentPiece())
        ResetEmptyView(1);
    return true;
}

bool UpdateToolCommand(int command, int& enabled, int& checked)
{
    if (command == SelectCommand) {
        enabled = 1;
        checked = ToolButtonState().ActiveToolButton == 0;
        return true;
    }
    const CToolCommand* c = Find(command);
    if (!c)
        return false;
    enabled = Allowed(c->needs) ? 1 : 0;
    checked = c->checks && ToolButtonState().ActiveToolButton == c->button ? 1 : 0;
    return true;
}

std::vector<int> ToolCommandIds()
{
    std::vector<int> ids{SelectCommand};
    for (const CToolCommand& c : Commands)
        ids.push_back(c.command);
    return ids;
}

int ToolStatusText(int command)
{
    if (command == SelectCommand)
        return SelectStatus;
    const CToolCommand* c = Find(command);
    return c ? c->status : 0;
}

void ResetToolCommands()
{
    ToolButtonState() = {};
    Hooks() = CToolCommandHooks{};
}
VELMORA_STATE_RESET(Tools, ResetToolCommands);
