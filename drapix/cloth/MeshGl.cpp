// OpenGL drawing and picking of meshes and cloths.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/RenderGl.h"
#include "drapix/scene/Texture.h"

void CGlRender3d::DeleteList(unsigned name) { glDeleteLists(name, 1); }

void CGlRender3d::DrawTriangles(const CMesh3d& m)
{
    if (m.vertices.IsEmpty() || m.faces.IsEmpty())
        return;
    const bool textured = m.texture != nullptr;
    glBegin(GL_TRIANGLES);
    for (const CFace3d* f : m.faces) {
        if (m.normalMode == 1)
            glNormal3f(f->normal.x, f->normal.y, f->normal.z);
        if (m.colourMode == 1)
            glColor3f(f->colour.red, f->colour.green, f->colour.blue);
        for (int k = 0; k < 3; ++k) {
            const CVertex3d* v = f->v[k];
            if (m.normalMode == 0)
                glNormal3f(v->normal.x, v->normal.y, v->normal.z);
            if (m.colourMode == 0 && v->colourIndex >= 0)
                glColor3f(v->colour.red, v->colour.green, v->colour.blue);
            if (textured && f->texIndex[k] < m.texCoordCount)
                glTexCoord2f(m.texCoords[size_t(f->texIndex[k]) * 2],
                             m.texCoords[size_t(f->texIndex[k]) * 2 + 1]);
            glVertex3f(v->x, v->y, v->z);
        }
    }
    glEnd();
}

namespace {

// The mesh's own matrix onto the model-view one: a piece of a cloth stands at its vertices
// (which hold the placements baked into them) moved by the placement still pending; any
// other mesh by its piece transform.
void ApplyMeshMatrix(const CMesh3d& m)
{
    double cols[16];
    (m.cloth != nullptr && m.GetType() == KIND_MESH ? m.placement : m.pieceTransform).ColumnData(cols);
    glMultMatrixd(cols);
    const CTransformFields& t = m.transform;
    glRotatef(t.rotationAngle * 57.29578f, t.rotation.x, t.rotation.y, t.rotation.z);
    glTranslatef(t.translation.x, t.translation.y, t.translation.z);
    glScalef(t.scale.x, t.scale.y, t.scale.z);
}

void DrawMeshBody(CMesh3d& m)
{
    const CMaterial3d& mt = m.material;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, mt.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, mt.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, mt.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, mt.shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, mt.emission);
    if (m.colourMode != 2 && !m.texture) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    glPushMatrix();
    ApplyMeshMatrix(m);
    CGlRender3d::DrawTriangles(m);
    if (m.IsSelected()) {
        CVector3d lo, hi;
        m.GetBounds(lo, hi, 1);
        glDisable(GL_LIGHTING);
        glColor3f(1, 1, 1);
        for (float z : {lo.z, hi.z}) {
            glBegin(GL_LINE_LOOP);
            glVertex3f(lo.x, lo.y, z);
            glVertex3f(hi.x, lo.y, z);
            glVertex3f(hi.x, hi.y, z);
            glVertex3f(lo.x, hi.y, z);
            glEnd();
        }
        glBegin(GL_LINES);
        for (float x : {lo.x, hi.x})
            for (float y : {lo.y, hi.y}) {
                glVertex3f(x, y, lo.z);
                glVertex3f(x, y, hi.z);
            }
        glEnd();
        glEnable(GL_LIGHTING);
    }
    glPopMatrix();
}

}  // namespace

int CGlRender3d::BuildList(CMesh3d& m)
{
    if (m.vertices.IsEmpty() || m.faces.IsEmpty())
        return 0;
    if (m.listBuilt && !m.listDirty && m.listName) {
        glCallList(m.listName);
        return 1;
    }
    if (m.listName)
        glDeleteLists(m.listName, 1);
    m.listName = glGenLists(1);
    if (!m.listName)
        return 0;
    glNewList(m.listName, GL_COMPILE_AND_EXECUTE);
    DrawMeshBody(m);
    glEndList();
    m.listBuilt = 1;
    m.listDirty = 0;
    return 1;
}

int CGlRender3d::DrawMesh(CMesh3d& m, int)
{
    if (!m.visible)
        return 0;
    if (m.texture && m.texture->textureName && glIsTexture(m.texture->textureName)) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m.texture->textureName);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    return BuildList(m);
}

int CGlRender3d::DrawCloth(CCloth3d& c, int mode)
{
    const CClothSolver& s = *c.solver;
    auto drawSprings = [&](bool seams, bool stretch, bool stitches, bool red) {
        glDisable(GL_LIGHTING);
        glBegin(GL_LINES);
        for (const CSpring* sp : s.springs) {
            bool on = (sp->kind == SPRING_SEAM && seams) || (sp->kind == SPRING_STRETCH && stretch) ||
                      (sp->kind == SPRING_STITCH && stitches);
            if (!on)
                continue;
            if (sp->kind == SPRING_SEAM)
                glColor3f(0, 1, 0);
            else if (red)
                glColor3f(1, 0, 0);
            else
                glColor3f(0, 0, 1);
            glVertex3f(sp->a->vertex->x, sp->a->vertex->y, sp->a->vertex->z);
            glVertex3f(sp->b->vertex->x, sp->b->vertex->y, sp->b->vertex->z);
        }
        glEnd();
        glEnable(GL_LIGHTING);
    };
    const bool seams = (mode & 32) != 0;
    if (mode & 1) {
        drawSprings(seams, true, true, true);
        return 1;
    }
    if (mode & 0x400)
        for (int i = 0; i < c.pieces.GetSize(); ++i) {
            c.pieces[i]->listDirty = c.listDirty || c.pieces[i]->listDirty;
            DrawMesh(*c.pieces[i], mode);
        }
    c.listDirty = 0;
    glDisable(GL_TEXTURE_2D);
    if (mode & 0x100)
        drawSprings(seams, false, true, false);
    if (mode & 0x200) {
        glDisable(GL_LIGHTING);
        glLineWidth(2.0f);
        glEnable(GL_LINE_SMOOTH);
        glColor4f(0.3f, 0.3f, 0.3f, 0.4f);
        for (const auto& line : c.seamLines) {
            glBegin(GL_LINE_STRIP);
            for (const auto& n : line->nodes)
                glVertex3f(n->vertex->x, n->vertex->y, n->vertex->z);
            glEnd();
        }
        glDisable(GL_LINE_SMOOTH);
        glLineWidth(1.0f);
        glEnable(GL_LIGHTING);
    }
    return 1;
}

namespace {

// The pick's square: five pixels about the point, as a pick matrix of that size selects.
constexpr double kPickHalf = 2.5;

struct WindowPoint {
    double x, y, z;
};

// Whether the triangle in window coordinates meets the square about (px, py): no axis of
// the square's nor of the triangle's edges' normals parts them.
bool TriangleMeetsSquare(const WindowPoint (&t)[3], double px, double py)
{
    const auto apart = [&](double ax, double ay) {
        double lo = 1e300, hi = -1e300;
        for (const WindowPoint& p : t) {
            const double d = ax * (p.x - px) + ay * (p.y - py);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        const double r = kPickHalf * (std::fabs(ax) + std::fabs(ay));
        return lo > r || hi < -r;
    };
    if (apart(1, 0) || apart(0, 1))
        return false;
    for (int k = 0; k < 3; ++k) {
        const WindowPoint& a = t[k];
        const WindowPoint& b = t[(k + 1) % 3];
        if (apart(a.y - b.y, b.x - a.x))
            return false;
    }
    return true;
}

// Whether the segment in window coordinates meets the square about (px, py) (clipped to it).
bool SegmentMeetsSquare(const WindowPoint& a, const WindowPoint& b, double px, double py)
{
    double t0 = 0, t1 = 1;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double from[2] = {a.x - px, a.y - py};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (std::fabs(from[axis]) > kPickHalf)
                return false;
            continue;
        }
        double e0 = (-kPickHalf - from[axis]) / d[axis], e1 = (kPickHalf - from[axis]) / d[axis];
        if (e0 > e1)
            std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace

// The piece under the point: of the pieces the cloth's draw shows (their triangles, and the
// box of a selected one), the nearest that meets the pick's square, seen through the pick's
// own perspective. Worked out here from the vertices projected, not by the driver's
// selection mode, which keeps memory it never gives back at every few picks.
CMesh3d* CGlRender3d::PickCloth(CCloth3d& c, int x, int y, int mode)
{
    // Shown as springs (while it runs) or without its pieces, the cloth has none to pick.
    if ((mode & 1) || !(mode & 0x400))
        return nullptr;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double pr[16];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const double aspect = viewport[3] ? double(viewport[2]) / viewport[3] : double(viewport[2]);
    gluPerspective(45.0, aspect, 0.1, 1000.0);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const double px = x, py = viewport[3] - y;
    CMesh3d* best = nullptr;
    double bestDepth = 2;
    for (int i = 0; i < c.pieces.GetSize(); ++i) {
        CMesh3d& m = *c.pieces[i];
        if (!m.visible || m.vertices.IsEmpty() || m.faces.IsEmpty())
            continue;
        // The piece's own matrix, as its draw sets it.
        double mv[16];
        glPushMatrix();
        ApplyMeshMatrix(m);
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glPopMatrix();
        // A point before the near plane or past the far one is no part of the picture.
        const auto project = [&](double vx, double vy, double vz, WindowPoint& w) {
            return gluProject(vx, vy, vz, mv, pr, viewport, &w.x, &w.y, &w.z) == GL_TRUE && w.z >= 0 &&
                   w.z <= 1;
        };
        double depth = 2;
        for (const CFace3d* f : m.faces) {
            WindowPoint tri[3];
            bool seen = true;
            for (int k = 0; k < 3 && seen; ++k)
                seen = project(f->v[k]->x, f->v[k]->y, f->v[k]->z, tri[k]);
            if (seen && TriangleMeetsSquare(tri, px, py))
                depth = std::min({depth, tri[0].z, tri[1].z, tri[2].z});
        }
        if (m.IsSelected()) {
            CVector3d lo, hi;
            m.GetBounds(lo, hi, 1);
            WindowPoint corner[8];
            bool seen = true;
            for (int k = 0; k < 8 && seen; ++k)
                seen = project(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, corner[k]);
            for (int a = 0; seen && a < 8; ++a)
                for (int bit : {1, 2, 4})
                    if (!(a & bit) && SegmentMeetsSquare(corner[a], corner[a | bit], px, py))
                        depth = std::min({depth, corner[a].z, corner[a | bit].z});
        }
        if (depth < bestDepth) {
            bestDepth = depth;
            best = &m;
        }
    }
    return best;
}

std::vector<float> ProjectVertices(const CMesh3d& m, const double* mv, const double* pr, const int* vp)
{
    std::vector<float> out;
    out.reserve(static_cast<size_t>(m.vertices.GetSize()) * 6);
    for (int i = 0; i < m.vertices.GetSize(); ++i) {
        const CVertex3d* v = m.vertices[i];
        double wx, wy, wz;
        if (gluProject(v->x, v->y, v->z, mv, pr, vp, &wx, &wy, &wz) != GL_TRUE || wz < 0.0 || wz > 1.0)
            continue;
        out.insert(out.end(), {1792.0f, float(i), 1793.0f, float(wx), float(wy), float(wz)});
    }
    return out;
}

CVertex3d* CGlRender3d::PickVertex(CMesh3d& m, int x, int y)
{
    // The vertices projected here with the view's matrices: the same points that the
    // feedback buffer would return, without a round trip through the driver.
    double mv[16], pr[16];
    int vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    const std::vector<float> buffer = ProjectVertices(m, mv, pr, vp);
    const int i = m.NearestFeedbackPoint(int(buffer.size()), buffer.data(), float(x), float(vp[3] - y));
    return i < 0 ? nullptr : m.vertices[i];
}
