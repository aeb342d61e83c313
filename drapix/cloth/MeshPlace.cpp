// Placement of a piece mesh around the body, its texture mapping, its link with the
// document piece and vertex picking.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DblRect.h"
#include "datrix/Element.h"
#include "datrix/ImageFile.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"

double CMesh3d::Area() const
{
    double a = 0.0;
    for (const CFace3d* f : faces)
        a += f->Area();
    return a;
}

void CMesh3d::GetBounds(CVector3d& min, CVector3d& max, int first) const
{
    if (vertices.IsEmpty())
        return;
    if (first) {
        min = vertices[0]->Position();
        max = min;
    }
    for (const CVertex3d* v : vertices) {
        if (v->node && v->node->IsWelded())
            continue;
        min.Set(std::min(min.x, v->x), std::min(min.y, v->y), std::min(min.z, v->z));
        max.Set(std::max(max.x, v->x), std::max(max.y, v->y), std::max(max.z, v->z));
    }
}

void CMesh3d::Append(const CMesh3d& o)
{
    for (CVertex3d* v : o.vertices)
        vertices.Add(v);
    for (CFace3d* f : o.faces)
        faces.Add(f);
    for (CEdge3d* e : o.edges)
        edges.Add(e);
}

void CMesh3d::SetSelected(int on)
{
    CObject3d::SetSelected(on);
    if (CElement* e = GetElement())
        e->SetSelected(on ? 1 : 0);
}

CElement* CMesh3d::GetElement()
{
    if (elementId == -1 || !cloth || !cloth->document)
        return nullptr;
    return dynamic_cast<CElement*>(cloth->document->GetQRObjectById(elementId));
}

int CMesh3d::CollectVertices()
{
    if (!cloth)
        return 0;
    for (CVertex3d* v : cloth->vertices)
        v->flags &= ~kObjCollected;
    vertices.RemoveAll();
    for (CFace3d* f : faces)
        for (CVertex3d* v : f->v)
            if (!(v->flags & kObjCollected)) {
                vertices.Add(v);
                v->flags |= kObjCollected;
            }
    return 1;
}

int CMesh3d::RemoveWeldedVertices()
{
    CArray3d<CVertex3d> kept;
    for (CVertex3d* v : vertices) {
        if (v->node && v->node->IsWelded())
            delete v;
        else
            kept.Add(v);
    }
    vertices.RemoveAll();
    for (CVertex3d* v : kept)
        vertices.Add(v);
    return vertices.GetSize();
}

void CMesh3d::ApplyTransform(int bake)
{
    if (bake) {
        TransformVertices(placement);
        applied = placement;
        held = held * placement;
        placement.Reset();
        listDirty = 1;
        return;
    }
    if (!GetElement())
        return;
    double cells[4][4];
    double* rows[4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            cells[r][c] = applied(r, c);
        rows[r] = cells[r];
    }
    double rhs[4] = {0, 0, 0, 0};
    if (InvertMatrix(rows, 4, rhs) != 0)
        return;
    CTransformT inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse(r, c) = cells[r][c];
    TransformVertices(inverse);
    placement = applied;
    held = held * inverse;
    listDirty = 1;
}

void CMesh3d::ApplyElementPlacement(CElement* e)
{
    pieceTransform = e->GetTrns();
    placement = pieceTransform;
    placementCode = e->GetPlacement();
    if (CGeometry* fixed = e->FirstFixedObj()) {
        PointXYZ f;
        fixed->GetQRPosition(f);
        CContour* outline = e->GetExtContour();
        if (outline) {
            CDblRect box = outline->GetMinMax();
            CPointType c = box.Center();
            PointXYZ cp;
            c.GetQRPosition(cp);
            referencePoint.Set(float(cp.x - f.x), float(cp.y - f.y), 0.0f);
        }
    }
}

void CMesh3d::PlaceByCode(CSceneGraph* s)
{
    switch (placementCode) {
    case 416: FoldTopBottom(10.0f); break;
    case 422: BendAroundBody(14.0f, 80.0f, 1, s); return;
    case 433: BendAroundBody(14.0f, 80.0f, 0, s); return;
    case 434: FoldLeftRight(8.0f, 1); break;
    case 435: FoldLeftRight(8.0f, 0); break;
    default: break;
    }
    if (s && s->positionPointsSet)
        placement.Translate(CVectorT(0.0, s->positionPoints[0].y - 170.0, 0.0, 0.0));
}

void CMesh3d::FoldTopBottom(float h)
{
    for (CVertex3d* v : vertices) {
        if (v->y > h) {
            v->z = -(v->y - h);
            v->y = h;
            v->placementIndex = 1;
        } else if (v->y < -h) {
            v->z = v->y + h;
            v->y = -h;
            v->placementIndex = 2;
        }
    }
    listDirty = 1;
}

void CMesh3d::FoldLeftRight(float w, int raise)
{
    for (CVertex3d* v : vertices) {
        const bool up = raise && v->y > 1.0f;
        if (v->x >= -w && v->x <= w) {
            if (up) {
                v->z = v->y - 1.0f;
                v->y = 1.0f;
            }
        } else if (v->x < -w) {
            v->z = v->x + w;
            v->x = -w;
            if (up) {
                v->x = -w - (v->y - 1.0f);
                v->y = 1.0f;
            }
        } else {
            v->z = -(v->x - w);
            v->x = w;
            if (up) {
                v->x = w + (v->y - 1.0f);
                v->y = 1.0f;
            }
        }
    }
    listDirty = 1;
}

void CMesh3d::BendAroundBody(float a, float b, int front, CSceneGraph* s)
{
    if (s && s->positionPointsSet) {
        placement.Reset();
        placement.RotateX(-std::numbers::pi / 2);
        const CVectorT& p = s->positionPoints[front ? 1 : 3];
        const CVectorT& q = s->positionPoints[front ? 2 : 4];
        CVectorT r(front ? -1.0 : 1.0, 0.0, 0.0, 0.0);
        CVectorT dv(q.x - p.x, q.y - p.y, q.z - p.z, 0.0);
        double len = std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z);
        if (len > 0.0) {
            CVectorT axis = dv;
            axis.Cross(r);
            axis.w = -std::acos(std::clamp((dv.x * r.x + dv.y * r.y + dv.z * r.z) / len, -1.0, 1.0));
            placement.RotateAxis(axis);
        }
        placement.Translate(CVectorT(p.x - s->centre.x + lastTranslation.x,
                                     p.y - s->centre.y + lastTranslation.y,
                                     p.z - s->centre.z + lastTranslation.z, 0.0));
    }
    const float sgn = front ? 1.0f : -1.0f;
    auto lineAt = [](float x1, float y1, float x2, float y2, float x) {
        return x2 == x1 ? y1 : y1 + (x - x1) * (y2 - y1) / (x2 - x1);
    };
    for (CVertex3d* v : vertices) {
        if (v->y > 0.0f) {
            float yl = lineAt(sgn * b / 2, a / 2, -sgn * b / 2, 3.0f, v->x);
            if (yl < v->y) {
                v->z = -(v->y - yl);
                v->y = yl;
            }
        } else if (v->y < 0.0f) {
            float yl = lineAt(sgn * b / 2, -a / 2, -sgn * b / 2, -3.0f, v->x);
            if (yl > v->y) {
                v->z = v->y - yl;
                v->y = yl;
            }
        }
    }
    listDirty = 1;
}

void CMesh3d::Translate(const CVector3d& t)
{
    lastTranslation = t;
    placement.Translate(CVectorT(t.x, t.y, t.z, 0.0));
}

void CMesh3d::MapTexture(CTexture* tex, const CVector3d& origin, double scale)
{
    textureScale = scale;
    texture = tex;
    textureOrigin = origin;
    CVector3d min, max;
    GetBounds(min, max, 1);
    texCoordCount = vertices.GetSize();
    texCoords.assign(static_cast<size_t>(texCoordCount) * 2, 0.0f);
    for (int i = 0; i < texCoordCount; ++i) {
        CVertex3d* v = vertices[i];
        v->index = i;
        texCoords[size_t(i) * 2] = float((v->x + origin.x - min.x) * scale);
        texCoords[size_t(i) * 2 + 1] = float((v->y + origin.y - min.y) * scale);
    }
    for (CFace3d* f : faces)
        for (int k = 0; k < 3; ++k)
            f->texIndex[k] = f->v[k]->index;
    listDirty = 1;
}

void CMesh3d::RescaleTexCoords(const CVector3d& origin, double scale)
{
    const double s0 = textureScale;
    const double f = s0 == 0.0 ? 1.0 : scale / s0;
    for (int i = 0; i < texCoordCount; ++i) {
        float& u = texCoords[size_t(i) * 2];
        float& v = texCoords[size_t(i) * 2 + 1];
        u = float(((origin.x - textureOrigin.x) * s0 + u) * f);
        v = float(((origin.y - textureOrigin.y) * s0 + v) * f);
    }
    textureScale = scale;
    textureOrigin = origin;
    listDirty = 1;
}

void CMesh3d::SetScene(CSceneGraph* s)
{
    CElement* e = GetElement();
    if (!e)
        return;
    scene = s;
    SetSelected(e->GetSelected());
    if (!e->GetSelected())
        return;
    if (placementCode != e->GetPlacement()) {
        ApplyElementPlacement(e);
        placement.Translate(CVectorT(lastTranslation.x, lastTranslation.y, lastTranslation.z, 0.0));
    }
    CImageFile* img = e->GetImage();
    const char* imageName = img ? static_cast<const char*>(img->GetName()) : nullptr;
    if (texture && (!img || std::string(imageName ? imageName : "") != texture->fileName)) {
        if (s)
            s->ReleaseTexture(this, texture);
        texture = nullptr;
    }
    if (img && !texture && s) {
        texture = s->GetTextureForImage(img);
        listDirty = 1;
        s->texturesUploaded = 0;
    }
    CContour* outline = e->GetExtContour();
    if (texture && outline) {
        PointXYZ o;
        outline->GetTextureOffset().GetQRPosition(o);
        double sc = outline->GetTextureScale();
        if (std::fabs(o.x - textureOrigin.x) > 1e-6 || std::fabs(o.y - textureOrigin.y) > 1e-6 ||
            std::fabs(sc - textureScale) > 1e-6)
            RescaleTexCoords(CVector3d(float(o.x), float(o.y), 0.0f), sc);
    }
}

CVertex3d* CMesh3d::PickVertex(int x, int y)
{
    return GetRender3d() ? GetRender3d()->PickVertex(*this, x, y) : nullptr;
}

int CMesh3d::NearestFeedbackPoint(int count, const float* buffer, float x, float y)
{
    int best = -1;
    long long bestDist = 0;
    int current = -1;
    bool seen = false;
    for (int i = 0; i < count;) {
        const float token = buffer[i];
        if (token == 1792.0f && i + 1 < count) {
            current = int(buffer[i + 1]);
            i += 2;
        } else if (token == 1793.0f && i + 3 < count) {
            const float dx = buffer[i + 1] - x, dy = buffer[i + 2] - y;
            const long long d2 = static_cast<long long>(dx * dx + dy * dy);
            if (!seen || d2 < bestDist) {
                seen = true;
                bestDist = d2;
                best = current;
            }
            i += 4;
        } else {
            ++i;
        }
    }
    if (!seen || bestDist >= 50)
        return -1;
    return best;
}
