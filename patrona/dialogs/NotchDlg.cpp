/*
 * Holds what the notch dialog shows, its texts, choices and a table with one position row per
 * size, apart from the notch itself. Refill reads the selection into it and FillTable measures the
 * contour; the handlers then change the table and the texts, and ApplyPositions writes the rows to
 * the notch. Each row keeps one distance s, from which Value derives the proportion and the two
 * distances shown, and into which SetFromValue turns a typed one back. NotchGradePointSwitch picks
 * the stretch they are measured on.
 */
#include "patrona/dialogs/NotchDlg.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "patrona/dialogs/NotchWindow.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/text.h"
#include "platform/StateReset.h"

namespace {

// The dialog, made at its first showing.
std::unique_ptr<CNotchDlg>& OwnedNotchDialog()
{
    static std::unique_ptr<CNotchDlg> dialog;
    return dialog;
}

constexpr double SmallDivisor = 0.0001;

std::string Fixed(double value, int decimals, double zero)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value) < zero ? 0.0 : value);
    return buffer;
}

// A grade point walking from `from` (exclusive) in one direction; null when the walk
// comes back.
CContourPoint* GradePointFrom(const Ccont& contour, CContourPoint* from, bool forward)
{
    const int n = contour.GetPointCount();
    CContourPoint* p = from;
    // The point count bounds the walk, so it ends even if the chain does not lead back to the
    // start.
    for (int guard = 0; guard < n; ++guard) {
        p = forward ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
        if (!p || p == from)
            return nullptr;
        if (p->IsGradePoint())
            return p;
    }
    return nullptr;
}

double PathLength(Ccont& contour, int size, const CContourPoint* a, const CContourPoint* b)
{
    CContourPath* path = contour.GetSizePath(size);
    return path ? path->LengthBetween(a->GetIndex(), b->GetIndex()) : 0.0;
}

}  // namespace

// One switch shared by the whole program and not a member, so the choice outlives the dialog until
// the state is reset.
bool& NotchGradePointSwitch()
{
    static bool on = true;
    return on;
}

namespace {
void ResetNotchGradePointSwitch() { NotchGradePointSwitch() = true; }
VELMORA_STATE_RESET(Drawing, ResetNotchGradePointSwitch);
}  // namespace

CNotchDlg* NotchDialog() { return OwnedNotchDialog().get(); }

// The dialog comes back even when Refill finds no notch; it is then marked as not visible.
// creations counts showings in creation mode in a row and drops to 0 with any other showing.
CNotchDlg* ShowNotchDialog(int creationMode, int reseamOnCancel)
{
    if (!OwnedNotchDialog())
        OwnedNotchDialog() = std::make_unique<CNotchDlg>();
    OwnedNotchDialog()->creationMode = creationMode;
    OwnedNotchDialog()->reseamOnCancel = reseamOnCancel;
    OwnedNotchDialog()->creations = creationMode ? OwnedNotchDialog()->creations + 1 : 0;
    OwnedNotchDialog()->Refill();
    return OwnedNotchDialog().get();
}

void DestroyNotchDialog()
{
    DestroyNotchWindow();
    OwnedNotchDialog().reset();
}
VELMORA_STATE_RESET(Drawing, DestroyNotchDialog);

Ccont* CNotchDlg::Contour() const
{
    if (internalContour)
        return ContourOfSpecial(*internalContour);
    return GetCurrentPiece();
}

void CNotchDlg::SetText(int id, const std::string& text)
{
    for (auto& [key, value] : m_texts)
        if (key == id) {
            value = text;
            return;
        }
    m_texts.emplace_back(id, text);
}

const std::string& CNotchDlg::Text(int id) const
{
    static const std::string none;
    for (const auto& [key, value] : m_texts)
        if (key == id)
            return value;
    return none;
}

bool CNotchDlg::Refill()
{
    notch = FindSelectedNotches(&point, &count, &notches, &points, &internalContour);
    // Cleared before the test, so a failed refill leaves no rows of the earlier notch behind.
    m_table.clear();
    if (!notch || !point || !Contour()) {
        m_visible = false;
        return false;
    }
    FillTable();
    m_kindSelection = count > 1 ? NotchKindCount : NotchKindIndex(notch->Kind);
    const std::string mixed = LoadResText(MixedStringId, "*");
    SetText(LengthEdit, count > 1 ? mixed : FormatLength(notch->Length));
    SetText(WidthEdit, count > 1 ? mixed : FormatLength(notch->Width));
    SetText(AngleEdit, count > 1 ? mixed : Fixed(notch->Angle, 1, 0.05));
    SetText(NameEdit, count == 1 ? notch->Name : "");
    m_flagChecked = notch->NotchFlag != 0;
    OnChooseSize(Design().BaseSizeIndex);
    m_visible = true;
    return true;
}

// Splits the run between two grade points into three lengths. With the grade point before at 0,
// the notch's point at 4, the next point at 10 and the grade point after at 12, prev is 4, seg 6
// and next 2. A part with no grade point to reach counts as 0.
void CNotchDlg::FillTable()
{
    Ccont& contour = *Contour();
    CContourPoint* g1 = point->IsGradePoint() ? point : GradePointFrom(contour, point, false);
    CContourPoint* next = contour.GetNextPoint(point);
    CContourPoint* g2 = nullptr;
    if (g1 && next)
        g2 = next->IsGradePoint() ? next : GradePointFrom(contour, next, true);
    const CDesignContext& design = Design();
    for (int size = 0; size < design.SizeCount; ++size) {
        CNotchPosition r;
        r.prev = g1 && g1 != point ? PathLength(contour, size, g1, point) : 0.0;
        r.seg = next ? PathLength(contour, size, point, next) : 0.0;
        r.next = g2 && g2 != next ? PathLength(contour, size, next, g2) : 0.0;
        r.s = notch->FirstSetShape.PointDistance.GetAt(size);
        // Stored modes 1 to 3 become 0 to 2, the offsets of the radio buttons; a stored 0 stays 0.
        r.mode = std::max(0, notch->FirstSetShape.GetModeAt(size) - 1);
        m_table.push_back(r);
    }
    // Between two grade points prev and next are 0 and the switch would change no value, so its
    // box is disabled.
    m_gradeBoxEnabled = g1 && !(point->IsGradePoint() && next && next->IsGradePoint());
    if (!g1)
        NotchGradePointSwitch() = false;
}

// With prev 4, seg 6, next 2 and s 3, the switch on gives the proportion 7 / 12, 7 from the
// previous end and 5 to the next; off, it gives 0.5, 3 and 3. A stretch of almost no length gives
// the proportion 0 instead of a division.
double CNotchDlg::Value(int k, int size) const
{
    if (size < 0 || size >= static_cast<int>(m_table.size()))
        return 0.0;
    const CNotchPosition& r = m_table[static_cast<size_t>(size)];
    const bool c = NotchGradePointSwitch();
    switch (k) {
    case 0: {
        const double divisor = c ? r.prev + r.seg + r.next : r.seg;
        return std::fabs(divisor) <= SmallDivisor ? 0.0 : (c ? r.prev + r.s : r.s) / divisor;
    }
    case 1: return c ? r.prev + r.s : r.s;
    default: return c ? r.seg + r.next - r.s : r.seg - r.s;
    }
}

// The inverse of Value for the same k and switch. s counts from the notch's own point even with
// the switch on, so it can be negative: 0.25 of a stretch of 12 with prev 4 gives 3 - 4 = -1.
void CNotchDlg::SetFromValue(int k, int size, double x)
{
    if (size < 0 || size >= static_cast<int>(m_table.size()))
        return;
    CNotchPosition& r = m_table[static_cast<size_t>(size)];
    const bool c = NotchGradePointSwitch();
    switch (k) {
    case 0: r.s = c ? x * (r.prev + r.seg + r.next) - r.prev : x * r.seg; break;
    case 1: r.s = c ? x - r.prev : x; break;
    default: r.s = c ? r.seg + r.next - x : r.seg - x; break;
    }
}

// The field being typed in is left out, or its text would change during typing; 0 rewrites all
// three. m_writing makes OnValueText ignore these writes, so rounded texts do not flow back into
// s.
void CNotchDlg::RefreshValues(int exceptEdit)
{
    if (count != 1)
        return;
    m_writing = true;
    const int edits[3] = {ProportionEdit, FromPreviousEdit, ToNextEdit};
    for (int k = 0; k < 3; ++k) {
        if (edits[k] == exceptEdit)
            continue;
        const double v = Value(k, m_size);
        SetText(edits[k], k == 0 ? Fixed(v, 3, 0.0005) : FormatLength(v));
    }
    m_writing = false;
}

void CNotchDlg::OnGradePointSwitch(bool on)
{
    NotchGradePointSwitch() = on;
    RefreshValues(0);
}

void CNotchDlg::OnChooseSize(int size)
{
    if (count != 1 || size < 0 || size >= static_cast<int>(m_table.size()))
        return;
    m_size = size;
    RefreshValues(0);
}

void CNotchDlg::OnMode(int radioId)
{
    if (count != 1 || m_table.empty())
        return;
    m_table[static_cast<size_t>(m_size)].mode = radioId - ModeProportional;
}

// The text is kept even when it cannot be read, but the table then stays as it was, so a
// half-typed number moves nothing.
void CNotchDlg::OnValueText(int editId, const std::string& text)
{
    if (m_writing || count != 1)
        return;
    SetText(editId, text);
    const int k = editId - ProportionEdit;
    double x = 0.0;
    if (k == 0) {
        if (!platform::ReadDecimal(text.substr(0, 32), x))
            return;
    } else if (!ParseLength(text, &x)) {
        return;
    }
    SetFromValue(k, m_size, x);
    RefreshValues(editId);
}

// Takes the base size's value in this size's own mode: with mode 0, the switch off and a base
// proportion of 0.5, a size whose segment is 8 gets s = 4.
void CNotchDlg::OnBaseRuleToSize()
{
    if (count != 1 || m_table.empty())
        return;
    const int base = Design().BaseSizeIndex;
    const int m = m_table[static_cast<size_t>(m_size)].mode;
    SetFromValue(m, m_size, Value(m, base));
    RefreshValues(0);
}

void CNotchDlg::OnBaseRuleToAll()
{
    if (count != 1)
        return;
    const int base = Design().BaseSizeIndex;
    for (int z = 0; z < static_cast<int>(m_table.size()); ++z)
        if (z != base) {
            const int m = m_table[static_cast<size_t>(z)].mode;
            SetFromValue(m, z, Value(m, base));
        }
    RefreshValues(0);
}

// Changes the modes alone; the distances follow only when OnBaseRuleToAll runs afterwards, as
// OnApply does.
void CNotchDlg::OnBaseModeToAll()
{
    if (count != 1 || m_table.empty())
        return;
    const int mode = m_table[static_cast<size_t>(Design().BaseSizeIndex)].mode;
    for (CNotchPosition& r : m_table)
        r.mode = mode;
    RefreshValues(0);
}

void CNotchDlg::ApplyPositions()
{
    if (count != 1 || !notch)
        return;
    for (int z = 0; z < static_cast<int>(m_table.size()); ++z) {
        notch->FirstSetShape.PointDistance.SetAt(z, m_table[static_cast<size_t>(z)].s);
        notch->FirstSetShape.SetAt(z, m_table[static_cast<size_t>(z)].mode + 1);
    }
    if (Ccont* contour = Contour())
        UpdateContourNotches(*contour, 0);
}

bool CNotchDlg::Enabled(int id) const
{
    const bool single = count == 1;
    const int sizes = Design().SizeCount;
    const int mode = m_table.empty() ? 0 : m_table[static_cast<size_t>(m_size)].mode;
    switch (id) {
    case GradePointBox: return single && m_gradeBoxEnabled;
    case BaseRuleToSize: return single && m_size != Design().BaseSizeIndex;
    case BaseRuleToAll:
    case BaseModeToAll: return single && sizes > 1;
    case FlagBox: return single && !internalContour;
    case ModeProportional:
    case ModeFromPrevious:
    case ModeToNext:
    case SizeCombo:
    case NameEdit: return single;
    case ProportionEdit:
    case FromPreviousEdit:
    // Only the field of the current mode can be edited; the ids of the three fields run in mode
    // order.
    case ToNextEdit: return single && mode == id - ProportionEdit;
    case MoveToAdjacent: {
        if (!single)
            return false;
        const int base = Design().BaseSizeIndex;
        const double tol = Design().Tolerance;
        // Enabled when the notch sits at or past an end of the stretch, and within the tolerance
        // counts as at the end: on a length of 10 with s 9.98 and a tolerance of 0.05, the
        // remaining 0.02 sets d to 1.
        const double d = std::fabs(Value(2, base)) < tol   ? 1.0
                         : std::fabs(Value(1, base)) < tol ? 0.0
                                                           : Value(0, base);
        return d <= 0.0 || d >= 1.0;
    }
    default: return true;
    }
}

bool CNotchDlg::Checked(int id) const
{
    switch (id) {
    case GradePointBox: return NotchGradePointSwitch();
    case FlagBox: return m_flagChecked;
    case ModeProportional:
    case ModeFromPrevious:
    case ModeToNext:
        return !m_table.empty() && m_table[static_cast<size_t>(m_size)].mode == id - ModeProportional;
    default: return false;
    }
}
