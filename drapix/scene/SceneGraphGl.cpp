// OpenGL side of the scene: textures, lights and the drawing of every object.
#include <GL/gl.h>

#include "drapix/scene/RenderGl.h"
#include "drapix/scene/Texture.h"

void UseGlRendering()
{
    // Static, so the pointer handed over stays valid after this function returns, and repeated
    // calls install the same object.
    static CGlRender3d render;
    SetRender3d(&render);
}

void CGlRender3d::DeleteTextures(std::vector<unsigned>& names)
{
    // Needs the GL context that made the names to be current. The list is emptied as well, so the
    // same names are not deleted twice.
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
    names.clear();
}

// Each call must be matched by PopMatrix, as the matrix stack has limited depth.
void CGlRender3d::PushTranslation(const CVector3d& t)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(t.x, t.y, t.z);
}

void CGlRender3d::PopMatrix()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CGlRender3d::SetShadeModel(int smooth) { glShadeModel(smooth ? GL_SMOOTH : GL_FLAT); }

void CGlRender3d::UploadTextures(CSceneGraph& s)
{
    // The previous set is freed before new names are made. With no textures left, this is all that
    // happens and the list stays empty.
    DeleteTextures(s.glTextureNames);
    const int n = s.textures.GetSize();
    if (n == 0)
        return;
    s.glTextureNames.assign(size_t(n), 0);
    glGenTextures(n, s.glTextureNames.data());
    for (int i = 0; i < n; ++i) {
        while (glGetError() != GL_NO_ERROR) {}
        CTexture* t = s.textures[i];
        glBindTexture(GL_TEXTURE_2D, s.glTextureNames[size_t(i)]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (t->pixels) {
            // GL must step from row to row as the pixels are stored. Five pixels padded to 16
            // bytes need alignment 4, while the same row packed into 15 bytes needs 1.
            glPixelStorei(GL_UNPACK_ALIGNMENT, t->rowSize % 4 == 0 ? 4 : 1);
            glTexImage2D(GL_TEXTURE_2D, 0, 3, t->width, t->height, 0, GL_RGB, GL_UNSIGNED_BYTE, t->pixels);
        }
        // The name is stored in the texture itself, so it is valid only until the next upload
        // replaces the whole set.
        t->textureName = s.glTextureNames[size_t(i)];
    }
}

void CGlRender3d::DrawScene(CSceneGraph& s)
{
    glPushMatrix();
    // Set before the lights, because GL transforms a light position by the matrix current at the
    // time of the call. The lights thus move with the objects.
    const CVector3d& t = s.transform.translation;
    glTranslatef(t.x, t.y, t.z);
    glEnable(GL_LIGHTING);
    const GLfloat specular[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    if (!s.lights.IsEmpty()) {
        // Fixed-function GL guarantees only eight lights, so any further ones in the scene are
        // ignored.
        for (int i = 0; i < s.lights.GetSize() && i < 8; ++i) {
            const CPointLight3d* l = s.lights[i];
            const GLenum light = GLenum(GL_LIGHT0 + i);
            const GLfloat pos[4] = {l->location.x, l->location.y, l->location.z, 1.0f};
            const GLfloat diffuse[4] = {l->colours[2].red, l->colours[2].green, l->colours[2].blue, 1.0f};
            glLightfv(light, GL_POSITION, pos);
            glLightfv(light, GL_DIFFUSE, diffuse);
            glLightfv(light, GL_SPECULAR, specular);
            glLightf(light, GL_CONSTANT_ATTENUATION, 0.8f);
            glEnable(light);
        }
    } else {
        const GLfloat diffuse[4] = {1, 1, 1, 1}, ambient[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
        glEnable(GL_LIGHT0);
    }
    // Has to run before the objects are drawn, since it gives new or changed textures their GL
    // names.
    s.UploadTextures();
    for (CObject3d* o : s.objects)
        if (o != s.drawnApart)
            o->Draw(s.displayFlags);
    // A second pass draws the meshes again as unlit lines over the filled picture; cloths are left
    // out. A negative offset, as in the default of -1, pulls the lines towards the viewer so that
    // they do not flicker against the faces they lie on.
    if (s.displayFlags & kDisplayWire) {
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(s.polygonOffset, -1.0f);
        for (CObject3d* o : s.objects)
            if (o->GetType() == KIND_MESH)
                o->Draw(0);
        // The states changed for the lines are set back, as later drawing expects filled, lit
        // polygons.
        glDisable(GL_POLYGON_OFFSET_LINE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_LIGHTING);
    }
    glPopMatrix();
}
