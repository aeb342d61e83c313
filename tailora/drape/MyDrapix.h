// The program's one way to the drape control: a thin host that passes each operation to
// the control as one call and keeps no state of its own. The drape bar owns it; every
// caller reaches it through GetDrape(), which is null while there is no control.
#pragma once

#include <memory>
#include <string>

#include "tailora/drape/DrapeControl.h"

namespace tailora {

class CMyDrapix {
public:
    explicit CMyDrapix(std::unique_ptr<CDrapeControl> control);
    ~CMyDrapix();

    CDrapeControl& Control() { return *m_control; }

    int LoadAndSimulate(CAllData* document) { return m_control->LoadAndSimulate(document); }
    void Refresh() { m_control->Refresh(); }
    int Reset() { return m_control->Reset(); }
    int DrawSprings() { return m_control->DrawSprings(); }
    int ZoomAll() { return m_control->ZoomAll(); }
    int WireFrame() { return m_control->WireFrame(); }
    int Smooth() { return m_control->Smooth(); }
    int SingleStep() { return m_control->SingleStep(); }
    int ExportVRML(const std::string& path) { return m_control->ExportVRML(path); }
    int Open3DObject() { return m_control->Open3DObject(); }
    int ActivateInTailora() { return m_control->ActivateInTailora(); }
    int LocateCloth(CAllData* document) { return m_control->LocateCloth(document); }
    int Update() { return m_control->Update(); }
    int Clean() { return m_control->Clean(); }
    int GetPrev(CImageFile* image) { return m_control->GetPrev(image); }
    int AutoRotate() { return m_control->AutoRotate(); }
    int Disconnect(CAllData* document) { return m_control->Disconnect(document); }

private:
    std::unique_ptr<CDrapeControl> m_control;
};

// The drape bar's host while its control exists, else null.
CMyDrapix* GetDrape();

}  // namespace tailora
