/*
 * Draws a piece and its contours, buttons and darts on a device context or through OpenGL, and
 * edits its selection and axis lines. A piece hands its context to its object array, which makes
 * the drawable kinds, selects a pen and brush for each part and calls its Draw. Contours turn
 * their points into lines or Bezier curves, then add point marks and stitched segments. Pens
 * selected on the way must be ended by whoever selected them. Axis lines are added together with
 * the dimensions that hold them parallel and tie nearby points to them.
 */
#include "renderix/drawables/DrawPiece.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <numbers>
#include <string>

#include "datrix/AllData.h"
#include "datrix/GradeVal.h"
#include "datrix/ImageFile.h"
#include "datrix/Line.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawLine.h"
#include "renderix/drawables/UIStitch.h"

namespace {
constexpr int kOverDefined = 3;  // the solver's over-defined geometry status
constexpr int kGradeMark = 4;    // pixels square

// The place of p in the given size, laid flat at z 0. DrawClosed passes null for the main outline
// and a size for each further one.
CPointType At(CPointType& p, CSizeT* size)
{
    const CSizePoint q = p.Abs(size);
    return CPointType(q.X(), q.Y(), 0);
}

// Seam contours are left out, so DeleteSelection does not drop one for having too few points.
bool IsClosedKind(ObjectType kind) { return kind == OBJ_CONTOUR_OUTER || kind == OBJ_CONTOUR_INTERNAL; }
}  // namespace

// ---- CDrawObjectArray ----

CGeometryArray* CDrawObjectArray::CreateNewGeomArray(ObjectType kind)
{
    CGeometryArray* a = nullptr;
    switch (kind) {
    case OBJ_CONTOUR_OUTER:
    case OBJ_CONTOUR_SEAM:
    case OBJ_CONTOUR_INTERNAL: a = new CDrawContour(kind); break;
    case OBJ_CONTOUR_POINTGROUP: a = new CDrawButtonArray; break;
    case OBJ_CONTOUR_LINE: a = new CDrawArrowContour; break;
    case OBJ_LINEARRAY: a = new CDrawLineArray; break;
    case OBJ_DARTARRAY: a = new CDrawDartArray; break;
    default: return nullptr;
    }
    a->SetDataPtr(m_pData);
    return a;
}

// The static casts trust the type the source reports, so a class must not answer with another's
// kind. Null or a kind not listed gives null, which the caller has to expect.
CGeometryArray* CDrawObjectArray::CreateNewGeometry(CGeometryArray* source)
{
    if (!source)
        return nullptr;
    CGeometryArray* a = nullptr;
    switch (source->GetType()) {
    case OBJ_CONTOUR_OUTER:
    case OBJ_CONTOUR_SEAM:
    case OBJ_CONTOUR_INTERNAL: a = new CDrawContour(static_cast<CContour*>(source)); break;
    case OBJ_CONTOUR_POINTGROUP: a = new CDrawButtonArray(static_cast<CContour*>(source)); break;
    case OBJ_CONTOUR_LINE: a = new CDrawArrowContour(static_cast<CContour*>(source)); break;
    case OBJ_LINEARRAY: a = new CDrawLineArray(static_cast<CLineArray*>(source)); break;
    case OBJ_DARTARRAY: a = new CDrawDartArray(static_cast<CDartArray*>(source)); break;
    default: return nullptr;
    }
    a->SetDataPtr(m_pData);
    return a;
}

void CDrawObjectArray::DeleteGeomArray(CGeometryArray* a) { delete a; }

void CDrawObjectArray::DeleteAll()
{
    // Comes first because it works on the objects that the next call destroys.
    AddRemoveFromMap(m_pData, 1);
    CElementObjectArray::DeleteAll();
}

void CDrawObjectArray::Draw(CQRWorldDC& dc)
{
    for (int i = 0; i < GetSize(); ++i) {
        CDrawObject* part = GetDrObj(i);
        if (!part)
            continue;
        // The context is set again for each part, so parts added since the last drawing have one
        // too. Pen and brush are selected per part and given back by EndSelectObject, so a part
        // that changes them does not affect the next.
        part->SetDC(&dc);
        dc.SelectPatternBrush();
        if (dc.GetDrawBits() & kDrawPlain) {
            platform::Color black = platform::RGB(0, 0, 0);
            dc.SelectColorPen(black, platform::PS_SOLID, 1);
        } else {
            dc.SelectPatternPen();
        }
        part->Draw();
        dc.EndSelectObject();
    }
}

void CDrawObjectArray::DrawGl(int texture)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawObject* part = GetDrObj(i))
            part->DrawGl(texture);
}

// ---- CDrawContour ----

CDrawContour::CDrawContour(ObjectType kind) : CContour(kind) {}

CDrawContour::CDrawContour(CContour* source) : CContour(source) {}

CDrawContour::~CDrawContour() { DeleteAll(); }

// Marks and stitches are drawn after the outline so that they lie over it and its fill. A seam
// contour without its draw bit leaves before any of the three.
void CDrawContour::Draw()
{
    if (!m_pDC || GetSize() == 0)
        return;
    if (GetType() == OBJ_CONTOUR_SEAM && !(m_pDC->GetDrawBits() & kDrawSeamLines))
        return;
    if (IsClosed())
        DrawClosed();
    else
        DrawOutLine(nullptr);
    DrawPointMarks();
    DrawSegments();
}

void CDrawContour::DrawClosed()
{
    // Between BeginPath and EndPath the outline is only recorded, which lets the same walk serve
    // for filling as well as stroking. The outer contour alone is filled; the others are stroked,
    // so that they do not cover what lies beneath.
    m_pDC->BeginPath();
    DrawOutLine(nullptr);
    m_pDC->EndPath();
    if (GetType() == OBJ_CONTOUR_OUTER)
        m_pDC->StrokeAndFillPath();
    else
        m_pDC->StrokePath();
    // Only a shown list has its other sizes' places worked out; a size's own flag alone
    // (as a file keeps it) would draw places never graded.
    CSizeList* sizes = GetDataPtr() ? GetDataPtr()->GetSizeList() : nullptr;
    if (!sizes || sizes->GetSize() < 2 || !sizes->GetVisible())
        return;
    // The base size is skipped because the path above has already shown it. The other sizes are
    // drawn as bare outlines, without fill.
    for (int i = 0; i < sizes->GetSize(); ++i)
        if (CSizeT* size = sizes->GetAt(i); size && size != sizes->GetBaseSize() && size->GetVisible())
            DrawOutLine(size);
}

void CDrawContour::DrawOutLine(CSizeT* size)
{
    if (GetSize() < 2)
        return;
    if (m_curve) {
        // A changed curve is refreshed before its Bezier points are read from it.
        if (GetChanged())
            Refresh(1);
    }
    // For a closed contour from and to are both 0, which the walk takes as once round. With 4
    // points it draws 0-1, 1-2, 2-3 and 3-0; an open contour stops at point 3.
    DrawPntToPnt(0, IsClosed() ? 0 : GetSize() - 1, size);
}

// Walks forward only and wraps past the last point: with 5 points, from 3 to 1 draws 3-4, 4-0 and
// 0-1. The end is tested after each step, so equal indices mean the whole round and not nothing.
// An index out of range, such as -1, draws nothing; the loop relies on this, since it would never
// meet such an end.
void CDrawContour::DrawPntToPnt(int from, int to, CSizeT* size)
{
    const int n = GetSize();
    if (!m_pDC || from < 0 || to < 0 || from >= n || to >= n)
        return;
    CPointType start = At(*GetPoint(from), size);
    m_pDC->MoveTo(&start);
    int a = from;
    do {
        const int b = a + 1 < n ? a + 1 : 0;
        CPointInfo* pa = HoldsContourPoints() ? GetP(a) : nullptr;
        CPointInfo* pb = HoldsContourPoints() ? GetP(b) : nullptr;
        // One curve point at either end is enough to make the stretch a curve; two straight points
        // are joined by a line.
        if (m_curve && pa && pb && (pa->GetCurvePoint() || pb->GetCurvePoint())) {
            PointXYZ bez[4];
            GetBezier(pa, pb, bez, size);
            if (m_pDC->GetBezierMode() != kBezierAsLines) {
                // PolyBezierTo starts from the current position, so only the two control points
                // and the end are passed. The position must already be at bez[0], which the MoveTo
                // above or the previous stretch has seen to.
                platform::Point pts[3];
                for (int k = 0; k < 3; ++k) {
                    const CPointType q(bez[k + 1]);
                    pts[k] = m_pDC->IConv(&q);
                }
                m_pDC->PolyBezierTo(pts, 3);
            } else {
                DrawBz(bez);
            }
        } else {
            CPointType end = At(*GetPoint(b), size);
            m_pDC->LineTo(&end);
        }
        a = b;
    } while (a != to);
}

// Halves the curve until a part is flat and then draws one line to that part's end. Only ends are
// drawn, so the pen must stand at bez[0] on entry, and the left half has to come before the right.
void CDrawContour::DrawBz(const PointXYZ bez[4], int depth)
{
    // 2^16 lines a curve are far finer than a pixel at any zoom the view reaches.
    constexpr int kMaxHalvings = 16;
    const auto finite = [bez] {
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(bez[k].x) || !std::isfinite(bez[k].y))
                return false;
        return true;
    };
    // A curve with an infinite or NaN coordinate cannot be refined by halving, so it takes a
    // single line at once instead of as many as 65536. The check is needed only on the undivided
    // curve.
    if (depth == 0 && !finite())
        depth = kMaxHalvings;
    if (IsFlat(bez) || depth >= kMaxHalvings) {
        const CPointType end(bez[3]);
        m_pDC->LineTo(&end);
        return;
    }
    PointXYZ left[4], right[4];
    SubdivideBezierAtMiddlePoint(bez, left, right);
    DrawBz(left, depth + 1);
    DrawBz(right, depth + 1);
}

void CDrawContour::DrawPointMarks()
{
    const unsigned long bits = m_pDC->GetDrawBits();
    m_pDC->SelectGradeOnBrush();
    for (int i = 0; i < GetSize(); ++i) {
        CPointType* p = GetPoint(i);
        if (!p)
            continue;
        m_pDC->SelectPatternPen();
        if ((bits & kDrawPointNumbers) && p->IsGrade()) {
            const std::string label = std::to_string(i);
            m_pDC->TextOutA(*p, label.c_str(), static_cast<int>(label.size()));
        }
        // The type decides the cast, so only real notches may report OBJ_NOTCH.
        if (p->GetType() == OBJ_NOTCH)
            DrawNotch(static_cast<CNotch*>(p));
        CPointInfo* info = HoldsContourPoints() ? GetP(i) : nullptr;
        // Whether a point gets a handle depends on GetGradePoint, while IsGrade only picks the
        // brush. A point without a handle, also when grade points are switched off, gets a plain
        // mark if that bit is set. Pins and over-defined marks go with handles only.
        if ((bits & kDrawGradePoints) && info && info->GetGradePoint()) {
            if (p->IsGrade())
                m_pDC->SelectGradeOnBrush();
            else
                m_pDC->SelectGradeOffBrush();
            m_pDC->PatBlt(*p, kGradeMark, kGradeMark);
            if (p->GetFixed())
                m_pDC->DrawPin(*p);
            if (p->GetSolverStatus() == kOverDefined)
                m_pDC->DrawOverDef(*p);
        } else if (bits & kDrawPlainPoints) {
            m_pDC->DrawPoint(*p);
        }
        if (p->GetSelected())
            m_pDC->DrawPointSelection(*p);
        m_pDC->EndPen();
    }
    m_pDC->EndBrush();
}

void CDrawContour::DrawNotch(CNotch* notch)
{
    const int kind = notch->GetKind();
    // Works out the four corner points read below. A plain notch needs only its end point and
    // skips this.
    if (kind != CNotch::kPlainNotch)
        notch->GetNotchPoints();
    // Near left, near right, far left, far right.
    const CPointType& nl = notch->GetNotchPoint(0);
    const CPointType& nr = notch->GetNotchPoint(1);
    const CPointType& fl = notch->GetNotchPoint(2);
    const CPointType& fr = notch->GetNotchPoint(3);
    const CPointType end = notch->GetEndPoint();
    m_pDC->MoveTo(notch);
    // Kind 10 is a stem with a bar across its far end, 11 a V with its tip at the end point, and
    // 16 three sides of a box open towards the contour. Kinds without a case are drawn as one
    // stroke.
    switch (kind) {
    case 10:
        m_pDC->LineTo(&end);
        m_pDC->MoveTo(&fr);
        m_pDC->LineTo(&fl);
        break;
    case 11:
        m_pDC->MoveTo(&nl);
        m_pDC->LineTo(&end);
        m_pDC->LineTo(&nr);
        break;
    case CNotch::kRoundNotch: {
        m_pDC->MoveTo(&nl);
        m_pDC->LineTo(&fl);
        // The arc is centred between the two far corners: (2,5) and (6,5) give the centre (4,5)
        // and radius 2.
        const CPointType mid((fl.x + fr.x) / 2, (fl.y + fr.y) / 2, 0);
        const double r = mid.DistToPoint(fl);
        // Subtracting the converted zero removes the origin's offset and leaves a length. If 0
        // lands on pixel 100 and 2 on pixel 120, the radius is 20 pixels.
        const int pr = m_pDC->IConvX(r) - m_pDC->IConvX(0);
        const platform::Point c = m_pDC->IConv(&mid);
        const platform::Rect box{c.x - pr, c.y - pr, c.x + pr, c.y + pr};
        CPointType from = fl, to = fr;
        m_pDC->Arc(&box, from, to);
        // The arc is given its own ends, so the pen is placed explicitly before the last side.
        m_pDC->MoveTo(&fr);
        m_pDC->LineTo(&nr);
        break;
    }
    case 16:
        m_pDC->MoveTo(&nl);
        m_pDC->LineTo(&fl);
        m_pDC->LineTo(&fr);
        m_pDC->LineTo(&nr);
        break;
    default: m_pDC->LineTo(&end); break;
    }
}

// Returns 1 only when a pen was selected, and then the caller must call EndPen. Stitches that are
// not CUISegArr have no display colour and are shown green.
int CDrawContour::SelectStitchPen(CSegment* s)
{
    CSegArr* stitch = s ? s->GetStitch() : nullptr;
    if (!stitch)
        return 0;
    auto* ui = dynamic_cast<CUISegArr*>(stitch);
    platform::Color colour = ui ? ui->GetDisplayColor() : platform::RGB(0, 255, 0);
    m_pDC->SelectColorPen(colour, platform::PS_SOLID, 2);
    return 1;
}

void CDrawContour::DrawSegments()
{
    if (!(m_pDC->GetDrawBits() & kDrawStitches))
        return;
    CSegArr& segments = GetSegArr();
    for (int i = 0; i < segments.GetSize(); ++i) {
        CSegment* s = segments.GetAt(i);
        // The pen is selected last in this test, so a segment skipped for a missing end leaves no
        // pen open.
        if (!s || !s->GetStart() || !s->GetEnd() || !SelectStitchPen(s))
            continue;
        // A segment that runs over the contour's first point is handled by the wrap in
        // DrawPntToPnt.
        DrawPntToPnt(s->GetStart()->GetContourIndex(), s->GetEnd()->GetContourIndex(), nullptr);
        m_pDC->EndPen();
    }
}

namespace {
void GLAPIENTRY TessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY TessEnd() { glEnd(); }
// Each vertex record is x, y, z, u, v. The texture coordinate has to be set first, because
// glVertex3d takes the one current at that moment.
void GLAPIENTRY TessVertex(void* data)
{
    const auto* v = static_cast<const GLdouble*>(data);
    glTexCoord2d(v[3], v[4]);
    glVertex3d(v[0], v[1], 0.0);
}
}  // namespace

void CDrawContour::DrawGl(int texture)
{
    // The outline alone is filled: only its points carry texture coordinates, and a seam
    // or internal contour filled over it would hide the picture.
    if (GetType() != OBJ_CONTOUR_OUTER || GetSize() < 3)
        return;
    glEnable(GL_LIGHTING);
    // A negative name means no picture, and texturing is switched off so that an earlier piece's
    // texture does not carry over.
    if (texture >= 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    const GLfloat ambient[] = {1, 1, 1, 1}, diffuse[] = {0.5f, 0.5f, 0.5f, 1},
                  specular[] = {0.1f, 0.1f, 0.1f, 1}, emission[] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 14);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glEnable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    glLineWidth(1);
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&TessEnd));
    // The tessellator keeps the pointers it is given until gluTessEndPolygon, so the records must
    // not move in between. The vector is sized once up front, five numbers a point: point 3 starts
    // at v[15].
    std::vector<GLdouble> v(static_cast<size_t>(GetSize()) * 5);
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (int i = 0; i < GetSize(); ++i) {
        CPointType* p = GetPoint(i);
        GLdouble* at = &v[static_cast<size_t>(i) * 5];
        at[0] = p->x;
        at[1] = p->y;
        at[2] = 0;
        at[3] = p->GetU();
        at[4] = p->GetV();
        gluTessVertex(tess, at, at);
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

// ---- CDrawArrowContour ----

void CDrawArrowContour::Draw()
{
    if (GetSize() != 2 || !m_pDC)
        return;
    CDrawContour::Draw();
    CPointType* p0 = GetP(0);
    CPointType* p1 = GetP(1);
    CLine line(*p0, *p1, 0, 0);
    // The barb runs 2 world units back from the second point, turned about 10.6 degrees off the
    // line. From (0,0) to (10,0) it ends near (8.03, 0.37). It has to follow the base drawing, and
    // it selects a pen of its own.
    const double a = line.GetAngle() - std::numbers::pi / 17;
    const CPointType barb(p1->x - 2 * std::cos(a), p1->y - 2 * std::sin(a), 0);
    m_pDC->SelectPatternPen();
    m_pDC->MoveTo(p1);
    m_pDC->LineTo(&barb);
    m_pDC->EndPen();
}

// ---- CDrawButtonArray ----

void CDrawButtonArray::Draw()
{
    if (!m_pDC)
        return;
    // The contour's own Draw is not called, so the buttons of a group are not joined by an
    // outline. Stitched buttons are drawn a second time over the first, in their stitch colour.
    for (int i = 0; i < GetSize(); ++i)
        if (CButtn* b = GetButton(i))
            DrawButton(b, 0);
    if (m_pDC->GetDrawBits() & kDrawStitches)
        DrawSegments();
}

// With penGiven the caller has selected the pen and ends it; otherwise both happen here. The cross
// has arms of 1 world unit whatever the radius.
void CDrawButtonArray::DrawButton(CButtn* b, int penGiven)
{
    if (!penGiven) {
        if (b->GetSelected())
            m_pDC->SelectDimensionSelPen();
        else
            m_pDC->SelectPatternPen();
    }
    const CPointType l(b->x - 1, b->y, 0), r(b->x + 1, b->y, 0), d(b->x, b->y - 1, 0), u(b->x, b->y + 1, 0);
    m_pDC->MoveTo(&l);
    m_pDC->LineTo(&r);
    m_pDC->MoveTo(&d);
    m_pDC->LineTo(&u);
    const int pr = m_pDC->IConvX(b->GetRadius()) - m_pDC->IConvX(0);
    // A circle of 2 pixels or less would vanish in the cross and is left out. Equal start and end
    // points make Arc draw the full circle.
    if (pr > 2) {
        const platform::Point c = m_pDC->IConv(b);
        const platform::Rect box{c.x - pr, c.y - pr, c.x + pr, c.y + pr};
        CPointType from(b->x + b->GetRadius(), b->y, 0), to = from;
        m_pDC->Arc(&box, from, to);
    }
    if (b->GetFixed())
        m_pDC->DrawPin(*b);
    if (!penGiven)
        m_pDC->EndPen();
}

void CDrawButtonArray::DrawSegments()
{
    CSegArr& segments = GetSegArr();
    for (int i = 0; i < segments.GetSize(); ++i) {
        CSegment* s = segments.GetAt(i);
        if (!s || !s->GetStart() || !SelectStitchPen(s))
            continue;
        // A button's stitch is a single place, so the start alone is used, and a start that is not
        // a button draws nothing.
        if (auto* b = dynamic_cast<CButtn*>(s->GetStart()))
            DrawButton(b, 1);
        m_pDC->EndPen();
    }
}

// ---- CDrawDartArray ----

CDrawDartArray::CDrawDartArray(CDartArray* source) : CDartArray(source) {}

void CDrawDartArray::Draw()
{
    if (!m_pDC)
        return;
    // White lines would not show on paper, so a printer gets black.
    platform::Color colour =
        m_pDC->GetType() == kPrinterDevice ? platform::RGB(0, 0, 0) : platform::RGB(255, 255, 255);
    m_pDC->SelectColorPen(colour, platform::PS_DOT, 1);
    for (int i = 0; i < GetSize(); ++i) {
        CDart* dart = GetDart(i);
        auto* a = dart ? dynamic_cast<CPointType*>(dart->GetLeg1()) : nullptr;
        auto* b = dart ? dynamic_cast<CPointType*>(dart->GetLeg2()) : nullptr;
        if (!a || !b)
            continue;
        // The dart is itself the tip point: the line runs from one leg to it and back to the
        // other. Darts whose legs are missing or are not points were skipped above.
        m_pDC->MoveTo(a);
        m_pDC->LineTo(dart);
        m_pDC->LineTo(b);
        if (dart->GetFixed())
            m_pDC->DrawPin(*dart);
    }
    m_pDC->EndPen();
}

// ---- CDrawElem ----

CDrawElem::CDrawElem(CDrawElem* source) : CElement(0)
{
    // The drawable object array goes in before the assignment, so the piece already has one when
    // the source's contents arrive.
    CreateObjectArray();
    if (source)
        *this = *source;
}

CDrawElem::CDrawElem(const CElement& source, CQRWorldDC& dc) : CElement(0)
{
    CreateObjectArray();
    CElement::operator=(source);
    // A copy for drawing on another context starts unselected and so shows no frame. SetSelected
    // can raise m_invalid, which is why that flag is cleared after it.
    SetSelected(0);
    m_pDC = &dc;
    m_invalid = 0;
}

CDrawElem& CDrawElem::operator=(CDrawElem& source)
{
    if (this == &source)
        return *this;
    CElement::operator=(source);
    m_pDC = source.m_pDC;
    m_pSnapped = source.m_pSnapped;
    m_reserved = source.m_reserved;
    m_invalid = source.m_invalid;
    return *this;
}

void CDrawElem::CreateObjectArray() { SetObjectArray(std::make_unique<CDrawObjectArray>()); }

void CDrawElem::DeleteObjectArray() { SetObjectArray(nullptr); }

void CDrawElem::SetDC(CQRWorldDC* dc)
{
    m_pDC = dc;
    if (CDrawObjectArray* objects = GetDrawObjects())
        for (int i = 0; i < objects->GetSize(); ++i)
            if (CDrawObject* part = objects->GetDrObj(i))
                part->SetDC(dc);
}

void CDrawElem::Draw(CQRWorldDC& dc)
{
    SetDC(&dc);
    CDblRect extent = GetMinMax();
    const CDblRect invalid = dc.GetInvalidRect();
    // Leaves out a piece wholly outside the region to repaint. Extents that merely touch its edge
    // are still drawn. The flag m_invalid is not cleared on this way out.
    if (extent.xmax < invalid.xmin || extent.xmin > invalid.xmax || extent.ymax < invalid.ymin ||
        extent.ymin > invalid.ymax)
        return;
    if (CDrawObjectArray* objects = GetDrawObjects())
        objects->Draw(dc);
    if (dc.GetType() != kPlotterDevice)
        DrawSelection();
    m_invalid = 0;
}

void CDrawElem::DrawSelection()
{
    if (!m_pDC || !GetSelected() || (m_pDC->GetDrawBits() & kDrawPlain))
        return;
    const platform::Rect r = GetSelectionRect();
    platform::Color white = platform::RGB(255, 255, 255);
    m_pDC->SelectColorPen(white, platform::PS_DOT, 1);
    // The corners are device points, so the frame keeps its distance in pixels at any zoom.
    m_pDC->MoveTo(platform::Point{r.left, r.top});
    m_pDC->LineTo(platform::Point{r.right, r.top});
    m_pDC->LineTo(platform::Point{r.right, r.bottom});
    m_pDC->LineTo(platform::Point{r.left, r.bottom});
    m_pDC->LineTo(platform::Point{r.left, r.top});
    m_pDC->EndPen();
}

void CDrawElem::DrawGl()
{
    CDrawObjectArray* objects = GetDrawObjects();
    if (!objects)
        return;
    // The picture's reserved field holds its texture name once the document made one.
    objects->DrawGl(GetImage() ? GetImage()->GetReserved() : -1);
    if (!GetSelected() || objects->GetSize() == 0 || !objects->GetGeomArray(0))
        return;
    // The frame lies half a unit outside the first array's extent. Lighting and texture are off so
    // that neither colours the lines, and lighting is switched on again afterwards. The fifth
    // corner repeats the first to close the four sides.
    CDblRect r = objects->GetGeomArray(0)->GetMinMax();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    const double x0 = r.xmin - 0.5, x1 = r.xmax + 0.5, y0 = r.ymin - 0.5, y1 = r.ymax + 0.5;
    const double corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i) {
        glVertex2d(corners[i][0], corners[i][1]);
        glVertex2d(corners[i + 1][0], corners[i + 1][1]);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

platform::Rect CDrawElem::GetInvalidRect()
{
    if (!m_pDC)
        return {};
    CDblRect extent = GetMinMax();
    platform::Rect r = m_pDC->IConvRect(extent);
    // Device rectangles run top-down: order before growing.
    platform::Rect out{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom)};
    // One pixel more on each side: device corners (10,80) and (50,20) are ordered to 10, 20, 50,
    // 80 and grow to 9, 19, 51, 81.
    return {out.left - 1, out.top - 1, out.right + 1, out.bottom + 1};
}

// Lies 3 pixels outside the extent in all. DrawSelection draws its frame here and
// InvalidateWinRect repaints the same rectangle, so the two must stay in step.
platform::Rect CDrawElem::GetSelectionRect()
{
    platform::Rect r = GetInvalidRect();
    return {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

void CDrawElem::InvalidateWinRect()
{
    if (!m_pDC)
        return;
    const platform::Rect r = GetSelectionRect();
    m_pDC->InvalidateRect(&r, false);
}

int CDrawElem::SetSelected(int selected)
{
    // Only a real change marks the piece for redrawing. Deselecting the piece also deselects
    // everything inside it, while selecting it leaves the parts alone.
    if (selected != GetSelected()) {
        m_invalid = 1;
        if (!selected)
            ClearSelection();
    }
    CElement::SetSelected(selected);
    return selected;
}

int CDrawElem::SnapAnyPointToLine(CLine* line)
{
    if (!m_pDC || !line)
        return 0;
    double distance = m_pDC->GetSnapDist();
    // The result replaces the last snapped point in every search, so it becomes null when nothing
    // lies within the snap distance.
    m_pSnapped = FindPointByDistToLine(line, distance);
    return m_pSnapped ? 1 : 0;
}

CLine* CDrawElem::AddAxisLine(CDrawLine& line)
{
    line.SetDC(m_pDC);
    SetModified();
    return AddLine(&line);
}

void CDrawElem::RemoveAxisLines()
{
    if (CLineArray* lines = GetLineArrayP())
        lines->DeleteAll();
    SetModified();
}

// Mode 0 adds both axes through the centre. Mode 1 adds horizontal lines and any other mode
// vertical ones, one through each selected geometry, or a single one through the centre when none
// is selected.
void CDrawElem::AddAxisLines(int mode, CDimensionArray* dims, int)
{
    CDrawObjectArray* objects = GetDrawObjects();
    if (!objects || objects->GetSize() == 0 || !objects->GetGeomArray(0) || !dims)
        return;
    CDblRect r = objects->GetGeomArray(0)->GetMinMax();
    // Lets the axes stick out past the contour: an extent of 40 by 60 grows by 0.015 * 100 = 1.5
    // on each side.
    const double grow = 0.015 * (r.Width() + r.Height());
    r = CDblRect(r.xmin - grow, r.ymin - grow, r.xmax + grow, r.ymax + grow);
    const CPointType c = r.Center();
    CDrawLine horizontal(CPointType(r.xmin, c.y, 0), CPointType(r.xmax, c.y, 0), 0, 0);
    CDrawLine vertical(CPointType(c.x, r.ymin, 0), CPointType(c.x, r.ymax, 0), 0, 0);
    if (mode == 0) {
        for (CDrawLine* t : {&horizontal, &vertical})
            dims->AddParallelDim(AddAxisLine(*t));
        return;
    }
    CDrawLine& axis = mode == 1 ? horizontal : vertical;
    // Collected before any line is added, since the object array holds line arrays as well and
    // must not change under the loop.
    std::vector<CGeometry*> through;
    for (int i = 0; i < objects->GetSize(); ++i)
        if (CGeometryArray* a = objects->GetGeomArray(i))
            for (int k = 0; k < a->GetSize(); ++k)
                if (CGeometry* g = a->GetGeometry(k); g && g->GetSelected())
                    through.push_back(g);
    auto add = [&](const CPointType* at) {
        CDrawLine copy(axis);
        if (at)
            copy.RePosition(at);
        // The dimensions must refer to the line that was added, not to the local copy, which is
        // gone when this ends.
        auto* line = dynamic_cast<CDrawLine*>(AddAxisLine(copy));
        if (!line)
            return;
        dims->AddParallelDim(line);
        AddCoincidingPointDims(dims, line);
    };
    if (through.empty())
        add(nullptr);
    for (CGeometry* g : through) {
        const CPointType at(g->GetPosition());
        add(&at);
    }
}

int CDrawElem::AddCoincidingPointDims(CDimensionArray* dims, CDrawLine* line)
{
    CDrawObjectArray* objects = GetDrawObjects();
    if (!objects || !dims || !line || !m_pDC)
        return 0;
    // Only points practically on the line are tied to it: with a snap distance of 5 they must lie
    // within 1. Without a context there is no such distance, and nothing is added.
    const double near = 0.2 * m_pDC->GetSnapDist();
    int added = 0;
    for (int i = 0; i < objects->GetSize(); ++i) {
        CGeometryArray* a = objects->GetGeomArray(i);
        if (!a || a->GetType() == OBJ_LINEARRAY)
            continue;
        for (int k = 0; k < a->GetSize(); ++k) {
            CGeometry* g = a->GetGeometry(k);
            if (!g || g->GetType() == OBJ_LINE)
                continue;
            // Contour points and notches count only when they are grade points; buttons and darts
            // are not held to this.
            if ((g->GetType() == OBJ_POINTINFO || g->GetType() == OBJ_NOTCH) && !g->IsGrade())
                continue;
            // Set anew for each geometry, because the hit test may write to it and would narrow
            // the search for the next. The qualified call goes past CDrawLine's version, which
            // would try the end handles first.
            double tolerance = near;
            if (!line->CLine::HitTest(CPointType(g->GetPosition()), tolerance))
                continue;
            CDimension* d = dims->AddNewDimension(OBJ_DIMCOINCIDENT);
            d->set_ends(g, line);
            // The ids are taken from the ends, so these have to be set first.
            d->SetGeomIds();
            ++added;
        }
    }
    return added;
}

int CDrawElem::DeleteSelection()
{
    CDrawObjectArray* objects = GetDrawObjects();
    if (!objects)
        return 0;
    int deleted = 0;
    // Listed first, because RemoveGeomArray changes the object array while the arrays are gone
    // through.
    std::vector<CGeometryArray*> arrays;
    for (int i = 0; i < objects->GetSize(); ++i)
        if (CGeometryArray* a = objects->GetGeomArray(i))
            arrays.push_back(a);
    for (CGeometryArray* a : arrays) {
        if (a->DeleteSelection(GetDataPtr()))
            deleted = 1;
        const ObjectType kind = a->GetType();
        // An outer or internal contour left with 1 point is removed, one with 2 stays; a button
        // group goes only when it is empty.
        const bool tooFew =
            (IsClosedKind(kind) && a->GetSize() < 2) || (kind == OBJ_CONTOUR_POINTGROUP && a->GetSize() == 0);
        if (!tooFew)
            continue;
        if (CAllData* doc = GetDataPtr()) {
            // What is left in the array leaves the map before the array is deleted, or the map
            // would go on pointing at destroyed objects.
            for (int k = 0; k < a->GetSize(); ++k)
                doc->RemoveQRObjectFromMap(a->GetGeometry(k));
            doc->RemoveQRObjectFromMap(a);
        }
        objects->RemoveGeomArray(a);  // and deletes it
    }
    return deleted;
}

// Clears the flags of the parts only; the piece's own flag is set in SetSelected, which calls this
// when the piece is deselected.
void CDrawElem::ClearSelection()
{
    CDrawObjectArray* objects = GetDrawObjects();
    if (!objects)
        return;
    for (int i = 0; i < objects->GetSize(); ++i)
        if (CGeometryArray* a = objects->GetGeomArray(i))
            for (int k = 0; k < a->GetSize(); ++k)
                if (CGeometry* g = a->GetGeometry(k))
                    g->SetSelected(0);
}

unsigned long CDrawElem::GetColor()
{
    if (m_pDC && m_pDC->GetType() == kPrinterDevice)
        return platform::RGB(10, 146, 245);
    return platform::RGB(3, 54, 173);
}
