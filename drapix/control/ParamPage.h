#pragma once
// The drape control's property page: the fourteen simulation parameters of the scene its
// view shows, each checked against its range, written back when the page is accepted.

#include <functional>

#include "datrix/SimParams.h"
#include "platform/ui.h"

namespace platform {
class Window;
}

class CMyDrapixPropPage : public platform::PropertyPage {
public:
    // The page's own start values; a page made so writes nowhere.
    CMyDrapixPropPage();
    // Starts from the given values (floats narrowed from the doubles); writes nowhere.
    explicit CMyDrapixPropPage(const CSimParams& params);
    // Starts from the scene's values and writes the accepted ones back into them. A null
    // target is the page without a scene: it starts from its own values.
    explicit CMyDrapixPropPage(CSimParams* target);

    // Called before the values reach the target: the simulation reads them while it runs,
    // so the host stops it first.
    void SetBeforeWrite(std::function<void()> beforeWrite) { m_beforeWrite = std::move(beforeWrite); }

    void DoDataExchange(platform::DataExchange& dx) override;
    // The sheet's OK after the page's values passed: all fourteen into the target.
    void OnOK() override;

    // The values into params, floats widened.
    void WriteTo(CSimParams& params) const;
    CSimParams* Target() const { return m_target; }

    // The page's fields in declaration order.
    double m_resolution = 3.0;
    float m_collisionTol = 0.4f;
    float m_gravity = -0.15f;
    int m_iterations = 10;
    double m_restitution = double(0.04f);
    double m_edgeConst = 7.0;
    double m_damping = double(0.1f);
    double m_unitMass = 0.0;
    float m_timeStep = 0.1f;
    int m_useGravity = 1;
    int m_useWorldDamping = 0;
    double m_bendConst = 0.5;
    double m_worldDamping = 0.0;
    double m_stitchConst = 0.0;

private:
    void ReadFrom(const CSimParams& params);
    CSimParams* m_target = nullptr;
    std::function<void()> m_beforeWrite;
};

// The page's name in the code that opens it.
using CParamPage = CMyDrapixPropPage;

// The control's "Properties": a sheet named after the control holding the page on the
// target's values (null: no scene, the page's own values, nothing written). The sheet's
// result (IDOK when the values were written).
int ShowSimulationProperties(CSimParams* target, platform::Window* parent,
                             std::function<void()> beforeWrite = nullptr);
