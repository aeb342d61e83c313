/*
 * Estimates plies, marker length, sets per marker and fabric totals for an order from piece areas
 * and a usage fraction. OnInitDialog gathers the areas and dimensions once into members, and the
 * calculation methods then work from these and from what the fields hold. The usage is shared
 * through OrderEstimates: TakeUsage reads the percent field and stores the fraction there, and
 * SetsCalc takes it from there, so PliesCalc and LengthCalc call TakeUsage first and SetsCalc
 * last. Separately, BestPlyCount searches a range of ply counts for the smallest remainder, and
 * SetPlies writes a chosen count to the marker.
 */
#include "laymor/dialogs/AreaEvaluation.h"

#include <algorithm>
#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/dialogs/WeightsDialog.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

// Lower limit for divisors and inputs; anything below it is treated as missing, which keeps the
// divisions away from zero.
constexpr double kLeast = 0.001;
constexpr int kUnitLabel = 10000;

// The null test comes first, so callers can pass the result of PieceAt directly.
bool PlainRecord(const PieceRecord* p) { return p != nullptr && !p->isBlock && !IsComposite(p); }
bool OfMarkerMaterials(const PieceRecord* p)
{
    return PieceMatchesMaterial(p, MarkerFile().MarkerMaterialName) != 0;
}

}  // namespace

// One instance, created on the first call and kept after the dialog closes, so the usage fraction
// is available outside it.
OrderEstimateState& OrderEstimates()
{
    static OrderEstimateState estimates;
    return estimates;
}
VELMORA_STATE_STRUCT(Document, OrderEstimates);

// Walks each size of each style and adds up the area the order needs, along with its number of
// bundles. Bundle counts and per-garment quantities below 1 count as 1. A size with 2 bundles and
// two pieces, one of area 100 used twice and one of area 50 with quantity 0, adds 2*2*100 + 2*1*50
// = 500. Either output pointer may be null.
void OrderAreaTotals(int* bundles, double* area, int markerMaterialsOnly)
{
    MarkerState& m = Marker();
    int b = 0;
    double a = 0.0;
    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(s)];
        for (int z = 0; z < style.sizeCount; ++z) {
            const int sizeBundles = std::max(style.sizes[z].bundles, 1);
            bool any = false;
            for (int i = 0; i < m.Pieces.count; ++i) {
                const PieceRecord* p = PieceAt(i);
                if (!PlainRecord(p) || p->styleIndex != s || p->sizeIndex != z ||
                    (markerMaterialsOnly && !OfMarkerMaterials(p)))
                    continue;
                any = true;
                a += sizeBundles * std::max(p->quantityPerGarment, 1) * p->area;
            }
            // Bundles are added once per size, not per piece, and a size with no matching piece
            // adds none.
            if (any)
                b += sizeBundles;
        }
    }
    if (bundles != nullptr)
        *bundles = b;
    if (area != nullptr)
        *area = a;
}

// Finds the ply count with the smallest remainder, going down from highest. Only a strictly
// smaller remainder replaces the best so far, so a tie keeps the higher count, and a remainder of
// 0 ends the search. If counts 4, 3, 2, 1 leave 6, 2, 2, 0, the best moves from 4 to 3, stays at 3
// for count 2, and ends at 1 with 0 missing.
int BestPlyCount(int lowest, int highest, int* missing)
{
    int best = highest;
    int m = SumRemainderPlies(highest, -1, -1, -1);
    for (int count = highest - 1; count >= lowest && m > 0; --count) {
        const int n = SumRemainderPlies(count, -1, -1, -1);
        if (n < m) {
            m = n;
            best = count;
        }
    }
    if (missing != nullptr)
        *missing = m;
    return best;
}

CAreaEvalDlg::CAreaEvalDlg(platform::Window* parent) : platform::Dialog(std::string("AREA_EVAL"), parent) {}

// Reads a length in the user's unit and converts it to the one used for stored dimensions: with a
// factor of 2.54, a typed 100 gives 254. The caller learns through ok whether the field could be
// read.
double CAreaEvalDlg::Length(int item, bool* ok)
{
    double value = 0.0;
    *ok = ReadRealField(*this, item, &value) != 0;
    return value * GetLinearUnitFactor();
}

bool CAreaEvalDlg::OnInitDialog()
{
    MarkerState& m = Marker();
    // The earlier lock state is remembered so that pieces already locked when the dialog opens
    // stay locked afterwards.
    const int wasLocked = LockAllPieces();
    double used = 0, width = 0, placed = 0, cut = 0;
    GetMarkerStatistics(&used, &width, &placed, &m_efficiency, &cut, 1);
    OrderAreaTotals(&m_sets, &m_orderArea, 1);
    m_pieceArea = 0.0;
    // This sum uses the pieces' own quantity, unlike OrderAreaTotals, which multiplies bundles by
    // the quantity per garment. It feeds the plies and length estimates, while m_orderArea feeds
    // the sets.
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* p = PieceAt(i); PlainRecord(p) && OfMarkerMaterials(p))
            m_pieceArea += p->quantity * p->area;
    if (!wasLocked)
        UnlockAllPieces();
    // An active nesting window replaces the whole marker as the area being estimated.
    if (m.NestingWindow.active) {
        m_length = m.NestingWindow.x1 - m.NestingWindow.x0;
        m_width = m.NestingWindow.y1 - m.NestingWindow.y0;
    } else {
        m_length = m.MarkerLength;
        m_width = m.MarkerWidth;
    }
    OrderEstimates().EstimatedEfficiency = m_efficiency;
    // Fabric needed is piece area divided by efficiency: 8000 at 0.8 needs 10000, which at width
    // 100 is a length of 100. A missing efficiency or width gives 0.
    const double total = m_efficiency >= kLeast ? m_pieceArea / m_efficiency : 0.0;
    const double totalLength = m_width >= kLeast ? total / m_width : 0.0;
    // Each unit label's id is its field's plus kUnitLabel.
    for (int field : {IdcEvalSetArea, IdcEvalTotalArea, IdcEvalForecastArea})
        FormatUnitLabel(this, field + kUnitLabel, 0);
    for (int field : {IdcEvalTotalLength, IdcEvalMarkerLength, IdcEvalMarkerWidth})
        FormatUnitLabel(this, field + kUnitLabel, 1);
    ShowMeasureInField(*this, m.FabricLayers, IdcEvalRemainderPlies, MeasurePlain);
    ShowMeasureInField(*this, m.FabricLayers, IdcEvalPlies, MeasurePlain);
    ShowMeasureInField(*this, m_sets, IdcEvalSets, MeasurePlain);
    // The area per set divides by m_sets, so with no sets the field is left empty.
    if (m_sets >= 1)
        ShowMeasureInField(*this, m_orderArea / m_sets, IdcEvalSetArea, MeasureArea);
    else
        SetDlgItemText(IdcEvalSetArea, "");
    ShowMeasureInField(*this, m_length, IdcEvalMarkerLength, MeasureLength);
    ShowMeasureInField(*this, m_width, IdcEvalMarkerWidth, MeasureLength);
    ShowMeasureInField(*this, total, IdcEvalTotalArea, MeasureArea);
    ShowMeasureInField(*this, totalLength, IdcEvalTotalLength, MeasureLength);
    SetDlgItemText(IdcEvalForecastArea, "");
    const bool placedPieces = m.Items.count > 0;
    const auto enable = [this](int id, bool on) {
        if (platform::Window* item = GetDlgItem(id))
            item->EnableWindow(on);
    };
    enable(IdcEvalWeights, placedPieces);
    enable(IdcEvalUsageByNesting, placedPieces);
    enable(IdcEvalUsageByForecast, m_sets >= 1 && m_orderArea > kLeast);
    enable(IdcEvalSetsCalc, m_sets >= 1);
    // The order matters: this call puts the usage in its field and in OrderEstimates, and SetsCalc
    // then uses it with the plies and dimensions filled in above.
    UsageByNesting();
    SetsCalc();
    ShowRemainders();
    return true;
}

// Shows the stored fraction as a percentage with two decimals, 0.85 as 85.00, or an empty field
// when there is no usable value.
void CAreaEvalDlg::ShowUsage()
{
    const double u = OrderEstimates().EstimatedEfficiency;
    if (u < kLeast) {
        SetDlgItemText(IdcEvalUsage, "");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", u * 100.0);
    SetDlgItemText(IdcEvalUsage, text);
}

void CAreaEvalDlg::UsageByNesting()
{
    OrderEstimates().EstimatedEfficiency = m_efficiency;
    ShowUsage();
}

// Derives the usage from a forecast fabric area per set, typed in the user's area unit. With an
// order area of 30000, 3 sets, a forecast of 1.25 and a unit factor of 10000, it is 10000 / 1.25 /
// 10000 = 0.8. Without sets or a forecast the result is 0 and the field is emptied.
void CAreaEvalDlg::UsageByForecast()
{
    double forecast = 0.0;
    if (m_sets >= 1 && m_orderArea >= kLeast)
        ReadRealField(*this, IdcEvalForecastArea, &forecast);
    OrderEstimates().EstimatedEfficiency =
        forecast >= kLeast ? (m_orderArea / m_sets) / forecast / GetAreaUnitFactor() : 0.0;
    ShowUsage();
}

// Returns the usage as a fraction, trying the typed percentage, then the forecast, then the
// nesting's efficiency. Each fallback writes the field, which is read again, so its value comes
// back rounded to the two decimals shown: 0.85678 becomes 0.8568.
double CAreaEvalDlg::TakeUsage()
{
    double u = 0.0;
    ReadRealField(*this, IdcEvalUsage, &u);
    if (u < kLeast) {
        UsageByForecast();
        ReadRealField(*this, IdcEvalUsage, &u);
    }
    if (u < kLeast) {
        UsageByNesting();
        ReadRealField(*this, IdcEvalUsage, &u);
    }
    u /= 100.0;
    OrderEstimates().EstimatedEfficiency = u;
    return u;
}

void CAreaEvalDlg::EmptyResults()
{
    for (int id : {IdcEvalTotalArea, IdcEvalTotalLength, IdcEvalSetsPerMarker, IdcEvalMarkers})
        SetDlgItemText(id, "");
}

// Works out how many plies of the given marker length and width hold the pieces at the current
// usage. If an input is missing, the marker's own ply count is shown again and the results are
// cleared.
void CAreaEvalDlg::PliesCalc()
{
    const double u = TakeUsage();
    bool okLength = false, okWidth = false;
    const double length = Length(IdcEvalMarkerLength, &okLength),
                 width = Length(IdcEvalMarkerWidth, &okWidth);
    if (u >= kLeast && length >= kLeast && width >= kLeast) {
        const double total = m_pieceArea / u;
        // Adding 0.95 before cutting rounds up unless the excess is below 0.05: 3.2 becomes 4, but
        // 3.04 stays 3.
        const int plies = static_cast<int>(total / width / length + 0.95);
        ShowMeasureInField(*this, total, IdcEvalTotalArea, MeasureArea);
        ShowMeasureInField(*this, plies * length, IdcEvalTotalLength, MeasureLength);
        ShowMeasureInField(*this, plies, IdcEvalPlies, MeasurePlain);
        // Has to follow the line that writes the plies, since SetsCalc reads that field back.
        SetsCalc();
    } else {
        ShowMeasureInField(*this, Marker().FabricLayers, IdcEvalPlies, MeasurePlain);
        EmptyResults();
    }
}

// The reverse of PliesCalc: spreads the total length over the plies given, so 1000 over 4 plies
// makes a marker of 250. The typed ply value is used unrounded here. A missing input brings back
// the length found at opening.
void CAreaEvalDlg::LengthCalc()
{
    const double u = TakeUsage();
    double plies = 0.0;
    ReadRealField(*this, IdcEvalPlies, &plies);
    bool okWidth = false;
    const double width = Length(IdcEvalMarkerWidth, &okWidth);
    if (u >= kLeast && plies >= kLeast && width >= kLeast) {
        const double total = m_pieceArea / u, totalLength = total / width;
        ShowMeasureInField(*this, total, IdcEvalTotalArea, MeasureArea);
        ShowMeasureInField(*this, totalLength, IdcEvalTotalLength, MeasureLength);
        ShowMeasureInField(*this, totalLength / plies, IdcEvalMarkerLength, MeasureLength);
        SetsCalc();
    } else {
        ShowMeasureInField(*this, m_length, IdcEvalMarkerLength, MeasureLength);
        EmptyResults();
    }
}

// Divides the usable area of all plies by the order area per set and cuts to whole sets. A 200 by
// 150 marker with 2 plies at 0.8 gives 48000; with 5 sets needing 50000 in total, each takes
// 10000, so 4 sets fit.
void CAreaEvalDlg::SetsCalc()
{
    bool okLength = false, okWidth = false;
    const double length = Length(IdcEvalMarkerLength, &okLength),
                 width = Length(IdcEvalMarkerWidth, &okWidth);
    double plies = 0.0;
    const bool okPlies = ReadRealField(*this, IdcEvalPlies, &plies) != 0;
    int perMarker = 0;
    if (m_sets >= 1 && m_orderArea >= kLeast && okLength && okWidth && okPlies) {
        const int p = static_cast<int>(plies + 0.95);
        perMarker = static_cast<int>(length * width * p * OrderEstimates().EstimatedEfficiency * m_sets /
                                     m_orderArea);
    }
    if (perMarker >= 1) {
        ShowMeasureInField(*this, perMarker, IdcEvalSetsPerMarker, MeasurePlain);
        // Integer division rounded up: 5 sets at 4 per marker is (5 - 1) / 4 + 1 = 2 markers.
        ShowMeasureInField(*this, (m_sets - 1) / perMarker + 1, IdcEvalMarkers, MeasurePlain);
    } else {
        SetDlgItemText(IdcEvalSetsPerMarker, "");
        SetDlgItemText(IdcEvalMarkers, "");
    }
}

// Writes a ply count to the marker, from the remainder field when the argument is nonzero and
// otherwise from the plies field, rounded as in PliesCalc. An unreadable remainder field or an
// unchanged count leaves the marker untouched.
void CAreaEvalDlg::SetPlies(int fromRemainders)
{
    int count = 0;
    if (fromRemainders) {
        int ok = 0;
        count = ReadIntField(*this, IdcEvalRemainderPlies, &ok, false);
        if (!ok)
            return;
    } else {
        double plies = 0.0;
        ReadRealField(*this, IdcEvalPlies, &plies);
        count = static_cast<int>(plies + 0.95);
    }
    MarkerState& m = Marker();
    if (count == m.FabricLayers)
        return;
    // A marker keeps at least one ply, so an entered 0 is stored as 1. NormalizeItemLayers runs
    // after this, once the new count is in place.
    m.FabricLayers = std::max(count, 1);
    // The plies are the marker's own, saved with it.
    m.MarkerModified = 1;
    NormalizeItemLayers(0);
    if (fromRemainders) {
        ShowMeasureInField(*this, m.FabricLayers, IdcEvalPlies, MeasurePlain);
        PliesCalc();
    }
    NoteMarkerWindowsStale(1, 1, 1);
    SetNestingWorldStale(1);
}

// Called at opening and whenever the ply field's text changes. Half-typed or empty input, or a
// count below 1, leaves the previous figure standing.
void CAreaEvalDlg::ShowRemainders()
{
    int ok = 0;
    const int plies = ReadIntField(*this, IdcEvalRemainderPlies, &ok, false);
    if (ok && plies >= 1)
        ShowMeasureInField(*this, SumRemainderPlies(plies, -1, -1, -1), IdcEvalRemainders, MeasurePlain);
}

// Repairs the search limits before using them and shows the repaired values: a minimum that is
// unreadable or below 1 becomes 1, and a maximum below the minimum is raised to it. An empty
// minimum with maximum 0 therefore searches just 1. The result goes to the fields; the marker
// changes when SetPlies is called.
void CAreaEvalDlg::Optimum()
{
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    int ok = 0;
    int lowest = ReadIntField(*this, IdcEvalMinimum, &ok, false);
    if (!ok || lowest < 1) {
        lowest = 1;
        ShowMeasureInField(*this, lowest, IdcEvalMinimum, MeasurePlain);
    }
    int highest = ReadIntField(*this, IdcEvalMaximum, &ok, false);
    if (!ok || highest < lowest) {
        highest = lowest;
        ShowMeasureInField(*this, highest, IdcEvalMaximum, MeasurePlain);
    }
    int missing = 0;
    const int best = BestPlyCount(lowest, highest, &missing);
    SetDlgItemText(IdcEvalRemainders, std::to_string(missing));
    SetDlgItemText(IdcEvalRemainderPlies, std::to_string(best));
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
}

bool CAreaEvalDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcEvalUsageByNesting: UsageByNesting(); return true;
    case IdcEvalUsageByForecast: UsageByForecast(); return true;
    case IdcEvalPliesCalc: PliesCalc(); return true;
    case IdcEvalLengthCalc: LengthCalc(); return true;
    case IdcEvalSetsCalc: SetsCalc(); return true;
    case IdcEvalSetPlies: SetPlies(0); return true;
    case IdcEvalSetRemainderPlies: SetPlies(1); return true;
    case IdcEvalOptimum: Optimum(); return true;
    case IdcEvalWeights: {
        // The fabric estimates at the usage found here.
        CWeightsDlg weights(this, OrderEstimates().EstimatedEfficiency);
        weights.DoModal();
        return true;
    }
    case IdcEvalRemainderPlies:
        if (code == platform::EN_CHANGE)
            ShowRemainders();
        return true;
    // OK and Cancel end the dialog with the same result, and neither undoes a ply count that
    // SetPlies has already stored.
    case platform::IDCANCEL:
    case platform::IDOK: EndDialog(platform::IDCANCEL); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

}  // namespace laymor
