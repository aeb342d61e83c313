// One shared-model element into a piece: attributes, outline points with their notches,
// internal contours, buttons, the base line of a two-point path, construction lines and
// darts. Every converted object keeps the id of the object it came from.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Element.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "datrix/LineArray.h"
#include "datrix/PointType.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace {

std::string Text(const CGenString& s)
{
    const char* text = s;
    return text ? std::string(text) : std::string();
}

// A contour point with the values of a shared-model point at its base size.
void FillPoint(CContourPoint& out, CPointInfo& p)
{
    out.SetX(p.GetX());
    out.SetY(p.GetY());
    out.SetGradePoint(p.GetGradePoint());
    out.SetCurve(p.GetCurvePoint());
    out.SetName(Text(p.GetName()));
    out.SetCornerCode(p.GetSeamCode());
    out.SetSeamWidth(p.GetSeamValue());
    out.SetCornerParam(p.GetNotchReal1());
    out.SetSecondSeamWidth(p.GetNotchReal2());
    out.SetSeamOption(p.GetNotchInt1());
    out.SetHasSecondSeamWidth(p.GetNotchInt2());
    out.SetId(p.GetID());
}

// The first size set's, then (when it is on) the second's per-size blocks of a notch.
void FillNotchShape(CNotchShape& shape, int sizes, double x, double y, double endX, double endY)
{
    for (int s = 0; s < sizes; ++s) {
        shape.SetAt(s, 2);
        shape.BaseX.SetAt(s, x);
        shape.BaseY.SetAt(s, y);
        shape.EndX.SetAt(s, endX);
        shape.EndY.SetAt(s, endY);
        shape.PointDistance.SetAt(s, 0.0);
    }
}

// A shared-model block of the piece record set from the element (the piece keeps the
// placement code and the texture values only in these blocks).
void SetModelBlock(Celement& piece, CPieceModelBlocks::Kind kind, const std::function<void(CGenFile&)>& write)
{
    CGenFileMem f(1024);
    write(f);
    CPieceModelBlocks& blocks = piece.GetModelBlocks();
    blocks.bytes[kind].assign(f.GetBuffer(), f.GetBuffer() + f.GetLength());
    blocks.present[kind] = true;
}

CGradedValueArray OneSize(double v)
{
    CGradedValueArray a;
    a[0] = v;
    return a;
}

// The grain line and a base line from the first to the second point of a two-point path.
void AddBaseLine(Celement& piece, CContour& path)
{
    const double x1 = path.GetPoint(0)->GetX(), y1 = path.GetPoint(0)->GetY();
    const double x2 = path.GetPoint(1)->GetX(), y2 = path.GetPoint(1)->GetY();
    piece.SetGrainLine(CDoubleLine{x1, y1, x2, y2});
    CspBaseLine line(OneSize(x1), OneSize(y1), OneSize(x2), OneSize(y2), nullptr, 1, "", -1, "");
    line.AddSizes(Design().SizeCount - line.GetSizeCount());
    piece.AddSpecial(&line, 0, 0, 0, 0);
}

// The document's construction lines as the piece's own: the copies mark no main axis
// (the axes are the document's, and the piece's lines are no document's), and neither
// the array nor a line keeps a pointer to the document, which goes after the conversion.
void CopyLines(CLineArray& to, CLineArray& from)
{
    // The array's own assignment would point the main axes at the copies.
    static_cast<CGeometryArray&>(to) = from;
    to.SetDataPtr(nullptr);
}

}  // namespace

Celement* CAllDataImporter::ConvertElement(CElement& element)
{
    Celement* piece = CreateNewPiece(1);
    if (!piece)
        return nullptr;
    piece->SetName(Text(element.GetText(1)));
    piece->SetCode(Text(element.GetText(2)));
    piece->SetAnnotation(Text(element.GetText(3)));
    piece->SetMaterial(Text(element.GetText(4)));
    piece->SetQuality(Text(element.GetText(5)));
    piece->SetRotation(element.GetValue(1));
    piece->SetQuantity(element.GetValue(2) < 1 ? 1 : element.GetValue(2));
    piece->SetOrientationFlags(element.GetValue(3));
    piece->SetLayer(element.GetValue(4));
    piece->GetTransform() = element.GetTrns();
    piece->GetPointType() = element.GetNormal();
    piece->GetSimParams() = element.GetSimParams();
    SetModelBlock(*piece, CPieceModelBlocks::Transform, [&](CGenFile& f) {
        piece->GetTransform().Store(f);
        piece->GetPointType().Store(f);
        f << element.GetPlacement();
    });
    // The texture: the picture's id, then the outline's texture value and point.
    m_textureImage = element.GetImage() ? element.GetImage()->GetID() : element.GetImageId();

    for (int i = 0; i < element.GetSize(); ++i) {
        CGeometryArray* array = element.GetObj(i);
        if (!array || array->GetSize() == 0)
            continue;
        auto* contour = dynamic_cast<CContour*>(array);
        switch (array->GetType()) {
        case OBJ_CONTOUR_OUTER:
            if (contour) {
                ConvertContour(*piece, *contour, 0);
                piece->SetId(contour->GetID());
            }
            break;
        case OBJ_CONTOUR_INTERNAL:
            if (contour)
                ConvertContour(*piece, *contour, 1);
            break;
        case OBJ_CONTOUR_POINTGROUP:
            if (contour)
                ConvertPointGroup(*piece, *contour);
            break;
        case OBJ_CONTOUR_LINE:
            if (contour && contour->GetSize() == 2)
                AddBaseLine(*piece, *contour);
            break;
        case OBJ_LINEARRAY:
            if (auto* lines = dynamic_cast<CLineArray*>(array))
                CopyLines(piece->GetLines(), *lines);
            break;
        case OBJ_DARTARRAY:
            if (auto* darts = dynamic_cast<CDartArray*>(array))
                ConvertDarts(*piece, element, *darts);
            break;
        default: break;
        }
    }
    piece->UpdatePreviewPath();
    return piece;
}

int CAllDataImporter::ConvertContour(Celement& piece, CContour& contour, int internal)
{
    if (!internal) {
        const CPointType& texture = contour.GetTextureOffset();
        SetModelBlock(piece, CPieceModelBlocks::Values, [&](CGenFile& f) {
            f << m_textureImage << contour.GetTextureScale() << texture.GetX() << texture.GetY();
        });
        piece.GetSegments() = contour.GetSegArr();
        // A notch is placed along the outline on both sides of its point, so the notches
        // wait until the whole outline is there.
        std::vector<std::pair<CContourPoint*, CNotch*>> notches;
        for (int i = 0; i < contour.GetSize(); ++i) {
            CPointInfo* p = contour.GetP(i);
            if (!p)
                continue;
            CContourPoint point;
            FillPoint(point, *p);
            CContourPoint* added = piece.AppendPointCopy(point, 0);
            if (!added)
                continue;
            added->SetId(p->GetID());
            if (auto* notch = dynamic_cast<CNotch*>(p))
                notches.emplace_back(added, notch);
        }
        for (auto [point, notch] : notches)
            ConvertNotch(piece, *point, *notch);
        return 1;
    }
    std::vector<std::unique_ptr<CContourPoint>> points;
    std::vector<const CContourPoint*> view;
    for (int i = 0; i < contour.GetSize(); ++i) {
        CPointInfo* p = contour.GetP(i);
        if (!p)
            continue;
        points.push_back(std::make_unique<CContourPoint>());
        FillPoint(*points.back(), *p);
        view.push_back(points.back().get());
    }
    CspContour made(view, contour.IsClosed() != 0, nullptr, 0, -1, "");
    made.SetAttributeCode(contour.GetAttribute());
    auto* added = dynamic_cast<CspContour*>(piece.AddSpecial(&made, 0, 0, 0, 1));
    if (!added)
        return 1;
    added->SetId(contour.GetID());
    for (int i = 0, k = 0; i < contour.GetSize() && k < added->GetPointCount(); ++i) {
        CPointInfo* p = contour.GetP(i);
        if (!p)
            continue;
        CContourPoint* point = added->GetPointAt(k++);
        point->SetId(p->GetID());
        if (auto* notch = dynamic_cast<CNotch*>(p))
            ConvertNotch(added->Contour(), *point, *notch);
    }
    // Internal contours are kept clockwise; the turn waits for the notches so that they
    // are hung again along the new direction rather than left on the old one.
    if (!added->IsClockwise())
        added->AdjustAfterMirror();
    return 1;
}

int CAllDataImporter::ConvertPointGroup(Celement& piece, CContour& contour)
{
    for (int i = 0; i < contour.GetSize(); ++i) {
        auto* b = dynamic_cast<CButtn*>(contour.GetGeometry(i));
        if (!b)
            continue;
        CspButton button(b->GetX(), b->GetY(), b->GetAttr1(), nullptr, "", 0.0, -1, Text(b->GetName()));
        // The document's button size is the button's own: converting must not change the
        // user's default size for new buttons.
        button.SetSize(b->GetRadius(), false);
        button.AddSizes(Design().SizeCount - button.GetSizeCount());
        if (Cspecial_list* added = piece.AddSpecial(&button, 0, 0, 0, 0))
            added->SetId(b->GetID());
        if (const auto& clear = AllDataImportHooks().ClearPointMarkers)
            clear();
    }
    return 1;
}

int CAllDataImporter::ConvertDarts(Celement& piece, CElement& element, CDartArray& darts)
{
    CContour* outer = element.GetExtContour();
    const int n = piece.GetPointCount();
    for (int i = 0; outer && n > 0 && i < darts.GetSize(); ++i) {
        CDart* dart = darts.GetDart(i);
        if (!dart)
            continue;
        const int first = outer->IndexOf(dart->GetLeg1());
        const int second = outer->IndexOf(dart->GetLeg2());
        CContourPoint* start = first >= 0 && first < n ? piece.GetPointAt(first) : nullptr;
        if (!start || second < 0 || second >= n)
            continue;  // a dart whose legs are not on the outline has nowhere to hang
        CDartRecord record;
        for (int s = 0; s < std::max(1, Design().SizeCount); ++s) {
            record.x.SetAt(s, dart->GetX());
            record.y.SetAt(s, dart->GetY());
        }
        record.pointOffset = (second - first + n) % n;
        record.drillMode = dart->GetDartValue();
        record.sizeIndex = dart->GetDartCode();
        record.drillDistance = dart->GetDartMeasure();
        record.drillRadius = dart->GetDartMeasure2();
        record.name = Text(dart->GetDartName());
        record.before = start->GetFirstAttached();
        auto* made = new Cmatper(record);
        made->CPointPosition::SetId(dart->GetID());
        start->SetFirstAttached(made);
    }
    return 1;
}

void CAllDataImporter::ConvertNotch(Ccont& owner, CContourPoint& point, CNotch& notch)
{
    auto made = std::make_unique<Cnotch>();
    made->Angle = notch.GetNotchValue();
    made->Width = notch.GetWidth();
    made->Length = notch.GetDepth();
    made->Kind = notch.GetKind();
    made->NotchFlag = notch.GetNotchAttr2();
    made->ModeCode = notch.GetNotchAttr3();
    const CPointType end = notch.GetEndPoint();
    const CDesignContext& d = Design();
    FillNotchShape(made->FirstSetShape, d.SizeCount, point.GetX(), point.GetY(), end.GetX(), end.GetY());
    if (d.SecondSizeSetEnabled)
        FillNotchShape(made->SecondSetShape, d.SecondSetSizeCount, point.GetX(), point.GetY(), end.GetX(),
                       end.GetY());
    made->Id.SetId(notch.GetID());
    point.GetNotches().Add(made.release());
    // The document's end point only starts the notch: on the owner it stands at its
    // angle to the owner's own direction at the point, in every size of both sets.
    UpdateContourNotches(owner, 0);
}
