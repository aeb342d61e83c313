#pragma once
// The drape scene: the meshes of the avatar and of other geometry, the cloths made from
// pieces, their textures and lights, the scene transform, the simulation parameters and
// the avatar's position points.

#include <string>
#include <vector>

#include "datrix/SimParams.h"
#include "datrix/VectorT.h"
#include "datrix/WordToPtrHtbl.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/Object3d.h"

class CImageArray;
class CImageFile;
class CTexture;

class CPointLight3d : public CObject3d {
public:
    CColor3d colours[3];
    CVertex3d location;
    double intensity = 1.0;
    double radius = 10.0;
};

// Display flags.
constexpr int kDisplayWire = 4;
constexpr int kDisplaySmooth = 8;

// The drawing of the scene's objects, installed by the OpenGL part (the model itself
// runs and simulates without a GL context).
class CRender3d {
public:
    virtual ~CRender3d() = default;
    virtual int BuildList(CMesh3d& mesh) = 0;
    virtual int DrawMesh(CMesh3d& mesh, int mode) = 0;
    virtual int DrawCloth(CCloth3d& cloth, int mode) = 0;
    virtual CMesh3d* PickCloth(CCloth3d& cloth, int x, int y, int mode) = 0;
    virtual CVertex3d* PickVertex(CMesh3d& mesh, int x, int y) = 0;
    virtual void DeleteList(unsigned name) = 0;
    virtual void UploadTextures(CSceneGraph& scene) = 0;
    virtual void DrawScene(CSceneGraph& scene) = 0;
    virtual void SetShadeModel(int smooth) = 0;
    virtual void DeleteTextures(std::vector<unsigned>& names) = 0;
    // The model-view matrix pushed and moved by t, and popped again.
    virtual void PushTranslation(const CVector3d& t) = 0;
    virtual void PopMatrix() = 0;
};
CRender3d* GetRender3d();
void SetRender3d(CRender3d* render);

class CSceneGraph {
public:
    CSceneGraph();
    CSceneGraph(const CSceneGraph&) = delete;
    CSceneGraph& operator=(const CSceneGraph&) = delete;
    ~CSceneGraph();

    virtual void UploadTextures();

    void AddObject(CObject3d* o) { objects.Add(o); }
    CObject3d* GetAt(int i) const { return objects.GetAt(i); }
    void RemoveAt(int i) { objects.RemoveAt(i); }
    int GetSize() const { return objects.GetSize(); }
    CCloth3d* FindCloth(int* index = nullptr) const;
    CCloth3d* FindClothByName(const std::string& name) const;
    CMesh3d* FindMesh(const std::string& name) const;
    int RemoveObject(CObject3d* o);
    void RemoveMeshes();
    void ClearCloths();
    int AddTexture(CTexture* t);
    int FindTexture(const char* fileName, int* index) const;
    int RemoveTexture(CTexture* t);
    int ReleaseTexture(CMesh3d* piece, CTexture* t);
    CTexture* GetTextureForImage(CImageFile* image);
    void AddTexturesFromImages(CImageArray& images);

    int ForKindBuildTopology(int kind);
    int ForKindComputeNormals(int kind);
    int ForKindComputeVertexNormals(int kind);
    void ForKindSetShading(int kind, int value);
    void SetMeshListsDirty(int value);

    void RunClothFrame(int skip);
    // Frames of the scene's cloth until one fails; 0 then, with the cause in why.
    int RunClothFrames(int frames, std::string* why);
    void SingleStep();
    void ResetCloth();
    CMesh3d* PickCloth(int x, int y);
    void OffsetObject(CObject3d* o);
    void DeselectAllCloths();
    int HomeAllCloths();
    int UnlinkAllCloths();
    int LinkCloth(CAllData* document);
    void RefreshCloths();
    // The cloth made anew from the style file it is named after; the old one stays when
    // the file cannot be converted. 0 then, or without a named cloth.
    int RebuildCloth();
    // The cloth made anew from the document's pieces as they are now, in the old one's
    // place and linked to the document; the old one stays when they cannot be converted.
    int RebuildCloth(CCloth3d* cloth, CAllData* document);
    // The collision grids of the cloths made again from the scene as it is now (after
    // its meshes changed: a grid holds their faces).
    void RebuildClothGrids();

    void SetDisplayFlags(int mask, int on);
    void ToggleSmooth();
    void DrawScene();

    // The drape file (.pleq, DrapeFile.h).
    int SaveDrapeFile(const char* path, int clothOnly);
    int LoadDrapeFile(const char* path, int add);
    int ReadDrapeStream(const unsigned char* bytes, size_t size, int add);
    // The VRML 2.0 export (VrmlWriter.h).
    int ExportVrml(const char* path);

    void GetBodyBounds(CVector3d& min, CVector3d& max) const;
    void TransformAll(const CTransformT& m);
    void PlaceLoadedScene();
    void ClassifyBodyParts();

    // The next unused id of the scene, and the id map its vertices and meshes are in.
    int NewId() { return ++lastId; }
    void RegisterId(int id, void* object) { pieceTable[id] = object; }
    void* LookupId(int id) const;

    CArray3d<CObject3d> objects;
    CArray3d<CTexture> textures;
    float polygonOffset = -1.0f;
    CWordToPtrHtbl pieceTable{10};
    CCloth3d* savedCloth = nullptr;
    CTransformFields transform;
    int displayFlags = 0;
    std::vector<unsigned> glTextureNames;
    int texturesUploaded = 0;
    CSimParams simParams;
    CVectorT positionPoints[5];
    int positionPointsSet = 0;
    CVectorT centre;
    CArray3d<CPointLight3d> lights;
    int lastId = 0;
    // An object its owner draws itself (the cloth from its frame copy while a run goes
    // on); the scene's drawing leaves it out.
    CObject3d* drawnApart = nullptr;

private:
    // fresh where old was (its textures let go of), old deleted.
    void ReplaceCloth(CCloth3d* old, CCloth3d* fresh);
};

// 1 when the name holds one of the body-part words (case ignored).
int IsBodyPartName(const char* name);
