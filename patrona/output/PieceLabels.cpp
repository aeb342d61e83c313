#include "patrona/output/PieceLabels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <numbers>

#include "misc/Point.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/output/PieceTextFont.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/gdi.h"
#include "platform/profile.h"

namespace {

constexpr int AppTitleStringId = 28719;
constexpr uint32_t ShowPieceName = 0x1, ShowAnnotation = 0x2, ShowCode = 0x4, ShowSizeList = 0x8,
                   ShowDesignName = 0x10, ShowExactTextHeights = 0x40;
constexpr int LabelPlotPen = 299;

std::string UnnamedPieceText() { return LoadResText(UnnamedPieceStringId, "Default"); }

const std::string& NameOrUnnamed(const Celement& piece, std::string& unnamed)
{
    if (!piece.GetName().empty())
        return piece.GetName();
    unnamed = UnnamedPieceText();
    return unnamed;
}

double MainSectionReal(const char* key, const char* fallback)
{
    const std::string value = platform::GetProfileString(
        platform::kVelmoraIni, LoadResText(AppTitleStringId, "Patrona"), key, fallback);
    return std::atof(value.c_str());
}

double SmallestLabelHeight()
{
    const double h = MainSectionReal("PlotFontSizeMin", "0.001");
    return h > 0.001 ? h : 0.001;
}

// An empty or non-positive value would make every label vanish: it is no bound.
double LargestLabelHeight()
{
    const double h = MainSectionReal("PlotFontSizeMax", "100.0");
    return h > 0.001 && h < 100.0 ? h : 100.0;
}

// The plot's y coefficient; 1 outside a plot, and a job without a usable one counts as 1
// rather than dividing by it.
double PlotScale()
{
    if (!PathDrawState().PlottingInProgress || !CurrentPlotSession())
        return 1.0;
    double kx = 1.0, ky = 1.0;
    CurrentPlotSession()->GetKof(kx, ky);
    return std::isfinite(ky) && ky > 0.0 ? ky : 1.0;
}

double NormalisedAngle(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    a = std::fmod(a, 2.0 * std::numbers::pi);
    if (a < 0.0)
        a += 2.0 * std::numbers::pi;
    return a < 2.0 * std::numbers::pi ? a : 0.0;
}

// The base line RebuildBaseLine would lay from the grain line, on a line the piece never
// holds: a query must not add an element outside the edit steps.
CDoubleLine LaidBaseLine(Celement& piece)
{
    const std::unique_ptr<CspBaseLine> laid = MakeGrainBaseLine(piece);
    CspBaseLine& line = *laid;
    line.PlaceAcrossPiece(piece, Design().BaseSizeIndex);
    if (Design().SizeCount > 1)
        line.FitInsideAllSizes(piece);
    return line.GetLine(Design().BaseSizeIndex);
}

// The two ends of the piece's base line at the base size. A missing one is rebuilt
// (always with `rebuild`), or, with `keepPiece`, laid without being added. A piece
// without points has nothing to lay a line across: its grain line serves.
CDoubleLine LabelBaseLine(Celement& piece, bool rebuild, bool keepPiece)
{
    Cspecial_list* found = rebuild ? nullptr : piece.FindBaseLine();
    if (!found && piece.GetPointCount() > 0) {
        if (keepPiece)
            return LaidBaseLine(piece);
        RebuildBaseLine(piece);
        found = piece.FindBaseLine();
    }
    if (const auto* line = dynamic_cast<const CspLine*>(found))
        return line->GetLine(Design().BaseSizeIndex);
    return piece.GetGrainLine();
}

// The pixels between two device rows, kept to what a font height can hold.
int DeviceSpan(int a, int b)
{
    return static_cast<int>(std::min(std::llabs(static_cast<long long>(a) - b), 32767LL));
}

// The label font at a device height n of the text height; below MinScreenFontSize only
// while exact heights are shown.
platform::Font LabelFont(int n, bool viewForm, double angle)
{
    platform::Font font = PieceTextFont();
    if (n <= 1)
        n = 1;
    int magnitude = viewForm ? n + 1 : n;
    if (!(Design().ShowModePiece & ShowExactTextHeights))
        magnitude = std::max(magnitude, MinScreenFontSize());
    font.height = -magnitude;
    font.escapement = static_cast<int>(NormalisedAngle(angle) * 1800.0 / std::numbers::pi);
    return font;
}

uint32_t LabelTextColour(const Celement& piece)
{
    uint32_t colour = PieceOutlineColour(piece);
    if (PathDrawState().PrintingInProgress && colour == 0xFFFFFFu)
        colour = 0;
    return colour;
}

// Plotted lines stand this many text heights apart: a plotter's character is the text
// height tall above its base line and its descenders reach below it, so lines one height
// apart would run into each other.
constexpr double PlotLabelLinePitch = 1.5;

// One line's start: centred on (x, y) along the angle, stacked across it. On a plot the
// block of lines (first base line to last top) is centred on (x, y), a single line where it
// always stood.
struct LabelLineStart {
    double x, y;
};
LabelLineStart LineStart(double x, double y, double height, double angle, int count, int index, size_t length)
{
    const double w = -0.6 * height;
    const double pitch = PlotLabelLinePitch * height;
    const double t = PathDrawState().PlottingInProgress ? ((count - 1) * pitch - height) / 2.0 - index * pitch
                                                        : (count / 2.0 - index + 0.2) * height;
    const double m = static_cast<double>(length);
    return {x + m * w * std::cos(angle) / 2.0 - t * std::sin(angle),
            y + m * w * std::sin(angle) / 2.0 + t * std::cos(angle)};
}

// The lines with the font, colour, alignment and background set on the device context,
// each handed to `put` at its world start; everything comes back afterwards.
template <class Put>
void WriteLabelLines(Celement& piece, platform::DC& dc, const platform::Font& font, double x, double y,
                     double height, double angle, const std::string& sizeList, Put&& put)
{
    std::vector<std::string> lines;
    int longest = 0;
    const int count = CollectPieceLabelLines(piece, lines, sizeList, longest);
    const platform::Color oldColour = dc.SetTextColor(LabelTextColour(piece));
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Font oldFont = dc.SelectFont(font);
    const int oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    for (int i = 0; i < count; ++i)
        put(lines[i], LineStart(x, y, height, angle, count, i, lines[i].size()));
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}

}  // namespace

int SplitTextLines(std::vector<std::string>& lines, const std::string& text, int& longest, int limit,
                   int clear)
{
    if (clear)
        for (int i = 0; i < limit && i < static_cast<int>(lines.size()); ++i)
            lines[i].clear();
    int count = 0;
    size_t longestLength = 0;
    auto take = [&](std::string line) {
        longestLength = std::max(longestLength, line.size());
        if (static_cast<int>(lines.size()) <= count)
            lines.resize(count + 1);
        lines[count++] = std::move(line);
    };
    size_t from = 0;
    while (count < limit) {
        const size_t p = text.find_first_of("\r\n", from);
        if (p == std::string::npos) {
            if (from < text.size())
                take(text.substr(from));
            break;
        }
        if (p > from)
            take(text.substr(from, p - from));
        from = p + 1;
    }
    longest = static_cast<int>(longestLength);
    return count;
}

int CollectPieceLabelLines(const Celement& piece, std::vector<std::string>& lines,
                           const std::string& sizeList, int& longest)
{
    const uint32_t show = Design().ShowModePiece;
    lines.clear();
    auto add = [&](const std::string& line) {
        if (static_cast<int>(lines.size()) < MaxLabelLines)
            lines.push_back(line);
    };
    const std::string& designName = DesignRecords().DesignName;
    if (!designName.empty() && (show & ShowDesignName))
        add(designName);
    if (show & ShowPieceName) {
        std::string unnamed;
        add(NameOrUnnamed(piece, unnamed));
    }
    if (!piece.GetCode().empty() && (show & ShowCode))
        add(piece.GetCode());
    if ((show & ShowAnnotation) && static_cast<int>(lines.size()) < MaxLabelLines) {
        std::vector<std::string> annotation;
        int annotationLongest = 0;
        const int n = SplitTextLines(annotation, piece.GetAnnotation(), annotationLongest,
                                     MaxLabelLines - static_cast<int>(lines.size()), 1);
        lines.insert(lines.end(), annotation.begin(), annotation.begin() + n);
    }
    if (!sizeList.empty() && (show & ShowSizeList))
        add(sizeList);
    size_t longestLength = 0;
    for (const std::string& line : lines)
        longestLength = std::max(longestLength, line.size());
    longest = static_cast<int>(longestLength);
    return static_cast<int>(lines.size());
}

namespace {
void ComputePlacement(Celement& piece, double& x, double& y, double& height, double& angle,
                      const std::string& sizeList, int leftToRight, platform::DC* dc, int mode,
                      bool keepPiece)
{
    Celement& p = piece.GetLinkedPiece() ? *piece.GetLinkedPiece() : piece;
    const double k = PlotScale();
    if (mode == 0 && HasStoredLabelPlacement(p)) {
        const double* stored = p.GetExtraValues();
        height = stored[0];
        x = stored[1];
        y = stored[2];
        angle = stored[3];
        return;
    }
    const CDoubleLine base = LabelBaseLine(p, mode == 2, keepPiece);
    double rx = base.x1, ry = base.y1, sx = base.x2, sy = base.y2;
    if (leftToRight && sx < rx) {
        std::swap(rx, sx);
        std::swap(ry, sy);
    }
    const bool across = LabelsAcrossBaseLine();
    if (!across) {
        const double d = std::hypot(sx - rx, sy - ry);
        const double margin = 6.0 * std::min(d / 50.0, DefaultTextHeight());
        if (d > 0.001) {
            const double ux = (sx - rx) / d * margin, uy = (sy - ry) / d * margin;
            rx += ux;
            ry += uy;
            sx -= ux;
            sy -= uy;
        }
    }
    x = (rx + sx) / 2.0;
    y = (ry + sy) / 2.0;
    angle = myArctan2(sy - ry, sx - rx);
    if (across)
        angle += std::numbers::pi / 2.0;

    // Every line counts, shown or not, so that switching lines off keeps the height.
    std::vector<std::string> annotation;
    int annotationLongest = 0;
    SplitTextLines(annotation, p.GetAnnotation(), annotationLongest, MaxLabelLines, 1);
    std::string unnamed;
    const size_t chars =
        std::max({static_cast<size_t>(annotationLongest), sizeList.size(), p.GetCode().size(),
                  NameOrUnnamed(p, unnamed).size(), DesignRecords().DesignName.size()}) +
        1;

    const double l = std::hypot(sx - rx, sy - ry);
    const double largest = OutputState().PlotTextHeight * 1.5 / k;
    const double first = l * 1.25 / (static_cast<double>(chars) + 1.0);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    p.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    const double extent = std::fabs(std::sin(angle)) >= 0.6 ? y1 - y0 : x1 - x0;
    double h = extent / 16.5;
    if (h > first)
        h = first;
    if (first / 2.0 > h)
        h = first / 2.0;
    if (h > largest)
        h = largest;
    else if (!dc)
        h = std::max(h, 0.3 / k);
    h = std::max(h, SmallestLabelHeight());
    height = std::min(h, LargestLabelHeight());
}
}  // namespace

void ComputePieceLabelPlacement(Celement& piece, double& x, double& y, double& height, double& angle,
                                const std::string& sizeList, int leftToRight, platform::DC* dc, int mode)
{
    // Drawing asks in modes 0 and 1 on every paint: a missing base line is laid for the
    // answer, not added to the piece outside the edit steps. Mode 2 asks for the rebuild.
    ComputePlacement(piece, x, y, height, angle, sizeList, leftToRight, dc, mode, mode != 2);
}

std::string PieceLabelSizeList(int size, const int* shown, bool plotting)
{
    const CDesignContext& d = Design();
    const int count = std::clamp(d.SizeCount, 0, SizeTableSlots);
    auto asked = [&](int j) { return size == -1 || j == size; };
    std::string list;
    auto append = [&](const std::string& entry) {
        if (!list.empty())
            list += ',';
        list += entry;
    };
    if (plotting && d.SecondSizeSetEnabled) {
        const int secondCount = std::clamp(d.SecondSetSizeCount, 0, SizeTableSlots);
        for (int i = 0; i < secondCount; ++i) {
            if (i != d.SecondSetBaseIndex && !d.SecondSizeTable[i].IsEnabled())
                continue;
            for (int j = 0; j < count; ++j)
                if (asked(j) && (j == d.BaseSizeIndex || d.SizeTable[j].IsEnabled()))
                    append(std::string(d.SizeTable[j].GetName()) + "-" + d.SecondSizeTable[i].GetName());
        }
        return list;
    }
    for (int j = 0; j < count; ++j) {
        if (!asked(j))
            continue;
        const bool take =
            size != -1 || (shown ? shown[j] != 0 : j == d.BaseSizeIndex || d.SizeTable[j].IsEnabled());
        if (take)
            append(d.SizeTable[j].GetName());
    }
    return list;
}

void DrawPieceLabelsOnView(Celement& piece, CViewTransform& view, int size, const int* shown)
{
    if (!view.IsScreen())
        return;
    const std::string sizeList = PieceLabelSizeList(size, shown, false);
    double x = 0.0, y = 0.0, height = 0.0, angle = 0.0;
    ComputePieceLabelPlacement(piece, x, y, height, angle, sizeList, 1, view.GetDC(), 0);
    DrawLabelLinesOnView(piece, view, x, y, height, angle, sizeList);
}

void DrawPieceLabelsOnDevice(Celement& piece, platform::DC* dc, int size, const int* shown)
{
    const std::string sizeList = PieceLabelSizeList(size, shown, PathDrawState().PlottingInProgress != 0);
    double x = 0.0, y = 0.0, height = 0.0, angle = 0.0;
    ComputePieceLabelPlacement(piece, x, y, height, angle, sizeList, 0, dc, 0);
    DrawLabelLinesOnDevice(piece, dc, x, y, height, angle, sizeList);
}

void DrawLabelLinesOnView(Celement& piece, CViewTransform& view, double x, double y, double height,
                          double angle, const std::string& sizeList)
{
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    const int n = DeviceSpan(view.WorldToDeviceY(height), view.WorldToDeviceY(0.0));
    WriteLabelLines(piece, *dc, LabelFont(n, true, angle), x, y, height, angle, sizeList,
                    [&](const std::string& line, const LabelLineStart& at) {
                        OutputTextAtDevice(dc, view.WorldToDeviceX(at.x), view.WorldToDeviceY(at.y), line,
                                           angle, height);
                    });
}

void DrawLabelLinesOnDevice(Celement& piece, platform::DC* dc, double x, double y, double height,
                            double angle, const std::string& sizeList)
{
    if (dc) {
        // The font follows the mapping the text is placed through, so paper scales it too.
        const int n = DeviceSpan(OutputWorldToDeviceY(height), OutputWorldToDeviceY(0.0));
        WriteLabelLines(piece, *dc, LabelFont(n, false, angle), x, y, height, angle, sizeList,
                        [&](const std::string& line, const LabelLineStart& at) {
                            OutputText(dc, at.x, at.y, line, angle, height);
                        });
        return;
    }
    if (!PathDrawState().PlottingInProgress || !CurrentPlotSession())
        return;
    std::vector<std::string> lines;
    int longest = 0;
    const int count = CollectPieceLabelLines(piece, lines, sizeList, longest);
    if (count == 0)
        return;
    CurrentPlotSession()->SelectTool(0, CurrentPlotSession()->GetToolByNumber(LabelPlotPen, 1));
    for (int i = 0; i < count; ++i) {
        const LabelLineStart at = LineStart(x, y, height, angle, count, i, lines[i].size());
        OutputText(nullptr, at.x, at.y, lines[i], angle, height);
    }
}

bool DefaultPieceLabelPlacement(const Celement& piece, const std::string& sizeNames, double placement[4])
{
    // Asked while bounds, label boxes and files are made: a piece without a base line
    // keeps having none (the line is only laid for the answer; caches aside, nothing of
    // the piece changes).
    double x = 0.0, y = 0.0, height = 0.0, angle = 0.0;
    ComputePlacement(const_cast<Celement&>(piece), x, y, height, angle, sizeNames, 0, nullptr, 1, true);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(height) || !std::isfinite(angle))
        return false;
    placement[0] = height;
    placement[1] = x;
    placement[2] = y;
    placement[3] = angle;
    return true;
}

std::vector<std::string> PieceLabelLines(const Celement& piece)
{
    std::vector<std::string> lines;
    int longest = 0;
    CollectPieceLabelLines(piece, lines, PieceLabelSizeList(-1, nullptr, false), longest);
    return lines;
}
