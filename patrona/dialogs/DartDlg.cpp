/*
 * Rebuilds a dart with edited depth, fold-over and drill values, and trues selected darts whose
 * legs differ in length. RebuildDart measures the dart, loads a CDartDlg with the result, lets the
 * user edit it unless it runs in batch, then deletes the dart and creates its successor from the
 * dialog's fields. In CDartDlg the public fields carry values in and out, while private texts and
 * flags mirror the controls: OnInitDialog fills them before the window opens and OnOK parses them
 * back. RunDartLegsCommand collects the unequal darts and applies one chosen mode to them within a
 * single undo step.
 */
#include "patrona/dialogs/DartDlg.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <vector>

#include "misc/MiscDLL.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartWindows.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

// Passed explicitly when lengths go to the settings, so the stored text does not depend on the
// default unit the edits are shown in.
constexpr int CentimetreUnit = 2;
constexpr size_t NameLength = 127;
constexpr size_t LayerTextLength = 79;

}  // namespace

// Cuts to the length first and strips spaces and tabs afterwards, so leading blanks use up part of
// the limit: "  ab" with length 3 becomes "  a" and then "a". Text of blanks alone gives an empty
// string.
std::string TrimmedDartText(const std::string& text, size_t length)
{
    std::string s = text.substr(0, length);
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

void WriteDartSetting(const char* key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, value);
}

// An id that is not one of the four hole radios, ModeNone included, means no drill hole.
// DartRadioOfMode is the inverse and falls back the same way, so the two switches have to be
// changed together.
int DartModeOfRadio(int radio)
{
    switch (radio) {
    case CDartDlg::ModeDrill: return DartDrillDrill;
    case CDartDlg::ModeAux: return DartDrillAux;
    case CDartDlg::ModeCut: return DartDrillCut;
    case CDartDlg::ModeDraw: return DartDrillDraw;
    default: return DartDrillNone;
    }
}

int DartRadioOfMode(int mode)
{
    switch (mode) {
    case DartDrillDrill: return CDartDlg::ModeDrill;
    case DartDrillAux: return CDartDlg::ModeAux;
    case DartDrillCut: return CDartDlg::ModeCut;
    case DartDrillDraw: return CDartDlg::ModeDraw;
    default: return CDartDlg::ModeNone;
    }
}

// ---- the dart dialog --------------------------------------------------------------------

CDartDlg::CDartDlg(double depth_, int depthEditable_, int overlapSide_, int overlap_, int drillMode_,
                   double drillDistance_, double drillRadius_, int layer_, int okDisabled_,
                   const std::string& name_, int allSizes_)
    : overlap(overlap_), depth(depth_), depthEditable(depthEditable_), overlapSide(overlapSide_),
      drillDistance(drillDistance_), drillRadius(drillRadius_), drillMode(drillMode_), layer(layer_),
      okDisabled(okDisabled_), name(name_), allSizes(allSizes_)
{}

// Copies the public fields into the control state, overwriting anything typed before. An overlap
// of 2 or -2 ticks the box, and only 1 leaves it clear. A layer of -1 leaves the combo empty.
void CDartDlg::OnInitDialog()
{
    m_depthText = FormatLength(depth);
    m_nameText = name;
    m_overlapChecked = overlap != 1;
    m_sideA = overlapSide != 0;
    m_modeRadio = DartRadioOfMode(drillMode);
    m_distanceText = FormatLength(drillDistance);
    m_radiusText = FormatLength(drillRadius);
    m_layerText.clear();
    if (layer != -1)
        get_text_layer(m_layerText, layer, 0);
    m_allSizesChecked = allSizes != 0;
}

void CDartDlg::SetText(int id, const std::string& text)
{
    switch (id) {
    case NameEdit: m_nameText = text; break;
    case DepthEdit: m_depthText = text; break;
    case DistanceEdit: m_distanceText = text; break;
    case RadiusEdit: m_radiusText = text; break;
    case LayerCombo: m_layerText = text; break;
    default: break;
    }
}

// An unknown id yields a static empty string, so the returned reference stays valid.
const std::string& CDartDlg::Text(int id) const
{
    static const std::string none;
    switch (id) {
    case NameEdit: return m_nameText;
    case DepthEdit: return m_depthText;
    case DistanceEdit: return m_distanceText;
    case RadiusEdit: return m_radiusText;
    case LayerCombo: return m_layerText;
    default: return none;
    }
}

// The side radios follow the overlap box and the drill edits follow the drill radios, so the
// window has to ask again after either changes. The all-sizes box needs a design with more than
// one size.
bool CDartDlg::Enabled(int id) const
{
    switch (id) {
    case AllSizesBox: return Design().SizeCount > 1;
    case DepthEdit: return depthEditable != 0;
    case OverlapSideA:
    case OverlapSideB: return m_overlapChecked;
    case DistanceEdit:
    case RadiusEdit: return m_modeRadio != ModeNone;
    case platform::IDOK: return okDisabled == 0;
    default: return true;
    }
}

bool CDartDlg::Checked(int id) const
{
    switch (id) {
    case OverlapBox: return m_overlapChecked;
    case OverlapSideA: return m_sideA;
    case OverlapSideB: return !m_sideA;
    case AllSizesBox: return m_allSizesChecked;
    // The drill radios share one field, so exactly the chosen one reports checked, and an id that
    // is no control of this kind reports false.
    default: return id == m_modeRadio;
    }
}

void CDartDlg::OnOverlap(bool checked)
{
    m_overlapChecked = checked;
    // Overlap holds both facts in one number: 1 is no fold-over, 2 is side A and -2 is side B.
    overlap = !checked ? 1 : (m_sideA ? 2 : -2);
}

void CDartDlg::ChooseSide(int radioId)
{
    // With the box clear the click is ignored and the earlier side is kept for when the box is
    // ticked again. Overlap itself is not touched here, because OnOK derives it afresh from the
    // box and the side.
    if (m_overlapChecked)
        m_sideA = radioId == OverlapSideA;
}

void CDartDlg::OnDrillMode(int radioId) { m_modeRadio = radioId; }

bool CDartDlg::OnOK()
{
    name = TrimmedDartText(m_nameText, NameLength);
    overlapSide = m_sideA ? 1 : 0;
    overlap = !m_overlapChecked ? 1 : (m_sideA ? 2 : -2);
    WriteDartSetting("DartOverlap", m_overlapChecked ? "Y" : "N");
    drillMode = DartModeOfRadio(m_modeRadio);
    const double buttonSize = DefaultButtonSize();
    // These are the values for a dart without a hole. The distance edit is not parsed in that
    // case, so unreadable text in it cannot hold the dialog open.
    drillDistance = 0.0;
    drillRadius = buttonSize / 2.0;
    if (drillMode != DartDrillNone) {
        double radius = 0.0;
        // An unreadable radius falls back to half the default button size and keeps the hole,
        // whereas a readable one below 0.001 switches the hole off. Typing 0 therefore ends with
        // DartDrillNone and the default radius.
        if (!ParseLength(m_radiusText, &radius))
            radius = buttonSize / 2.0;
        if (radius < 0.001) {
            radius = buttonSize / 2.0;
            drillMode = DartDrillNone;
        }
        drillRadius = radius;
        if (drillMode != DartDrillNone && !ParseLength(m_distanceText, &drillDistance))
            return false;
    }
    if (!ParseLength(m_depthText, &depth))
        return false;
    WriteDartSetting("DartDepth", FormatLength(depth, CentimetreUnit));
    WriteDartSetting("DartDrillMode", DartDrillModeText(drillMode));
    WriteDartSetting("DartDrillDistance", FormatLength(drillDistance, CentimetreUnit));
    // The setting holds a diameter, so the radius is doubled: 0.25 is stored as 0.5. Without a
    // hole this writes the default button size back.
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize",
                                 FormatLength(2.0 * drillRadius, CentimetreUnit));
    const std::string layerText = TrimmedDartText(m_layerText, LayerTextLength);
    layer = check_text_layer(layerText.c_str());
    allSizes = m_allSizesChecked ? 1 : 0;
    accepted = 1;
    return true;
}

bool RunDartDialog(CDartDlg& dlg)
{
    dlg.OnInitDialog();
    // Cleared before the window opens so that an earlier OK on the same object cannot count as
    // this run's answer; OnOK sets it again.
    dlg.accepted = 0;
    RunDartWindow(dlg);
    return dlg.accepted != 0;
}

// ---- the legs dialog ---------------------------------------------------------------------

CDartLegsDlg::CDartLegsDlg(int startLonger_) : startLonger(startLonger_) {}

void CDartLegsDlg::OnInitDialog()
{
    m_chosen = Bisector;
    // Both labels describe the same inequality from opposite legs. With a longer start leg the
    // choices read as shortening the start or lengthening the end, otherwise as lengthening the
    // start or shortening the end.
    m_startLabel = LoadResText(startLonger ? 60365 : 60366,
                               startLonger ? "Shorten the start leg" : "Lengthen the start leg");
    m_endLabel = LoadResText(startLonger ? 60368 : 60367,
                             startLonger ? "Lengthen the end leg" : "Shorten the end leg");
}

void CDartLegsDlg::OnOK()
{
    switch (m_chosen) {
    case Bisector: mode = DartLegsBisector; break;
    case StartToEnd: mode = DartLegsStartToEnd; break;
    case EndToStart: mode = DartLegsEndToStart; break;
    case Mean: mode = DartLegsMean; break;
    // An unknown choice gives -1, the same value as a cancel, so the caller changes nothing.
    default: mode = -1; break;
    }
}

int RunDartLegsDialog(int startLonger)
{
    CDartLegsDlg dlg(startLonger);
    dlg.OnInitDialog();
    RunDartLegsWindow(dlg);
    return dlg.mode;
}

// ---- command 591 --------------------------------------------------------------------------

namespace {

// Both pointers are borrowed from the piece and stay usable only while its points and darts exist.
struct CSelectedDart {
    Cmatper* dart;
    CContourPoint* start;
};

// Walks each point's chain of attached objects and keeps the selected darts that CheckDartLegs
// does not pass. The leg flag of the first one found is handed out, if the caller gave a place for
// it, because the dialog words its labels from it.
std::vector<CSelectedDart> UnequalSelectedDarts(Celement& piece, int* firstStartLonger)
{
    std::vector<CSelectedDart> out;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            auto* dart = dynamic_cast<Cmatper*>(o);
            int longer = 0;
            // The null test has to come first, since the chain also holds objects that are not
            // darts.
            if (!dart || !dart->IsSelected() || CheckDartLegs(*dart, piece, *p, &longer))
                continue;
            if (out.empty() && firstStartLonger)
                *firstStartLonger = longer;
            out.push_back({dart, p});
        }
    }
    return out;
}

}  // namespace

bool UpdateDartLegsCommand()
{
    Celement* piece = GetCurrentPiece();
    return piece && !UnequalSelectedDarts(*piece, nullptr).empty();
}

void RunDartLegsCommand()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    int startLonger = 0;
    const std::vector<CSelectedDart> darts = UnequalSelectedDarts(*piece, &startLonger);
    if (darts.empty()) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(DartLegsNoneStringId, "No selected dart has legs of different lengths."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        return;
    }
    // One question for all of them, asked about the first.
    const int mode = RunDartLegsDialog(startLonger);
    // A cancel arrives as -1 and leaves before BeginStep, so no undo step is opened for it.
    if (mode < DartLegsBisector)
        return;
    const int index = Design().PieceArray->IndexOfExact(piece);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(DartLegsStepStringId), 1);
    undo->SavePiece(index, 0, piece);
    piece->Recalc(-1, 0);
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    // Automatic re-seaming is off while the legs change, so that the piece can be re-seamed once
    // after the loop instead of during each dart. The saved flags must be back before the early
    // return below and before the rebuild flag is tested.
    reseam = 0;
    bool changed = false;
    // EqualizeLegs stands left of the || so that it runs for each dart; the other way round, the
    // first success would skip the rest.
    for (const CSelectedDart& d : darts)
        changed = d.dart->EqualizeLegs(*piece, *d.start, mode) != 0 || changed;
    reseam = savedReseam;
    if (!changed) {
        // The step was opened before it was known whether a leg would move, so it is dropped here
        // rather than left as an empty undo.
        undo->CancelStep();
        return;
    }
    if (reseam & AutoReseamRebuild)
        ReseamPiece(piece, -1, 0);
    piece->Recalc(-1, 1);
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    Design().DocumentModified = 1;
}

// ---- rebuilding a dart --------------------------------------------------------------------

// Overlap when a middle point stands off the mouth; its side from the folded cap.
CMeasuredOverlap MeasureDartOverlap(const Cmatper& dart, const Celement& piece, const CContourPoint& s,
                                    const CContourPoint& e)
{
    // Starts from mode 1, with the side given by the direction in which the dart's points run from
    // its start. That side stands unless a fold-over is found below.
    CMeasuredOverlap o;
    const bool forward = dart.GetPointOffset() > 0;
    o.side = forward ? 1 : 0;
    const int base = Design().BaseSizeIndex;
    const Cpoint_type ps = PositionAt(s, base), pe = PositionAt(e, base);
    double largest = 0.0;
    const CContourPoint* last = nullptr;
    // Visits the points strictly between the two mouth ends, keeping the greatest distance from
    // the mouth segment and the last point passed. That last point later decides the side.
    for (const CContourPoint* p = forward ? piece.GetNextPoint(&s) : piece.GetPrevPoint(&s); p && p != &e;
         p = forward ? piece.GetNextPoint(p) : piece.GetPrevPoint(p)) {
        const Cpoint_type q = PositionAt(*p, base);
        largest = std::max(largest, DistancePointSegment(ps.x, ps.y, pe.x, pe.y, q.x, q.y));
        last = p;
    }
    // No middle point, or none further off the mouth than the design tolerance, means there is no
    // fold-over to measure.
    if (largest <= Design().Tolerance || !last)
        return o;
    o.mode = 2;
    double dx = 0, dy = 0;
    dart.GetPosition(dx, dy, base, 0);
    const Cpoint_type m{(ps.x + pe.x) / 2.0, (ps.y + pe.y) / 2.0};
    const Cpoint_type n = PositionAt(*piece.GetNextPoint(&e), base),
                      p = PositionAt(*piece.GetPrevPoint(&s), base);
    double nx = 0, ny = 0, px = 0, py = 0;
    // The neighbour beyond each mouth end is mirrored over the leg on its side, which shows where
    // the outline would run if the dart were folded that way. The points a and b are where these
    // mirrored runs meet the axis from the tip through the middle of the mouth.
    MirrorPointOverLine(dx, dy, pe.x, pe.y, n.x, n.y, &nx, &ny);
    MirrorPointOverLine(dx, dy, ps.x, ps.y, p.x, p.y, &px, &py);
    Cpoint_type a = m, b = m;
    IntersectLines(dx, dy, m.x, m.y, pe.x, pe.y, nx, ny, &a.x, &a.y);
    IntersectLines(dx, dy, m.x, m.y, ps.x, ps.y, px, py, &b.x, &b.y);
    // Keeps a point from lying further from its mouth end than the limit while holding its
    // direction. From (0, 0) with limit 10, the point (30, 40) is 50 away and becomes (6, 8).
    auto pull = [](Cpoint_type& point, const Cpoint_type& from, double limit) {
        const double d = std::hypot(point.x - from.x, point.y - from.y);
        if (d > limit && d > 0.0)
            point = {from.x + (point.x - from.x) * limit / d, from.y + (point.y - from.y) * limit / d};
    };
    pull(b, ps, std::hypot(ps.x - p.x, ps.y - p.y));
    pull(a, pe, std::hypot(pe.x - n.x, pe.y - n.y));
    const Cpoint_type c = PositionAt(*last, base);
    // The cap belongs to the candidate nearer to the last middle point: 5 from b and 2 from a
    // gives side 1. A tie gives 0.
    o.side = std::hypot(c.x - b.x, c.y - b.y) > std::hypot(c.x - a.x, c.y - a.y) ? 1 : 0;
    return o;
}

void RebuildDart(CContourPoint* start, Cmatper* dart, int batch, Celement* piece, int overlapOverride)
{
    if ((!batch && !GetCurrentPiece()) || !start || !dart)
        return;
    // Batch work may name its own piece and falls back to the current one when it names none;
    // interactive work ignores the argument.
    if (!batch || !piece)
        piece = GetCurrentPiece();
    if (!piece)
        return;
    CContourPoint* end = dart->FindEndPoint(*piece, *start);
    if (!end)
        return;
    const CDesignContext& design = Design();
    const int base = design.BaseSizeIndex;
    const Cpoint_type s = PositionAt(*start, base), e = PositionAt(*end, base);
    const Cpoint_type m{(s.x + e.x) / 2.0, (s.y + e.y) / 2.0};
    double dx = 0, dy = 0;
    dart->GetPosition(dx, dy, base, 0);
    const double depth = DartDepth(*dart, *start, *piece);
    const CMeasuredOverlap measured = MeasureDartOverlap(*dart, *piece, *start, *end);
    // In batch the dialog object merely carries the measured values, since neither its window nor
    // OnOK runs. The all-sizes flag then stays as measured: set when DartDepthIsUniform says so.
    CDartDlg dlg(depth, 1, measured.side, measured.mode, dart->GetDrillMode(), dart->GetDrillDistance(),
                 dart->GetDrillRadius(), dart->GetSizeIndex(), piece->IsTemplate(), dart->GetName(),
                 DartDepthIsUniform(*dart, *start, *piece));
    // Nothing has been changed yet, so a cancel needs no undo.
    if (!batch && !RunDartDialog(dlg))
        return;
    int mode = dlg.overlap;
    // The measurement reports a fold-over as 2 with a separate side, and only OnOK turns that into
    // a signed mode. Batch skips OnOK, so a measured 2 with side 0 becomes -2 here.
    if (batch && mode == 2 && dlg.overlapSide == 0)
        mode = -2;
    // The override has the last word, over the dialog as well: 0 gives mode 1, 1 gives 2 and a
    // larger number gives -2.
    if (overlapOverride >= 0)
        mode = overlapOverride == 0 ? 1 : overlapOverride == 1 ? 2 : -2;
    // Moves the tip along the line from the middle of the mouth by the ratio of new to old depth.
    // With the middle at (10, 0), the tip at (10, -8) and depth going from 8 to 12, the new tip is
    // (10, -12). A depth near zero is replaced by 1 to avoid dividing by zero.
    const double oldDepth = std::fabs(depth) < 0.001 ? 1.0 : depth;
    const Cpoint_type tip{m.x + (dx - m.x) * dlg.depth / oldDepth, m.y + (dy - m.y) * dlg.depth / oldDepth};
    CUndoManager* undo = GetUndoManager();
    if (!batch) {
        undo->BeginStep(static_cast<unsigned>(DartRebuildStepStringId), 1);
        undo->SavePiece(Design().CurrentPieceIndex, 0, nullptr);
    }
    // Every size: the base size's dart moved by the start point's grading, the end leg as
    // long as the start leg.
    if (dlg.allSizes)
        KeepDartShapeInAllSizes(*piece, *start, *end, tip.x, tip.y, false);
    // The old dart goes; its ids and rule link pass to the new one.
    if (start->GetFirstAttached() == dart)
        start->SetFirstAttached(dart->GetNextAttached());
    // Everything the successor inherits has to be read before the delete; the rule names are held
    // in a local position meanwhile.
    const int pointId = dart->GetDartPointId();
    const int dartId = dart->GetId();
    CPointPosition rules;
    rules.CopyRuleNames(dart->DartPoint());
    delete dart;
    // Choosing the side opposite to the measured one swaps the points given to CreateDart. In
    // batch both sides come from the same measurement, so the order stays.
    const bool sameSide = (dlg.overlapSide != 0) == (measured.side != 0);
    Cmatper* rebuilt = CreateDart(sameSide ? start : end, sameSide ? end : start, mode, tip.x, tip.y, piece,
                                  dlg.drillMode, dlg.drillDistance, dlg.drillRadius, dlg.layer, dlg.name);
    if (rebuilt) {
        rebuilt->DartPoint().SetId(pointId);
        rebuilt->SetId(dartId);
        rebuilt->DartPoint().CopyRuleNames(rules);
    }
    // In batch the undo step, re-seaming, recalculation and modified flag are left to the caller.
    if (!batch) {
        // An edit of the outline: the cut-line piece follows (as the automatic re-seam
        // setting says) before the piece and its group are brought up to date.
        ReseamPiece(piece, -1, 0);
        piece->Recalc(-1, 1);
        RebuildPieceGroup(Design().CurrentPieceIndex, 0);
        undo->EndStep();
        Design().DocumentModified = 1;
    }
}
