#include "laymor/dialogs/StripesDialog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/output/StripesAndFabric.h"
#include "laymor/placement/StripeDefinition.h"
#include "misc/MaterialDlg.h"
#include "platform/CallHook.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr int kAppNameString = 10051;

std::string ProgramSection()
{
    return platform::LoadResString(kAppNameString).value_or(kMarkerSettingsSection);
}

double ReadDegrees(platform::Window& d, int id)
{
    double v = 0.0;
    ReadRealField(d, id, &v);
    return v * kDegree;
}

std::string DegreesText(double radians)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", radians / kDegree);
    return text;
}

void ShowDegrees(platform::Window& d, int id, double radians) { d.SetDlgItemText(id, DegreesText(radians)); }

// A definition as the dialog's fields show it, in the working unit's places: two that show
// alike are one definition to the user, whatever was typed.
bool ShowAlike(const StripeValues& a, const StripeValues& b)
{
    const auto length = [](double cm) { return MeasureText(cm, MeasureLength); };
    return length(StripeDistanceF(a)) == length(StripeDistanceF(b)) &&
           length(StripeDistanceE(a)) == length(StripeDistanceE(b)) && length(a.xStart) == length(b.xStart) &&
           length(a.yStart) == length(b.yStart) &&
           DegreesText(a.angleFromVertical) == DegreesText(b.angleFromVertical) &&
           DegreesText(a.angleFromHorizontal) == DegreesText(b.angleFromHorizontal);
}

}  // namespace

void WriteStripePattern(const StripeValues& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f %.4f %.4f", s.xStep, s.yStep, s.xStart, s.yStart,
                  s.angleFromVertical / kDegree, s.angleFromHorizontal / kDegree);
    platform::WriteProfileString(platform::kVelmoraIni, ProgramSection(), "Pattern", text);
}

CStripesDlg::CStripesDlg(platform::Window* parent) : platform::Dialog(std::string("STRIPES"), parent) {}

// A field still showing the text the dialog filled it with stands for the value it was
// filled from: read back, the four places of a yard or the two of a degree would move
// stripes nobody changed, and their error grows with every repeat along the marker.
double CStripesDlg::ReadLength(int id)
{
    double v = 0.0;
    ReadRealField(*this, id, &v);
    return m_shown.Value(*this, id, v * GetLinearUnitFactor());
}

double CStripesDlg::ReadAngle(int id) { return m_shown.Value(*this, id, ReadDegrees(*this, id)); }

void CStripesDlg::ShowLength(int id, double cm, bool zeroShown)
{
    if (zeroShown)
        ShowLengthOrZero(*this, cm, id, true);
    else
        ShowMeasureInField(*this, cm, id, MeasureLength);
    m_shown.Wrote(*this, id, cm);
}

void CStripesDlg::ShowAngle(int id, double radians)
{
    ShowDegrees(*this, id, radians);
    m_shown.Wrote(*this, id, radians);
}

bool CStripesDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    MarkerState& m = Marker();
    m_busy = true;
    CheckDlgButton(IdcStripeByBundles,
                   MarkerFile().StripeAdjustByBundles ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    ValidateMarkerSettings(0);
    WriteStripePattern(m.Stripes);
    // A start of 0 on a family that is there reads "0", not as if it had been lost.
    ShowLength(IdcStripeXStart, m.Stripes.xStart, m.Stripes.xStep > kTol);
    ShowLength(IdcStripeYStart, m.Stripes.yStart, m.Stripes.yStep > kTol);
    m_old = m_work = m.Stripes;
    ShowDistances();
    ShowComponents();
    EnableDialogItem(*this, IdcStripeRevise, m.StripeAdjust != 0);
    EnableDialogItem(*this, IdcStripeAngleV, StripeDistanceF(m_work) > kTol);
    EnableDialogItem(*this, IdcStripeAngleH, StripeDistanceE(m_work) > kTol);
    m_busy = false;
    return true;
}

void CStripesDlg::ShowDistances()
{
    const bool was = m_busy;
    m_busy = true;
    ShowLength(IdcStripeF, StripeDistanceF(m_work));
    ShowLength(IdcStripeE, StripeDistanceE(m_work));
    ShowAngle(IdcStripeAngleV, m_work.angleFromVertical);
    ShowAngle(IdcStripeAngleH, m_work.angleFromHorizontal);
    m_busy = was;
}

void CStripesDlg::ShowComponents()
{
    const bool was = m_busy;
    m_busy = true;
    const StripeComponents k = StripeComponentsOf(m_work);
    ShowLength(IdcStripeA, k.a);
    ShowLength(IdcStripeB, k.b);
    ShowLength(IdcStripeC, k.c);
    ShowLength(IdcStripeD, k.d);
    m_busy = was;
}

void CStripesDlg::DistancesChanged()
{
    const double f = ReadLength(IdcStripeF), e = ReadLength(IdcStripeE);
    const double aV = f > kTol ? ReadAngle(IdcStripeAngleV) : 0.0;
    const double aH = e > kTol ? ReadAngle(IdcStripeAngleH) : 0.0;
    StripeValues next = m_work;
    const bool valid = StripesFromDistances(f, e, aV, aH, next);
    EnableDialogItem(*this, platform::IDOK, valid);
    EnableDialogItem(*this, IdcStripeAngleV, f > kTol);
    EnableDialogItem(*this, IdcStripeAngleH, e > kTol);
    if (!valid)
        return;
    m_work = next;
    ShowComponents();
    Redraw();
}

void CStripesDlg::ComponentsChanged()
{
    StripeComponents k{ReadLength(IdcStripeA), ReadLength(IdcStripeB), ReadLength(IdcStripeC),
                       ReadLength(IdcStripeD)};
    StripeValues next = m_work;
    const bool valid = StripesFromComponents(k, next);
    EnableDialogItem(*this, platform::IDOK, valid);
    if (!valid)
        return;
    m_work = next;
    ShowDistances();
    Redraw();
}

void CStripesDlg::Redraw()
{
    if (platform::Window* preview = GetDlgItem(IdcStripePreview))
        preview->InvalidateRect(nullptr, true);
}

bool CStripesDlg::OnCommand(int id, int code)
{
    if (code == platform::EN_CHANGE && !m_busy) {
        if (id == IdcStripeF || id == IdcStripeE || id == IdcStripeAngleV || id == IdcStripeAngleH) {
            DistancesChanged();
            return true;
        }
        if (id >= IdcStripeA && id <= IdcStripeD) {
            ComponentsChanged();
            return true;
        }
    }
    return platform::Dialog::OnCommand(id, code);
}

void CStripesDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != IdcStripePreview || item.dc == nullptr)
        return;
    platform::DC& dc = *item.dc;
    const platform::Rect r = item.rcItem;
    dc.FillRect(r, platform::RGB(255, 255, 255));
    MarkerState& m = Marker();
    const double width = GetWorkingLength(), height = GetWorkingWidth();
    const bool shown = (m_work.xStep > kTol && (width <= kTol || m_work.xStep < width)) ||
                       (m_work.yStep > kTol && (height <= kTol || m_work.yStep < height));
    if (!shown)
        return;
    const StripeValues stripes = m.Stripes;
    const NestingWindowValues window = m.NestingWindow;
    const BoardTransformState transform = BoardTransform();
    const double side = 10 * (m_work.xStep + m_work.yStep);
    m.Stripes = m_work;
    m.Stripes.xStart = m.Stripes.yStart = 0.0;
    m.NestingWindow = {0.0, side, 0.0, side, 1};
    SetViewportRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    SetWorldWindow(0.0, 0.0, side / 3, side / 3, 1);
    {
        const platform::PenScope pen(&dc, platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
        DrawStripes(dc, 0);
    }
    m.Stripes = stripes;
    m.NestingWindow = window;
    BoardTransform() = transform;
}

void CStripesDlg::OnOK()
{
    MarkerState& m = Marker();
    const double aV = ReadAngle(IdcStripeAngleV), aH = ReadAngle(IdcStripeAngleH);
    if (std::cos(aV) < kTol || std::cos(aH) < kTol || std::cos(aV - aH) < kTol)
        return;
    StripeValues next = m.Stripes;
    next.xStep = next.yStep = 0.0;
    StripesFromDistances(ReadLength(IdcStripeF), ReadLength(IdcStripeE), aV, aH, next);
    next.xStart = ReadLength(IdcStripeXStart);
    next.yStart = ReadLength(IdcStripeYStart);
    // Typed otherwise than shown (1.00 for 1), or to a value that reads as the stored one
    // at the unit's places: the stripes stored stay, to the bit.
    if (ShowAlike(next, m_old))
        next = m_old;
    const bool byBundles = MarkerFile().StripeAdjustByBundles;
    m.Stripes = next;
    ValidateMarkerSettings(1);
    KeepPiecesOnStripes(m_old);
    WriteStripePattern(m.Stripes);
    const bool tilted =
        std::fabs(m.Stripes.angleFromVertical) > kTol || std::fabs(m.Stripes.angleFromHorizontal) > kTol;
    if (tilted)
        StripeDisplay().StripeMarksOnly = false;
    MarkerFile().StripeAdjustByBundles = IsDlgButtonChecked(IdcStripeByBundles) == platform::BST_CHECKED;
    if (tilted && MarkerPaint().FabricViewMode == FabricViewMatched)
        MarkerPaint().FabricViewMode = FabricViewAllPieces;
    const bool revise = m.StripeAdjust && IsDlgButtonChecked(IdcStripeRevise) == platform::BST_CHECKED;
    const bool revised = revise && RevisePlacementsToStripes() > 0;
    NoteMarkerWindowsStale(0, 0, 1);
    // The stripes confirmed as they were, with every piece on them already, change nothing
    // the marker keeps.
    if (revised || !(m.Stripes == m_old) || MarkerFile().StripeAdjustByBundles != byBundles)
        m.MarkerModified = 1;
    EndDialog(platform::IDOK);
}

CFabricDlg::CFabricDlg(platform::Window* parent) : platform::Dialog(std::string("FABRIC"), parent) {}

bool CFabricDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    char file[260] = {};
    ReadFabricPatternFileName(file);
    SetDlgItemText(IdcFabricFile, file);
    int& mode = MarkerPaint().FabricViewMode;
    const StripeValues& s = Marker().Stripes;
    const bool tilted = std::fabs(s.angleFromVertical) > kTol || std::fabs(s.angleFromHorizontal) > kTol;
    if (mode < 0 || mode > 4 || MarkerMaterials().GetSize() == 0)
        mode = FabricViewDisable;
    if (mode == FabricViewMatched && tilted)
        mode = FabricViewAllPieces;
    CheckDlgButton(IdcFabricDisable + mode, platform::BST_CHECKED);
    EnableDialogItem(*this, IdcFabricMatching, !tilted);
    return true;
}

bool CFabricDlg::OnCommand(int id, int code)
{
    if (id == IdcFabricLoad) {
        if (MaterialBitmapDialog(MarkerMaterials(), Units().LinearUnit, Units().AreaUnit, 1, -1, -1,
                                 LabelSettings().RightToLeftLanguage ? 1 : 0)) {
            m_changed = true;
            char file[260] = {};
            ReadFabricPatternFileName(file);
            SetDlgItemText(IdcFabricFile, file);
        }
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CFabricDlg::OnOK()
{
    int mode = FabricViewDisable;
    if (MarkerMaterials().GetSize() > 0)
        for (int k = 1; k <= 4; ++k)
            if (IsDlgButtonChecked(IdcFabricDisable + k) == platform::BST_CHECKED)
                mode = k;
    if (mode != MarkerPaint().FabricViewMode)
        m_changed = true;
    MarkerPaint().FabricViewMode = mode;
    Close(platform::IDOK);
}

void CFabricDlg::OnCancel() { Close(platform::IDCANCEL); }

void CFabricDlg::Close(int result)
{
    EndDialog(result);
    ValidateMarkerSettings(1);
    if (IsMarkerDefined() && m_changed)
        NoteMarkerWindowsStale(0, 0, 1);
}

}  // namespace laymor
