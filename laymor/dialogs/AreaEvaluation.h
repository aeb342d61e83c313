// Marker Area & Efficiency Evaluation (AREA_EVAL): the fabric an order needs from an area
// usage, the plies or marker length that follow, how many sets one marker holds and how many
// markers the order needs, and the ply count that leaves the fewest pieces missing.
#pragma once

#include "platform/ui.h"

namespace laymor {

// What the order estimates share: the area usage found by the evaluation (a fraction).
struct OrderEstimateState {
    double EstimatedEfficiency = 0.0;
};
OrderEstimateState& OrderEstimates();

// The bundles of every style size that has pieces (at least 1 per size) and the area they
// need: bundles x pieces per set x piece area, over plain pieces (matching the marker's
// materials when asked).
void OrderAreaTotals(int* bundles, double* area, int markerMaterialsOnly);
// Of the ply counts from highest down to lowest, the first with the fewest pieces missing
// on its last ply (stopping at none missing); the count, and its missing pieces in missing.
int BestPlyCount(int lowest, int highest, int* missing);

enum AreaEvalControl : int {
    IdcEvalUsageByNesting = 3200,
    IdcEvalUsage = 3201,
    IdcEvalMarkerLength = 3202,
    IdcEvalTotalArea = 3203,
    IdcEvalTotalLength = 3204,
    IdcEvalPlies = 3205,
    IdcEvalPliesCalc = 3206,
    IdcEvalUsageByForecast = 3207,
    IdcEvalSetRemainderPlies = 3208,
    IdcEvalSetPlies = 3209,
    IdcEvalMarkerWidth = 3210,
    IdcEvalWeights = 3211,
    IdcEvalLengthCalc = 3220,
    IdcEvalSetsCalc = 3221,
    IdcEvalMinimum = 2800,
    IdcEvalMaximum = 2801,
    IdcEvalRemainderPlies = 2802,
    IdcEvalRemainders = 2803,
    IdcEvalOptimum = 2804,
    IdcEvalForecastArea = 4741,
    IdcEvalSets = 4742,
    IdcEvalSetArea = 4744,
    IdcEvalSetsPerMarker = 4746,
    IdcEvalMarkers = 4747,
};

class CAreaEvalDlg : public platform::Dialog {
public:
    explicit CAreaEvalDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    // The figures taken at opening (cm, cm²).
    int m_sets = 0;
    double m_orderArea = 0.0, m_pieceArea = 0.0, m_efficiency = 0.0;
    double m_length = 0.0, m_width = 0.0;

private:
    void ShowUsage();
    void UsageByNesting();
    void UsageByForecast();
    double TakeUsage();
    void PliesCalc();
    void LengthCalc();
    void SetsCalc();
    void SetPlies(int fromRemainders);
    void ShowRemainders();
    void Optimum();
    void EmptyResults();
    double Length(int item, bool* ok);
};

}  // namespace laymor
