/*
 * Builds the marker's status text and puts it on the main frame, and keeps the marker's path and
 * window title. MarkerStatusText gathers statistics under the piece lock and appends the fields
 * chosen by the settings' flag bits, returning a progress figure as well. UpdateStatusLine calls
 * it, adds the batch and measure prefixes, and sends text and progress to the frame. While the
 * rotate tool is active it shows the angle instead.
 */
#include "laymor/tools/MeasureMarks.h"
#include "laymor/shell/StatusLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/tools/BoardTools.h"
#include "lumdialogs/LumUnits.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

StatusLineState& StatusLine()
{
    static StatusLineState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, StatusLine);

namespace {

// Lengths, areas and the efficiency fraction are left out of the text unless they exceed this.
constexpr double kTol = 0.001;

// Bits of StatusLineFlags in the marker settings; 0x200 has no field here.
enum StatusField : unsigned {
    FieldFile = 0x1,
    FieldNestingTime = 0x2,
    FieldTotal = 0x4,
    FieldPlaced = 0x8,
    FieldIntersected = 0x10,
    FieldEfficiency = 0x20,
    FieldPlies = 0x40,
    FieldWidth = 0x80,
    FieldLength = 0x100,
    FieldTotalArea = 0x400,
    FieldCutLength = 0x800,
    FieldDate = 0x1000,
};

// A resource format with its numbers filled in.
template <class... A>
std::string Format(int id, A... args)
{
    // Longer results are cut at 511 characters. The arguments must match the resource's
    // placeholders in type and order, which the compiler cannot check: 10320 is given a long and
    // then an int.
    char text[512];
    std::snprintf(text, sizeof text, platform::ResText(id).c_str(), args...);
    return text;
}

void Append(std::string& out, const std::string& field)
{
    out += "  ";
    out += field;
}

// The plies of overlapping items that are neither blocks nor legal intersections, summed
// up to the int's end (a marker's ply count may be anything its file gave it).
int IntersectedCount()
{
    const MarkerState& m = Marker();
    std::int64_t count = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr || !(item.flags & ItemOverlaps) ||
            (item.flags & (ItemIsBlock | ItemLegalIntersection)))
            continue;
        // A layer count below 1 or not below the fabric's stands for all plies: with 10 plies, 0
        // and 12 count 10 each, and 4 counts 4.
        count += item.layers < 1 || item.layers >= m.FabricLayers ? m.FabricLayers : item.layers;
    }
    return static_cast<int>(
        std::clamp<std::int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int MarkerStatusText(std::string& out, int forStatusBar, double* usedLength)
{
    // Both outputs are reset before the first return, so a caller never reads old values when
    // there is nothing to show.
    out.clear();
    if (usedLength != nullptr)
        *usedLength = 0.0;
    const MarkerState& m = Marker();
    const unsigned flags = MarkerSettings().StatusLineFlags;
    if (flags == 0 || m.Pieces.count < 1 || !IsMarkerDefined())
        return 0;
    // The lock is released below only if it was not already held, so a caller's own lock survives
    // this call.
    const int wasLocked = LockAllPieces();
    double used = 0.0, width = 0.0, area = 0.0, efficiency = 0.0, cut = 0.0;
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut,
                        m.NestingBusyState != 0 && forStatusBar ? 0 : 1);
    int total = 0, surplus = 0, placed = 0;
    GetMarkerCompletion(&total, &surplus, &placed);
    if (!wasLocked)
        UnlockAllPieces();
    if (usedLength != nullptr)
        *usedLength = used;

    const int linear = Units().LinearUnit, square = Units().AreaUnit;
    std::string number;
    if ((flags & FieldDate) && !forStatusBar) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_mon counts from 0 and tm_year from 1900. Nothing is padded: day 5 with tm_mon 2
        // starts "5.3.".
        Append(out, std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
                        std::to_string(local.tm_year + 1900));
    }
    const std::string& path = ClassicLayer().CurrentMarkerPath;
    if ((flags & FieldFile) && !forStatusBar && !path.empty())
        Append(out, Format(10319, path.c_str()));
    const long seconds = StatusLine().NestingSeconds;
    if ((flags & FieldNestingTime) && forStatusBar && seconds > 0)
        Append(out, Format(10320, seconds / 60, static_cast<int>(seconds % 60)));
    if ((flags & FieldTotal) && total > 0)
        Append(out, Format(10321, total, surplus >= 1 ? ("+" + std::to_string(surplus)).c_str() : ""));
    if ((flags & FieldPlaced) && placed > 0)
        Append(out, Format(10322, placed));
    if (flags & FieldIntersected)
        if (const int n = IntersectedCount(); n > 0)
            Append(out, Format(10327, n));
    if ((flags & FieldEfficiency) && efficiency > kTol)
        Append(out, Format(10323, efficiency * 100.0));
    if ((flags & FieldWidth) && width > kTol)
        Append(out, platform::ResText(10324) + showLinearString(width, linear, number));
    if ((flags & FieldLength) && used > kTol) {
        // The used length alone has this choice: in the current unit, or through
        // showMultiUnitsString when the key is 0 or absent.
        const bool current =
            platform::GetProfileInt("velmora.ini", ClassicLayer().AppName, "CurrentUnits", 0) != 0;
        Append(out, platform::ResText(10325) + (current ? showLinearString(used, linear, number)
                                                        : showMultiUnitsString(used, linear, number)));
    }
    if ((flags & FieldPlies) && m.FabricLayers > 1)
        Append(out, Format(10326, static_cast<int>(m.FabricLayers)));
    if ((flags & FieldTotalArea) && area > kTol)
        Append(out, platform::ResText(10329) + showAreaString(area, square, number));
    if ((flags & FieldCutLength) && cut > kTol)
        Append(out, platform::ResText(10330) + showLinearString(cut, linear, number));

    // A progress figure set elsewhere takes precedence over the share of placed items; -1 means
    // none is set.
    if (StatusLine().StatusProgress != -1)
        return StatusLine().StatusProgress;
    // Whole percent, rounded down: 7 of 9 gives 700 / 9 = 77. The test on total prevents a
    // division by zero.
    return total > 0 ? placed * 100 / total : 0;
}

double UpdateStatusLine(platform::FrameWindow* frame)
{
    StatusLineState& st = StatusLine();
    // No statistics are gathered here, so the returned length is 0 while rotating.
    if (BoardTools().BoardOperation == OpRotate) {
        // The rotate tool's angle alone.
        if (frame == nullptr)
            frame = MainFrame();
        if (frame != nullptr) {
            char angle[64];
            // The angle is normalised and turned from radians into degrees: a normalised pi / 2
            // shows as 90.0.
            std::snprintf(angle, sizeof angle, " %.1f ^ ",
                          tfNormAngle(BoardTools().RotationAngle) * 180.0 / M_PI);
            frame->SetPaneText(PaneMessage, angle);
        }
        return 0.0;
    }
    const BatchHandOverState& batch = BatchHandOver();
    std::string text = batch.BatchRunning || batch.BatchWaitingForNesting ? "Batch => " : "";
    std::string statistics;
    double used = 0.0;
    const int progress = MarkerStatusText(statistics, 1, &used);
    text += statistics;
    // The measure tool's reading goes in front.
    text = MeasureStatusText() + text;
    if (!IsMarkerDefined())
        return used;
    if (frame == nullptr)
        frame = MainFrame();
    // Without a frame nothing is shown, but the caller still gets the used length.
    if (frame == nullptr)
        return used;
    if (Marker().NestingBusyState == 0 && st.StatusProgress == -1) {
        // The progress display is cleared once, on the first update after it was in use; the flag
        // spares later updates the call.
        if (st.StatusProgressShown) {
            SetStatusProgress(-1);
            st.StatusProgressShown = 0;
        }
        frame->SetPaneText(PaneMessage, text);
        return used;
    }
    // A negative figure leaves both the pane and the progress display as they are.
    if (progress < 0)
        return used;
    st.StatusProgressShown = 1;
    SetStatusProgress(progress);
    frame->SetPaneText(PaneMessage, text);
    return used;
}

std::string MarkerWindowTitle()
{
    return GetMarkerFileTitle(ClassicLayer().CurrentMarkerPath) + " - " + ClassicLayer().AppName;
}

bool SetMarkerFilePath(const std::string& path)
{
    std::string& current = ClassicLayer().CurrentMarkerPath;
    bool stored = true;
    // The caller may pass the stored path itself; clearing or assigning it would then change the
    // argument too, so only the title is refreshed.
    if (&path != &current) {
        if (path.empty()) {
            current.clear();
        } else {
            std::error_code ec;
            // Relative paths are fixed against the working directory now, so a later change of
            // directory cannot redirect them. Dots are resolved by text alone: "a/../b" under
            // /work becomes /work/b.
            const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
            if (ec || full.size() >= PATH_MAX) {
                // Never a cut path: later saves would go elsewhere. The marker stays untitled.
                current.clear();
                stored = false;
            } else {
                current = full;
            }
        }
    }
    // Runs on failure as well, because the path may just have been cleared.
    UpdateMainTitle();
    return stored;
}

}  // namespace laymor
