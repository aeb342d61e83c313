/*
 * Slides one piece along the outline of another and turns it so that the outlines touch with
 * matching directions. Clicks, keys and commands change two signed distances, measured along each
 * outline from its walk point or notch and linked by a ratio; WalkPieces turns them into a
 * position, moves the walking piece and can notch both pieces where they meet. The pairing is held
 * twice: as pointers in the walk state, and as indexes in a table keyed by piece id. Undo puts the
 * table back, and RestoreWalkPartners finds the pointers again from it.
 */
#include "patrona/edittools/Walking.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "patrona/canvas/BoardKeys.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/WalkSettingsDlg.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr const char* Section = "Patrona";
constexpr int NeedsPartnersText = 28830;
constexpr int WalkStepName = 60097;
constexpr int NotchStepName = 60048;
constexpr int WalkToolCommand = 16396;
constexpr int ToolModeWalk = 32;
constexpr int WalkToolText = 60226;
constexpr int VkF11 = 0x7A;
constexpr int VkF12 = 0x7B;
constexpr double Pi = std::numbers::pi;

double Tol() { return Design().Tolerance; }

using WalkTable = std::map<int, CWalkFields>;

WalkTable& WalkFieldTable()
{
    static WalkTable table;
    return table;
}

// Puts back the walk fields of every piece as they were before a walk.
class CUndoWalkFieldsOp final : public CUndoOp {
public:
    explicit CUndoWalkFieldsOp(WalkTable saved) : saved(std::move(saved)) {}
    void Undo() override
    {
        // The present table goes into a new operation first, so that the undo can itself be
        // reversed; after the assignment its values would be lost.
        GetUndoManager()->AddOp(std::make_unique<CUndoWalkFieldsOp>(WalkFieldTable()));
        WalkFieldTable() = saved;
    }

private:
    WalkTable saved;
};

Celement* PieceAt(int index) { return Design().PieceArray ? Design().PieceArray->GetAt(index) : nullptr; }

// A number when the whole text is one.
bool WholeNumber(const std::string& text, double& value) { return ReadPlainNumber(text, value); }

// Only the first letter decides: "yes" and "Y" count as set, "1" or an empty value does not.
bool YesSetting(const char* key, const char* fallback)
{
    const std::string v = platform::GetProfileString(platform::kVelmoraIni, Section, key, fallback, 16);
    return !v.empty() && (v[0] == 'Y' || v[0] == 'y');
}

// The piece's outline at the base size from the point once round back to it.
CContourPath WalkPath(const Celement& piece, const CContourPoint* from)
{
    CPathOptions options;
    options.wantDartMarks = WalkState().skipDarts != 0;  // dart interiors count no length
    return CContourPath(&piece, from, nullptr, Design().BaseSizeIndex, options);
}

double NotchOffset(const Cnotch* notch)
{
    return notch ? notch->FirstSetShape.PointDistance.GetAt(Design().BaseSizeIndex) : 0.0;
}

// The point and unit direction at a signed distance along a closed path.
Cpoint_type PointOnPath(CContourPath& path, double distance, Cpoint_type& direction)
{
    const double length = path.LengthBetween(0, 0);
    if (length > 0.0) {
        // The remainder keeps the sign of the distance, hence the added length. On an outline of
        // 100, -130 gives -30 and then 70, and 250 gives 50.
        distance = std::fmod(distance, length);
        if (distance < 0.0)
            distance += length;
    }
    return path.PointAtDistance(0, distance, nullptr, nullptr, &direction);
}

// Within half a length of `near`, by whole lengths.
double Nearest(double e, double near, double length)
{
    // With a length of 100, e = 10 and near = 95 the gap is 85, so e becomes 110. The walk then
    // goes on over the start of the outline instead of jumping back by most of a round.
    while (near - e > length / 2)
        e += length;
    while (near - e < -length / 2)
        e -= length;
    return e;
}

// Mind the sense of the result: 1 means the partners are missing and the caller must stop, 0 that
// it may go on.
int StatusWithoutPartners()
{
    if (AreWalkPartnersValid())
        return 0;
    SetStatusPaneTextId(NeedsPartnersText);
    return 1;
}

// RestoreWalkPartners reads the distances from these records. WalkPieces stores them after its
// undo operation has copied the table, so undo brings back those of the walk before.
void StoreDistancesInPieces()
{
    const CWalkState& w = WalkState();
    if (Celement* a = PieceAt(w.walkingPiece))
        WalkFieldsOf(*a).distance = w.walkingDistance;
    if (Celement* b = PieceAt(w.partnerPiece))
        WalkFieldsOf(*b).distance = w.partnerDistance;
}

// One notch step on the piece at the point; cancelled when no notch can go there.
void NotchAt(int pieceIndex, const Cpoint_type& at)
{
    CUndoManager* undo = GetUndoManager();
    // AddNotchAtCursor is given a position but no piece, so the piece is made current first.
    // WalkPieces puts the former current piece back.
    SetCurrentPieceIndex(pieceIndex);
    undo->BeginStep(NotchStepName, 1);
    if (AddNotchAtCursor(at.x, at.y)) {
        SyncPieceGroup(pieceIndex);
        undo->EndStep();
    } else {
        undo->CancelStep();
    }
}

}  // namespace

// Looking up a piece without a record adds a default one. The reference must not be kept across
// SetWalkPartners or an undo, which clear or replace the table.
CWalkFields& WalkFieldsOf(const Celement& piece) { return WalkFieldTable()[piece.GetId()]; }

CWalkState& WalkState()
{
    static CWalkState state;
    return state;
}

void ReadWalkSettings()
{
    CWalkState& w = WalkState();
    const auto text = [](const char* key, const char* fallback) {
        return platform::GetProfileString(platform::kVelmoraIni, Section, key, fallback, 64);
    };
    double v = 0.0;
    // The setting is a percentage on top of 1: 5 gives 1.05 and 0 gives 1.0. The bound keeps the
    // ratio above 0.005, which matters because WalkToolClick divides by it.
    w.ratio = WholeNumber(text("WalkingRatio", "0.0"), v) && v > -99.5 ? v / 100.0 + 1.0 : 1.0;
    w.epsCoef = WholeNumber(text("WalkingEpsCoef", "1.0"), v) && v > Tol() ? v : 1.0;
    // The limit depends on epsCoef, which therefore has to be read first. With 1.0 there, a step
    // of 5 is accepted, while 4 is refused and replaced by 16.
    w.stepCoef = WholeNumber(text("WalkingStepCoef", "16.0"), v) && v > 4.0 * w.epsCoef ? v : 16.0;
    w.skipDarts = YesSetting("WalkingSkipDart", "YES");
    w.sameDirection = YesSetting("CWwalkingPiece", "NO");
}

void WriteWalkSettings()
{
    const CWalkState& w = WalkState();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", (w.ratio - 1.0) * 100.0);
    platform::WriteProfileString(platform::kVelmoraIni, Section, "WalkingRatio", buffer);
    std::snprintf(buffer, sizeof buffer, "%f", w.stepCoef);
    platform::WriteProfileString(platform::kVelmoraIni, Section, "WalkingStepCoef", buffer);
    platform::WriteProfileString(platform::kVelmoraIni, Section, "WalkingSkipDart",
                                 w.skipDarts ? "YES" : "NO");
    platform::WriteProfileString(platform::kVelmoraIni, Section, "CWwalkingPiece",
                                 w.sameDirection ? "YES" : "NO");
}

// Copes with pointers that an edit has left out of date: they are compared by address with what
// the piece holds now, and the point is read only once it is found on the outline. A null point
// leaves just the piece to check, a null notch just the piece and point.
int IsWalkPartnerValid(int pieceIndex, const CContourPoint* point, const Cnotch* notch)
{
    const Celement* piece = PieceAt(pieceIndex);
    if (!piece || !piece->IsOnBoard())
        return 0;
    if (!point)
        return 1;
    bool onOutline = false;
    for (int i = 0; i < piece->GetPointCount() && !onOutline; ++i)
        onOutline = piece->GetPointAt(i) == point;
    if (!onOutline)
        return 0;
    if (!notch)
        return 1;
    for (const Cnotch* n : point->GetNotches())
        if (n == notch)
            return 1;
    return 0;
}

int AreWalkPartnersValid()
{
    const CWalkState& w = WalkState();
    return IsWalkPartnerValid(w.walkingPiece, w.walkingPoint, w.walkingNotch) &&
           IsWalkPartnerValid(w.partnerPiece, w.partnerPoint, w.partnerNotch);
}

void SetWalkPartners(int walkingPiece, CContourPoint* walkingPoint, Cnotch* walkingNotch, int partnerPiece,
                     CContourPoint* partnerPoint, Cnotch* partnerNotch)
{
    CWalkState& w = WalkState();
    // Dropping the old records leaves no other piece with a role, as RestoreWalkPartners accepts
    // just one piece for each.
    WalkFieldTable().clear();
    w.walkingPiece = walkingPiece;
    w.walkingPoint = walkingPoint;
    w.walkingNotch = walkingNotch;
    w.partnerPiece = partnerPiece;
    w.partnerPoint = partnerPoint;
    w.partnerNotch = partnerNotch;
    w.walkingDistance = w.partnerDistance = 0.0;
    // The records hold indexes, not pointers, so that the point and notch can be looked up anew
    // later. A notch that is not on the point is recorded as -1, like no notch.
    const auto mark = [](int index, int role, CContourPoint* point, Cnotch* notch) {
        Celement* e = PieceAt(index);
        if (!e || !point)
            return;
        CWalkFields& f = WalkFieldsOf(*e);
        f.role = role;
        f.pointIndex = point->GetIndex();
        f.notchIndex = -1;
        for (int k = 0; notch && k < point->GetNotches().GetSize(); ++k)
            if (point->GetNotches().GetAt(k) == notch)
                f.notchIndex = k;
    };
    mark(walkingPiece, 1, walkingPoint, walkingNotch);
    mark(partnerPiece, 2, partnerPoint, partnerNotch);
    SetWalkDirectionFromGeometry();
}

int RestoreWalkPartners()
{
    CWalkState& w = WalkState();
    CPieceArray* pieces = Design().PieceArray.get();
    int walking = 0, partner = 0;
    for (int i = 0; pieces && i < pieces->GetSize(); ++i) {
        Celement* e = pieces->GetAt(i);
        if (!e || !e->IsOnBoard())
            continue;
        const CWalkFields& f = WalkFieldsOf(*e);
        // A record can be older than the outline, so its point index is tested against the present
        // count. A dropped side has role 0 and is passed over.
        if (f.pointIndex < 0 || f.pointIndex >= e->GetPointCount() || (f.role != 1 && f.role != 2))
            continue;
        CContourPoint* point = e->GetPointAt(f.pointIndex);
        const CNotchArray& notches = point->GetNotches();
        Cnotch* notch =
            f.notchIndex >= 0 && f.notchIndex < notches.GetSize() ? notches.GetAt(f.notchIndex) : nullptr;
        if (f.role == 1) {
            w.walkingPiece = i, w.walkingPoint = point, w.walkingNotch = notch,
            w.walkingDistance = f.distance;
            ++walking;
        } else {
            w.partnerPiece = i, w.partnerPoint = point, w.partnerNotch = notch,
            w.partnerDistance = f.distance;
            ++partner;
        }
    }
    // The state is written while the search runs, so only this result tells whether the partners
    // in it form a pair.
    return walking == 1 && partner == 1;
}

void SetWalkDirectionFromGeometry()
{
    if (!AreWalkPartnersValid())
        return;
    CWalkState& w = WalkState();
    const Celement* a = PieceAt(w.walkingPiece);
    const Celement* b = PieceAt(w.partnerPiece);
    const CContourPoint* na = a->GetNextPoint(w.walkingPoint);
    const CContourPoint* nb = b->GetNextPoint(w.partnerPoint);
    if (!na || !nb)
        return;
    // Compares the directions in which the outlines leave the walk points. (1, 0) and (-1, 0) give
    // -1, so the pieces walk opposite ways; a right angle gives 0 and counts as opposite too.
    const double dot = (na->GetX() - w.walkingPoint->GetX()) * (nb->GetX() - w.partnerPoint->GetX()) +
                       (na->GetY() - w.walkingPoint->GetY()) * (nb->GetY() - w.partnerPoint->GetY());
    w.sameDirection = dot > 0.0;
}

// Works out the place anew from the walk points and the stored distances, which are totals and not
// increments. A second call with the same distances therefore only realigns the walking piece; the
// partner is not moved.
void WalkPieces(int notchOnPartner, int notchOnWalking)
{
    CWalkState& w = WalkState();
    if (!AreWalkPartnersValid())
        return;
    Celement* a = PieceAt(w.walkingPiece);
    Celement* b = PieceAt(w.partnerPiece);
    CContourPath pathA = WalkPath(*a, w.walkingPoint);
    CContourPath pathB = WalkPath(*b, w.partnerPoint);
    double da = w.walkingDistance, db = w.partnerDistance;
    // An outline with practically no length can be walked only at distance 0. The test stands
    // before the undo step, so there is nothing to cancel.
    if ((std::fabs(da) > 0.001 && pathA.LengthBetween(0, 0) < 0.001) ||
        (std::fabs(db) > 0.001 && pathB.LengthBetween(0, 0) < 0.001))
        return;
    // The sign turns before the notch offset is added, because the offset runs along the outline
    // whatever the walking direction. Distance 30 and offset 5 give -30 + 5 = -25, which
    // PointOnPath wraps to 75 on an outline of 100.
    if (!w.sameDirection)
        da = -da;
    if (w.partnerNotch)
        db += pathB.LocateDistance(0, NotchOffset(w.partnerNotch));
    if (w.walkingNotch)
        da += pathA.LocateDistance(0, NotchOffset(w.walkingNotch));
    Cpoint_type tA, tB;
    const Cpoint_type pb = PointOnPath(pathB, db, tB);
    const Cpoint_type pa = PointOnPath(pathA, da, tA);
    // Walked backwards, the outline's direction is reversed as well: a partner direction of (1, 0)
    // against an outline running (-1, 0) then needs no turn.
    if (!w.sameDirection)
        tA = Cpoint_type(-tA.x, -tA.y);

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(WalkStepName, 1);
    undo->SavePiece(w.walkingPiece, 0, a);
    undo->AddOp(std::make_unique<CUndoWalkFieldsOp>(WalkFieldTable()));
    a->Recalc(-1, 0, 0);
    // The move puts pa on pb, and the turn about pb then leaves the meeting point in place. Turned
    // first, the piece would no longer have its walk position at pa.
    a->Move(pb.x - pa.x, pb.y - pa.y, 1);
    // The difference lies between -2 pi and 2 pi, so one correction is enough: 170 degrees less
    // -170 gives 340, which becomes -20, the short way round.
    double turn = std::atan2(tB.y, tB.x) - std::atan2(tA.y, tA.x);
    if (turn < -Pi)
        turn += 2 * Pi;
    else if (turn > Pi)
        turn -= 2 * Pi;
    // Grade deltas rewritten by the turn keep their rule links.
    const int keptLinks = KeepRuleLinks();
    KeepRuleLinks() = 1;
    a->Rotate(turn, pb.x, pb.y, a->GetFirstPoint(), a->GetPointAt(a->GetPointCount() - 1), -1, 1, 1);
    KeepRuleLinks() = keptLinks;
    a->RecalcBounds(0);
    a->Recalc(-1, 1, 0);
    const int current = GetCurrentPieceIndex();
    // The meeting notches go in without their dialog.
    const int keptSkip = PlacementSwitches().SkipNewObjectDialog;
    PlacementSwitches().SkipNewObjectDialog = 1;
    // The walk's step ends first because NotchAt opens a step of its own for each notch. Both
    // notches go in at pb, where the walking piece now touches the partner.
    undo->EndStep();

    if (notchOnPartner)
        NotchAt(w.partnerPiece, pb);
    if (notchOnWalking)
        NotchAt(w.walkingPiece, pb);
    PlacementSwitches().SkipNewObjectDialog = keptSkip;
    SetCurrentPieceIndex(current);
    StoreDistancesInPieces();
    NoteDesignChanged(kDesignGradedNestChanged);
}

void WalkToolClick(int x, int y)
{
    if (StatusWithoutPartners())
        return;
    CWalkState& w = WalkState();
    enum Side { None, Walking, Partner };
    Side side = None;
    if (ToolDispatchState().CurrentPieceOnly)
        side = GetCurrentPieceIndex() == w.walkingPiece ? Walking : Partner;
    Celement* a = PieceAt(w.walkingPiece);
    Celement* b = PieceAt(w.partnerPiece);
    Cpoint_type at = BoardViewState().ViewTransform.DeviceToWorld(x, y);
    constexpr int PointsAndNotches = 0x80 | 0x40;
    const auto snapOn = [&](Celement& piece) {
        int sx = x, sy = y;
        double wx = 0, wy = 0;
        if (!SnapDevicePointToPiece(sx, sy, piece, PointsAndNotches, &wx, &wy, 0))
            return false;
        at = Cpoint_type(wx, wy);
        return true;
    };
    // The partner is tried first and wins when both pieces have a point or notch in reach. A side
    // already settled by the current-piece restriction keeps the other piece from snapping.
    if (side != Walking && snapOn(*b))
        side = Partner;
    else if (side != Partner && snapOn(*a))
        side = Walking;

    CContourPoint* f = nullptr;
    if (side == None) {
        double dA = 0, dB = 0;
        CContourPoint* fa = a->NearestContourPoint(at.x, at.y, dA, nullptr, 0);
        CContourPoint* fb = b->NearestContourPoint(at.x, at.y, dB, nullptr, 0);
        side = fb && (!fa || dB <= dA) ? Partner : Walking;
        f = side == Partner ? fb : fa;
    } else {
        double d = 0;
        f = (side == Partner ? b : a)->NearestContourPoint(at.x, at.y, d, nullptr, 0);
    }
    if (!f)
        return;
    Celement& piece = side == Partner ? *b : *a;
    // The path starts at f, so segment 0 is the one leaving f, and e is at first the length from f
    // to the click's projection on it.
    CContourPath p = WalkPath(piece, f);
    at = p.ProjectOnSegment(0, at.x, at.y);
    double e = p.LocateDistance(0, std::hypot(at.x - f->GetX(), at.y - f->GetY()));
    const CContourPoint* g = side == Partner ? w.partnerPoint : w.walkingPoint;
    const Cnotch* n = side == Partner ? w.partnerNotch : w.walkingNotch;
    const int count = piece.GetPointCount();
    // Counts the points from the walk point forward to f, over the end of the outline if need be:
    // with 8 points, f at 1 and g at 6 it is (1 + 8 - 6) % 8 = 3. The length of those segments is
    // then added.
    const int k = (f->GetIndex() + count - g->GetIndex()) % count;
    if (k > 0)
        e += p.LengthBetween(-k, 0);
    if (n)
        e -= p.LocateDistance(0, NotchOffset(n));
    const double length = p.LengthBetween(0, 0);
    while (e < -Tol())
        e += length;
    while (e > length + Tol())
        e -= length;
    // Values near 0 are made exact before the mirroring, or a click on the walk point would become
    // a whole round. For a walking piece going backwards, 20 on an outline of 100 becomes 80, and
    // the half-length test below makes it -20.
    if (std::fabs(e) < Tol())
        e = 0.0;
    else if (side == Walking && !w.sameDirection)
        e = length - e;
    if (e > length / 2)
        e -= length;
    if (side == Partner) {
        // The clicked side leads, taken within half a round of its present distance so that a long
        // walk can pass the start repeatedly. The other side follows by the ratio: at 1.05 a
        // partner distance of 100 gives 105 for the walking piece.
        w.partnerDistance = Nearest(e, w.partnerDistance, length);
        w.walkingDistance = w.partnerDistance * w.ratio;
    } else {
        w.walkingDistance = Nearest(e, w.walkingDistance, length);
        w.partnerDistance = w.walkingDistance / w.ratio;
    }
    WalkPieces(0, 0);
}

void WalkStep(int forward)
{
    if (StatusWithoutPartners())
        return;
    CWalkState& w = WalkState();
    // The step is set for the partner, and the walking piece goes ratio times as far: with a
    // stepCoef of 16 and a ratio of 1.05, 16 tolerances against 16.8.
    const double s = (forward ? 1.0 : -1.0) * w.stepCoef * Tol();
    w.partnerDistance += s;
    w.walkingDistance += w.ratio * s;
    WalkPieces(0, 0);
}

int IsWalkCommandEnabled(int id)
{
    switch (id) {
    case 717:
    case 718:
    case 719:
    case 720: return AreWalkPartnersValid();
    default: return 1;
    }
}

// Returns 1 for its own ids even when the partners are missing and only the status text appears; 0
// means the id was not handled.
int RunWalkCommand(int id)
{
    CWalkState& w = WalkState();
    switch (id) {
    case 717:
        if (!StatusWithoutPartners())
            RunToolCommand(WalkToolCommand);
        return 1;
    case 718:
    case 719:
    case 720:
        // 718 notches both pieces, 719 only the partner and 720 only the walking piece.
        if (!StatusWithoutPartners())
            WalkPieces(id != 720, id != 719);
        return 1;
    case 446:
        w.sameDirection = !w.sameDirection;
        if (ToolModeState().ToolMode == ToolModeWalk)
            WalkPieces(0, 0);
        return 1;
    case 246: ShowWalkSettingsDialog(); return 1;
    default: return 0;
    }
}

int WalkKey(int vk, unsigned flags)
{
    // Stands before the mode test, so F12 works under other tools too while the partners are
    // valid. Shift leaves out the partner's notch and Ctrl the walking piece's; with both held the
    // piece is only put in place.
    if (vk == VkF12) {
        if (!AreWalkPartnersValid())
            return 0;
        WalkPieces(!(flags & platform::MK_SHIFT), !(flags & platform::MK_CONTROL));
        return 1;
    }
    if (ToolModeState().ToolMode != ToolModeWalk)
        return 0;
    switch (vk) {
    case VkPrior:
    case VkLeft:
    case VkUp: WalkStep(0); return 1;
    case VkNext:
    case VkRight:
    case VkDown: WalkStep(1); return 1;
    case VkF11:
        WalkState().sameDirection = !WalkState().sameDirection;
        WalkPieces(0, 0);
        return 1;
    default: return 0;
    }
}

namespace {

void DropWalkPartner()
{
    // The role is cleared while the index still leads to the piece. Left set, it would let
    // RestoreWalkPartners revive the dropped pairing.
    if (Celement* e = PieceAt(WalkState().partnerPiece))
        WalkFieldsOf(*e).role = 0;
    WalkState().partnerPiece = -1;
    WalkState().partnerPoint = nullptr;
    WalkState().partnerNotch = nullptr;
}

void DropWalkPairing()
{
    DropWalkPartner();
    if (Celement* e = PieceAt(WalkState().walkingPiece))
        WalkFieldsOf(*e).role = 0;
    WalkState().walkingPiece = -1;
    WalkState().walkingPoint = nullptr;
    WalkState().walkingNotch = nullptr;
}

}  // namespace

void SetWalkMovingSide(int piece, CContourPoint* point, Cnotch* notch)
{
    // The side is only remembered here; the pairing is made when SetWalkPartnerSide gets the other
    // one. A negative piece also ends an existing pairing.
    WalkState().moving = {piece, point, notch};
    if (piece < 0)
        DropWalkPairing();
}

void SetWalkPartnerSide(int piece, CContourPoint* point, Cnotch* notch)
{
    const CWalkMovingSide& moving = WalkState().moving;
    // A pairing takes a point on both sides. Without that the partner is dropped, while the moving
    // side stays remembered.
    if (piece < 0 || moving.piece < 0 || !moving.point || !point)
        DropWalkPartner();
    else
        SetWalkPartners(moving.piece, moving.point, moving.notch, piece, point, notch);
}

void ResetWalkedDistances()
{
    // State and records are both set to zero, or RestoreWalkPartners would bring the old distances
    // back.
    WalkState().walkingDistance = WalkState().partnerDistance = 0.0;
    for (int index : {WalkState().walkingPiece, WalkState().partnerPiece})
        if (Celement* e = PieceAt(index))
            WalkFieldsOf(*e).distance = 0.0;
}

// A turned piece no longer lies along the other one at the walk points.
void EndWalkPairingOnTurn(const Celement& piece)
{
    const int index = PieceIndexOf(&piece);
    const CWalkState& w = WalkState();
    if (index < 0 || (index != w.walkingPiece && index != w.partnerPiece))
        return;
    // Dropping the pairing does not touch the remembered moving side, so that is cleared
    // separately.
    DropWalkPairing();
    WalkState().moving = {};
    if (ToolModeState().ToolMode == ToolModeWalk || ToolDispatchState().RememberedToolMode == ToolModeWalk)
        ResetToSelectTool();
}

void InstallWalking()
{
    ToolHandlers().click[ToolModeWalk] = [](unsigned, int x, int y, int finish) {
        if (finish)
            return;
        SetStatusPaneTextId(WalkToolText);
        WalkToolClick(x, y);
    };
    BoardKeyHooks().ToolKey = [](int vk, unsigned flags) { return WalkKey(vk, flags); };
    ToolCommandHooks().WalkingPartnersValid = [] { return AreWalkPartnersValid() != 0; };
}

void ResetWalking()
{
    // The table lives outside CWalkState and has to be cleared on its own.
    WalkState() = CWalkState();
    WalkFieldTable().clear();
}
VELMORA_STATE_RESET(Tools, ResetWalking);
