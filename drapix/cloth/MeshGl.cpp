// OpenGL drawing and picking of meshes and cloths.
#include <GL/gl.h>
#include <GL/glu.h>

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
    // A piece of a cloth stands at its vertices (which hold the placements baked into them)
    // moved by the placement still pending; any other mesh by its piece transform.
    double cols[16];
    (m.cloth != nullptr && m.GetType() == KIND_MESH ? m.placement : m.pieceTransform).ColumnData(cols);
    glMultMatrixd(cols);
    const CTransformFields& t = m.transform;
    glRotatef(t.rotationAngle * 57.29578f, t.rotation.x, t.rotation.y, t.rotation.z);
    glTranslatef(t.translation.x, t.translation.y, t.translation.z);
    glScalef(t.scale.x, t.scale.y, t.scale.z);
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
            if (mode & 0x80) {
                // A pick draws each piece as it is, compiling no list: a list compiled while
                // the context selects is no list to draw with afterwards.
                glLoadName(GLuint(i + 1));
                if (c.pieces[i]->visible && !c.pieces[i]->vertices.IsEmpty() && !c.pieces[i]->faces.IsEmpty())
                    DrawMeshBody(*c.pieces[i]);
                continue;
            }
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

CMesh3d* CGlRender3d::PickCloth(CCloth3d& c, int x, int y, int mode)
{
    GLuint buffer[512];
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glSelectBuffer(512, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(GLuint(-1));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPickMatrix(x, viewport[3] - y, 5, 5, viewport);
    const double aspect = viewport[3] ? double(viewport[2]) / viewport[3] : double(viewport[2]);
    gluPerspective(45.0, aspect, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    DrawCloth(c, mode | 0x80);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const GLint hits = glRenderMode(GL_RENDER);
    GLuint best = 0, bestDepth = 0xFFFFFFFFu;
    bool any = false;
    for (GLint h = 0, at = 0; h < hits && at < 512; ++h) {
        const GLuint names = buffer[at];
        const GLuint depth = buffer[at + 1];
        if (names > 0 && at + 3 + int(names) - 1 < 512 && (!any || depth < bestDepth)) {
            any = true;
            bestDepth = depth;
            best = buffer[at + 3 + names - 1];
        }
        at += 3 + int(names);
    }
    if (!any || best < 1 || int(best) - 1 >= c.pieces.GetSize())
        return nullptr;
    return c.pieces[int(best) - 1];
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
