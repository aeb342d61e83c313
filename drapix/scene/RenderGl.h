#pragma once
// The OpenGL drawing of the drape scene (the drapix_gl library): installed once, it
// draws and picks through the GL context current on the calling thread.

#include "drapix/scene/SceneGraph.h"

class CGlRender3d : public CRender3d {
public:
    int BuildList(CMesh3d& mesh) override;
    int DrawMesh(CMesh3d& mesh, int mode) override;
    int DrawCloth(CCloth3d& cloth, int mode) override;
    CMesh3d* PickCloth(CCloth3d& cloth, int x, int y, int mode) override;
    CVertex3d* PickVertex(CMesh3d& mesh, int x, int y) override;
    void DeleteList(unsigned name) override;
    void UploadTextures(CSceneGraph& scene) override;
    void DrawScene(CSceneGraph& scene) override;
    void SetShadeModel(int smooth) override;
    void DeleteTextures(std::vector<unsigned>& names) override;
    void PushTranslation(const CVector3d& t) override;
    void PopMatrix() override;

    static void DrawTriangles(const CMesh3d& mesh);
};

// Makes the scene's objects draw through OpenGL.
void UseGlRendering();

// The feedback values (pass-through index, then point x, y, z in window coordinates) of
// every vertex of the mesh as the model-view and projection matrices (column-major, as
// GL keeps them) and the viewport place it.
std::vector<float> ProjectVertices(const CMesh3d& mesh, const double* modelView, const double* projection,
                                   const int* viewport);
