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
}  // namespace

CKeptNotchPlaces::CKeptNotchPlaces()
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
                if (contour)
                    Place(*contour);
        }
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

void CKeptNotchPlaces::Place(Ccont& contour)
{
    bool any = false;
    for (int j = 0; j < contour.GetPointCount() && !any; ++j)
        any = contour.GetPointAt(j)->GetNotches().GetSize() > 0;
    // A contour seen already (a seam partner is also a piece of the design) is kept.
    if (!any || !placed.insert(&contour).second)
        return;
    std::vector<SavedPoint> points;
    points.reserve(static_cast<size_t>(contour.GetPointCount()));
    for (int j = 0; j < contour.GetPointCount(); ++j) {
        CContourPoint* point = contour.GetPointAt(j);
        points.push_back({point->GetX(), point->GetY(), point->DX(), point->DY(), point->RuleLink(),
                          point->IsGradeChanged()});
        // As a read gives the point: its base position and grade steps as floats.
        point->SetX(Kept(point->GetX()));
        point->SetY(Kept(point->GetY()));
        for (CGradedValueArray* steps : {&point->DX(), &point->DY()})
            for (int q = 0; q < steps->GetCount(); ++q)
                (*steps)[q] = Kept((*steps)[q]);
        for (Cnotch* notch : point->GetNotches()) {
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
    contour.InvalidatePaths();
    UpdateContourNotches(contour, 0);
    for (int j = 0; j < contour.GetPointCount(); ++j) {
        CContourPoint* point = contour.GetPointAt(j);
        const SavedPoint& saved = points[static_cast<size_t>(j)];
        point->SetX(saved.x);
        point->SetY(saved.y);
        point->DX() = saved.dx;
        point->DY() = saved.dy;
        point->RuleLink() = saved.ruleLink;
        point->SetGradeChanged(saved.gradeChanged);
    }
    contour.InvalidatePaths();
}
