// The notches placed, for a design file's write, on the contours as the file keeps them.
#include "patrona/designfile/KeptNotchPlaces.h"

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

double Kept(double value) { return static_cast<double>(static_cast<float>(value)); }

bool IsKept(double value) { return Kept(value) == value; }

bool AllKept(const CGradedValueArray& values)
{
    const double* v = values.GetData();
    for (int q = 0; q < values.GetCount(); ++q)
        if (!IsKept(v[q]))
            return false;
    return true;
}

// The values as floats, into `out` (its storage reused).
void KeptCopy(const CGradedValueArray& values, CGradedValueArray& out)
{
    const int n = values.GetCount();
    out.SetCount(n);
    if (n == 0)
        return;
    const double* v = values.GetData();
    double* to = &out.ElementAt(0);
    for (int q = 0; q < n; ++q)
        to[q] = Kept(v[q]);
}

// Whether placing the contour's notches as the file keeps it changes nothing: every point's
// base position and grade steps, and every notch's length, width and distances, are floats
// already (and the points' steps hold a size at least, which setting a base position
// leaves as it is).
bool KeptAsItStands(const Ccont& contour)
{
    const bool second = Design().SecondSizeSetEnabled != 0;
    for (int j = 0; j < contour.GetPointCount(); ++j) {
        const CContourPoint* point = contour.GetPointAt(j);
        if (point->DX().GetCount() == 0 || point->DY().GetCount() == 0 || !IsKept(point->GetX()) ||
            !IsKept(point->GetY()) || !AllKept(point->DX()) || !AllKept(point->DY()))
            return false;
        if (second && (!AllKept(point->GetSecondSetData().DX()) || !AllKept(point->GetSecondSetData().DY())))
            return false;
        for (const Cnotch* notch : point->GetNotches())
            if (notch && (!IsKept(notch->Length) || !IsKept(notch->Width) ||
                          !AllKept(notch->FirstSetShape.PointDistance) ||
                          !AllKept(notch->SecondSetShape.PointDistance)))
                return false;
    }
    return true;
}

bool HasNotches(const Ccont& contour)
{
    for (int j = 0; j < contour.GetPointCount(); ++j)
        if (contour.GetPointAt(j)->GetNotches().GetSize() > 0)
            return true;
    return false;
}

// Every contour of the design's pieces with a notch: the internal contours, the piece, its
// seam partner (which may come again as a piece of its own).
template <class Visit>
void ForEachNotchedContour(Visit visit)
{
    CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return;
    for (int i = 0; i < pieces->GetSize(); ++i)
        if (Celement* piece = pieces->GetAt(i)) {
            std::vector<Ccont*> contours = InternalContourContainers(*piece);
            contours.push_back(piece);
            if (Celement* seam = piece->GetLinkedPiece())
                contours.push_back(seam);
            for (Ccont* contour : contours)
                if (contour && HasNotches(*contour))
                    visit(*contour);
        }
}

}  // namespace

CKeptNotchPlaces::CKeptNotchPlaces()
{
    ForEachNotchedContour([this](Ccont& contour) { Place(contour); });
}

CKeptNotchPlaces::~CKeptNotchPlaces()
{
    for (SavedNotch& saved : notches) {
        saved.notch->FirstSetShape.CopyFrom(saved.first);
        saved.notch->SecondSetShape.CopyFrom(saved.second);
        saved.notch->Length = saved.length;
        saved.notch->Width = saved.width;
    }
}

void CKeptNotchPlaces::KeepNotches(Ccont& contour)
{
    for (int j = 0; j < contour.GetPointCount(); ++j)
        for (Cnotch* notch : contour.GetPointAt(j)->GetNotches()) {
            if (!notch)
                continue;
            notches.push_back({notch, {}, {}, notch->Length, notch->Width});
            notches.back().first.CopyFrom(notch->FirstSetShape);
            notches.back().second.CopyFrom(notch->SecondSetShape);
            notch->Length = Kept(notch->Length);
            notch->Width = Kept(notch->Width);
            for (CNotchShape* shape : {&notch->FirstSetShape, &notch->SecondSetShape})
                for (int q = 0; q < shape->PointDistance.GetCount(); ++q)
                    shape->PointDistance[q] = Kept(shape->PointDistance[q]);
        }
}

bool CKeptNotchPlaces::PlaceOnKeptPositions(Ccont& contour)
{
    // A point without a step of an axis gets one when its base position is set: its
    // places are worked out on the point itself.
    for (int j = 0; j < contour.GetPointCount(); ++j)
        if (contour.GetPointAt(j)->DX().GetCount() == 0 || contour.GetPointAt(j)->DY().GetCount() == 0)
            return false;
    keptPositions.Fill(contour, Design().SizeCount, true, true);
    return UpdateContourNotchesAt(contour, keptPositions);
}

void CKeptNotchPlaces::Place(Ccont& contour)
{
    // A contour seen already (a seam partner is also a piece of the design) is kept.
    if (!placed.insert(&contour).second)
        return;
    // On the design in memory, on paths built anew (one kept from before a change of the
    // curve mode holds the old one), then at once (the contour's values still at hand) for
    // the write where the file keeps the contour otherwise.
    contour.InvalidatePaths();
    UpdateContourNotches(contour, 0);
    if (KeptAsItStands(contour))
        return;
    KeepNotches(contour);
    if (PlaceOnKeptPositions(contour))
        return;
    const size_t count = static_cast<size_t>(contour.GetPointCount());
    // The steps of each set the design shows: the second set's places are walked on its own
    // paths, which a read also builds from steps as floats.
    const size_t sets = Design().SecondSizeSetEnabled ? 2 : 1;
    if (keptSteps.size() < 2 * sets * count)
        keptSteps.resize(2 * sets * count);
    bases.resize(2 * count);
    gradeChanged.resize(count);
    const auto swapSteps = [&](CContourPoint& point, size_t j) {
        for (size_t set = 0; set < sets; ++set) {
            CPointPositionData& steps =
                set == 0 ? static_cast<CPointPositionData&>(point) : point.GetSecondSetData();
            std::swap(steps.DX(), keptSteps[2 * (sets * j + set)]);
            std::swap(steps.DY(), keptSteps[2 * (sets * j + set) + 1]);
        }
    };
    for (size_t j = 0; j < count; ++j) {
        CContourPoint* point = contour.GetPointAt(static_cast<int>(j));
        bases[2 * j] = point->GetX();
        bases[2 * j + 1] = point->GetY();
        gradeChanged[j] = point->IsGradeChanged();
        // As a read gives the point: its base position and grade steps as floats.
        for (size_t set = 0; set < sets; ++set) {
            const CPointPositionData& steps =
                set == 0 ? static_cast<const CPointPositionData&>(*point) : point->GetSecondSetData();
            KeptCopy(steps.DX(), keptSteps[2 * (sets * j + set)]);
            KeptCopy(steps.DY(), keptSteps[2 * (sets * j + set) + 1]);
        }
        swapSteps(*point, j);
        point->SetX(Kept(point->GetX()));
        point->SetY(Kept(point->GetY()));
    }
    contour.InvalidatePaths();
    UpdateContourNotches(contour, 0);
    for (size_t j = 0; j < count; ++j) {
        CContourPoint* point = contour.GetPointAt(static_cast<int>(j));
        point->SetX(bases[2 * j]);
        point->SetY(bases[2 * j + 1]);
        point->SetGradeChanged(gradeChanged[j]);
        swapSteps(*point, j);
    }
    contour.InvalidatePaths();
}
