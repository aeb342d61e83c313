// The drape control as the program uses it: the operations it calls, each one typed call
// (documents and pictures passed as pointers), the window the control shows in the drape
// bar, and the slot through which the start-up says how a control is made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"

class CAllData;
class CImageFile;

namespace tailora {

// The control's dispatch ids of the operations the program calls. Nothing calls by these
// numbers: they name the calls a stand-in records.
enum class DrapeOperation : int {
    LoadAndSimulate = 1,
    Refresh = -550,
    Reset = 6,
    DrawSprings = 8,
    ZoomAll = 9,
    WireFrame = 10,
    Smooth = 11,
    SingleStep = 12,
    ExportVRML = 18,
    Open3DObject = 19,
    ActivateInTailora = 22,
    LocateCloth = 24,
    Update = 25,
    Clean = 26,
    GetPrev = 32,
    AutoRotate = 33,
    Disconnect = 35,
};
const char* DrapeOperationName(DrapeOperation op);

class CDrapeControl {
public:
    virtual ~CDrapeControl() = default;
    // The control's window, a child of the drape bar.
    virtual platform::Window& ControlWindow() = 0;
    // After ActivateInTailora: whether the control can show a drape; why not when it cannot.
    virtual bool CanDrape(std::string& why) = 0;

    virtual int LoadAndSimulate(CAllData* document) = 0;
    virtual void Refresh() = 0;
    virtual int Reset() = 0;
    virtual int DrawSprings() = 0;
    virtual int ZoomAll() = 0;
    virtual int WireFrame() = 0;
    virtual int Smooth() = 0;
    virtual int SingleStep() = 0;
    virtual int ExportVRML(const std::string& path) = 0;
    virtual int Open3DObject() = 0;
    virtual int ActivateInTailora() = 0;
    virtual int LocateCloth(CAllData* document) = 0;
    virtual int Update() = 0;
    virtual int Clean() = 0;
    virtual int GetPrev(CImageFile* image) = 0;
    virtual int AutoRotate() = 0;
    virtual int Disconnect(CAllData* document) = 0;
};

// A control made in the bar over r with the child id; null, and why, when none can be had.
using DrapeControlFactoryFunction = std::function<std::unique_ptr<CDrapeControl>(
    platform::Window* bar, const platform::Rect& r, int id, std::string& why)>;

// What the drape bar asks of the program: how its control is made (the start-up installs
// the drape library's control; a test may put a stand-in there before the start-up).
struct TailoraDrapeHooks {
    DrapeControlFactoryFunction DrapeControlFactory;
    // The drape view is about to move or turn the document's pieces by the user's hand (once
    // a drag): the program takes the undo step of the style as it stands.
    std::function<void(CAllData& document)> PlacingChanges;
};
TailoraDrapeHooks& DrapeHooks();

// The drape library's control, activated by its bar as the program's.
std::unique_ptr<CDrapeControl> MakeDrapixControl(platform::Window* bar, const platform::Rect& r, int id,
                                                 std::string& why);

}  // namespace tailora
