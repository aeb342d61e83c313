// Design record of a contour point's position: the graded position's block, then
// the per-size records of the point's notches.
#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"

namespace {

// Whether this point is the one the grading block's piece holds at its index (or no
// grading block is being handled): only such a point closes its notch records.
bool IsBlockOwnPoint(const CContourPoint& point)
{
    const Celement* piece = DesignStreamState().GradingBlockPiece;
    const int index = point.GetIndex();
    if (!piece || index < 0)
        return true;
    return index < piece->GetPointCount() && piece->GetPointAt(index) == &point;
}

}  // namespace

void CContourPoint::Save(FILE* file) const
{
    CPointPosition::Save(file);
    const bool own = IsBlockOwnPoint(*this);
    if (!own && DesignStreamState().OldPointFormat)
        return;
    for (int i = 0; i < notches.GetSize(); ++i)
        if (const Cnotch* notch = notches.GetAt(i))
            notch->SaveSizeRecord(file);
    if (own)
        WriteDesignByte(RecordTagEnd, file);
}

int CContourPoint::Load(FILE* file)
{
    if (!CPointPosition::Load(file))
        return 0;
    if (!IsBlockOwnPoint(*this))
        return 1;
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (tag == RecordTagEnd)
            return DesignReadFailedSince(mark) ? 0 : 1;
        if (tag != PositionsTagNotch)
            return 0;
        const int id = ReadDesignLong(file);
        if (DesignReadFailedSince(mark))
            return 0;
        Cnotch* found = nullptr;
        for (int i = 0; i < notches.GetSize() && !found; ++i) {
            Cnotch* notch = notches.GetAt(i);
            if (notch && notch->Id.GetId() == id)
                found = notch;
        }
        if (!found || !found->LoadSizeRecord(file))
            return 0;
    }
}
