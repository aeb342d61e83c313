// The simulation parameters dialog (131): the drape parameters a style carries. OK writes
// every field back, Cancel nothing; a field out of its range (a negative or endless value
// where no range is given) keeps the dialog open and writes nothing.
#pragma once

#include "platform/ui.h"

class CSimParams;

namespace tailora {

class CSimParamsDlg : public platform::Dialog {
public:
    // The parameters edited (null: the dialog's own values only).
    CSimParamsDlg(platform::Window* parent, CSimParams* params);

    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;

    int m_iterations = 12;
    float m_timeStep = 0.3f, m_gravity = -0.06f, m_collision = 0.5f;
    double m_resolution = 1.0, m_worldDamping = 0.03, m_stitch = 4.0, m_stitchParameter = 3.0;
    int m_useGravity = 1, m_useWorldDamping = 1;

private:
    CSimParams* m_params;
};

}  // namespace tailora
