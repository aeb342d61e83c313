// cus-sample OUT: writes the sample skirt style, a made-to-measure document built in
// code: a front, a back and a waistband in three sizes (S, M, L; M the base), the front
// and back with notches, a dart, buttons, axis lines and a two-point path; the variables
// Waist, Hip and SkirtLength carried by dimensions of every kind, two construction lines
// (the hip line holds the hip points), and each side seam sewn as a stitch of two
// segments.
#include <cstdio>
#include <string>
#include <tuple>

#include "datrix/GenFile.h"
#include "tailora/exchange/RuleLibrary.h"
#include "renderix/drawables/DrawDocument.h"

namespace {

// The measurements of the base size, in centimetres.
constexpr double kWaist = 68, kHip = 94, kSkirtLength = 60;
constexpr double kHipDepth = 20;             // from the waist down to the hip line
constexpr double kHemFlare = 1.5;            // how far the hem stands out past the hip
constexpr double kBandDepth = 4;             // the waistband, folded
constexpr double kSizeStep[3] = {-1, 0, 1};  // S, M, L: one size step in a measure's quarter
// Where the drape's bundled sample body (samples/bodies, made to the base size) has its
// waist, above the middle of its height that the drape places a piece's middle about.
constexpr double kBodyWaistAboveMiddle = 104 - 75;
constexpr double kPanelDistance = 15;  // of the front and back panels from the body's axis

struct Grade {
    double dx = 0, dy = 0;  // one size step from the base size
};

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

// The point's place in each size: the base size's place plus its steps. (A graded style
// holds a place in each size for every point, graded or not.)
void GradePoint(CAllData& doc, CGeometry* p, Grade step)
{
    CSizeList* sizes = doc.GetSizeList();
    auto* grade = new CGradeArray(sizes);
    for (int i = 0; i < sizes->GetSize(); ++i) {
        grade->Val(i)->Dx(kSizeStep[i] * step.dx);
        grade->Val(i)->Dy(kSizeStep[i] * step.dy);
    }
    p->SetGradeArray(grade);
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
    CLine* axis;
};

// Outline point indexes of a panel.
enum PanelPoint { HemLeft, HemRight, HipRight, WaistRight, WaistMiddle, WaistLeft, HipLeft };

// A panel of the skirt, front or back: the hem at the bottom, the waist at the top, a
// side seam on each side through the hip line.
PanelParts Panel(CDrawDocument& doc, CDrawElem* piece, const char* name, int side, double left)
{
    piece->SetText(1, CGenString(name));
    piece->SetPlacement(side);
    piece->SetInitialTrns();
    const double hip = kHip / 2, waist = kWaist / 2, hem = hip + 2 * kHemFlare;
    const double middle = left + hem / 2, top = kSkirtLength, hipY = top - kHipDepth;
    // Placed for the drape as a maker places it on the sample body: the panel's waist at the
    // body's waist (the drape puts the middle of the panel's extent, half of top + 1, at the
    // transform's height), front and back at one distance from the body.
    piece->GetTrns()(1, 3) = kBodyWaistAboveMiddle - (top - (top + 1) / 2);
    piece->GetTrns()(2, 3) = side == PLACE_FRONT ? kPanelDistance : -kPanelDistance;
    CContour* outer = Outline(piece, OBJ_CONTOUR_OUTER,
                              {{left, 0},
                               {left + hem, 0},
                               {middle + hip / 2, hipY},
                               {middle + waist / 2, top},
                               {middle, top + 1},
                               {middle - waist / 2, top},
                               {middle - hip / 2, hipY}},
                              1);
    // The top of the waist curves between the grade points at its ends.
    outer->GetP(WaistMiddle)->SetCurvePoint(1);
    outer->GetP(WaistMiddle)->SetGradePoint(0);
    // A size step takes a quarter of the waist's and the hip's change from each side, and
    // the length's change at the waist.
    for (int i : {HemLeft, HipLeft})
        GradePoint(doc, outer->GetP(i), {-1, 0});
    for (int i : {HemRight, HipRight})
        GradePoint(doc, outer->GetP(i), {1, 0});
    GradePoint(doc, outer->GetP(WaistLeft), {-1, 1});
    GradePoint(doc, outer->GetP(WaistRight), {1, 1});
    GradePoint(doc, outer->GetP(WaistMiddle), {0, 1});
    CContour* seam = Outline(piece, OBJ_CONTOUR_SEAM,
                             {{left + 1, 1},
                              {left + hem - 1, 1},
                              {middle + hip / 2 - 1, hipY},
                              {middle + waist / 2 - 1, top - 1},
                              {middle - waist / 2 + 1, top - 1},
                              {middle - hip / 2 + 1, hipY}},
                             1);
    const Grade seamSteps[] = {{-1, 0}, {1, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, 0}};
    for (int i = 0; i < seam->GetSize(); ++i)
        GradePoint(doc, seam->GetP(i), seamSteps[i]);
    // A notch halfway down the side from the hip to the hem.
    CNotch notch;
    notch.Set(left + kHemFlare / 2, hipY / 2, 0);
    notch.SetKind(11);
    notch.SetWidth(0.6);
    notch.SetDepth(1.0);
    GradePoint(doc, outer->AddPoint(&notch), {-1, 0});
    auto* buttons = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    for (double y : {50.0, 45.0}) {
        CButtn b(left + 8, y);
        b.SetRadius(0.7);
        buttons->AddPoint(&b);
    }
    CContour* line = Outline(piece, OBJ_CONTOUR_LINE, {{middle, 10}, {middle, 40}}, 0);
    // A dart at the waist, its legs on an internal contour.
    CContour* legs = Outline(piece, OBJ_CONTOUR_INTERNAL, {{middle - 10, top}, {middle - 7, top}}, 0);
    auto* darts = static_cast<CDartArray*>(piece->CreateGeomArray(OBJ_DARTARRAY));
    CDart dart;
    dart.Set(middle - 8.5, 48, 0);
    dart.SetLeg1(legs->GetP(0));
    dart.SetLeg2(legs->GetP(1));
    darts->AddDart(&dart);
    for (CGeometry* g : {static_cast<CGeometry*>(legs->GetP(0)), static_cast<CGeometry*>(legs->GetP(1)),
                         static_cast<CGeometry*>(darts->GetDart(0))})
        GradePoint(doc, g, {0, 1});
    CDrawLine axis(CPointType(middle, 0, 0), CPointType(middle, top, 0), 0, 0);
    piece->AddAxisLine(axis);
    return {outer, line, piece->GetLineArrayP()->GetLine(0)};
}

CContour* Waistband(CDrawDocument& doc, CDrawElem* piece, double bottom)
{
    piece->SetText(1, CGenString("Waistband"));
    CContour* band =
        Outline(piece, OBJ_CONTOUR_OUTER,
                {{0, bottom}, {kWaist, bottom}, {kWaist, bottom + kBandDepth}, {0, bottom + kBandDepth}}, 1);
    // The band takes the whole waist's change.
    for (int i : {1, 2})
        GradePoint(doc, band->GetP(i), {4, 0});
    return band;
}

// A segment of a contour from one outline point to another, sewn by the stitch.
void Sew(CDrawDocument& doc, CStitch* stitch, CContour* c, int from, int to)
{
    CSegment s(c->GetID(), c->GetP(from)->GetID(), c->GetP(to)->GetID(), stitch->GetID());
    CSegment* made = c->AddSegment(s);
    doc.AddQRObjectToMap(made);
    made->SetPtrsByIds(&doc);
    made->SetStitch(stitch);
    stitch->Add(made);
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
    CSizeList* sizes = doc.GetSizeList();
    const unsigned long colours[] = {0x0000C0, 0x000000, 0xC00000};
    int index = 0;
    for (const char* name : {"S", "M", "L"})
        sizes->AddSize(CGenString(name), colours[index++], 0, 0);
    sizes->SetBaseSize(sizes->GetAt(1));

    CDrawElem* front = doc.AddPiece();
    CDrawElem* back = doc.AddPiece();
    CDrawElem* band = doc.AddPiece();
    const PanelParts frontParts = Panel(doc, front, "Front", PLACE_FRONT, 0);
    const PanelParts backParts = Panel(doc, back, "Back", PLACE_BACK, 60);
    CContour* f = frontParts.outer;
    CContour* b = backParts.outer;
    CContour* w = Waistband(doc, band, 70);

    // The construction lines: the hip line, which holds the panels' hip points, and a
    // line down the middle between the panels.
    auto* lines = static_cast<CDrawLineArray*>(doc.GetLineArray());
    const double hipY = kSkirtLength - kHipDepth;
    CDrawLine hipLine(CPointType(0, hipY, 0), CPointType(1, hipY, 0), 1, 0);
    CDrawLine middleLine(CPointType(55, 0, 0), CPointType(55, 1, 0), 1, 0);
    CLine* hip = lines->AddLine(&hipLine);
    lines->AddLine(&middleLine);
    doc.SetAllIDs();

    // Each side seam sews the front's side to the back's side of the same side of the body:
    // the back lies mirrored, so its right edge meets the front's left.
    const int seamEnds[2][2] = {{WaistLeft, HemLeft}, {HemRight, WaistRight}};
    const char* seamNames[2] = {"left side seam", "right side seam"};
    for (int side = 0; side < 2; ++side) {
        CStitch* seam = doc.GetStitchArr()->AddStitch();
        seam->SetTitle(CGenString(seamNames[side]));
        Sew(doc, seam, f, seamEnds[side][0], seamEnds[side][1]);
        Sew(doc, seam, b, seamEnds[1 - side][0], seamEnds[1 - side][1]);
    }

    Dim(doc, OBJ_DIMX, f->GetP(WaistLeft), f->GetP(WaistRight), 4, "Waist/2");
    Dim(doc, OBJ_DIMX, f->GetP(HipLeft), f->GetP(HipRight), -4, "Hip/2");
    Dim(doc, OBJ_DIMY, f->GetP(HemRight), f->GetP(WaistRight), 4, "SkirtLength");
    Dim(doc, OBJ_DIMX, b->GetP(HipLeft), b->GetP(HipRight), -4, "Hip/2");
    Dim(doc, OBJ_DIMY, b->GetP(HemRight), b->GetP(WaistRight), 4, "SkirtLength");
    Dim(doc, OBJ_DIMXY, b->GetP(HemRight), b->GetP(HipRight), 3, "");
    Dim(doc, OBJ_DIMX, w->GetP(0), w->GetP(1), -3, "Waist");
    // The back's waist is held by the length along its curve alone: a straight distance
    // between the same ends would hold the points twice.
    auto* curve =
        static_cast<CDimCurve*>(Dim(doc, OBJ_DIMCURVE, b->GetP(WaistRight), b->GetP(WaistLeft), 3, ""));
    curve->SetContour(b);
    curve->SetIndexes(WaistRight, WaistLeft);
    for (CContour* c : {f, b}) {
        Dim(doc, OBJ_DIMCOINCIDENT, c->GetP(HipLeft), hip, 0, "");
        Dim(doc, OBJ_DIMCOINCIDENT, c->GetP(HipRight), hip, 0, "");
    }
    Dim(doc, OBJ_DIMCOINCIDENT, frontParts.line->GetP(0), frontParts.axis, 0, "");
    Dim(doc, OBJ_DIMPARALLEL, frontParts.axis, backParts.axis, 0, "");
    auto* darts = static_cast<CDartArray*>(front->GetObj(front->GetSize() - 2));
    CDart* dart = darts->GetDart(0);
    auto* equal = static_cast<CDimEqualDist*>(Dim(doc, OBJ_DIMEQUALDIST, dart->GetLeg1(), dart, 0, ""));
    equal->SetThirdGeom(dart);
    equal->SetFourthGeom(dart->GetLeg2());
    // Each dimension and the variables hold what the geometry measures, so the style solves
    // as it lies.
    CDimensionArray* dims = doc.GetDimensionArray();
    dims->ReadAllVariables();
    CVariableArray* vars = dims->GetVariableArray();
    for (auto [name, value] : {std::pair{"Waist", kWaist}, {"Hip", kHip}, {"SkirtLength", kSkirtLength}})
        vars->Find(CGenString(name))->SetValue(value);
    for (int i = 0; i < dims->GetSize(); ++i) {
        CDimension* d = dims->GetDimension(i);
        const ObjectType kind = d->GetType();
        if (kind == OBJ_DIMX || kind == OBJ_DIMY || kind == OBJ_DIMXY)
            d->GetExpression().SetNewVal(d->GetValueFromGeoms(1));
        // A curve is measured as a reading of the file measures it, so the file holds what
        // the programs find in it once opened.
        if (kind == OBJ_DIMCURVE)
            d->GetValueFromGeoms(1);
    }
    // What stays in every size where it is in the base size.
    for (int i = 0; i < doc.GetElementArray()->GetSize(); ++i) {
        CElement* piece = doc.GetElementArray()->GetAt(i);
        for (int j = 0; j < piece->GetSize(); ++j)
            for (int k = 0; piece->GetObj(j) && k < piece->GetObj(j)->GetSize(); ++k)
                if (auto* p = dynamic_cast<CPointType*>(piece->GetObj(j)->GetGeometry(k));
                    p && !p->GetGradeArray())
                    GradePoint(doc, p, {0, 0});
    }
    doc.SetAllIDs();
    // Every size's places from the base size's and the steps.
    {
        CShowAllSizes shown(sizes);
        doc.GetElementArray()->SetAbsVals();
    }

    CGenFile out;
    if (!out.Open(argv[1], 0)) {
        std::fprintf(stderr, "cus-sample: cannot write %s\n", argv[1]);
        return 1;
    }
    doc.Store(out);
    out.Close();
    return argc == 3 ? WriteRules(doc, argv[2]) : 0;
}
