/*
 * Keeps the renderer pointer shared by the scene's objects, gives the base object fallbacks that
 * only show a message and return 1, and streams vectors as three raw floats.
 */
#include "drapix/scene/Object3d.h"

#include "datrix/GenFile.h"
#include "drapix/scene/SceneGraph.h"
#include "platform/messagebox.h"

namespace {
// Null until SetRender3d is called; replacing it deletes nothing.
CRender3d* g_render = nullptr;
}

CRender3d* GetRender3d() { return g_render; }
void SetRender3d(CRender3d* render) { g_render = render; }

int CObject3d::BuildList()
{
    platform::ShowMessage("CObject3d::BuildList : virtual function", "Drapix", platform::MB_OK);
    return 1;
}

int CObject3d::Draw(int)
{
    platform::ShowMessage("CObject3d::BuildList : virtual function", "Drapix", platform::MB_OK);
    return 1;
}

void CObject3d::SetSelected(int on)
{
    if (on)
        flags |= kObjSelected;
    else
        flags &= ~kObjSelected;
}

int CVector3d::Write(CGenFile& f) const
{
    float v[3] = {x, y, z};
    f.WriteBytes(v, sizeof v);
    return f.Failed() ? 0 : 1;
}

int CVector3d::ReadXYZ(CGenFile& f)
{
    // Read into a local first, so a failed read leaves the vector unchanged.
    float v[3];
    if (!f.ReadBytes(v, sizeof v))
        return 0;
    Set(v[0], v[1], v[2]);
    return 1;
}
