/*
 * Holds the scene's lists of objects, textures and lights and keeps them consistent as cloths are
 * run, replaced and removed. A texture may be shown by several meshes or cloth pieces, so removal
 * goes through Shown and RemoveTexture, which decide whether the picture can go and renumber the
 * rest. Changes to the texture list clear texturesUploaded, and the next UploadTextures call then
 * sends the list to the renderer again. Replacing a cloth or removing one through RemoveObject
 * ends in RebuildClothGrids, because a solver's grid holds faces of other objects. Calls to the
 * renderer are made only when one is installed, so the scene also works without drawing.
 */
#include "drapix/scene/SceneGraph.h"

#include <algorithm>
#include <cstring>

#include "datrix/ImageFile.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/PieceConverter.h"
#include "drapix/scene/Texture.h"

namespace {

// Whether a mesh or a cloth's piece among the objects shows the picture.
bool Shown(const CArray3d<CObject3d>& objects, const CTexture* t)
{
    // A linear search over the objects, with the pieces of each cloth searched too. Callers that
    // ask whether a picture is still needed must first take the departing object out of the list,
    // or it would count as a user itself.
    for (CObject3d* o : objects) {
        if (o->GetType() == KIND_MESH && static_cast<CMesh3d*>(o)->texture == t)
            return true;
        if (o->GetType() == KIND_CLOTH)
            for (CMesh3d* p : static_cast<CCloth3d*>(o)->pieces)
                if (p->texture == t)
                    return true;
    }
    return false;
}

}  // namespace

// Turning on exactly 0x600 also runs the clearing of 0x31 in SetDisplayFlags, which changes
// nothing here because the flags start at 0.
CSceneGraph::CSceneGraph() { SetDisplayFlags(0x600, 1); }

CSceneGraph::~CSceneGraph()
{
    // GL names can be freed only through the renderer, so this is skipped when none is installed.
    // The scene owns its objects, textures, lights and savedCloth, while pieceTable merely points
    // at things.
    if (!glTextureNames.empty() && GetRender3d())
        GetRender3d()->DeleteTextures(glTextureNames);
    textures.DeleteAll();
    objects.DeleteAll();
    lights.DeleteAll();
    delete savedCloth;
}

void* CSceneGraph::LookupId(int id) const
{
    void* p = nullptr;
    return pieceTable.Lookup(id, p) ? p : nullptr;
}

// Searches from the end, so with several cloths the one nearest the end of the list is "the" cloth
// for running, stepping and resetting. index is written only when a cloth is found.
CCloth3d* CSceneGraph::FindCloth(int* index) const
{
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH) {
            if (index)
                *index = i;
            return static_cast<CCloth3d*>(objects[i]);
        }
    return nullptr;
}

CCloth3d* CSceneGraph::FindClothByName(const std::string& n) const
{
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH && static_cast<CCloth3d*>(objects[i])->name == n)
            return static_cast<CCloth3d*>(objects[i]);
    return nullptr;
}

// Unlike the cloth searches this goes from the front, so of two meshes with the same name the
// earlier one is returned.
CMesh3d* CSceneGraph::FindMesh(const std::string& n) const
{
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_MESH && static_cast<CMesh3d*>(o)->name == n)
            return static_cast<CMesh3d*>(o);
    return nullptr;
}

int CSceneGraph::RemoveObject(CObject3d* o)
{
    int at = -1;
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i] == o) {
            at = i;
            break;
        }
    if (at < 0)
        return 0;
    // Noted now because o is already deleted when the answer is needed again at the end.
    const bool cloth = o->GetType() == KIND_CLOTH;
    // The pictures it shows, each once; those no other object shows go with it.
    std::vector<CTexture*> shown;
    auto letGo = [&](CMesh3d* m) {
        if (m->texture && std::find(shown.begin(), shown.end(), m->texture) == shown.end())
            shown.push_back(m->texture);
        // The textures are deleted before the object is, so its pointers are cleared to keep it
        // from holding a deleted texture in between.
        m->texture = nullptr;
    };
    if (cloth)
        for (CMesh3d* p : static_cast<CCloth3d*>(o)->pieces)
            letGo(p);
    else if (o->GetType() == KIND_MESH)
        letGo(static_cast<CMesh3d*>(o));
    // Takes the object out of the list without deleting it. This has to come before the releases,
    // since ReleaseTexture keeps any picture that an object in the list shows.
    objects.RemoveAt(at);
    for (CTexture* t : shown)
        ReleaseTexture(nullptr, t);
    // Compared while o is still alive. A pointer left here would make the drawing compare against
    // a deleted object.
    if (drawnApart == o)
        drawnApart = nullptr;
    delete o;
    if (cloth)
        RebuildClothGrids();
    return 1;
}

void CSceneGraph::RebuildClothGrids()
{
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_CLOTH) {
            // A cloth whose solver has no grid yet is left without one; only existing grids are
            // made again.
            CClothSolver& solver = *static_cast<CCloth3d*>(o)->solver;
            if (solver.grid)
                solver.RebuildGrid();
        }
}

void CSceneGraph::RemoveMeshes()
{
    // Going backwards keeps the indexes still to be visited unchanged by RemoveAt. The position
    // points are marked as not set once the meshes are gone.
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_MESH) {
            delete objects[i];
            objects.RemoveAt(i);
        }
    positionPointsSet = 0;
}

void CSceneGraph::ClearCloths()
{
    int at = -1;
    // Each round finds the last remaining cloth and its position, until FindCloth returns null.
    // All cloths are gone before the textures are looked at, so Shown can then find only meshes.
    while (CCloth3d* c = FindCloth(&at)) {
        objects.RemoveAt(at);
        delete c;
    }
    pieceTable.RemoveAll();
    // The cloths' pictures go with them; one a body shows stays.
    for (int i = textures.GetSize() - 1; i >= 0; --i)
        if (CTexture* t = textures[i]; !Shown(objects, t)) {
            textures.RemoveAt(i);
            delete t;
        }
    // The index of a texture must equal its place in the list. Renumbering once after all removals
    // is enough, as the loop above does not use index.
    for (int i = 0; i < textures.GetSize(); ++i)
        textures[i]->index = i;
    texturesUploaded = 0;
}

int CSceneGraph::AddTexture(CTexture* t)
{
    // Stores the position the list gave it, and from here on the scene deletes the texture.
    t->index = textures.Add(t);
    texturesUploaded = 0;
    return t->index;
}

// An exact, case-sensitive comparison of file names; the first match wins, and index is left alone
// when there is none.
int CSceneGraph::FindTexture(const char* fileName, int* index) const
{
    for (int i = 0; i < textures.GetSize(); ++i)
        if (std::strcmp(textures[i]->fileName.c_str(), fileName) == 0) {
            if (index)
                *index = i;
            return 1;
        }
    return 0;
}

// Takes the texture out of the list but does not delete it, so after a return of 1 the caller owns
// it. The textures behind it move up: with three textures, removing number 1 turns number 2 into
// number 1.
int CSceneGraph::RemoveTexture(CTexture* t)
{
    int at = textures.Find(t);
    if (at < 0)
        return 0;
    textures.RemoveAt(at);
    for (int i = 0; i < textures.GetSize(); ++i)
        textures[i]->index = i;
    texturesUploaded = 0;
    return 1;
}

// The piece lets go of the picture first, so that it does not count as a user in the check below.
// piece may be null when the caller has already done this. The result is 1 only when the texture
// was really deleted.
int CSceneGraph::ReleaseTexture(CMesh3d* piece, CTexture* t)
{
    if (piece && piece->texture == t)
        piece->texture = nullptr;
    // A picture another mesh or piece still shows stays; one the scene does not hold is
    // not the scene's to delete.
    if (!t || Shown(objects, t) || !RemoveTexture(t))
        return 0;
    delete t;
    return 1;
}

// Shares one texture among images of the same name: a texture already held under that name is
// returned without looking at the new image's pixels. The returned texture belongs to the scene,
// and null means the image could not be taken.
CTexture* CSceneGraph::GetTextureForImage(CImageFile* image)
{
    int at = -1;
    const char* name = image->GetName();
    if (FindTexture(name ? name : "", &at))
        return textures[at];
    auto* t = new CTexture;
    if (!t->FromImage(*image)) {
        delete t;
        return nullptr;
    }
    AddTexture(t);
    texturesUploaded = 0;
    return t;
}

void CSceneGraph::AddTexturesFromImages(CImageArray& images)
{
    // No search by name here, so images with equal names give separate textures. Null entries and
    // images that FromImage refuses are skipped without stopping the rest.
    for (int i = 0; i < images.GetSize(); ++i) {
        auto* t = new CTexture;
        if (images.GetAt(i) && t->FromImage(*images.GetAt(i)))
            AddTexture(t);
        else
            delete t;
    }
    texturesUploaded = 0;
}

// The result tells only whether the scene has objects: it is 1 even if none is of the given kind.
// The cast is unchecked, so kind must be one whose objects are CMesh3d; the same holds for the
// three methods below.
int CSceneGraph::ForKindBuildTopology(int kind)
{
    if (objects.IsEmpty())
        return 0;
    for (CObject3d* o : objects)
        if (o->GetType() == kind)
            static_cast<CMesh3d*>(o)->BuildTopology(1);
    return 1;
}

int CSceneGraph::ForKindComputeNormals(int kind)
{
    if (objects.IsEmpty())
        return 0;
    for (CObject3d* o : objects)
        if (o->GetType() == kind)
            static_cast<CMesh3d*>(o)->ComputeFaceNormals();
    return 1;
}

int CSceneGraph::ForKindComputeVertexNormals(int kind)
{
    if (objects.IsEmpty())
        return 0;
    for (CObject3d* o : objects)
        if (o->GetType() == kind)
            static_cast<CMesh3d*>(o)->ComputeVertexNormals();
    return 1;
}

void CSceneGraph::ForKindSetShading(int kind, int value)
{
    for (CObject3d* o : objects)
        if (o->GetType() == kind)
            static_cast<CMesh3d*>(o)->SetNormalMode(value);
}

// Marks only the meshes, not the cloths, but the textures of the whole scene are uploaded again at
// the next draw.
void CSceneGraph::SetMeshListsDirty(int value)
{
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_MESH)
            static_cast<CMesh3d*>(o)->listDirty = value;
    texturesUploaded = 0;
}

void CSceneGraph::RunClothFrame(int skip)
{
    if (CCloth3d* c = FindCloth())
        c->Frame(skip);
}

int CSceneGraph::RunClothFrames(int frames, std::string* why)
{
    CCloth3d* c = FindCloth();
    if (!c) {
        if (why)
            *why = "The scene has no cloth";
        return 0;
    }
    // The run is announced to the solver before its first frame. With frames at 0 the loop does
    // nothing and a successful start alone gives 1.
    if (!c->solver->StartRun(frames)) {
        if (why)
            *why = c->GetFailure();
        return 0;
    }
    for (int i = 0; i < frames; ++i)
        if (!c->Frame(0)) {
            if (why)
                *why = c->GetFailure();
            return 0;
        }
    return 1;
}

void CSceneGraph::SingleStep()
{
    if (CCloth3d* c = FindCloth())
        c->solver->Step(float(simParams.GetReal(1)));
}

void CSceneGraph::ResetCloth()
{
    CCloth3d* c = FindCloth();
    if (!c || !savedCloth)
        return;
    // The saved state is copied in first, because the solver is then rebuilt from the cloth as it
    // stands. savedCloth is kept, so the cloth can be reset again.
    c->CopyFrom(*savedCloth);
    c->solver->Rebuild();
}

CMesh3d* CSceneGraph::PickCloth(int x, int y)
{
    CRender3d* render = GetRender3d();
    if (!render)
        return nullptr;
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH) {
            // The same translation that DrawScene applies, so picking sees the cloth where it is
            // drawn. The matrix is popped before the result is tested, so the early return cannot
            // leave it on the stack.
            render->PushTranslation(transform.translation);
            CMesh3d* m = static_cast<CCloth3d*>(objects[i])->Pick(x, y, displayFlags);
            render->PopMatrix();
            if (m)
                return m;
        }
    return nullptr;
}

// Moves the object by the opposite of the scene translation, which cancels it when drawing. With a
// translation of x = -400, a vertex at x = 0 moves to 400 and is drawn at 0 again.
void CSceneGraph::OffsetObject(CObject3d* o)
{
    if (o->GetType() == KIND_MESH || o->GetType() == KIND_CLOTH) {
        const CVector3d& t = transform.translation;
        static_cast<CMesh3d*>(o)->Translate(CVector3d(-t.x, -t.y, -t.z));
    }
}

void CSceneGraph::DeselectAllCloths()
{
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH)
            static_cast<CCloth3d*>(objects[i])->DeselectAll();
}

// The result is 1 if there was a cloth at all, whether or not anything in it was selected.
int CSceneGraph::HomeAllCloths()
{
    int any = 0;
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH) {
            static_cast<CCloth3d*>(objects[i])->ResetSelectedRotation();
            any = 1;
        }
    return any;
}

int CSceneGraph::UnlinkAllCloths()
{
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_CLOTH)
            static_cast<CCloth3d*>(o)->SetDocument(nullptr);
    return 1;
}

// Links one cloth at most, the last in the list that has no document. The result is 0 when every
// cloth is already linked or there is none.
int CSceneGraph::LinkCloth(CAllData* document)
{
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH && !static_cast<CCloth3d*>(objects[i])->document) {
            static_cast<CCloth3d*>(objects[i])->document = document;
            return 1;
        }
    return 0;
}

void CSceneGraph::RefreshCloths()
{
    for (int i = objects.GetSize() - 1; i >= 0; --i)
        if (objects[i]->GetType() == KIND_CLOTH)
            static_cast<CCloth3d*>(objects[i])->SetScene(this);
}

int CSceneGraph::RebuildCloth()
{
    CCloth3d* old = FindCloth();
    if (!old || old->name.empty())
        return 0;
    // Converted before the old cloth goes, so that a style that no longer reads leaves
    // the scene as it was; the new cloth's ids follow every id in use.
    auto fresh = std::make_unique<CCloth3d>();
    // The scene is set before the conversion. Until release() the unique_ptr owns the new cloth,
    // so a failed conversion deletes it on return.
    fresh->scene = this;
    fresh->name = old->name;
    CPieceConverter converter(nullptr);
    if (!converter.ConvertFile(fresh.get(), old->name.c_str()))
        return 0;
    ReplaceCloth(old, fresh.release());
    return 1;
}

int CSceneGraph::RebuildCloth(CCloth3d* old, CAllData* document)
{
    // A cloth that is not in this scene is refused, so ReplaceCloth always finds a place for the
    // new one on this path.
    if (!old || !document || objects.Find(old) < 0)
        return 0;
    auto fresh = std::make_unique<CCloth3d>();
    fresh->scene = this;
    fresh->name = old->name;
    CPieceConverter converter(document);
    if (!converter.ConvertDocument(fresh.get()))
        return 0;
    CCloth3d* made = fresh.release();
    ReplaceCloth(old, made);
    // The pieces selected in the document are the cloth's selected pieces.
    made->SetScene(this);
    return 1;
}

// Takes ownership of fresh and deletes old, which must not be null. The pictures are collected
// before old is deleted, as its pieces are the only way to reach them.
void CSceneGraph::ReplaceCloth(CCloth3d* old, CCloth3d* fresh)
{
    const int at = objects.Find(old);
    if (drawnApart == old)
        drawnApart = nullptr;
    std::vector<CTexture*> held;
    for (CMesh3d* p : old->pieces)
        if (p->texture && std::find(held.begin(), held.end(), p->texture) == held.end())
            held.push_back(p->texture);
    // Keeping the same position preserves the order of the objects, on which FindCloth and the
    // picking depend. If old was not in the list, fresh goes to the end.
    if (at >= 0)
        objects.SetAt(at, fresh);
    else
        objects.Add(fresh);
    delete old;
    // The old cloth's pictures go with it unless another object shows them (each
    // conversion makes its own).
    for (CTexture* t : held)
        if (!Shown(objects, t) && RemoveTexture(t))
            delete t;
    // Every cloth's grid, the fresh one's too (made while the old one was there), let
    // go of the old cloth's faces.
    RebuildClothGrids();
}

// Some display bits exclude each other, and the extra clearing runs only when mask is exactly one
// of the values tested, not when it merely contains them. Example: with flags 0x631, turning on
// 0x400 leaves 0x631 after the OR, and clearing 0x301 then gives 0x430.
void CSceneGraph::SetDisplayFlags(int mask, int on)
{
    if (on)
        displayFlags |= mask;
    else
        displayFlags &= ~mask;
    if (on && (mask == 0x300 || mask == 0x600))
        displayFlags &= ~0x31;
    if (on && mask == 0x400)
        displayFlags &= ~0x301;
}

void CSceneGraph::ToggleSmooth()
{
    displayFlags ^= kDisplaySmooth;
    // The normal mode runs opposite to the flag: 0 when smooth is on, 1 when it is off. That is
    // why the shade model below is given mode == 0.
    const int mode = (displayFlags & kDisplaySmooth) ? 0 : 1;
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_MESH || o->GetType() == KIND_CLOTH)
            static_cast<CMesh3d*>(o)->SetNormalMode(mode);
    if (GetRender3d())
        GetRender3d()->SetShadeModel(mode == 0);
}

// Does nothing while the flag stands, so it can be called for every drawing. Code that changes the
// texture list has to clear the flag, or the renderer keeps its earlier set.
void CSceneGraph::UploadTextures()
{
    if (texturesUploaded)
        return;
    if (GetRender3d())
        GetRender3d()->UploadTextures(*this);
    texturesUploaded = 1;
}

void CSceneGraph::DrawScene()
{
    if (GetRender3d())
        GetRender3d()->DrawScene(*this);
}

void CSceneGraph::GetBodyBounds(CVector3d& min, CVector3d& max) const
{
    min.Set(0, 0, 0);
    max.Set(0, 0, 0);
    // Stays 1 until a mesh with vertices has been measured, so an empty mesh does not use up the
    // first turn. With no collidable mesh the box stays at zero.
    int first = 1;
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_MESH && static_cast<CMesh3d*>(o)->collidable) {
            auto* m = static_cast<CMesh3d*>(o);
            if (m->vertices.IsEmpty())
                continue;
            m->GetBounds(min, max, first);
            first = 0;
        }
}

void CSceneGraph::TransformAll(const CTransformT& m)
{
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_MESH || o->GetType() == KIND_CLOTH)
            static_cast<CMesh3d*>(o)->TransformVertices(m);
    for (CPointLight3d* l : lights) {
        // The fourth component of 1 makes this a point, so the translation part of the matrix
        // moves the light together with the objects.
        CVectorT q(l->location.x, l->location.y, l->location.z, 1.0);
        m.TransformVec(q);
        l->location.SetPosition(float(q.x), float(q.y), float(q.z));
    }
}

void CSceneGraph::PlaceLoadedScene()
{
    CVector3d min, max;
    GetBodyBounds(min, max);
    CVector3d c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
    centre = CVectorT(c.x, c.y, c.z, 1.0);
    // Moves the scene so that the body's lowest corner is at 300 or more on each axis, then sets
    // the translation so that the body's centre is drawn at the origin. Example on x: from -50 to
    // 150 gives c = 50 and s = 50 + 300 = 350; the body then spans 300 to 500, and the translation
    // is -400.
    CVector3d s(min.x < 0 ? -min.x : 0.0f, min.y < 0 ? -min.y : 0.0f, min.z < 0 ? -min.z : 0.0f);
    s.Add(CVector3d(300.0f, 300.0f, 300.0f));
    CTransformT shift;
    shift.Translate(CVectorT(s.x, s.y, s.z, 0.0));
    TransformAll(shift);
    transform.translation.Set(-(s.x + c.x), -(s.y + c.y), -(s.z + c.z));
}
