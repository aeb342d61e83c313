// cus-sample OUT: writes the sample skirt style, a made-to-measure document built in
// code: a front and a back piece with notches, a dart, buttons and axis lines, a
// two-point path, the side seams sewn as a stitch, variables and every dimension kind.
#include <cstdio>
#include <string>
#include <tuple>

#include "datrix/GenFile.h"
#include "tailora/exchange/RuleLibrary.h"
#include "renderix/drawables/DrawDocument.h"

namespace {

CContour* Outline(CDrawElem* piece, ObjectType kind, std::initializer_list<std::pair<double, double>> pts,
                  int closed)
{
    auto* c = static_cast<CContour*>(piece->CreateGeomArray(kind));
    for (auto [x, y] : pts) {
        CPointInfo p(x, y);
        static_cast<CPointInfo*>(c->AddPoint(&p))->SetGradePoint(1);
    }
    c->SetClosed(closed);
    return c;
}

CDimension* Dim(CDrawDocument& doc, ObjectType type, CGeometry* a, CGeometry* b, double offset,
                const char* text)
{
    CDimension* d = doc.GetDimensionArray()->AddNewDimension(type);
    d->set_ends(a, b);
    d->SetOffset(offset);
    d->GetExpression().SetText(CGenString(text));
    return d;
}

struct PanelParts {
    CContour* outer;
    CContour* line;  // the internal line along the panel's middle
};

// A panel of the skirt: waist at the top, hem at the bottom, both sides widening alike to
// the hem, so a side seam meets one of the same length.
PanelParts Panel(CDrawDocument& doc, CDrawElem* piece, double left, double waist, double hem)
{
    const double middle = left + hem / 2, waistLeft = middle - waist / 2 - 1,
                 waistRight = middle + waist / 2 + 1;
    CContour* outer =
        Outline(piece, OBJ_CONTOUR_OUTER,
                {{left, 0}, {left + hem, 0}, {waistRight, 60}, {middle, 61}, {waistLeft, 60}}, 1);
    // The top of the waist curves between the grade points at its ends.
    outer->GetP(3)->SetCurvePoint(1);
    outer->GetP(3)->SetGradePoint(0);
    Outline(piece, OBJ_CONTOUR_SEAM,
            {{left + 1, 1}, {left + hem - 1, 1}, {waistRight - 1, 59}, {waistLeft + 1, 59}}, 1);
    CNotch notch;
    notch.Set(left + (waistLeft - left) * 40 / 60, 40, 0);
    notch.SetKind(11);
    notch.SetWidth(0.6);
    notch.SetDepth(1.0);
    outer->AddPoint(&notch);
    auto* buttons = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    for (double y : {50.0, 45.0}) {
        CButtn b(waistLeft + 3, y);
        b.SetRadius(0.7);
        buttons->AddPoint(&b);
    }
    CContour* line = Outline(piece, OBJ_CONTOUR_LINE, {{middle, 10}, {middle, 40}}, 0);
    // A dart at the waist, its legs on an internal contour.
    CContour* legs = Outline(piece, OBJ_CONTOUR_INTERNAL, {{waistLeft + 6, 60}, {waistLeft + 9, 60}}, 0);
    auto* darts = static_cast<CDartArray*>(piece->CreateGeomArray(OBJ_DARTARRAY));
    CDart dart;
    dart.Set(waistLeft + 7.5, 48, 0);
    dart.SetLeg1(legs->GetP(0));
    dart.SetLeg2(legs->GetP(1));
    darts->AddDart(&dart);
    CDrawLine axis(CPointType(middle, 0, 0), CPointType(middle, 60, 0), 0, 0);
    piece->AddAxisLine(axis);
    (void)doc;
    return {outer, line};
}

}  // namespace

// The style's rules (its dimensions and the lines they hold) as the made-to-measure
// program's rule library.
int WriteRules(CDrawDocument& doc, const char* path)
{
    CLineArray lines;
    lines.DeleteAll();
    tailora::CollectRuleLines(doc, lines);
    std::string error;
    if (!tailora::WriteRuleLibrary(path, *doc.GetDimensionArray(), lines, error)) {
        std::fprintf(stderr, "cus-sample: cannot write %s: %s\n", path, error.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: cus-sample OUT.cus [RULES.rul]\n");
        return 2;
    }
    CDrawDocument doc;
    CDrawElem* front = doc.AddPiece();
    CDrawElem* back = doc.AddPiece();
    // A new piece is placed in front of the body: the back goes behind it.
    back->SetPlacement(PLACE_BACK);
    back->SetInitialTrns();
    // Sized for the drape's generated body: the waist goes round its waist and the hem
    // rests on its hips.
    const PanelParts frontParts = Panel(doc, front, 0, 44, 70);
    CContour* f = frontParts.outer;
    CContour* b = Panel(doc, back, 80, 45, 71).outer;
    doc.SetAllIDs();

    // The side seams: each side of the front sewn to the side of the back that lies beside
    // it once the back is turned to face away from the body; hem to hem.
    const char* titles[] = {"side seam", "left side seam"};
    const int sides[2][4] = {{1, 2, 4, 0}, {4, 0, 1, 2}};
    for (int k = 0; k < 2; ++k) {
        CStitch* seam = doc.GetStitchArr()->AddStitch();
        seam->SetTitle(CGenString(titles[k]));
        for (auto [c, from, to] :
             {std::tuple{f, sides[k][0], sides[k][1]}, std::tuple{b, sides[k][2], sides[k][3]}}) {
            CSegment s(c->GetID(), c->GetP(from)->GetID(), c->GetP(to)->GetID(), seam->GetID());
            CSegment* made = c->AddSegment(s);
            doc.AddQRObjectToMap(made);
            made->SetPtrsByIds(&doc);
            made->SetStitch(seam);
            seam->Add(made);
        }
    }

    CLine* frontAxis = front->GetLineArrayP()->GetLine(0);
    CLine* backAxis = back->GetLineArrayP()->GetLine(0);
    Dim(doc, OBJ_DIMX, f->GetP(0), f->GetP(1), -4, "hem");
    Dim(doc, OBJ_DIMY, f->GetP(1), f->GetP(2), 4, "length");
    Dim(doc, OBJ_DIMXY, b->GetP(1), b->GetP(2), 3, "");
    auto* curve = static_cast<CDimCurve*>(Dim(doc, OBJ_DIMCURVE, f->GetP(2), f->GetP(4), 3, "waist"));
    curve->SetContour(f);
    curve->SetIndexes(2, 4);
    Dim(doc, OBJ_DIMCOINCIDENT, frontParts.line->GetP(0), frontAxis, 0, "");
    Dim(doc, OBJ_DIMPARALLEL, frontAxis, backAxis, 0, "");
    auto* darts = static_cast<CDartArray*>(front->GetObj(front->GetSize() - 2));
    CDart* dart = darts->GetDart(0);
    auto* equal = static_cast<CDimEqualDist*>(Dim(doc, OBJ_DIMEQUALDIST, dart->GetLeg1(), dart, 0, ""));
    equal->SetThirdGeom(dart);
    equal->SetFourthGeom(dart->GetLeg2());
    // The style solves as it lies.
    doc.HoldAsDrawn();
    doc.SetAllIDs();

    CGenFile out;
    if (!out.Open(argv[1], 0)) {
        std::fprintf(stderr, "cus-sample: cannot write %s\n", argv[1]);
        return 1;
    }
    doc.Store(out);
    out.Close();
    return argc == 3 ? WriteRules(doc, argv[2]) : 0;
}
