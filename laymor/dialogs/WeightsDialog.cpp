/*
 * Turns the marker's piece areas into the fabric area and weight expected per style and size.
 * Opening the dialog writes the unit labels, the material names and the stored weight into the
 * controls and fills the list; Apply stores the typed weight in the shared Weights() state and
 * fills the list again. FillList takes the weight from that state and not from the field, so the
 * weight has to be stored before it runs.
 */
#include "laymor/dialogs/WeightsDialog.h"

#include <cmath>
#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/output/MarkerFonts.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr int kMustGiveWeight = 10076;
constexpr int kNoPiecesOnMarker = 10085;
constexpr int kApplicationTitle = 10051;

}  // namespace

WeightState& Weights()
{
    static WeightState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, Weights);

double TotalPieceArea(int styleIndex, int sizeIndex, bool markerMaterialsOnly)
{
    const MarkerState& m = Marker();
    double area = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)];
        if (piece == nullptr || piece->isBlock || IsComposite(piece))
            continue;
        // A negative index matches everything: (-1, -1) sums the whole marker, (2, -1) every size
        // of style 2.
        if ((styleIndex >= 0 && piece->styleIndex != styleIndex) ||
            (sizeIndex >= 0 && piece->sizeIndex != sizeIndex))
            continue;
        if (markerMaterialsOnly && !PieceMatchesMaterial(piece, MarkerFile().MarkerMaterialName))
            continue;
        // An area stored with a negative sign still adds, and a negative count adds nothing: -50
        // with 3 placements gives 150, with -1 placements 0.
        area += std::fabs(piece->area) * std::max(0, GetPlacementsNeeded(piece));
    }
    return area;
}

CWeightsDlg::CWeightsDlg(platform::Window* parent, double estimatedEfficiency)
    : platform::Dialog(std::string("WEIGHTS"), parent), m_efficiency(estimatedEfficiency)
{}

bool CWeightsDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // The list's columns line up in the list font (a fixed pitch).
    if (platform::Window* list = GetDlgItem(IdcWeightList))
        if (MarkerFonts().ListBoxFontHandle)
            list->SetFont(*MarkerFonts().ListBoxFontHandle);
    FormatUnitLabel(this, IdcWeightLabel, 0);
    FormatUnitLabel(this, IdcWeightHeader, 0);
    SetDlgItemText(IdcWeightMaterials, MarkerFile().MarkerMaterialName);
    char weight[64];
    std::snprintf(weight, sizeof weight, "%.1f", Weights().WeightPerAreaUnit);
    SetDlgItemText(IdcWeightValue, weight);
    FillList();
    return true;
}

void CWeightsDlg::FillList()
{
    platform::Window* list = GetDlgItem(IdcWeightList);
    if (list == nullptr)
        return;
    list->ResetContent();
    const MarkerState& m = Marker();
    const double weight = Weights().WeightPerAreaUnit;
    for (int style = 0; style < m.Styles.count; ++style)
        for (int size = 0; size < m.Styles.styles[static_cast<size_t>(style)].sizeCount; ++size) {
            // Dividing by the efficiency raises the net piece area to the fabric it takes: 8000
            // per ply, 10 layers and 0.8 give 100000 before the unit conversion. Below 0.001 the
            // row shows 0 and the division is skipped.
            const double area = m_efficiency >= 0.001 ? TotalPieceArea(style, size, true) * m.FabricLayers /
                                                            m_efficiency / GetAreaUnitFactor()
                                                      : 0.0;
            char line[256];
            // The fixed widths keep the columns aligned in the list's fixed-pitch font.
            std::snprintf(line, sizeof line, "%-19s %9.4f %9.4f", StyleSizeLabel(style, size).c_str(), area,
                          area * weight);
            list->AddString(line);
        }
}

// Apply: the weight taken and the list filled again.
void CWeightsDlg::OnOK()
{
    // The base OnOK is not called, so the dialog stays open. An empty or unreadable field leaves 0
    // here, which the check below turns down.
    double weight = 0.0;
    ReadRealField(*this, IdcWeightValue, &weight);
    Weights().WeightPerAreaUnit = weight;
    const std::string title = platform::ResText(kApplicationTitle);
    if (weight < 0.001) {
        platform::ShowMessage(platform::ResText(kMustGiveWeight), title,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Emptied before the efficiency is checked, so the list stays blank beside the message when
    // there is no efficiency.
    if (platform::Window* list = GetDlgItem(IdcWeightList))
        list->ResetContent();
    if (m_efficiency >= 0.001)
        FillList();
    else
        platform::ShowMessage(platform::ResText(kNoPiecesOnMarker), title,
                              platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace laymor
