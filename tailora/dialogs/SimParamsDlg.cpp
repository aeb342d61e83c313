#include "tailora/dialogs/SimParamsDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "datrix/SimParams.h"
#include "platform/text.h"
#include "resources/tailora_res/tailora_res.h"

namespace tailora {

namespace {

// Where the dialog's fields sit among the parameters.
constexpr int kIntUseGravity = 2, kIntUseWorldDamping = 3, kIntIterations = 4;
constexpr int kRealTimeStep = 1, kRealCollision = 2, kRealStitch = 8, kRealStitchParameter = 9,
              kRealWorldDamping = 10, kRealResolution = 11, kRealGravity = 14;
constexpr double kNoLimit = std::numeric_limits<double>::max();

// The parameters without a range of their own take finite values from 0 on: a negative
// tolerance, damping or stitch constant means nothing to the simulation.
void AtLeastZero(platform::DataExchange& dx, double value)
{
    if (!dx.saveAndValidate || dx.failed || value >= 0)
        return;
    dx.failed = true;
    platform::MessageBox(dx.dlg, "Please enter a number of 0 or more.", "",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A single-precision field read through a double, so that its range is checked on the
// value as typed.
void SingleField(platform::DataExchange& dx, int id, float& value, double min, double max)
{
    if (!dx.saveAndValidate) {
        // Shown with a float's digits: 0.3, not the 0.300000011920929 it widens to.
        if (platform::Window* field = dx.dlg->GetDlgItem(id))
            field->SetWindowText(platform::NumberText(value, std::numeric_limits<float>::digits10));
        return;
    }
    double wide = value;
    platform::DDX_Text(dx, id, wide);
    if (max == kNoLimit)
        AtLeastZero(dx, wide);
    else
        platform::DDV_MinMaxDouble(dx, wide, min, max);
    // Beyond a float's range the value would be endless.
    if (dx.saveAndValidate && !dx.failed && !std::isfinite(static_cast<float>(wide)))
        platform::DDV_MinMaxDouble(dx, wide, min, std::numeric_limits<float>::max());
    if (dx.saveAndValidate && !dx.failed)
        value = static_cast<float>(wide);
}

}  // namespace

CSimParamsDlg::CSimParamsDlg(platform::Window* parent, CSimParams* params)
    : platform::Dialog(IddSimParams, parent), m_params(params)
{
    if (params == nullptr)
        return;
    m_iterations = params->GetInt(kIntIterations);
    m_useGravity = params->GetInt(kIntUseGravity);
    m_useWorldDamping = params->GetInt(kIntUseWorldDamping);
    m_timeStep = static_cast<float>(params->GetReal(kRealTimeStep));
    m_gravity = static_cast<float>(params->GetReal(kRealGravity));
    m_collision = static_cast<float>(params->GetReal(kRealCollision));
    m_resolution = params->GetReal(kRealResolution);
    m_worldDamping = params->GetReal(kRealWorldDamping);
    m_stitch = params->GetReal(kRealStitch);
    m_stitchParameter = params->GetReal(kRealStitchParameter);
}

void CSimParamsDlg::DoDataExchange(platform::DataExchange& dx)
{
    using namespace platform;
    DDX_Text(dx, IdcSimIterations, m_iterations);
    DDV_MinMaxDouble(dx, m_iterations, 1, 100);
    SingleField(dx, IdcSimTimeStep, m_timeStep, 0.005, 0.4);
    SingleField(dx, IdcSimGravity, m_gravity, -10, 10);
    SingleField(dx, IdcSimCollision, m_collision, 0, kNoLimit);
    DDX_Text(dx, IdcSimResolution, m_resolution);
    // A style's default resolution (3.0) lies outside the field's range: checked as it stood,
    // the dialog could never be closed with OK on a style nobody had edited. A value left as
    // shown keeps the stored one; an edited value must be in range.
    if (dx.saveAndValidate && m_params != nullptr &&
        std::fabs(m_resolution - m_params->GetReal(kRealResolution)) <=
            1e-6 * std::max(1.0, std::fabs(m_resolution)))
        m_resolution = m_params->GetReal(kRealResolution);
    else
        DDV_MinMaxDouble(dx, m_resolution, 1, 2);
    DDX_Check(dx, IdcSimUseGravity, m_useGravity);
    DDX_Check(dx, IdcSimUseWorldDamping, m_useWorldDamping);
    DDX_Text(dx, IdcSimWorldDamping, m_worldDamping);
    AtLeastZero(dx, m_worldDamping);
    DDX_Text(dx, IdcSimStitch, m_stitch);
    AtLeastZero(dx, m_stitch);
    DDX_Text(dx, IdcSimStitchParameter, m_stitchParameter);
    AtLeastZero(dx, m_stitchParameter);
}

void CSimParamsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_params != nullptr) {
        m_params->SetInt(kIntIterations, m_iterations);
        m_params->SetInt(kIntUseGravity, m_useGravity);
        m_params->SetInt(kIntUseWorldDamping, m_useWorldDamping);
        m_params->SetReal(kRealTimeStep, m_timeStep);
        m_params->SetReal(kRealGravity, m_gravity);
        m_params->SetReal(kRealCollision, m_collision);
        m_params->SetReal(kRealResolution, m_resolution);
        m_params->SetReal(kRealWorldDamping, m_worldDamping);
        m_params->SetReal(kRealStitch, m_stitch);
        m_params->SetReal(kRealStitchParameter, m_stitchParameter);
    }
    EndDialog(platform::IDOK);
}

}  // namespace tailora
