// The drape library's control behind the program's drape host.
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/view/DrapixView.h"
#include "tailora/drape/DrapeControl.h"

namespace tailora {

namespace {

// Adapts the drape library's control to the interface the program calls. The operations pass
// straight through with their results unchanged; only creation and the question whether a drape
// can be shown add anything.
class CDrapixControl : public CDrapeControl {
public:
    platform::Window& ControlWindow() override { return m_control; }
    bool Create(platform::Window* bar, const platform::Rect& r, int id)
    {
        // The hook table is looked up at each call and nothing is captured, so a PlacingChanges
        // installed or replaced after the control was made still takes effect. With none set, the
        // call does nothing.
        m_control.placingChanges = [](CAllData& document) {
            if (DrapeHooks().PlacingChanges)
                DrapeHooks().PlacingChanges(document);
        };
        return m_control.CreateControl(bar, r, id);
    }
    // The view is tested for null before it is asked about GL. On success `why` keeps whatever it
    // held, so a caller goes by the return value.
    bool CanDrape(std::string& why) override
    {
        if (m_control.View() == nullptr) {
            why = "the drape view could not be made";
            return false;
        }
        if (!m_control.View()->HasGl()) {
            why = m_control.View()->GlFailure();
            return false;
        }
        return true;
    }

    int LoadAndSimulate(CAllData* document) override { return m_control.LoadAndSimulate(document); }
    void Refresh() override { m_control.Refresh(); }
    int Reset() override { return m_control.Reset(); }
    int DrawSprings() override { return m_control.DrawSprings(); }
    int ZoomAll() override { return m_control.ZoomAll(); }
    int WireFrame() override { return m_control.WireFrame(); }
    int Smooth() override { return m_control.Smooth(); }
    int SingleStep() override { return m_control.SingleStep(); }
    int ExportVRML(const std::string& path) override { return m_control.ExportVRML(path); }
    int Open3DObject() override { return m_control.Open3DObject(); }
    int ActivateInTailora() override { return m_control.ActivateInTailora(); }
    int LocateCloth(CAllData* document) override { return m_control.LocateCloth(document); }
    int Update() override { return m_control.Update(); }
    int Clean() override { return m_control.Clean(); }
    int GetPrev(CImageFile* image) override { return m_control.GetPrev(image); }
    int AutoRotate() override { return m_control.AutoRotate(); }
    int Disconnect(CAllData* document) override { return m_control.Disconnect(document); }

private:
    // Held by value: the reference ControlWindow() gives out is good only as long as this adapter
    // lives.
    CMyDrapixCtrl m_control;
};

}  // namespace

std::unique_ptr<CDrapeControl> MakeDrapixControl(platform::Window* bar, const platform::Rect& r, int id,
                                                 std::string& why)
{
    auto control = std::make_unique<CDrapixControl>();
    // A failed creation returns null and the adapter is destroyed on the way out. Success means
    // only that the control was created; whether GL works is left to CanDrape.
    if (!control->Create(bar, r, id)) {
        why = "the drape control's window could not be made";
        return nullptr;
    }
    return control;
}

}  // namespace tailora
