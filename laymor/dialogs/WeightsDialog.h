// Weights (WEIGHTS): per size of each style the fabric area its pieces are expected to take at
// the estimated marker efficiency, and that area's weight at a weight per area unit.
#pragma once

#include "platform/ui.h"

namespace laymor {

enum WeightsControl : int {
    IdcWeightValue = 3300,
    IdcWeightList = 3301,
    IdcWeightLabel = 3302,
    IdcWeightHeader = 3303,
    IdcWeightMaterials = 4747,
};

// The weight per area unit typed last; kept for the run.
struct WeightState {
    double WeightPerAreaUnit = 0.0;
};
WeightState& Weights();

// The area of the pieces of one style and size (-1: all), not blocks or composites, of the
// marker's materials when asked: each piece's area times the copies one ply needs.
double TotalPieceArea(int styleIndex, int sizeIndex, bool markerMaterialsOnly);

// The dialog opened after the optimum calculations with the efficiency they estimated (a
// fraction); Apply takes the weight and fills the list again, Close ends it.
class CWeightsDlg : public platform::Dialog {
public:
    CWeightsDlg(platform::Window* parent, double estimatedEfficiency);
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    double m_efficiency;
};

}  // namespace laymor
