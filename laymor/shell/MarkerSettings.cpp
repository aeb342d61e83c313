#include "laymor/shell/MarkerSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/InfoBalloon.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/commands/ToolModes.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

MarkerSettingsState& MarkerSettings()
{
    static MarkerSettingsState state;
    return state;
}
VELMORA_STATE_STRUCT(Document, MarkerSettings);

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr int kJustTableString = 61265;
constexpr const char* kIni = "velmora.ini";

std::string Section()
{
    const char* name = ClassicLayer().AppName;
    return name[0] != '\0' ? std::string(name) : std::string(kMarkerSettingsSection);
}

int Int(const char* key, int def) { return platform::GetProfileInt(kIni, Section(), key, def); }
int Flag(const char* key, int def) { return Int(key, def) != 0 ? 1 : 0; }
std::string Text(const char* key, const char* def, std::size_t room)
{
    std::string value = platform::GetProfileString(kIni, Section(), key, def);
    return value.size() >= room ? value.substr(0, room - 1) : value;
}
// A real as atof reads it: what does not parse counts as 0.
double Real(const char* key, const char* def) { return std::atof(Text(key, def, 80).c_str()); }

// Plaid and stripe distances, starts and angles (degrees) from "Pattern".
void ReadPattern()
{
    StripeValues& s = Marker().Stripes;
    s = StripeValues{};
    const std::string text = Text("Pattern", "", 80);
    float v[6] = {};
    const int n = std::sscanf(text.c_str(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (n >= 2) {
        s.xStep = v[0];
        s.yStep = v[1];
    }
    if (n >= 4) {
        s.xStart = v[2];
        s.yStart = v[3];
    }
    if (n >= 6) {
        s.angleFromVertical = tfNormAngle(v[4] * kPi / 180.0);
        s.angleFromHorizontal = tfNormAngle(v[5] * kPi / 180.0);
    }
}

void EmptyMarkerState()
{
    MarkerState& m = Marker();
    MarkerSettingsState& st = MarkerSettings();
    // Records still held are freed, never dropped by their counts.
    if (m.Pieces.count > 0 || m.Items.count > 0 || m.RemovedPieces.count > 0)
        ClearMarkerData();
    st.NestingTime = 0.0;
    m.MarkerModified = 0;
    m.RemovedPieces.count = 0;
    m.Items.count = 0;
    m.Pieces.count = 0;
    m.Styles.count = 0;
    m.NestingBusyState = 0;
    st.JobName.clear();
    st.DefaultTableName = platform::ResText(kJustTableString).substr(0, 31);
    m.MarkerLength = 0.0;
    m.MarkerWidth = 0.0;
    m.NestingWindow.x0 = m.NestingWindow.x1 = m.NestingWindow.y0 = m.NestingWindow.y1 = 0.0;
    st.NumberOfMarkers = 1;
    m.FabricLayers = 1;
    BumpLines().RemoveAllLines();
}

}  // namespace

std::string DefaultBackupPath() { return platform::SettingsFilePath("backup.dsp"); }

void LoadMarkerSettings()
{
    MarkerState& m = Marker();
    MarkerSettingsState& st = MarkerSettings();
    ClearUndoStack();
    LoadWorkingUnits();

    st.AutoSave = Int("AutoSave", 0);
    st.AutoSaveFullMarkers = 0;
    st.AutoSaveNumber = 0;
    st.SaveOnlyNested = 1;
    st.LimitRotation = m.GarmentEdition;
    m.LimitRotation = m.GarmentEdition;
    Board().fitAll = 0;  // the full-length view
    BoardTools().RoundAfterRotation = 1;

    std::uint32_t show = 0;
    if (!platform::GetProfileStruct(kIni, Section(), "ShowMode", &show, sizeof show))
        show = m.GarmentEdition ? kDefaultDisplayFlags : kTorvikDisplayFlags;
    m.MarkerDisplayFlags = static_cast<std::int32_t>(show);
    std::uint32_t status = 0;
    st.StatusLineFlags =
        platform::GetProfileStruct(kIni, Section(), "StatusLine", &status, sizeof status) ? status : 430;
    st.AutoJump = Flag("AutoJump", 0);
    BoardTools().AutoScroll = Flag("AutoScroll", 1);
    LabelSettings().MultiLineDescription = Flag("MultiLineDescription", 1);
    st.HilightPlacedPieces = Int("HilightPlacedPieces", 0);
    InfoBalloon().HilightPlacedPieces = st.HilightPlacedPieces;
    st.DSNcheck = Flag("DSNcheck", 0);
    StyleLoading().PieceToStyleName = Flag("PieceToStyleName", 1);
    st.PostSaveRun = Flag("PostSaveRun", 0);
    st.PostSave = Text("PostSave", "", 260);
    // No fixed folder of another system: the stored name is mapped, the default lies in
    // the settings folder.
    const std::string backup = Text("PathBackup", "", 260);
    st.PathBackup = backup.empty() ? DefaultBackupPath() : platform::MapPath(backup);
    st.ViewBlocks = Flag("ViewBlocks", 0);

    EmptyMarkerState();
    LoadImportSettings();

    ReadPattern();
    st.AutoBothSidesFolding = Flag("AutoBothSidesFolding", 1);
    NotchSettings().WithNotchesBump = Flag("WithNotchesBump", 1);
    st.Interval = std::max(Real("Interval", "0."), 0.0);
    st.GapInUse = st.Interval > kTol ? st.Interval : kTol;
    st.IntervalSingle = Real("IntervalSingle", "0.");
    if (st.IntervalSingle < kTol)
        st.IntervalSingle = 0.0;
    st.SingleGapConstant = Real("SingleGapConstant", "0.1");
    if (st.SingleGapConstant < kTol)
        st.SingleGapConstant = 0.0;
    st.BlockBuffer = std::max(Real("BlockBuffer", "0.1"), kTol);
    st.TiltStep = Real("TiltStep", "1.0");
    if (st.TiltStep < kTol || st.TiltStep > 90.0)
        st.TiltStep = 0.0;
    st.ShiftManualStep = Real("ShiftManualStep", "1.0");
    if (st.ShiftManualStep < kTol)
        st.ShiftManualStep = 0.0;
    // The label fitting reads its settings from the marker state.
    LoadLabelSettings(Section().c_str());
    const double maxText = m.LabelTextMax, minText = m.LabelTextMin;
    LabelSettings().MaxText = maxText;
    st.MaxSpecText = std::max(Real("MaxSpecText", "3."), minText);
    st.MinSpecText = std::max(Real("MinSpecText", "0.3"), 0.1);
    st.MinSpecText = std::min(std::min(st.MinSpecText, maxText), st.MaxSpecText);
    LoadBumpLineSettings();
    m.NestingWindow.active = Flag("UseMargin", 0);
    st.ExportNestInd = Flag("ExportNestInd", 0);

    BoardTools().BoardOperation = 0;
    MarkerPaint().BoardToolMode = 0;
    BoardTools().ShootMode = ShootNormal;
    ValidateMarkerSettings(0);
    if (m.Stripes.xStep < kTol && m.Stripes.yStep < kTol)
        m.StripeAdjust = 0;
    // "Stripe Adjust according to Bundles only": the marker's own value, saved with it.
    MarkerFile().StripeAdjustByBundles = m.GarmentEdition;

    // The view shows the whole marker; the size lists and floating windows are hidden.
    BoardZoomBack(1, 1);
    WindowLayout().SizeListShown = 0;
    HideFloatingWindows();
    UpdateSpreadScroll(1);
    RefreshMenuChecks();
    SetBoardToolMode(5018);
    SetBoardToolMode(5000);
    RefreshMenuChecks();
}

}  // namespace laymor
