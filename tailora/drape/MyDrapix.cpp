/*
 * Holds the drape hooks the start-up fills, the printable names of the operations and the host's
 * construction.
 */
#include "tailora/drape/MyDrapix.h"

#include "platform/HookSlots.h"

namespace tailora {

TailoraDrapeHooks& DrapeHooks()
{
    // Made at the first call, so code that runs during static initialisation can already install a
    // hook.
    static TailoraDrapeHooks hooks;
    return hooks;
}

VELMORA_HOOK_TABLE(TailoraDrapeHooks, DrapeHooks, DrapeControlFactory, PlacingChanges);

const char* DrapeOperationName(DrapeOperation op)
{
    // A value outside the enumeration matches no case and comes out as "?".
    switch (op) {
    case DrapeOperation::LoadAndSimulate: return "LoadAndSimulate";
    case DrapeOperation::Refresh: return "Refresh";
    case DrapeOperation::Reset: return "Reset";
    case DrapeOperation::DrawSprings: return "DrawSprings";
    case DrapeOperation::ZoomAll: return "ZoomAll";
    case DrapeOperation::WireFrame: return "WireFrame";
    case DrapeOperation::Smooth: return "Smooth";
    case DrapeOperation::SingleStep: return "SingleStep";
    case DrapeOperation::ExportVRML: return "ExportVRML";
    case DrapeOperation::Open3DObject: return "Open3DObject";
    case DrapeOperation::ActivateInTailora: return "ActivateInTailora";
    case DrapeOperation::LocateCloth: return "LocateCloth";
    case DrapeOperation::Update: return "Update";
    case DrapeOperation::Clean: return "Clean";
    case DrapeOperation::GetPrev: return "GetPrev";
    case DrapeOperation::AutoRotate: return "AutoRotate";
    case DrapeOperation::Disconnect: return "Disconnect";
    }
    return "?";
}

// Takes ownership. The host's forwarding methods dereference the pointer unchecked, so it must not
// be null; the drape bar passes only a control that CanDrape accepted.
CMyDrapix::CMyDrapix(std::unique_ptr<CDrapeControl> control) : m_control(std::move(control)) {}

CMyDrapix::~CMyDrapix() = default;

}  // namespace tailora
