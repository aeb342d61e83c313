/*
 * Keeps the state of the join confirmation dialog and splices one open internal contour on to an
 * end of another. The dialog's window works through Toggle, Checked and Enabled, and OnOK turns
 * the ticks into the public values. JoinInternalContours reads none of those values; it goes by
 * the two contours, the piece and the join type alone.
 */
#include "patrona/edittools/JoinContours.h"
#include "patrona/edittools/RangeToolWindows.h"

#include <cmath>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"

void CJoinContoursDlg::OnInitDialog()
{
    // Each opening starts afresh, and since only OnOK sets the public values afterwards, a
    // cancelled dialog leaves them 0.
    m_align = m_smooth = m_extra = false;
    align = smooth = extraPoints = 0;
}

void CJoinContoursDlg::Toggle(int id)
{
    switch (id) {
    case AlignBox: m_align = !m_align; break;
    case SmoothBox: m_smooth = !m_smooth; break;
    case ExtraPointsBox:
        if (m_smooth)
            m_extra = !m_extra;
        break;
    default: break;
    }
}

bool CJoinContoursDlg::Checked(int id) const
{
    // The extra-points tick outlives a cleared smooth box: it still shows here while Enabled says
    // no, and returns to use when smooth is ticked again.
    return id == AlignBox ? m_align : id == SmoothBox ? m_smooth : id == ExtraPointsBox && m_extra;
}

bool CJoinContoursDlg::Enabled(int id) const { return id != ExtraPointsBox || m_smooth; }

void CJoinContoursDlg::OnOK()
{
    align = m_align ? 1 : 0;
    smooth = m_smooth ? 1 : 0;
    // A check left on the extra-points box counts only together with the smooth joint.
    extraPoints = m_smooth && m_extra ? 1 : 0;
}

int CJoinContoursDlg::DoModal()
{
    OnInitDialog();
    return RunJoinContoursWindow(*this);
}

void JoinInternalContours(CspContour* kept, CspContour* other, Celement* piece, int type)
{
    if (!kept || !other || !piece || kept == other)
        return;
    const int p = kept->GetPointCount(), q = other->GetPointCount();
    if (p < 1 || q < 1)
        return;
    CNotchArray notches;
    // Notches of both contours wait in one list while points change, and go back once it is
    // settled whether the result is closed.
    DetachAllNotches(&kept->Contour(), &notches, false);
    DetachAllNotches(&other->Contour(), &notches, true);
    const bool atEnd = type == JoinKeptLastOtherFirst || type == JoinKeptLastOtherLast;
    const bool forward = type == JoinKeptLastOtherFirst || type == JoinKeptFirstOtherLast;
    // The kept contour gives up its joining end and the other's end takes that place: 5 and 4
    // points make 8.
    kept->DeletePoint(atEnd ? p - 1 : 0, true);
    kept->InsertPointsFrom(other, atEnd ? kept->GetPointCount() : 0, forward, 0, q - 1, true);
    const int n = kept->GetPointCount();
    if (n >= 2) {
        const Cpoint_type a = kept->GetPointAtSize(0, Design().BaseSizeIndex);
        const Cpoint_type b = kept->GetPointAtSize(n - 1, Design().BaseSizeIndex);
        if (std::hypot(a.x - b.x, a.y - b.y) < Design().Tolerance) {
            kept->SetClosed(true);
            // The last point now repeats the first, so a closed contour drops it.
            kept->DeletePoint(n - 1, true);
            if (!kept->IsClockwise())
                kept->AdjustAfterMirror();
        }
    }
    ReattachNotches(&kept->Contour(), &notches, -1.0, false, true, !kept->IsClosed());
    kept->InvalidateCaches();
    // This must precede the deletion below, as it still reads the other contour's id.
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m->ContourId == other->GetId() && m->PieceId == piece->GetId())
                m->ContourId = kept->GetId();
    piece->DeleteSpecial(other, 0);
}
