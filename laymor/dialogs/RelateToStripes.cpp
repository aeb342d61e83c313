/*
 * Measures how far a reference point of a placed piece lies from the nearest stripes, moves the
 * piece until typed offsets are met, and stores the relation in its piece record. Measure carries
 * the point from piece to marker coordinates and leaves its offsets in m_offsetX and m_offsetY.
 * TestOffsets compares these with the fields and moves the real item, adding each move to m_movedX
 * and m_movedY so that OnCancel can take it back. After a change of reference or a test, Refresh
 * measures again, rewrites the fields and updates the controls.
 */
#include "laymor/dialogs/RelateToStripes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placement.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kRelLeast = 0.001;
constexpr int kRelationChanged = 10308;

// The signed offset of a distance within a stripe period (0 on a stripe).
double PeriodOffset(double distance, double period, bool otherSide)
{
    double r = std::fmod(distance, period);
    if (otherSide)
        r = period - r;
    // Just short of a full period is on the next stripe. This also catches a point exactly on a
    // stripe from the other side, where r has become the whole period.
    if (period - r < kRelLeast)
        return 0.0;
    return r <= period / 2 ? r : r - period;
}

// The stripe periods along the two families: F across the vertical stripes, E across the
// horizontal ones.
void Periods(double* f, double* e)
{
    const StripeValues& g = Marker().Stripes;
    // Each period is measured along the direction of the other stripe family, not square to the
    // stripes, so it grows as the families lean towards each other. With the vertical angle 0, the
    // horizontal angle 60 degrees and xStep 4, j is 0.5 and F is 8. Families that are nearly
    // parallel give 0 for both.
    const double j = std::cos(g.angleFromVertical - g.angleFromHorizontal);
    *f = std::fabs(j) > 1e-12 ? g.xStep * std::cos(g.angleFromVertical) / j : 0.0;
    *e = std::fabs(j) > 1e-12 ? g.yStep * std::cos(g.angleFromHorizontal) / j : 0.0;
}

// The offsets of a marker point to the nearest vertical and horizontal stripes.
void PointStripeOffsets(double px, double py, double* ox, double* oy)
{
    const StripeValues& g = Marker().Stripes;
    const double aV = g.angleFromVertical, aH = g.angleFromHorizontal;
    double f = 0, e = 0;
    Periods(&f, &e);
    *ox = *oy = 0.0;
    const double j = std::cos(aV - aH);
    // Parallel families never cross, so the offsets stay at zero and the divisions by j below are
    // not reached.
    if (std::fabs(j) < 1e-12)
        return;
    if (g.xStep > kRelLeast) {
        // Along (cos aH, sin aH) to the vertical stripe through (xStart, 0) with direction (-sin aV, cos aV).
        const double t = (g.xStart - px * std::cos(aV) - py * std::sin(aV)) / j;
        // The distance loses its sign, so the side is worked out separately. With both angles 0,
        // xStart 5 and a step of 10, a point at x = 18 is 13 away and gets 3; one at x = 2 is 3
        // away on the other side and gets -3.
        const bool other = px * std::cos(aV) + py * std::sin(aV) < g.xStart;
        *ox = PeriodOffset(std::fabs(t), f, other);
    }
    if (g.yStep > kRelLeast) {
        const double t = (g.yStart - py * std::cos(aH) + px * std::sin(aH)) / j;
        const bool other = py * std::cos(aH) - px * std::sin(aH) < g.yStart;
        *oy = PeriodOffset(std::fabs(t), e, other);
    }
}

// The reference point's offset from the centre of the piece's box (piece coordinates).
void ReferenceOffset(const PieceRecord* p, int index, double* dx, double* dy)
{
    *dx = *dy = 0.0;
    // The guard also protects the clamp below, which needs at least one point to have a valid
    // range.
    if (p == nullptr || p->pointCount < 1)
        return;
    const auto at = [p](int i) {
        return p->points[static_cast<std::size_t>(std::clamp(i, 0, p->pointCount - 1))];
    };
    const double x0 = at(p->minXIndex).x, x1 = at(p->maxXIndex).x, y0 = at(p->minYIndex).y,
                 y1 = at(p->maxYIndex).y;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The values -1 to -4 are the corners of the box, from least x and least y round by greatest
    // x; values from 0 up are positions in the internals. In a box of 10 by 4, -1 gives (-5, -2)
    // and -3 gives (5, 2). Any other index leaves (0, 0), the centre itself.
    switch (index) {
    case -1: *dx = x0 - cx, *dy = y0 - cy; return;
    case -2: *dx = x1 - cx, *dy = y0 - cy; return;
    case -3: *dx = x1 - cx, *dy = y1 - cy; return;
    case -4: *dx = x0 - cx, *dy = y1 - cy; return;
    default:
        if (index >= 0 && p->internals != nullptr && index < static_cast<int>(p->internals->size())) {
            *dx = (*p->internals)[static_cast<std::size_t>(index)].x - cx;
            *dy = (*p->internals)[static_cast<std::size_t>(index)].y - cy;
        }
    }
}

// Needs a piece with at least one point, as it does not check for itself.
void BoxCentre(const PieceRecord* p, double* cx, double* cy)
{
    const auto at = [p](int i) {
        return p->points[static_cast<std::size_t>(std::clamp(i, 0, p->pointCount - 1))];
    };
    *cx = (at(p->minXIndex).x + at(p->maxXIndex).x) / 2;
    *cy = (at(p->minYIndex).y + at(p->maxYIndex).y) / 2;
}

std::string KindText(int kind)
{
    if (kind == InternalButton)
        return platform::ResText(10257);
    // The order must match the run of texts that starts at 10261, because the position in the
    // table picks the text: NotchV, at position 1, reads 10262.
    static constexpr int kNotchKinds[] = {NotchT, NotchV, NotchI, NotchL, NotchU, NotchBox};
    for (int k = 0; k < 6; ++k)
        if (kNotchKinds[k] == kind)
            return platform::ResText(10261 + k) + " - " + platform::ResText(10260);
    return {};
}

}  // namespace

CRelateStripesDlg::CRelateStripesDlg(platform::Window* parent, int item)
    : platform::Dialog(std::string("CONNECT"), parent), m_item(item)
{}

int CRelateStripesDlg::ReferenceIndex() const
{
    // Without numbered internals, m_current runs from 0 to 4 and gives -1 to -5: the four corners,
    // then the centre, which ReferenceOffset yields for -5 by finding no match.
    return m_candidates.empty() ? -1 - m_current : m_candidates[static_cast<std::size_t>(m_current)].index;
}

void CRelateStripesDlg::Measure()
{
    const PlacedItem* item = ItemAt(m_item);
    const PieceRecord* p = item->piece;
    double cx = 0, cy = 0, dx = 0, dy = 0;
    BoxCentre(p, &cx, &cy);
    ReferenceOffset(p, ReferenceIndex(), &dx, &dy);
    double x = cx + dx, y = cy + dy;
    // ApplyPlacement gets a copy, so measuring cannot alter the item's own transform.
    PlacementTransform t = item->transform;
    ApplyPlacement(&x, &y, 1, &t, 0);
    PointStripeOffsets(x, y, &m_offsetX, &m_offsetY);
}

void CRelateStripesDlg::EnableControls()
{
    const StripeValues& g = Marker().Stripes;
    const bool useX = IsDlgButtonChecked(IdcRelateUseX) == platform::BST_CHECKED;
    const bool useY = IsDlgButtonChecked(IdcRelateUseY) == platform::BST_CHECKED;
    const bool active = (g.xStep > kRelLeast && useX) || (g.yStep > kRelLeast && useY);
    const auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(IdcRelateTest, active);
    enable(IdcRelateOffsetX, g.xStep > kRelLeast && useX);
    enable(IdcRelateOffsetY, g.yStep > kRelLeast && useY);
    enable(IdcRelateKinds, m_kinds.size() > 1 && active);
    // Only a single candidate leaves nothing to step through. An empty list still has the four
    // corners and the centre.
    enable(IdcRelatePrevious, m_candidates.size() != 1 && active);
    enable(IdcRelateNext, m_candidates.size() != 1 && active);
    int sameKind = 0;
    for (const Candidate& c : m_candidates)
        sameKind += !m_candidates.empty() && c.kind == m_candidates[static_cast<std::size_t>(m_current)].kind;
    // The count includes the current candidate, so above one means that the number really chooses
    // between objects of its kind.
    enable(IdcRelateNumber, sameKind > 1 && active);
}

void CRelateStripesDlg::Refresh(bool selectKind)
{
    Measure();
    if (!m_candidates.empty())
        SetDlgItemText(IdcRelateNumber,
                       std::to_string(m_candidates[static_cast<std::size_t>(m_current)].number));
    const StripeValues& g = Marker().Stripes;
    ShowLengthOrZero(*this, m_offsetX, IdcRelateOffsetX,
                     g.xStep > kRelLeast && std::fabs(m_offsetX) < kRelLeast);
    ShowLengthOrZero(*this, m_offsetY, IdcRelateOffsetY,
                     g.yStep > kRelLeast && std::fabs(m_offsetY) < kRelLeast);
    // Recorded after the fields are written, so TestOffsets can tell text that is still as shown
    // from text the user typed.
    m_shown.Wrote(*this, IdcRelateOffsetX, m_offsetX);
    m_shown.Wrote(*this, IdcRelateOffsetY, m_offsetY);
    if (selectKind && m_kinds.size() > 1) {
        const auto at =
            std::find(m_kinds.begin(), m_kinds.end(), m_candidates[static_cast<std::size_t>(m_current)].kind);
        GetDlgItem(IdcRelateKinds)->SetCurSel(static_cast<int>(at - m_kinds.begin()));
    }
    SetDlgItemText(IdcRelateDots, "");
    EnableControls();
}

bool CRelateStripesDlg::OnInitDialog()
{
    PlacedItem* item = ItemAt(m_item);
    // A piece without any internals closes the dialog at once. If it has some but none carries a
    // stripe number, the dialog opens with the box points as references.
    if (item == nullptr || item->piece == nullptr || item->piece->internals == nullptr ||
        item->piece->internals->empty()) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    const PieceRecord* p = item->piece;
    m_movedX = m_movedY = 0.0;
    m_candidates.clear();
    for (int i = 0; i < static_cast<int>(p->internals->size()); ++i) {
        const InternalObject& o = (*p->internals)[static_cast<std::size_t>(i)];
        // The index into the internals is kept with the candidate, since the list skips objects
        // and its positions do not match.
        if (HasStripeAdjustNumber(o))
            m_candidates.push_back({o.kind, std::abs(GetStripeAdjustNumber(o.modeCode)), i});
    }
    m_kinds.clear();
    std::vector<std::string> entries;
    for (int kind : {int(InternalButton), int(NotchT), int(NotchV), int(NotchI), int(NotchL), int(NotchU),
                     int(NotchBox)})
        if (std::any_of(m_candidates.begin(), m_candidates.end(),
                        [kind](const Candidate& c) { return c.kind == kind; })) {
            // m_kinds and the list entries grow together, so a selected row is also an index into
            // m_kinds.
            m_kinds.push_back(kind);
            entries.push_back(KindText(kind));
        }
    if (platform::Window* kinds = GetDlgItem(IdcRelateKinds)) {
        kinds->SetItems(std::move(entries));
        if (!m_kinds.empty())
            kinds->SetCurSel(0);
    }
    m_current = 0;
    FormatUnitLabel(this, IdcRelateUnitGroup, 1);
    const StripeValues& g = Marker().Stripes;
    const int relation = p->stripeMatchMode;
    // Here 100 stands for both directions, 101 for X alone and 102 for Y alone, the same codes
    // that OnOK writes.
    const bool usedX = relation == 100 || relation == 101, usedY = relation == 100 || relation == 102;
    GetDlgItem(IdcRelateUseX)->EnableWindow(g.xStep > kRelLeast);
    GetDlgItem(IdcRelateUseY)->EnableWindow(g.yStep > kRelLeast);
    CheckDlgButton(IdcRelateUseX, usedX ? 1 : 0);
    CheckDlgButton(IdcRelateUseY, usedY ? 1 : 0);
    Refresh(false);
    return true;
}

// Each pass measures, compares and then moves, so true means that a measurement has confirmed both
// offsets to within 0.001. After the fourth move it returns false without comparing again.
bool CRelateStripesDlg::TestOffsets()
{
    const StripeValues& g = Marker().Stripes;
    const MarkerState& m = Marker();
    const double aV = g.angleFromVertical, aH = g.angleFromHorizontal;
    double f = 0, e = 0;
    Periods(&f, &e);
    const auto wanted = [this](int id, double step, double period, double measured) {
        const std::string text = GetDlgItemText(id);
        // A direction without stripes or with a blank field asks for what is already there, so it
        // causes no movement.
        if (step < kRelLeast || text.find_first_not_of(" \t") == std::string::npos)
            return measured;
        // A field still showing the offset it was filled with asks for that offset, not for
        // its text read back: four places of a yard or a metre would move the piece.
        if (double shown = 0.0; m_shown.Exact(id, text, shown))
            return shown;
        double v = 0.0;
        ReadRealField(*this, id, &v);
        v *= GetLinearUnitFactor();
        // Typed values are brought into the same range as measured ones. With a period of 10, 12
        // becomes 2 and -3 stays -3.
        return PeriodOffset(std::fabs(v), period, v < 0);
    };
    for (int pass = 0; pass < 4; ++pass) {
        Measure();
        const double wx = wanted(IdcRelateOffsetX, g.xStep, f, m_offsetX);
        const double wy = wanted(IdcRelateOffsetY, g.yStep, e, m_offsetY);
        if (std::fabs(wx - m_offsetX) < kRelLeast && std::fabs(wy - m_offsetY) < kRelLeast)
            return true;
        const double ex = wx - m_offsetX, ey = wy - m_offsetY;
        // The X error is made good along the horizontal stripes and the Y error along the vertical
        // ones, so correcting one offset does not disturb the other. With both angles 0, a wanted
        // 2 against a measured -3 simply moves the piece by 5 in x.
        double dx = ex * std::cos(aH) - ey * std::sin(aV), dy = ex * std::sin(aH) + ey * std::cos(aV);
        const PlacedItem* item = ItemAt(m_item);
        const NestingWindowValues& w = m.NestingWindow;
        // If the move would push the box out of the nesting window, it is changed by one whole
        // period, which leaves the offset the same. With the window starting at 0, minX at 1, dx
        // at -3 and a period of 10, dx becomes 7. The shift is one period per pass and direction.
        if (f > kRelLeast) {
            if (item->minX + dx < w.x0 - kRelLeast)
                dx += f * std::cos(aH), dy += f * std::sin(aH);
            else if (item->maxX + dx > w.x1 + kRelLeast)
                dx -= f * std::cos(aH), dy -= f * std::sin(aH);
        }
        if (e > kRelLeast) {
            if (item->minY + dy < w.y0 - kRelLeast)
                dx -= e * std::sin(aV), dy += e * std::cos(aV);
            else if (item->maxY + dy > w.y1 + kRelLeast)
                dx += e * std::sin(aV), dy -= e * std::cos(aV);
        }
        MoveItem(m_item, dx, dy);
        // Adds up over all passes and all tests since the dialog opened, as OnCancel undoes them
        // in a single move.
        m_movedX += dx;
        m_movedY += dy;
    }
    Measure();
    return false;
}

bool CRelateStripesDlg::OnCommand(int id, int code)
{
    const int n = m_candidates.empty() ? 5 : static_cast<int>(m_candidates.size());
    switch (id) {
    case IdcRelatePrevious:
    case IdcRelateNext:
        // Stepping back adds n - 1 so that the remainder never sees a negative number: from 0 of 5
        // it goes to 4.
        m_current = (m_current + (id == IdcRelateNext ? 1 : n - 1)) % n;
        Refresh(!m_candidates.empty());
        return true;
    case IdcRelateKinds: {
        const int sel = GetDlgItem(IdcRelateKinds)->GetCurSel();
        // Choosing the kind that is already current changes nothing; another kind jumps to its
        // first candidate.
        if (sel >= 0 && sel < static_cast<int>(m_kinds.size()) && !m_candidates.empty() &&
            m_candidates[static_cast<std::size_t>(m_current)].kind != m_kinds[static_cast<std::size_t>(sel)])
            for (int i = 0; i < static_cast<int>(m_candidates.size()); ++i)
                if (m_candidates[static_cast<std::size_t>(i)].kind ==
                    m_kinds[static_cast<std::size_t>(sel)]) {
                    m_current = i;
                    Refresh(false);
                    break;
                }
        return true;
    }
    case IdcRelateNumber: {
        if (code != platform::EN_CHANGE || m_candidates.size() < 2)
            return true;
        int ok = 0;
        const int number = ReadIntField(*this, IdcRelateNumber, &ok, false);
        const int kind = m_candidates[static_cast<std::size_t>(m_current)].kind;
        int found = -1;
        // The first pass looks for the number within the current kind, the second in any kind, so
        // numbers shared between kinds do not switch kinds needlessly.
        for (int pass = 0; pass < 2 && found < 0; ++pass)
            for (int i = 0; i < static_cast<int>(m_candidates.size()) && found < 0; ++i)
                if (m_candidates[static_cast<std::size_t>(i)].number == number &&
                    (pass == 1 || m_candidates[static_cast<std::size_t>(i)].kind == kind))
                    found = i;
        GetDlgItem(platform::IDOK)->EnableWindow(found >= 0);
        if (found < 0) {
            GetDlgItem(IdcRelateTest)->EnableWindow(false);
            return true;
        }
        const bool otherKind = m_candidates[static_cast<std::size_t>(found)].kind != kind;
        // Refresh rewrites the number field, so it is skipped when the typed number already names
        // the current candidate.
        if (found != m_current) {
            m_current = found;
            Refresh(otherKind);
        }
        return true;
    }
    case IdcRelateUseX:
    case IdcRelateUseY: EnableControls(); return true;
    case IdcRelateTest:
        TestOffsets();
        Refresh(false);
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CRelateStripesDlg::OnOK()
{
    const bool useX = IsDlgButtonChecked(IdcRelateUseX) == platform::BST_CHECKED;
    const bool useY = IsDlgButtonChecked(IdcRelateUseY) == platform::BST_CHECKED;
    PlacedItem* item = ItemAt(m_item);
    PieceRecord* p = item->piece;
    if (!useX && !useY) {
        // The relation taken off is a change of the marker, saved with it.
        if (p->stripeMatchMode != 0)
            Marker().MarkerModified = 1;
        p->stripeMatchMode = 0;
        // Leaving through OnCancel also takes back moves made by earlier tests, although the
        // relation has been cleared.
        OnCancel();
        return;
    }
    // Has to come before the offsets below are stored, since they are taken from the item's box
    // after the move.
    TestOffsets();
    const int relation = useX && useY ? 100 : useX ? 101 : 102;
    // Asks only when an existing relation would be replaced by a different one. On refusal the
    // dialog stays open with the piece where the test put it, and the move is still on record for
    // OnCancel.
    if (p->stripeMatchMode != 0 && p->stripeMatchMode != relation &&
        platform::MessageBox(this, platform::ResText(kRelationChanged), platform::ResText(10051),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        Refresh(false);
        return;
    }
    const StripeValues& g = Marker().Stripes;
    p->stripeMatchMode = relation;
    // Angle and flip share one number: an angle of 1.5 is stored as 1.5, or as 101.5 when flipped.
    p->stripeNode = item->transform.angle + (item->transform.flipped ? 100.0 : 0.0);
    // The distance of the box centre from the stripe start is kept in full, not reduced to one
    // period.
    p->stripeOffsetX = (item->minX + item->maxX) / 2 - g.xStart;
    p->stripeOffsetY = (item->minY + item->maxY) / 2 - g.yStart;
    double dx = 0, dy = 0;
    ReferenceOffset(p, ReferenceIndex(), &dx, &dy);
    // The reference is stored relative to the box centre in piece coordinates, so it does not
    // depend on where the item lies.
    p->stripeRefX = dx;
    p->stripeRefY = dy;
    Marker().MarkerModified = 1;
    EndDialog(platform::IDOK);
}

void CRelateStripesDlg::OnCancel()
{
    // The item has really been moved by the tests, so closing alone would leave it displaced.
    if (m_movedX != 0.0 || m_movedY != 0.0)
        MoveItem(m_item, -m_movedX, -m_movedY);
    EndDialog(platform::IDCANCEL);
}

void RelatePieceToStripesDialog(platform::Window* parent, int item)
{
    CRelateStripesDlg dialog(parent, item);
    dialog.DoModal();
}

}  // namespace laymor
