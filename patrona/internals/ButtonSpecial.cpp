/*
 * Builds, draws, stores and exports the point marks inside a piece, and keeps the settings they
 * fall back on. A mark is one point with a size and a code: a digit of the code picks the shape,
 * and a button without a size of its own borrows from the default. Drawing, extents and picking
 * start from the same draw size, so they must change together. The default comes from the settings
 * at each request unless a holder object is alive on the thread, when the first value read is
 * reused until the outermost holder ends.
 */
#include "patrona/internals/ButtonSpecial.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/internals/SpecialDefaults.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ExportJob.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

CSpecialPlotHooks& SpecialPlotHooks()
{
    static CSpecialPlotHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CSpecialPlotHooks, SpecialPlotHooks, Drill, Text);

void ResetSpecialPlotHooks() { SpecialPlotHooks() = CSpecialPlotHooks{}; }

namespace {
thread_local int DefaultsHeldDepth = 0;
// Indexed by the value of CSpecialDefault, so a new enumerator needs a larger array.
thread_local std::optional<double> HeldDefaults[2];
}  // namespace

CSpecialDefaultsHeld::CSpecialDefaultsHeld() { ++DefaultsHeldDepth; }

CSpecialDefaultsHeld::~CSpecialDefaultsHeld()
{
    // Holders may nest; the values are dropped when the last one ends, so an inner holder does not
    // clear what an outer one relies on.
    if (--DefaultsHeldDepth == 0)
        for (std::optional<double>& held : HeldDefaults)
            held.reset();
}

double HeldSpecialDefault(CSpecialDefault which, double (*read)())
{
    if (DefaultsHeldDepth == 0)
        return read();
    // While held, a change to the settings goes unseen once the value has been read.
    std::optional<double>& held = HeldDefaults[static_cast<int>(which)];
    if (!held)
        held = read();
    return *held;
}

double DefaultButtonSize()
{
    return HeldSpecialDefault(CSpecialDefault::ButtonSize, [] {
        const std::string value =
            platform::GetProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "");
        const double size = value.empty() ? 0.0 : std::atof(value.c_str());
        // A missing entry, text that is no number and a value on either limit all end as 0.5.
        return size > 0.01 && size < 100.0 ? size : 0.5;
    });
}

void LoadInternalButtonMode()
{
    InternalModes().InternalButtonMode = platform::GetProfileInt(
        platform::kVelmoraIni, ProgramSettingsSection(), "InternalButtonMode", DefaultInternalButtonMode);
}

void RememberInternalButtonMode(int code)
{
    // Keeps the ten-thousands and above and the tens digit, and clears the rest: 20137 becomes
    // 20000 + 30 = 20030. Buttons that differ in their units digit therefore share a mode.
    const int mode = code / 10000 * 10000 + code / 10 % 10 * 10;
    if (mode == InternalModes().InternalButtonMode)
        return;
    InternalModes().InternalButtonMode = mode;
    platform::WriteProfileInt(platform::kVelmoraIni, ProgramSettingsSection(), "InternalButtonMode", mode);
}

CspButton::CspButton(double x, double y, int code, CListNode* previous, const std::string& movieName,
                     double size, int layer, const std::string& name)
    : CspSizedPoint(previous, code, movieName, layer, name)
{
    point.SetSizeCount(1);
    point.SetX(x);
    point.SetY(y);
    SetSize(size, false);
}

CspButton::CspButton(const CPointPosition* from, int code, CListNode* previous, double size, int layer,
                     const std::string& name)
    : CspSizedPoint(previous, code, "", layer, name)
{
    if (from)
        point.CopyFrom(*from);
    SetSize(size, false);
}

CspButton::CspButton(const CSpecialData& data) : CspSizedPoint(data)
{
    // A button's code travels as the record's real value; one no int holds (a damaged
    // record, or not a number) is no code.
    const double code = data.value5;
    // The test comes before the cast because converting a double outside int's range is undefined.
    // NaN fails both comparisons and gives 0.
    SetAttributeCode(code > -2147483649.0 && code < 2147483648.0 ? static_cast<int>(code) : 0);
    point.SetSizeCount(1);
    SetSize(data.value6, false);
}

void CspButton::SetSize(double value, bool makeDefault)
{
    size = value < 0.0 ? 0.0 : value;
    // Differences up to 0.001 are not written, so setting the current default again leaves the
    // settings alone.
    if (makeDefault && size > 0.001 && std::fabs(size - DefaultButtonSize()) > 0.001) {
        char text[32];
        std::snprintf(text, sizeof text, "%9.4f", size);
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", text);
    }
}

// A default of 0.5 gives a button without a size a draw size of 0.25.
double CspButton::GetDrawSize() const { return size > 0.001 ? size : DefaultButtonSize() / 2.0; }

int CspButton::MarkStyle() const
{
    const int t = ModeDigit(1);
    return t <= 3 ? t : 9;
}

bool CspButton::IsShown() const
{
    const uint32_t mode = Design().ShowModeInternal;
    if (!(mode & 0x20))
        return false;
    return !((IsType1() && !(mode & 0x1000)) || (IsType0() && !(mode & 0x2000)) ||
             (IsType2() && !(mode & 0x8000)) || (IsType3() && !(mode & 0x10000)) ||
             (IsType9() && !(mode & 0x40000)));
}

// Style 3 at (1, 2) with draw size 0.4 gets a circle of radius 0.2 and strokes reaching 0.3, from
// (0.7, 2) to (1.3, 2) and likewise upright. Style 1 has no circle, 0 no strokes, and 9 lacks the
// level stroke.
CspButton::Mark CspButton::MarkAt(int s) const
{
    Mark mark;
    mark.centre = PositionAt(s);
    const int t = MarkStyle();
    const double x = mark.centre.x, y = mark.centre.y;
    if (t != 1)
        mark.radius = GetDrawSize() / 2.0;
    if (t != 0) {
        const double h = GetDrawSize() * (t == 3 ? 0.75 : 0.5);
        if (t != 9)
            mark.strokes.push_back({{x - h, y}, {x + h, y}});
        mark.strokes.push_back({{x, y - h}, {x, y + h}});
    }
    return mark;
}

void CspButton::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int s, int)
{
    if (!IsShown())
        return;
    const Cpoint_type p = PositionAt(s);
    const double x = p.x + dx, y = p.y + dy;
    const bool drill = IsType2() || IsType3();
    const int drillRadius = platform::GetProfileInt(platform::kVelmoraIni, "Export", "ExportDrillRadius", 0);
    // ASTM marks a button as it marks a drill: a circle there would come back beside the
    // point its grade rule stands at.
    if ((drill && drillRadius != 0) || block.Format == ExportFormatAstm)
        block.exp_point(x, y, layer, size / 2.0);
    else if (block.Format == ExportFormatAama && block.ArcsAsSegments)
        block.exp_point(x, y, layer, 0.0);
    else
        block.exp_circle(x, y, size > 0.001 ? size / 2.0 : block.DefaultDrillSize / 2.0, layer,
                         IsType2() ? 2 : (IsType3() ? 3 : 0));
    block.ExportPointGrading(point, layer, dx, dy);
}

void CspButton::Save(FILE* file, int s, int secondSetSize, int)
{
    SaveRecordHead(file, SpecialDataButton, s, secondSetSize);
    WriteDesignByte(ElementTagValue, file);
    WriteDesignReal(GetCode(), file);
    // A button without a size writes none, so it still follows the default after loading.
    if (size > 0.001) {
        WriteDesignByte(ElementTagSecondValue, file);
        WriteDesignReal(size, file);
    }
    WriteDesignByte(ElementTagFirstRuleLink, file);
    point.SaveRuleNames(file);
    SaveRecordTail(file);
}

int CspButton::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    const auto* o = dynamic_cast<const CspButton*>(other);
    return o && IsEqualSinglePoint(other, dx, dy) && std::fabs(size - o->size) <= Design().Tolerance;
}

Cspecial_list* CspButton::Clone(int) const
{
    auto* copy = new CspButton(&point, GetCode(), nullptr, size, GetLayer(), GetName());
    // The copy carries the same id only when the design asks for ids to be kept.
    if (Design().KeepObjectIds)
        copy->point.SetId(point.GetId());
    return copy;
}

void CspButton::GetExtents(int s, double& x0, double& y0, double& x1, double& y1)
{
    // Style 3 reaches 1.5 times the half size, which equals the 0.75 of the draw size used for its
    // strokes in MarkAt.
    SquareExtents(s, GetDrawSize() / 2.0 * (MarkStyle() == 3 ? 1.5 : 1.0), x0, y0, x1, y1);
}

double CspButton::DistanceTo(double x, double y, int s) const
{
    const Cpoint_type p = PositionAt(s);
    // Measured from the circle's edge, so a place inside it is at distance 0; the longer strokes
    // of style 3 are not counted.
    return std::max(0.0, std::hypot(x - p.x, y - p.y) - GetDrawSize() * 0.5);
}

bool CspButton::GetSortAnchor(int, double& x, double& y) const
{
    x = Position().GetX();
    y = Position().GetY();
    return true;
}
