#include "patrona/edittools/PleatDialog.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/edittools/RangeToolWindows.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/Pleat.h"
#include "platform/beep.h"

namespace {

constexpr unsigned PleatStepName = 60055;
constexpr int OverlapQuestion = 28804;
constexpr int PleatFailedText = 59394;
constexpr int UndoCommand = 8212;
constexpr int IdOk = 1, IdCancel = 2, IdNo = 7;

void Beep() { platform::Beep(); }

// Which side of the line from a to b the point p lies on: 1 left, -1 right, 0 on it.
int Side(const Cpoint_type& a, const Cpoint_type& b, const Cpoint_type& p)
{
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const double scale = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(p.x - a.x, p.y - a.y);
    return cross > 1e-9 * scale ? 1 : cross < -1e-9 * scale ? -1 : 0;
}

// Whether the outline crosses itself in some size: two sides that are not neighbours
// cross each other (the points joined by straight sides).
bool OutlineCrossesItself(const Celement& piece)
{
    const int n = piece.GetPointCount();
    for (int s = 0; s < Design().SizeCount; ++s) {
        std::vector<Cpoint_type> at;
        for (int i = 0; i < n; ++i)
            at.push_back(PositionAt(*piece.GetPointAt(i), s));
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                const Cpoint_type &a = at[size_t(i)], &b = at[size_t((i + 1) % n)];
                const Cpoint_type &c = at[size_t(j)], &d = at[size_t((j + 1) % n)];
                if (Side(a, b, c) * Side(a, b, d) < 0 && Side(c, d, a) * Side(c, d, b) < 0)
                    return true;
            }
    }
    return false;
}

}  // namespace

CPleatDlg::CPleatDlg(Celement& piece) : m_piece(piece) {}

void CPleatDlg::OnInitDialog()
{
    m_knife = m_direction = m_own = m_reverse = false;
    m_depth1.clear();
    m_depth2.clear();
    m_spacing1.clear();
    m_spacing2.clear();
    m_count = "1";
    m_result = IdCancel;
    PreviewPleats();
}

void CPleatDlg::Click(int id)
{
    switch (id) {
    case BoxPleat: m_knife = false; break;
    case KnifePleat: m_knife = true; break;
    case KnifeDirection:
        if (m_knife)
            m_direction = !m_direction;
        break;
    case OwnSecondSide: m_own = !m_own; break;
    case ReverseSpacing:
        if (Enabled(ReverseSpacing))
            m_reverse = !m_reverse;
        break;
    default: return;
    }
    PreviewPleats();
}

void CPleatDlg::SetText(int id, const std::string& text)
{
    switch (id) {
    case Depth1: m_depth1 = text; return;
    case Depth2: m_depth2 = text; return;
    case Count: m_count = text; break;
    case Spacing1: m_spacing1 = text; break;
    case Spacing2: m_spacing2 = text; break;
    default: return;
    }
    PreviewPleats();
}

const std::string& CPleatDlg::Text(int id) const
{
    static const std::string none;
    switch (id) {
    case Depth1: return m_depth1;
    case Depth2: return m_depth2;
    case Count: return m_count;
    case Spacing1: return m_spacing1;
    case Spacing2: return m_spacing2;
    default: return none;
    }
}

bool CPleatDlg::Checked(int id) const
{
    switch (id) {
    case BoxPleat: return !m_knife;
    case KnifePleat: return m_knife;
    case KnifeDirection: return m_direction;
    case OwnSecondSide: return m_own;
    case ReverseSpacing: return m_reverse;
    default: return false;
    }
}

bool CPleatDlg::Enabled(int id) const
{
    const bool series = PleatCount() >= 2;
    switch (id) {
    case KnifeDirection: return m_knife;
    case ReverseSpacing:
    case Spacing1:
    case SpacingLabel: return series;
    case Spacing2:
    case Spacing2Label: return series && m_own;
    case Depth2:
    case Depth2Label: return m_own;
    default: return true;
    }
}

int CPleatDlg::PleatCount() const
{
    char* end = nullptr;
    const long n = std::strtol(m_count.c_str(), &end, 10);
    return end != m_count.c_str() && n > 0 && n < 10000 ? static_cast<int>(n) : 0;
}

bool CPleatDlg::Read(int id, double& value) const { return ParseLength(Text(id), &value) == 1; }

void CPleatDlg::PreviewPleats()
{
    ClearPointMarkers();
    double s1 = 0, s2 = 0;
    if (!Enabled(Spacing1) || !Read(Spacing1, s1) || s1 <= 0)
        return;
    if (Enabled(Spacing2) && (!Read(Spacing2, s2) || s2 <= 0))
        return;
    if (!Enabled(Spacing2))
        s2 = s1;
    if (m_reverse) {
        s1 = -s1;
        s2 = -s2;
    }
    CContourPoint* start = m_piece.GetMarkedPointA();
    CContourPoint* end = m_piece.GetMarkedPointB();
    if (!start || !end)
        return;
    for (int i = 0; i < PleatCount(); ++i) {
        const Cpoint_type a = PositionAtDistance(&m_piece, start, -i * s2);
        const Cpoint_type b = PositionAtDistance(&m_piece, end, i * s1);
        AddPointMarker(a.x, a.y);
        AddPointMarker(b.x, b.y);
    }
}

bool CPleatDlg::OnOK()
{
    const double tolerance = Design().Tolerance;
    const int n = PleatCount();
    double d1 = 0, d2 = 0, s1 = 0, s2 = 0;
    bool ok = Read(Depth1, d1) && d1 > -tolerance && n > 0;
    if (ok && m_own)
        ok = Read(Depth2, d2) && d2 > -tolerance;
    if (ok && n >= 2) {
        ok = Read(Spacing1, s1) && s1 > -tolerance;
        if (ok && m_own)
            ok = Read(Spacing2, s2) && s2 > -tolerance;
    }
    if (!ok) {
        Beep();
        return false;
    }
    if (!m_own) {
        d2 = d1;
        s2 = s1;
    }
    if (n > 1 && m_reverse) {
        s1 = -s1;
        s2 = -s2;
    }
    const bool overlap = n > 1 && ((!m_knife && (std::fabs(s1) < 2 * d1 || std::fabs(s2) < 2 * d2)) ||
                                   std::fabs(s1) < d1 || std::fabs(s2) < d2);
    if (overlap) {
        Beep();
        if (AskQuestion(OverlapQuestion, IdNo) != 6)
            return false;
    }
    m_piece.Recalc(-1, 0, 0);
    m_result = InsertPleats(d1, d2, s1, s2, n) ? IdOk : IdCancel;
    DeselectAllContourPoints(0, &m_piece);
    m_piece.Recalc(-1, 1, 0);
    return true;
}

bool CPleatDlg::InsertPleats(double d1, double d2, double s1, double s2, int n)
{
    std::vector<CContourPoint*> starts{m_piece.GetMarkedPointA()}, ends{m_piece.GetMarkedPointB()};
    if (!starts[0] || !ends[0])
        return false;
    for (int i = 1; i < n; ++i) {
        starts.push_back(InsertPointAtDistance(&m_piece, starts.back(), -s2));
        ends.push_back(InsertPointAtDistance(&m_piece, ends.back(), s1));
        if (!starts.back() || !ends.back())
            return false;
    }
    for (int i = 0; i < n; ++i) {
        const bool made =
            m_knife ? (d1 >= 0.001 || d2 >= 0.001) && InsertPleatOneSide(ends[size_t(i)], starts[size_t(i)],
                                                                         m_piece, d1, d2, m_direction ? 1 : 0)
                    : InsertPleatPair(ends[size_t(i)], starts[size_t(i)], m_piece, d1, d2) != 0;
        if (!made) {
            CallHook(ModelHooks().AppMessageBox, 0,
                     LoadResText(PleatFailedText, "The pleat could not be made."), 0x30);
            return false;
        }
    }
    // A fold line that meets two neighbouring sides (across a corner) folds the outline
    // over itself: such a pleat is not made.
    if (OutlineCrossesItself(m_piece)) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 std::string("The pleat could not be made: the piece's outline would cross itself."), 0x30);
        return false;
    }
    return true;
}

int CPleatDlg::DoModal()
{
    OnInitDialog();
    return RunPleatWindow(*this);
}

namespace {

// The range of command 657: a selected axis of the current piece, else its selection.
bool PleatRange(Celement& piece, CContourPoint*& start, CContourPoint*& end, Caxe** axis)
{
    CContourPoint* anchor = nullptr;
    Caxe* selected = FindSelectedAxe(&anchor);
    if (axis)
        *axis = selected && anchor ? selected : nullptr;
    if (selected && anchor) {
        start = anchor;
        end = selected->GetEndPoint(*anchor, piece);
    } else {
        start = piece.GetMarkedPointA();
        end = piece.GetMarkedPointB();
    }
    return start && end && start != end;
}

}  // namespace

bool CanRunPleatCommand()
{
    Celement* piece = GetCurrentPiece();
    CContourPoint *start = nullptr, *end = nullptr;
    if (!piece || !PleatRange(*piece, start, end, nullptr) || piece->GetPointCount() <= 3)
        return false;
    if (piece->GetNextPoint(start) == end || piece->GetNextPoint(end) == start)
        return false;
    return std::hypot(start->GetX() - end->GetX(), start->GetY() - end->GetY()) > Design().Tolerance;
}

void OnPleatCommand()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    CContourPoint *start = nullptr, *end = nullptr;
    Caxe* axis = nullptr;
    if (!PleatRange(*piece, start, end, &axis))
        return;
    if (axis) {
        axis->SetSelected(start, piece, 0, 1);
        SelectContourPointRange(start, end);
        piece->SetMarkedPointA(start);
        piece->SetMarkedPointB(end);
        piece->Recalc(-1, 1, 0);
    }
    const int index = GetCurrentPieceIndex();
    SuspendAutoReseam();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PleatStepName, 1);
    undo->SavePiece(index, 0);
    if (axis) {
        if (start->GetFirstAttached() == axis)
            start->SetFirstAttached(axis->GetNextAttached());
        axis->Unlink();
        delete axis;
    }
    start->SetGradePoint(1);
    end->SetGradePoint(1);
    CPleatDlg dlg(*piece);
    if (dlg.DoModal() == IdOk) {
        ResumeAutoReseam();
        if (AutoReseamOn()) {
            ReseamPiece(piece, -1, 0);
            piece->Recalc(-1, 1, 0);
        }
        RebuildPieceGroup(index, 0);
        undo->EndStep();
    } else {
        RebuildPieceGroup(index, 0);
        if (undo->IsStepOpen())
            undo->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
        ResumeAutoReseam();
    }
}

void InstallPleatCommand()
{
    PointRangeHooks().Pleat = [](Celement& piece) {
        CPleatDlg dlg(piece);
        return dlg.DoModal() == IdOk ? 1 : 0;
    };
}
