/*
 * Collects one piece per size through clicks on the board and starts the build once the list is
 * full. The first accepted click creates the shared state with the base piece's counts and start
 * direction; each later click is checked against these and fills the slot of the size in current.
 * That index skips the base size, whose slot is filled at the start, and reaching the number of
 * sizes is the signal to build. A finishing click fills the open slots first. The build deletes
 * the state, so it must not be read afterwards.
 */
#include "patrona/edittools/GradedNestTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "misc/Point.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr int IdYes = 6, IdCancel = 2;
constexpr int ToolPrompt = 60344;
constexpr int SizePrompt = 60345;
constexpr int NotGradePoint = 60347;
constexpr int GradePointsDiffer = 60348;
constexpr int OrientationQuestion = 60385;

// The count questions in the order they are asked.
constexpr GradedNestKind QuestionOrder[] = {NestTexts,     NestContours,  NestButtons,   NestLines,
                                            NestCircles,   NestNotches10, NestNotches11, NestNotches13,
                                            NestNotches12, NestNotches15, NestNotches16};
// Indexed by GradedNestKind, not by position in QuestionOrder; NotchKindOf is indexed the same
// way, with zeros for the kinds that are not notches.
constexpr int CountQuestion[NestKindCount] = {60349, 60350, 60353, 60352, 60351, 60354,
                                              60355, 60357, 60356, 60358, 60359};
constexpr int NotchKindOf[NestKindCount] = {0, 0, 0, 0, 0, 10, 11, 13, 12, 15, 16};

// The nest under way, null while none is.
std::unique_ptr<GradedNestState>& NestState()
{
    static std::unique_ptr<GradedNestState> state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, NestState);

void Warn(int id)
{
    CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, ""),
             static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

// Callers test for IdCancel and IdYes, so any other answer counts as a no.
int Ask(int id)
{
    return CallHook(
        ModelHooks().AppMessageBox, 7, LoadResText(id, ""),
        static_cast<int>(platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
}

Celement* PieceAt(int index)
{
    return index >= 0 && index < Design().PieceArray->GetSize() ? Design().PieceArray->GetAt(index) : nullptr;
}

// The piece whose first point is a grade point, or null after telling the user.
Celement* AcceptablePiece(int index)
{
    Celement* piece = PieceAt(index);
    if (!piece)
        return nullptr;
    CContourPoint* first = piece->GetFirstPoint();
    if (!first || !first->IsGradePoint()) {
        Warn(NotGradePoint);
        return nullptr;
    }
    return piece;
}

int CountGradePoints(const Celement& piece)
{
    int n = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        n += piece.GetPointAt(i)->IsGradePoint() ? 1 : 0;
    return n;
}

void BoxCentre(Celement& piece, double& cx, double& cy)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    cx = (x0 + x1) / 2;
    cy = (y0 + y1) / 2;
}

// Makes differences of directions comparable across the half-turn seam: 3.5 becomes about -2.78.
double IntoHalfTurn(double a)
{
    while (a > std::numbers::pi)
        a -= 2 * std::numbers::pi;
    while (a < -std::numbers::pi)
        a += 2 * std::numbers::pi;
    return a;
}

// Measured from the centre of the piece's box, so the direction does not depend on where the piece
// lies on the board.
double FirstPointAngle(Celement& piece)
{
    double cx = 0, cy = 0;
    BoxCentre(piece, cx, cy);
    const CContourPoint* first = piece.GetFirstPoint();
    return myArctan2(first->GetY() - cy, first->GetX() - cx);
}

// True when the directions differ by more than 1 radian even after allowing for a full turn.
// Directions 3.1 and -3.1 differ by 6.2, but less a turn by only about 0.08, so they count as
// close; 1.5 against 0 is far either way.
bool FarTurned(double t, double base)
{
    const double d = t - base;
    const double turn = 2 * std::numbers::pi;
    return (d > 1 && std::fabs(t - turn - base) > 1) || (d < -1 && std::fabs(t + turn - base) > 1);
}

// The grade point closest in direction to the base piece's first point; -1 on Cancel.
int ChooseStartPoint(Celement& piece, double baseAngle)
{
    const double t = FirstPointAngle(piece);
    if (!FarTurned(t, baseAngle))
        return 0;
    const int answer = Ask(OrientationQuestion);
    if (answer == IdCancel)
        return -1;
    if (answer != IdYes)
        return 0;
    double cx = 0, cy = 0;
    BoxCentre(piece, cx, cy);
    // The search begins with the piece's own first point, which AcceptablePiece has checked to be
    // a grade point. Only a strictly closer point replaces it, so a tie keeps the earlier index.
    int best = 0;
    double bestDiff = std::fabs(IntoHalfTurn(t - baseAngle));
    for (int i = 1; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (!p->IsGradePoint())
            continue;
        const double diff = std::fabs(IntoHalfTurn(myArctan2(p->GetY() - cy, p->GetX() - cx) - baseAngle));
        if (diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    return best;
}

void Activate(int index)
{
    if (ModelHooks().ActivatePiece)
        ModelHooks().ActivatePiece(index);
    else
        SetCurrentPieceIndex(index);
}

// The base slot was filled when the run began, so it is stepped over: with base size 2, filling
// size 1 leads on to size 3. If the base is the last size, current reaches the number of sizes and
// no prompt appears.
void AdvancePastBase()
{
    if (NestState()->current == Design().BaseSizeIndex)
        ++NestState()->current;
    if (NestState()->current < Design().SizeCount)
        PromptGradedNestSize();
}

// Back to idle after a build.
void FinishRun()
{
    ToolModeState().ToolSubState = 0;
    ClearToolPreview(0);
    platform::Window::ReleaseCapture();
    SetStatusPaneTextId(1, ToolPrompt);
}

}  // namespace

GradedNestState* GetGradedNestState() { return NestState().get(); }

void CountGradedNestObjects(const Celement& piece, int counts[NestKindCount])
{
    for (int k = 0; k < NestKindCount; ++k)
        counts[k] = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* notch : piece.GetPointAt(i)->GetNotches())
            for (int k = NestNotches10; k < NestKindCount; ++k)
                counts[k] += notch->Kind == NotchKindOf[k] ? 1 : 0;
    // The chain counts an object under one kind at most, and base lines under none.
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (dynamic_cast<const CspText*>(s))
            ++counts[NestTexts];
        else if (dynamic_cast<const CspButton*>(s))
            ++counts[NestButtons];
        else if (dynamic_cast<const CspCircle*>(s))
            ++counts[NestCircles];
        else if (dynamic_cast<const CspContour*>(s))
            ++counts[NestContours];
        else if (dynamic_cast<const CspLine*>(s) && !dynamic_cast<const CspBaseLine*>(s))
            ++counts[NestLines];
    }
}

int StartGradedNest(int pieceIndex)
{
    if (pieceIndex < 0)
        return 0;
    Celement* piece = AcceptablePiece(pieceIndex);
    if (!piece)
        return 0;
    Activate(pieceIndex);
    const int sizes = Design().SizeCount;
    // Replaces a run still in progress, but only after the new piece has been accepted.
    NestState() = std::make_unique<GradedNestState>();
    // The value -1 marks a size that has no piece yet.
    NestState()->pieceBySize.assign(static_cast<size_t>(sizes), -1);
    NestState()->startBySize.assign(static_cast<size_t>(sizes), 0);
    NestState()->gradePointCount = CountGradePoints(*piece);
    CountGradedNestObjects(*piece, NestState()->counts);
    // A kind the base piece lacks has nothing to place, so it is skipped from the start and never
    // asked about.
    for (int k = 0; k < NestKindCount; ++k)
        NestState()->skip[k] = NestState()->counts[k] == 0 ? 1 : 0;
    const int base = Design().BaseSizeIndex;
    if (base >= 0 && base < sizes)
        NestState()->pieceBySize[static_cast<size_t>(base)] = pieceIndex;
    NestState()->current = base == 0 ? 1 : 0;
    if (NestState()->current < sizes)
        PromptGradedNestSize();
    NestState()->baseAngle = FirstPointAngle(*piece);
    return 1;
}

// Takes a piece for the size in current, or changes nothing: refusals and Cancel return before the
// state is written, so the user can pick again for the same size.
int AddGradedNestSize(int pieceIndex)
{
    if (!NestState() || pieceIndex < 0 ||
        NestState()->current >= static_cast<int>(NestState()->pieceBySize.size()))
        return 0;
    Celement* piece = AcceptablePiece(pieceIndex);
    if (!piece)
        return 0;
    if (CountGradePoints(*piece) != NestState()->gradePointCount) {
        Warn(GradePointsDiffer);
        return 0;
    }
    const int start = ChooseStartPoint(*piece, NestState()->baseAngle);
    if (start < 0)
        return 0;
    int counts[NestKindCount];
    CountGradedNestObjects(*piece, counts);
    // Answers are gathered in a copy, because a Cancel at a later question must also undo the
    // earlier ones.
    int skip[NestKindCount];
    std::copy(std::begin(NestState()->skip), std::end(NestState()->skip), skip);
    for (GradedNestKind k : QuestionOrder) {
        if (skip[k] || counts[k] == NestState()->counts[k])
            continue;
        const int answer = Ask(CountQuestion[k]);
        if (answer == IdCancel)
            return 0;
        // Yes drops the kind for the whole build, sizes already picked included, and later pieces
        // are not asked about it. No keeps it despite the different counts.
        if (answer == IdYes)
            skip[k] = 1;
    }
    std::copy(std::begin(skip), std::end(skip), NestState()->skip);
    NestState()->pieceBySize[static_cast<size_t>(NestState()->current)] = pieceIndex;
    NestState()->startBySize[static_cast<size_t>(NestState()->current)] = start;
    ++NestState()->current;
    AdvancePastBase();
    return 1;
}

void PromptGradedNestSize()
{
    if (!NestState() || NestState()->current < 0 || NestState()->current >= Design().SizeCount)
        return;
    std::string text = LoadResText(SizePrompt, "%s");
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, Design().SizeTable[NestState()->current].GetName());
    SetStatusPaneText(1, text);
}

void FillRemainingSizes()
{
    if (!NestState() || NestState()->current <= 0)
        return;
    const size_t from = static_cast<size_t>(NestState()->current - 1);
    for (int i = NestState()->current; i < static_cast<int>(NestState()->pieceBySize.size()); ++i) {
        // The base size keeps the piece the run was started with.
        if (i == Design().BaseSizeIndex)
            continue;
        NestState()->pieceBySize[static_cast<size_t>(i)] = NestState()->pieceBySize[from];
        NestState()->startBySize[static_cast<size_t>(i)] = NestState()->startBySize[from];
    }
}

void OnGradedNestClick(unsigned, int x, int y, int finish)
{
    if (finish) {
        if (!NestState() || NestState()->current <= 0)
            return;
        FillRemainingSizes();
        // BuildGradedNest refuses to work unless current equals the number of sizes, so the early
        // finish has to move it there.
        NestState()->current = static_cast<int>(NestState()->pieceBySize.size());
        BuildGradedNest();
        FinishRun();
        return;
    }
    const int index = PickPieceAt(x, y, 0);
    // Both conditions are needed: the substate or the run can be gone without the other, and
    // either way the click starts afresh.
    if (ToolModeState().ToolSubState != GradedNestCollecting || !NestState()) {
        if (StartGradedNest(index))
            ToolModeState().ToolSubState = GradedNestCollecting;
        return;
    }
    // A refused piece ends the test at once, and the tool goes on waiting for the same size.
    if (AddGradedNestSize(index) && NestState()->current >= Design().SizeCount) {
        BuildGradedNest();
        FinishRun();
    }
}

void InstallGradedNestTool() { ToolHandlers().click[ToolModeGradedNest] = OnGradedNestClick; }

void ResetGradedNestTool() { NestState().reset(); }
