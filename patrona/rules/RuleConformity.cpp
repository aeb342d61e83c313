// The library check: the design's rule-linked points compared with the rules they were
// graded from, each one that differs shown and, as the user answers, graded again.

#include <string>

#include "patrona/designfile/DesignState.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"

namespace {

// The piece display flag that numbers the contour's grade points.
constexpr uint32_t NumberGradePointsFlag = 0x400000;

// The index goes to the hook and the piece to the fallback, so both must name the same piece. A
// piece already on the board is left where it is.
void PutOnBoard(int index, Celement& piece)
{
    if (piece.IsOnBoard())
        return;
    if (ModelHooks().PlacePieceOnBoard)
        ModelHooks().PlacePieceOnBoard(index);
    else
        piece.SetOnBoard(1, 0);
}

// 1 plus the number of grade points before the point on the piece's contour; empty for a
// point that is not on the contour or while the numbers are not shown.
std::string ContourPointText(const Celement& piece, const CPointPosition& point, const void* owner)
{
    if (owner != &piece || !(Design().ShowModePiece & NumberGradePointsFlag))
        return {};
    int before = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        // Compared before counting, so the point itself is not included. With grade points at
        // indexes 0, 3 and 5, the point at index 5 has two before it and gets "3".
        if (p == &point)
            return std::to_string(before + 1);
        if (p && p->IsGradePoint())
            ++before;
    }
    return {};
}

// The contour or internal object that owns the point draws from fresh paths.
void DropOwnerPaths(Celement& piece, void* owner)
{
    if (owner == &piece) {
        piece.InvalidatePaths();
        return;
    }
    for (auto* s = dynamic_cast<Cspecial_list*>(piece.GetSpecialChain()); s; s = s->GetNextSpecial())
        if (s == owner)
            if (Ccont* contour = ContourOfSpecial(*s))
                contour->InvalidatePaths();
}

}  // namespace

// The comparison is exact, case included, and the first rule of that name wins. The library keeps
// ownership of the returned rule; null means no rule has the name, and CheckPoints then passes the
// point over.
CGradeRule* CRuleLibrary::FindRuleForLink(const CPointRuleNames& link) const
{
    for (const auto& rule : rules)
        if (rule->GetName() == link.ruleName)
            return rule.get();
    return nullptr;
}

// The owner is only an address, so it is looked for in turn as the piece itself, as an object
// attached to a contour point and as an internal object. The search ends at the first hit, and an
// owner found nowhere changes nothing.
void CRuleLibrary::MarkLinkedObject(CPointPosition& point, void* owner, Celement& piece, bool on)
{
    if (owner == &piece) {
        if (auto* p = dynamic_cast<CContourPoint*>(&point))
            p->SetSelected(on ? 1 : 0);
        return;
    }
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* anchor = piece.GetPointAt(i);
        for (CAttachedObject* o = anchor ? anchor->GetFirstAttached() : nullptr; o; o = o->GetNextAttached())
            if (o == owner) {
                o->SetSelected(anchor, &piece, on ? 1 : 0, 1);
                return;
            }
    }
    for (auto* s = dynamic_cast<Cspecial_list*>(piece.GetSpecialChain()); s; s = s->GetNextSpecial())
        if (s == owner) {
            const Cpoint_type at{point.GetX(), point.GetY()};
            s->Select(on ? 1 : 0, on ? &at : nullptr);
            return;
        }
}

// Returns 0 only when the library has no rules; otherwise 1, even if no point differed. The answer
// outlives the loops over points and pieces, so an "all" answer given on one piece also decides
// the pieces after it.
int CRuleLibrary::CheckPoints(const RuleMismatchQuestion& ask)
{
    if (rules.empty())
        return 0;
    CPieceArray* array = Design().PieceArray.get();
    // A grading table named by a CAD import is taken as it comes: nothing is asked.
    int answer = PendingGradingTableName().empty() ? 0 : RegradeAllAnswer;
    bool asking = answer == 0;
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece)
            continue;
        CPositionList points;
        CollectPiecePositions(points, 1, 0, piece);
        bool changed = false;
        for (int k = 0; k < points.GetCount(); ++k) {
            CPointPosition& point = *points.GetPositions()[size_t(k)];
            void* owner = points.GetOwners()[size_t(k)];
            if (!point.IsRuleLinked())
                continue;
            const CPointRuleNames& link = point.RuleLink();
            const CGradeRule* rule = FindRuleForLink(link);
            // A link with a negative row number is compared with row 0. A row past the rule's end
            // is skipped: a link to row 3 of a rule with three rows asks nothing.
            const int row = link.rowNumber < 0 ? 0 : link.rowNumber;
            if (!rule || row >= rule->GetRowCount() || point.MatchesRule(row, *rule))
                continue;
            // The piece is made current, put on the board and marked before the question, so the
            // user sees which point is meant while answering.
            SetCurrentPieceIndex(i);
            PutOnBoard(i, *piece);
            MarkLinkedObject(point, owner, *piece, true);
            if (asking) {
                CRuleMismatch question;
                question.ruleName = rule->GetName();
                question.pieceText = piece->GetName().empty() ? std::to_string(i + 1) : piece->GetName();
                question.pointText = ContourPointText(*piece, point, owner);
                question.x = point.GetX();
                question.y = point.GetY();
                // Without a callback each differing point is left as it is.
                answer = ask ? ask(question) : LeavePointAnswer;
            }
            const bool regrade = answer == RegradeAllAnswer || answer == RegradePointAnswer;
            if (regrade) {
                // Recorded once per piece, just before its first change, so a piece whose points
                // are all left alone is neither recorded nor finished.
                if (!changed)
                    RecordPieceForRule(*piece, i);
                changed = true;
                DropOwnerPaths(*piece, owner);
                point.ApplyRule(row, *rule, true, 0.0);
                Design().DocumentModified = 1;
            }
            // After an "all" answer the questions stop and the stored answer is used for each
            // later point. A single-point answer keeps asking on, so the next question replaces
            // it.
            if (answer == RegradeAllAnswer || answer == LeaveAllAnswer)
                asking = false;
            MarkLinkedObject(point, owner, *piece, false);
        }
        if (changed)
            FinishRuleApplication(*piece, i);
    }
    return 1;
}
