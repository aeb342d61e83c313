/*
 * Collects what a plot needs: output file, page and plot options, device, and the way the file is
 * sent on. General options come from velmora.ini, device values from a plotter list or QMX file
 * when one exists. Opening loads the options and then the device, whose rules override some of
 * them; the handlers keep members, controls and enabling in step. OnOK checks the input, stores
 * the options and fills the caller's DoPrintParms. Several handlers write settings at once, so
 * Cancel does not undo those. loadedOnce tells LoadDeviceSettings whether the controls hold input
 * to be kept.
 */
#include "plotter/dialogs/PlotOutputDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "lumdialogs/LUMFileDialog.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "plotter/dialogs/ColorCheckListDlg.h"
#include "plotter/dialogs/GeneralPlotSettings.h"
#include "plotter/dialogs/PlotterListDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/output/FtpFolderDlg.h"
#include "plotter/output/QmxJob.h"
#include "plotter/output/TramorQueue.h"
#include "resources/plotter_res/plotter_res.h"

// The order matters: OfferedDeviceTypes offers the first entries up to a count, so a type's place
// decides which device sets include it. The nine before 60 are offered to every set, and 85, the
// last, to set 1 alone.
const int DeviceComboTypes[29] = {1040, 10,   30, 35, 31, 32, 40, 41, 82, 60, 20, 12, 13, 42, 33,
                                  34,   1051, 51, 91, 53, 54, 71, 70, 72, 38, 39, 80, 86, 85};

std::vector<int> OfferedDeviceTypes(int deviceSet)
{
    const int count = deviceSet == 1 ? 29 : deviceSet == -1 ? 28 : 9;
    return std::vector<int>(DeviceComboTypes, DeviceComboTypes + count);
}

// Gives the type itself when the set offers it, otherwise 0, which callers treat as no device.
// Type 60 is tenth in the table, so set 0, which is offered nine, turns it into 0, while sets 1
// and -1 keep it.
int RestrictDeviceType(int type, int deviceSet)
{
    const std::vector<int> offered = OfferedDeviceTypes(deviceSet);
    return std::find(offered.begin(), offered.end(), type) != offered.end() ? type : 0;
}

namespace {

const char* const kIni = platform::kVelmoraIni;

std::string PlotterKey(const std::string& key, const std::string& def, size_t max = 259)
{
    return platform::GetProfileString(kIni, "Plotter", key, def, max);
}
void PutPlotterKey(const std::string& key, const std::string& value)
{
    platform::WriteProfileString(kIni, "Plotter", key, value);
}
bool IsYes(const std::string& value) { return platform::EqualNoCase(value, "YES"); }
const char* YesNo(int on, bool upper) { return on ? (upper ? "YES" : "Yes") : (upper ? "NO" : "No"); }
// A length read from a settings file: a text that is no number leaves it unchanged.
void ReadLength(LengthField& field, const std::string& text)
{
    double v = 0;
    if (ParseLengthNumber(text, v))
        field.value = v;
}
std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

}  // namespace

CPlotOutputDlg::CPlotOutputDlg(const char* defaultFile, int deviceSet, int mode, int unit,
                               double maxPageWidth, DoPrintParms* request, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPlotterRes()), m_defaultFile(defaultFile ? defaultFile : ""),
      m_deviceSet(deviceSet), m_mode(mode), m_unit(CheckLinearUnit(unit)), m_maxPageWidth(maxPageWidth),
      m_request(request), m_caption(mode == 1   ? "Torvik"
                                    : mode == 2 ? "Mark"
                                                : "Patrona")
{
    // pageLength and bulge are given a label, so DDX_LengthField writes the unit name there; the
    // fields with 0 have no label to update.
    biteLength = LengthField(0, 0, m_unit);
    minPlotLine = LengthField(0, 0, m_unit);
    gapAfterPlot = LengthField(0, 0, m_unit);
    pageLength = LengthField(PageLengthLabel, 37, m_unit);
    pageWidth = LengthField(0, 0, m_unit);
    minSplineSegment = LengthField(0, 0, m_unit);
    scaleX = LengthField(0, 0, 2, 1.0);  // factors: shown as they are
    scaleY = LengthField(0, 0, 2, 1.0);
    bulge = LengthField(BulgeLabel, 29, m_unit);
    yOffset = LengthField(0, 0, m_unit);
}

void CPlotOutputDlg::Enable(int id, bool on)
{
    if (platform::Window* w = GetDlgItem(id))
        w->EnableWindow(on);
}

void CPlotOutputDlg::Show(int id, bool on)
{
    if (platform::Window* w = GetDlgItem(id))
        w->ShowWindow(on ? platform::SW_SHOW : platform::SW_HIDE);
}

void CPlotOutputDlg::SelectQueueRadio(bool plotterList)
{
    // Both buttons are set because CheckDlgButton changes one button and does not clear the other.
    CheckDlgButton(QmxRadio, plotterList ? 0 : 1);
    CheckDlgButton(ListRadio, plotterList ? 1 : 0);
}

bool CPlotOutputDlg::IsCutter() const { return IsCutDevice(deviceType) != 0; }

int CPlotOutputDlg::Message(int stringId, const std::string& arg, unsigned flags, const char* fallback)
{
    // The resource text is a printf format with room for one string; with neither it nor a
    // fallback the box is empty. The result is cut at 1199 characters.
    std::string format = PlotterString(stringId);
    if (format.empty() && fallback)
        format = fallback;
    char text[1200];
    std::snprintf(text, sizeof text, format.c_str(), arg.c_str());
    return platform::MessageBox(this, text, m_caption, flags);
}

bool CPlotOutputDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    platform::ResourceScope scope(LoadPlotterRes());

    // The output file: the stored folder with the caller's file name, without extension.
    const std::string stored = PlotterKey("PlotterFile", m_defaultFile);
    platform::PathParts parts = platform::SplitPath(stored);
    const platform::PathParts given = platform::SplitPath(m_defaultFile);
    // The caller's file name wins over the stored one, but its folder does not: D:/plots/OLD.PLT
    // stored and job7.mrk given make D:/plots/job7. The extension is dropped because CheckedFile
    // adds the one of the chosen device.
    if (!given.fname.empty())
        parts.fname = given.fname;
    parts.ext.clear();
    outputFile = platform::MakePath(parts);

    if (m_mode != 3) {
        if (m_request)
            jobText = m_request->jobText.substr(0, 255);
        logFile = platform::GetProfileString(kIni, "Corvena Mark", "LOGFile", "", 259);
    } else {
        logFile.clear();
    }
    writeLog = 0;
    alertStart = !platform::EqualNoCase(PlotterKey("AlertStart", "Yes"), "No");
    alertEnd = !platform::EqualNoCase(PlotterKey("AlertEnd", "Yes"), "No");
    removeEnd = !platform::EqualNoCase(PlotterKey("RemoveEnd", "Yes"), "No");
    network = IsYes(PlotterKey("NetWorkTramor", "No"));
    // The key reads the other way round from its name: Yes selects the plotter list and No the QMX
    // queue, here and where UseQMX is written.
    usesList = IsYes(PlotterKey("UseQMX", "Yes"));

    // The options go first, because LoadPlotterList ends in LoadDeviceSettings, which overrides
    // some of them for cutters. loadedOnce is 0 so that this load does not read the still unfilled
    // controls over the members. UpdateData(false) must then fill the controls before
    // UpdateOkButton looks at the radio buttons.
    LoadPlotOptions();
    loadedOnce = 0;
    LoadPlotterList(false);
    UpdateData(false);
    UpdateOnePageControls();
    UpdatePageFormatControls();
    UpdateOkButton();

    // Without a plotter name the setup is opened at once. The file name is kept aside, since
    // OnSetup reads the controls back into the members, and is restored if it comes out empty.
    if (plotterName.empty()) {
        const std::string kept = outputFile;
        if (!usesList)
            LocateQmxSettings();
        OnSetup();
        if (outputFile.empty()) {
            outputFile = kept;
            UpdateData(false);
        }
    }

    if (m_mode == 3) {
        for (int id : {int(ModeGroup), int(FsRadio), int(MpRadio), int(SpRadio), int(ContinuousCheck),
                       int(StatusLineCheck), int(HeaderStatusCheck), int(FramesCheck), int(Option4335Check),
                       int(BumpLinesCheck), int(StripesCheck), int(SplicesCheck), int(RulersCheck),
                       int(Option2210Check), int(CutOrderCheck), int(MotionOptCheck), int(WholePiecesCheck),
                       int(JobEdit)})
            Enable(id, false);
        Enable(LastFrameCheck, true);
        for (int id : {int(Option4335Check), int(BumpLinesCheck), int(StripesCheck), int(SplicesCheck),
                       int(RulersCheck), int(Option2210Check), int(CutOrderCheck)})
            Show(id, false);
        const ColorCheckList* colours = m_request ? m_request->colourList : nullptr;
        Enable(ColoursButton, colours && colours->count >= 2);
        Show(SplineLabel, true);
        Show(SplineEdit, true);
    } else {
        Enable(ColoursButton, false);
        Show(ColoursButton, false);
        Show(SplineLabel, false);
        Show(SplineEdit, false);
    }
    const bool marker = m_mode == 1 || m_mode == 2;
    for (int id :
         {int(ModeControl), int(LogCheck), int(BrowseLogButton), int(LogEdit), int(IntersectionCheck)})
        Enable(id, marker);
    Show(IntersectionCheck, marker);
    if (marker)
        Enable(LogEdit, false), Enable(BrowseLogButton, false);  // until a log is asked for

    Enable(ManagerCheck, listFileExists != 0);
    UpdateData(false);
    // A missing required device key sends the user to the settings dialog while this one is still
    // opening.
    if (!settingsComplete)
        OnSettings();

    ftp = platform::GetProfileInt(kIni, "LUMFTP", "ISFTP", 0) != 0;
    // The check must be set before OnManager, whose UpdateData(true) reads it back into ftp.
    // loadedOnce, which OnSettings may have set, returns to 0 so that a device load started by
    // OnManager neither reads nor refreshes the controls.
    CheckDlgButton(FtpCheck, ftp);
    loadedOnce = 0;
    OnManager();
    return true;
}

void CPlotOutputDlg::DoDataExchange(platform::DataExchange& dx)
{
    CLumDialog::DoDataExchange(dx);
    platform::DDX_Text(dx, OutputEdit, outputFile);
    platform::DDX_Text(dx, NameEdit, plotterName);
    platform::DDX_Text(dx, LogEdit, logFile);
    platform::DDX_Text(dx, JobEdit, jobText);
    if (jobText.size() > 255)
        jobText.resize(255);
    for (auto [id, value] : {std::pair{int(ManagerCheck), &toManager},
                             {int(LogCheck), &writeLog},
                             {int(AlertStartCheck), &alertStart},
                             {int(AlertEndCheck), &alertEnd},
                             {int(RemoveEndCheck), &removeEnd},
                             {int(NetworkCheck), &network},
                             {int(FtpCheck), &ftp},
                             {int(OnePageCheck), &onePage},
                             {int(LastFrameCheck), &lastFrame},
                             {int(WholePiecesCheck), &wholePieces},
                             {int(ColorsSizesCheck), &colorsSizes},
                             {int(ContinuousCheck), &continuous},
                             {int(StatusLineCheck), &statusLine},
                             {int(HeaderStatusCheck), &headerStatus},
                             {int(FramesCheck), &frames},
                             {int(BumpLinesCheck), &bumpLines},
                             {int(StripesCheck), &stripes},
                             {int(SplicesCheck), &splices},
                             {int(RulersCheck), &rulers},
                             {int(IntersectionCheck), &intersection},
                             {int(CutOrderCheck), &cutOrder},
                             {int(MotionOptCheck), &motionOpt},
                             {int(Option4335Check), &option4335},
                             {int(Option2210Check), &option2210}})
        platform::DDX_Check(dx, id, *value);
    // A separate index stands between the radio pair and usesList: 0 is the QMX queue, 1 the
    // plotter list, and another value, such as no button selected, is read as the queue.
    int listIndex = usesList ? 1 : 0;
    platform::DDX_Radio(dx, QmxRadio, listIndex);
    if (dx.saveAndValidate)
        usesList = listIndex == 1 ? 1 : 0;
    platform::DDX_Radio(dx, FsRadio, pageFormat);
    // pageFormat is 0 for FS, 1 for MP and 2 for SP; an index outside this range falls back to FS.
    if (pageFormat < 0 || pageFormat > 2)
        pageFormat = 0;

    platform::DDX_Text(dx, CopiesEdit, copies);
    if (dx.failed)
        return;
    if (dx.saveAndValidate && (copies < 1 || copies > 10000)) {
        platform::MessageBox(this, "Please enter a number of copies from 1 to 10000.", m_caption,
                             platform::MB_OK | platform::MB_ICONSTOP);
        dx.failed = true;
        return;
    }
    struct Length {
        int id;
        LengthField* field;
        const char* check;  // "<" positive, "<=" not negative, null any
    };
    // The page sizes carry no check here, because UpdateOkButton decides whether they allow OK.
    // The loop ends at the first refusal, so one message appears and the fields after it keep
    // their values.
    for (const Length& l :
         {Length{ScaleXEdit, &scaleX, "<"}, Length{ScaleYEdit, &scaleY, "<"},
          Length{PageLengthEdit, &pageLength, nullptr}, Length{PageWidthEdit, &pageWidth, nullptr},
          Length{BulgeEdit, &bulge, "<="}, Length{SplineEdit, &minSplineSegment, "<="}}) {
        DDX_LengthField(dx, l.id, *l.field);
        if (l.check && !dx.failed)
            DDV_LengthField(dx, *l.field, 0.0, l.check);
        if (dx.failed)
            return;
    }
    // The type text is written when the members are shown and is not read here; OnOK turns it back
    // into a device code.
    if (!dx.saveAndValidate)
        SetDlgItemText(TypeText, DeviceDisplayName(deviceType));
}

// --- Plot options and device settings ---------------------------------------------

void CPlotOutputDlg::LoadPlotOptions()
{
    // Modes 1 and 2 take these options from velmora.ini. Otherwise they get fixed values, and
    // SavePlotOptions leaves their keys alone, so a plot in another mode does not disturb them.
    if (m_mode == 1 || m_mode == 2) {
        const std::string format = PlotterKey("PageFormat", "FS");
        pageFormat = platform::EqualNoCase(format, "SP") ? 2 : platform::EqualNoCase(format, "MP") ? 1 : 0;
        continuous = IsYes(PlotterKey("PlotCont", "YES"));
        statusLine = IsYes(PlotterKey("PlotStatusLine", "NO"));
        headerStatus = IsYes(PlotterKey("PlotHeaderStatus", "NO"));
        frames = IsYes(PlotterKey("PlotFrames", "YES"));
        bumpLines = platform::GetProfileInt(kIni, "Plotter", "PlotBumpLines", 0) != 0;
        stripes = platform::GetProfileInt(kIni, "Plotter", "PlotStripes", 0) != 0;
        splices = platform::GetProfileInt(kIni, "Plotter", "PlotSplices", 0) != 0;
        rulers = platform::GetProfileInt(kIni, "Plotter", "PlotRulers", 0) != 0;
        intersection = IsYes(PlotterKey("CheckIntersection", "NO"));
        cutOrder = IsYes(PlotterKey("OptCutOrder", "NO"));
        motionOpt = IsYes(PlotterKey("AutoMotionOpt", "YES"));
    } else {
        pageFormat = 0;
        continuous = 1;
        statusLine = headerStatus = frames = bumpLines = stripes = splices = rulers = 0;
        intersection = cutOrder = motionOpt = 0;
    }
    if (m_mode == 3)
        ReadLength(minSplineSegment, PlotterKey("MinPlotSplineSegment", "0.02"));
    // ReadLength keeps the member's present value for text that is no number, so an unreadable
    // scale stays at the 1.0 set by the constructor.
    ReadLength(scaleX, PlotterKey("ScaleFactorX", "1.0"));
    ReadLength(scaleY, PlotterKey("ScaleFactorY", "1.0"));
    onePage = IsYes(PlotterKey("OnePage", "NO"));
    lastFrame = IsYes(PlotterKey("LastFA", "NO"));
    wholePieces = IsYes(PlotterKey("WholePieces", IsCutter() ? "YES" : "NO"));
    colorsSizes = IsYes(PlotterKey("ColorsSizes", IsCutter() ? "NO" : "YES"));
    ReadLength(bulge, PlotterKey("Bulge", "0.02"));
    option4335 = option2210 = 0;
}

void CPlotOutputDlg::SavePlotOptions()
{
    if (m_mode == 1 || m_mode == 2) {
        PutPlotterKey("PageFormat", pageFormat == 2 ? "SP" : pageFormat == 1 ? "MP" : "FS");
        PutPlotterKey("PlotCont", YesNo(continuous, true));
        PutPlotterKey("PlotStatusLine", YesNo(statusLine, true));
        // Dependent options are stored as they take effect: the header status counts only with the
        // status line on and page format FS, and the last frame below only without one page.
        PutPlotterKey("PlotHeaderStatus", YesNo(headerStatus && statusLine && pageFormat == 0, true));
        PutPlotterKey("PlotFrames", YesNo(frames, true));
        PutPlotterKey("PlotBumpLines", bumpLines ? "1" : "0");
        PutPlotterKey("PlotStripes", stripes ? "1" : "0");
        PutPlotterKey("PlotSplices", splices ? "1" : "0");
        PutPlotterKey("PlotRulers", rulers ? "1" : "0");
        PutPlotterKey("CheckIntersection", YesNo(intersection, true));
        PutPlotterKey("OptCutOrder", YesNo(cutOrder, true));
        PutPlotterKey("AutoMotionOpt", YesNo(motionOpt, true));
    }
    if (m_mode == 3)
        PutPlotterKey("MinPlotSplineSegment", minSplineSegment.Format(false));
    // Format(false) writes centimetres, so stored lengths keep their meaning when the working unit
    // changes; the scales pass through as plain factors.
    PutPlotterKey("ScaleFactorX", scaleX.Format(false));
    PutPlotterKey("ScaleFactorY", scaleY.Format(false));
    PutPlotterKey("OnePage", YesNo(onePage, true));
    PutPlotterKey("LastFA", YesNo(lastFrame && !onePage, true));
    PutPlotterKey("WholePieces", YesNo(wholePieces, true));
    PutPlotterKey("ColorsSizes", YesNo(colorsSizes, true));
    PutPlotterKey("Bulge", bulge.Format(false));
}

std::string CPlotOutputDlg::DeviceFile() const
{
    // listFile is the plotter list or the QMX file, whichever LoadPlotterList chose by usesList,
    // so this path belongs together with the section from DeviceSection.
    if (listFileExists)
        return listFile;
    return kIni;
}

std::string CPlotOutputDlg::DeviceSection()
{
    // A queue has a section named after its computer and queue, a listed plotter one such as
    // Pltr1. The method cannot be const, because QueueSectionName updates queueComputer.
    if (!usesList)
        return QueueSectionName();
    return listFileExists ? deviceSection : std::string("Plotter");
}

int CPlotOutputDlg::LoadDeviceSettings(int keepWholePieces)
{
    // Typed input is taken into the members first, because the UpdateData(false) at the end would
    // otherwise overwrite it. It has to come before the device values are read, or the old control
    // texts would replace them.
    if (loadedOnce)
        UpdateData(true);
    const std::string file = DeviceFile();
    const std::string section = DeviceSection();
    bool complete = true;
    auto read = [&](const char* key, const char* def, size_t max = 259) {
        return platform::GetProfileString(file, section, key, def, max);
    };
    // A required key: "XXXX" marks it missing.
    auto required = [&](const char* key) {
        const std::string v = read(key, "XXXX");
        // Loading goes on after a missing key, so one pass still fills the other fields; the
        // result tells the caller that the settings dialog is needed.
        if (v == "XXXX") {
            complete = false;
            return std::string();
        }
        return v;
    };
    if (!usesList) {
        toManager = platform::GetProfileInt(kIni, "Plotter", "UseOutPutManager", -1) != 0;
        plotterName = platform::GetProfileString(listFile, "Default", "Queue", "", 259);
    } else {
        plotterName = read("PltrName", "", 15);
        if (plotterName.empty())
            plotterName = platform::GetProfileString(kIni, "Plotter", "PltrName", "", 259);
    }
    const std::string typeName = read("TypeFile", "HP-GL", 79);
    int type = DeviceCodeFromName(typeName);
    // A type this device set does not offer is replaced by 0, in the file as well. That leaves the
    // settings incomplete, so OnSettings asks again.
    if (type != 0 && RestrictDeviceType(type, m_deviceSet) == 0) {
        type = 0;
        platform::WriteProfileString(file, section, "TypeFile", DeviceDisplayName(0));
    }
    if (type == 0)
        complete = false;
    deviceType = type;
    colors = platform::GetProfileInt(file, section, "Colors", -1);
    if (colors < 0)
        colors =
            (type == 12 || type == 13 || type == 39 || type == 51 || type == 52 || type == 53 || type == 71)
                ? 1
                : 0;
    manualFeed = required("FormFeed") == "Man";
    originCentre = required("Origin") == "Cen";
    builtInFont = required("Built_in_font") == "Yes";
    crlf = required("CRLF") == "Yes";
    m70 = required("M70") == "Yes";
    useHeader = platform::GetProfileInt(file, section, "UseHeader", 0) != 0;
    // Header and footer are kept per device type, under keys such as Header-10, so one section can
    // hold a text for each type.
    header = DecodePlotterLineBreaks(read(("Header-" + std::to_string(type)).c_str(), "", 1023));
    useFooter = platform::GetProfileInt(file, section, "UseFooter", 0) != 0;
    footer = DecodePlotterLineBreaks(read(("Footer-" + std::to_string(type)).c_str(), "", 1023));
    bite = required("Bite") == "Yes";
    ReadLength(biteLength, read("BiteOffset", "0"));
    auto lengthOr = [&](LengthField& field, const char* key, const char* missing) {
        // A missing length still gets a usable value while complete turns false: without PageX the
        // page length becomes 100 cm and the settings dialog follows. A key that is present but
        // empty gets the same value without making the settings incomplete.
        std::string v = required(key);
        ReadLength(field, v.empty() ? std::string(missing) : v);
    };
    lengthOr(pageLength, "PageX", "100");
    lengthOr(pageWidth, "PageY", "160");
    lengthOr(minPlotLine, "MinPlotLine", "0.");
    lengthOr(gapAfterPlot, "GapAfterPlot", "0.");
    lengthOr(yOffset, "YOffset", "0.");

    SetDlgItemText(TypeText, DeviceDisplayName(type));
    // This comes after the type is known and, on opening, after LoadPlotOptions, so a cutter
    // overrides the stored options: it plots continuously and without status lines, frames,
    // stripes, splices or rulers.
    if (IsCutter()) {
        continuous = 1;
        statusLine = headerStatus = frames = stripes = splices = rulers = 0;
    }
    if (!keepWholePieces)
        wholePieces = IsCutter() ? 1 : 0;
    settingsComplete = complete ? 1 : 0;
    UpdateOptionEnabling();
    // On the first load OnInitDialog fills the controls itself. Incomplete values are not shown
    // from here, since OnSettings loads again after its dialog.
    if (loadedOnce && complete)
        UpdateData(false);
    return settingsComplete;
}

// The enabling of the option checks by device type, page format, one page and mode.
void CPlotOutputDlg::UpdateOptionEnabling()
{
    const bool cutter = IsCutter(), m3 = m_mode == 3, free4335 = !option4335;
    // Continuous can be chosen just for a device that is no cutter, in page format FS without one
    // page and outside mode 3. Where a cutter, the page format or one page locks it,
    // UpdateOnePageControls sets it on.
    Enable(ContinuousCheck, free4335 && !cutter && pageFormat == 0 && !onePage && !m3);
    Enable(StatusLineCheck, free4335 && !cutter && !m3);
    Enable(HeaderStatusCheck, free4335 && !cutter && !m3 && pageFormat == 0 && statusLine);
    Enable(FramesCheck, !cutter && !m3);
    Enable(MotionOptCheck, !m3);
    Enable(LastFrameCheck, !onePage);
    Enable(WholePiecesCheck, !onePage && !m3);
    Enable(ColorsSizesCheck, !cutter);
    Enable(Option4335Check, !m3);
    Enable(BumpLinesCheck, !m3);
    for (int id : {int(StripesCheck), int(SplicesCheck), int(RulersCheck)})
        Enable(id, !cutter && !m3);
    for (int id : {int(AlertStartCheck), int(AlertEndCheck), int(RemoveEndCheck), int(NetworkCheck)})
        Enable(id, toManager != 0);
    // Several copies need either the output manager or, in modes 1 and 2, the MultiFiles setting;
    // OnManager applies the same rule and must change with it.
    Enable(CopiesEdit, toManager || ((m_mode == 1 || m_mode == 2) &&
                                     platform::GetProfileInt(kIni, "Plotter", "MultiFiles", 0) != 0));
}

void CPlotOutputDlg::FillPrintParms(DoPrintParms& request, const std::string& checkedFile, int type)
{
    // The bits below are added with OR, so both words must start at 0; a request used before would
    // otherwise keep its old flags.
    request.options = 0;
    request.alerts = 0;
    request.toOutputManager = toManager;
    request.fileName = checkedFile;
    // Codes above 1000 are reduced to their last three digits, 1040 to 40 and 1051 to 51, while
    // the cutter test below uses the full code.
    request.deviceType = type % 1000;
    request.pageFormat = pageFormat;
    request.scaleX = scaleX.value;
    request.scaleY = scaleY.value;
    request.pageLength = pageLength.value;
    request.pageWidth = pageWidth.value;
    request.bulge = bulge.value;
    request.minPlotLine = minPlotLine.value;
    request.minSplineSegment = minSplineSegment.value;
    request.gapAfterPlot = gapAfterPlot.value;
    request.yOffset = yOffset.value;
    request.jobText = jobText.substr(0, 255);
    request.colors = colors;
    request.biteLength = bite ? biteLength.value : 0.0;
    request.header = useHeader ? header.substr(0, 1023) : std::string();
    request.footer = useFooter ? footer.substr(0, 1023) : std::string();

    const bool cutter = IsCutDevice(type) != 0;
    const bool statusOn = statusLine && !option4335;
    // Some flags follow from others. Continuous is on for cutters, MP and SP pages, one page and
    // option4335, whatever its own check says. The header status needs the status line, which
    // option4335 turns off. Type 86 gets the last frame regardless of the check.
    const struct {
        bool on;
        unsigned bit;
    } bits[] = {
        {onePage != 0, kPlotOnePage},
        {originCentre != 0, kPlotOriginCentre},
        {builtInFont != 0, kPlotBuiltInFont},
        {manualFeed != 0, kPlotManualFeed},
        {option4335 || cutter || pageFormat != 0 || onePage || continuous, kPlotContinuous},
        {statusOn, kPlotStatusLine},
        {frames != 0, kPlotFrames},
        {intersection != 0, kPlotCheckIntersection},
        {motionOpt != 0, kPlotAutoMotionOpt},
        {writeLog != 0, kPlotWriteLog},
        {crlf != 0, kPlotCrLf},
        {m70 != 0, kPlotM70},
        {bite != 0, kPlotBite},
        {lastFrame || type == 86, kPlotLastFrame},
        {wholePieces != 0, kPlotWholePieces},
        {colorsSizes != 0, kPlotColorsBySizes},
        {cutOrder != 0, kPlotOptCutOrder},
        {headerStatus && statusOn, kPlotHeaderStatus},
        {option4335 != 0, kPlotOption4335},
        {bumpLines != 0, kPlotBumpLines},
        {stripes != 0, kPlotStripes},
        {useHeader != 0, kPlotUseHeader},
        {useFooter != 0, kPlotUseFooter},
        {option2210 != 0, kPlotOption2210},
        {splices != 0, kPlotSplices},
        {rulers != 0, kPlotRulers},
    };
    for (const auto& b : bits)
        if (b.on)
            request.options |= b.bit;
    if (alertStart)
        request.alerts |= kQueueAlertStart;
    if (alertEnd)
        request.alerts |= kQueueAlertEnd;
    if (removeEnd)
        request.alerts |= kQueueRemoveEnd;
    if (network)
        request.alerts |= kQueueNetWorkTramor;
    request.copies = copies;
    request.fontFile = PlotterKey("FontFile", "", 259);
    // The font size sits with the device values: in the device's section of the list file when
    // that file exists, otherwise under Plotter in velmora.ini. A missing key gives 0.8, and atof
    // gives 0 for text that is no number.
    const std::string sizeFile = listFileExists ? listFile : std::string(kIni);
    const std::string sizeSection = listFileExists ? DeviceSection() : std::string("Plotter");
    request.fontSize =
        std::atof(platform::GetProfileString(sizeFile, sizeSection, "DefaultFontSize", "0.8").c_str());
}

// --- The plotter list and the QMX queues ----------------------------------------------

void CPlotOutputDlg::LoadPlotterList(bool keepDevice)
{
    // usesList decides which stored path becomes the list file, so it must be set before this
    // call.
    listFile = PlotterKey(usesList ? "TramorIniFile" : "QmxIniFile", "");
    listFileExists = CheckFilePath(listFile, false);
    int index = usesList ? platform::GetProfileInt(kIni, "Plotter", "NumDefPlotter", -1) : 0;
    // NumDefPlotter holds both the plotter and the manager switch. From 0 up it is the plotter
    // index with the manager on, provided the list file exists. Below 0, -1 - index gives the
    // plotter with the manager off, so -4 means index 3. A missing key reads as -1: index 0,
    // manager off.
    if (index < 0) {
        index = -1 - index;
        toManager = 0;
    } else {
        toManager = listFileExists;
    }
    defaultIndex = std::min(index, CPlotterListDlg::PlotterCount - 1);
    char names[CPlotterListDlg::PlotterCount][16] = {};
    if (listFileExists && om_get_devname_list(listFile.c_str(), names) != 0)
        for (auto& name : names)
            name[0] = '\0';
    if (usesList) {
        plotterName = names[defaultIndex];
        deviceSection = "Pltr" + std::to_string(defaultIndex + 1);
    } else {
        plotterName = platform::GetProfileString(listFile, "Default", "Queue", "", 259);
    }
    // This must come last, because LoadDeviceSettings reads through the listFile, listFileExists
    // and deviceSection set above.
    if (!keepDevice)
        LoadDeviceSettings(0);
}

std::string CPlotOutputDlg::QueueSectionName()
{
    // Builds a section name such as \\PC7\Plot for computer PC7 and queue Plot, and leaves the
    // computer in queueComputer as a side effect.
    queueComputer = platform::GetProfileString(listFile, "Default", "Computer", "", 259);
    return "\\\\" + queueComputer + "\\" + platform::GetProfileString(listFile, "Default", "Queue", "", 259);
}

void CPlotOutputDlg::LocateQmxSettings()
{
    // usesList is read from the radio buttons here; with the plotter list chosen there is no QMX
    // file to look for.
    UpdateData(true);
    if (usesList) {
        SelectQueueRadio(true);
        return;
    }
    SelectQueueRadio(false);
    qmxSettingsPath = PlotterKey("QmxIniFile", "");
    // A stored settings file that is there counts as found: it is not replaced by a new
    // one in the program's folder.
    if (qmxPathFound.empty() && CheckFilePath(qmxSettingsPath, false))
        qmxPathFound = qmxSettingsPath;
    std::string notMade;
    if (qmxSettingsPath.empty() || qmxPathFound.empty())
        notMade = CreateQmxSettings();
    // The path is empty here only when CreateQmxSettings could not write its file; the reason it
    // returned is added to the message.
    if (qmxSettingsPath.empty()) {
        platform::MessageBox(this, PlotterString(10217) + (notMade.empty() ? "" : "\n" + notMade), m_caption,
                             platform::MB_OK);
        PutPlotterKey("UseQMX", "No");
    } else {
        PutPlotterKey("QmxIniFile", qmxSettingsPath);
    }
    // The order matters, as QueueSectionName reads computer and queue from listFile.
    listFile = qmxSettingsPath;
    deviceSection = QueueSectionName();
}

std::string CPlotOutputDlg::CreateQmxSettings()
{
    const std::string folder = platform::ProgramDirectory() + "/Qmx";
    const std::string path = folder + "/Qmx.ini";
    // A Qmx.ini already in the program's folder is adopted as it is, so its contents are not
    // overwritten with the starting values.
    if (qmxPathFound.empty() && CheckFilePath(path, false)) {
        PutPlotterKey("QmxIniFile", path);
        qmxSettingsPath = qmxPathFound = path;
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A file that cannot be made is told in the caller's box alone.
    bool written = true;
    const std::string unsaved = platform::CatchSettingsNotSaved([&] {
        // The write stands before && written, so a failed key does not keep the later ones from
        // being tried, and one failure is enough to leave written false.
        for (auto [key, value] : {std::pair{"DoneLength", "10"},
                                  {"RefreshPeriod", "5"},
                                  {"LaunchPeriod", "10"},
                                  {"RunMinimized", "0"},
                                  {"UnitsType", "0"},
                                  {"UnitsType", "0"},
                                  {"LastComputerQueue", ""},
                                  {"ProductName", "LUM"},
                                  {"LocaleLanguageAbbrev", "ENU"}})
            written = platform::WriteProfileString(path, "General", key, value) && written;
        written = platform::WriteProfileString(path, "Management", "CDriverPath", folder + "/CommDrivers") &&
                  written;
        written = platform::WriteProfileString(path, "Computers", ThisComputerName(), "Local") && written;
    });
    if (!written) {
        // Nothing usable was made: the caller reports that no QMX settings exist.
        qmxSettingsPath.clear();
        return unsaved;
    }
    PutPlotterKey("QmxIniFile", path);
    qmxSettingsPath = path;
    return {};
}

void CPlotOutputDlg::UpdateQueueControls(bool keepList)
{
    if (listFileExists && qmxSettingsPath.empty())
        LocateQmxSettings();
    if (usesList) {
        listFile = PlotterKey("TramorIniFile", "");
        for (int id : {int(NetworkCheck), int(RemoveEndCheck), int(AlertEndCheck)})
            Enable(id, IsDlgButtonChecked(ManagerCheck) != 0);
        return;
    }
    if (!keepList)
        LoadPlotterList(false);
    plotterName = platform::GetProfileString(listFile, "Default", "Queue", "", 259);
    queueComputer = platform::GetProfileString(listFile, "Default", "Computer", "", 259);
    SetDlgItemText(NameEdit, plotterName);
    // A queue must have a name. The user can choose one in the setup dialog; if the default queue
    // is still unnamed after that, the dialog falls back to the plotter list, stores that choice
    // and returns before the queue's own steps below.
    if (plotterName.empty()) {
        Message(10219, "", platform::MB_OK | platform::MB_ICONWARNING);
        int index = -1;
        while (PlttrSetup(&index, this) && !listFileExists && usesList)
            LoadPlotterList(false);
        plotterName = platform::GetProfileString(listFile, "Default", "Queue", "", 259);
        if (plotterName.empty()) {
            Message(10220, "", platform::MB_OK | platform::MB_ICONSTOP);
            usesList = 1;
            SelectQueueRadio(true);
            LoadPlotterList(false);
            PutPlotterKey("UseQMX", "Yes");
            UpdateData(false);
            return;
        }
    }
    // With both names known, network is worked out instead of chosen: a queue on PC7 is local when
    // this computer is PC7 or pc7, and a network queue when it is PC8.
    const std::string local = ThisComputerName();
    if (!local.empty() && !queueComputer.empty()) {
        network = !platform::EqualNoCase(queueComputer, local);
        CheckDlgButton(NetworkCheck, network);
    }
    for (int id : {int(NetworkCheck), int(RemoveEndCheck), int(AlertEndCheck)})
        Enable(id, false);
}

// --- Handlers ------------------------------------------------------------------------

void CPlotOutputDlg::UpdateOnePageControls()
{
    // One page is ruled out by a page width limit from the caller, or by MP and SP pages outside
    // mode 3. It is then switched off, not just disabled, so a check made earlier has no effect.
    const bool limited = m_maxPageWidth > 0.001 || (m_mode != 3 && pageFormat != 0);
    Enable(OnePageCheck, !limited);
    if (limited)
        onePage = 0;
    if (!onePage) {
        Enable(LastFrameCheck, true);
        Enable(WholePiecesCheck, m_mode != 3);
    } else {
        Enable(LastFrameCheck, false);
        Enable(WholePiecesCheck, false);
        lastFrame = 0;
    }
    if (IsCutter() || pageFormat != 0 || onePage)
        continuous = 1;
    Enable(ContinuousCheck, !option4335 && !IsCutter() && pageFormat == 0 && !onePage && m_mode != 3);
    // The checks are set one by one, because UpdateData(false) would also write members over text
    // typed into other controls and not read yet.
    CheckDlgButton(OnePageCheck, onePage);
    CheckDlgButton(LastFrameCheck, lastFrame);
    CheckDlgButton(ContinuousCheck, continuous);
}

void CPlotOutputDlg::UpdatePageFormatControls()
{
    // Scaling can be edited for FS alone; the factors are kept and still passed on for MP and SP.
    for (int id : {int(ScaleXEdit), int(ScaleYEdit), int(ScaleXLabel), int(ScaleYLabel)})
        Enable(id, pageFormat == 0);
}

void CPlotOutputDlg::UpdateOkButton()
{
    // The page sizes are the members as last read, while the radio button and the check are read
    // live. One page in format FS needs no page size, so it passes even with sizes of 0.
    bool ok = pageLength.value > 0.001 && pageWidth.value > 0.001;
    if (IsDlgButtonChecked(FsRadio) && IsDlgButtonChecked(OnePageCheck))
        ok = true;
    Enable(platform::IDOK, ok);
}

void CPlotOutputDlg::OnSetup()
{
    UpdateData(true);
    // The setup comes up again until it is cancelled, a list file is found or the QMX queue is in
    // use, because the plotter list needs its file.
    for (;;) {
        int index = -1;
        if (!PlttrSetup(&index, this))
            break;
        LoadPlotterList(false);
        if (listFileExists || !usesList)
            break;
    }
    Enable(ManagerCheck, listFileExists != 0);
    if (!usesList) {
        SelectQueueRadio(false);
        UpdateQueueControls(false);
    }
    if (!settingsComplete)
        OnSettings();
    UpdateData(false);
}

void CPlotOutputDlg::OnSettings()
{
    UpdateData(true);
    // From here on LoadDeviceSettings reads the controls before loading, and refreshes them when
    // the settings are complete.
    loadedOnce = 1;
    for (;;) {
        PlttrSettings dlg(this, listFileExists ? listFile : std::string(), defaultIndex,
                          usesList ? std::string() : QueueSectionName(), m_unit, m_deviceSet);
        if (dlg.DoModal() != platform::IDOK)
            break;
        // After OK the settings dialog opens again until no required key is missing; Cancel ends
        // the loop even with incomplete settings.
        if (LoadDeviceSettings(0))
            break;
    }
    UpdateOkButton();
    UpdateQueueControls(true);
}

void CPlotOutputDlg::OnManager()
{
    UpdateData(true);
    SelectQueueRadio(usesList != 0);
    const bool on = IsDlgButtonChecked(ManagerCheck) != 0;
    for (int id : {int(AlertStartCheck), int(AlertEndCheck), int(RemoveEndCheck), int(NetworkCheck)})
        Enable(id, on);
    Enable(CopiesEdit, on || ((m_mode == 1 || m_mode == 2) &&
                              platform::GetProfileInt(kIni, "Plotter", "MultiFiles", 0) != 0));
    Enable(QmxRadio, on);
    Enable(ListRadio, on);
    // The output manager and FTP exclude each other, so FTP can be chosen only while the manager
    // is off.
    Enable(FtpCheck, !on);
    Enable(FtpButton, !on);
    // Stored at once, so Cancel does not take it back. Index 3 is written as 3 with the manager on
    // and as -4 with it off, the form LoadPlotterList reads.
    platform::WriteProfileInt(kIni, "Plotter", "NumDefPlotter", on ? defaultIndex : -1 - defaultIndex);
    PutPlotterKey("UseOutPutManager", on ? "1" : "0");
    if (!usesList)
        UpdateQueueControls(false);
}

void CPlotOutputDlg::OnQueueRadio(int plotterList)
{
    loadedOnce = 1;
    // The click has already moved the radio buttons, so the old usesList must be saved before
    // UpdateData(true) reads them.
    const int wasList = usesList;
    UpdateData(true);
    // The user's own network choice is set aside, since UpdateQueueControls may replace it
    // according to the queue's computer; it comes back with the plotter list.
    if (wasList && !plotterList)
        savedNetwork = network;
    usesList = plotterList;
    if (!settingsComplete)
        OnSettings();
    PutPlotterKey("UseQMX", plotterList ? "Yes" : "No");
    if (!usesList) {
        UpdateQueueControls(false);
    } else {
        LoadPlotterList(false);
        network = savedNetwork;
        CheckDlgButton(NetworkCheck, network);
    }
    UpdateData(false);
}

void CPlotOutputDlg::OnBrowseOutput()
{
    UpdateData(true);
    const std::string ext = DeviceFileExtension(deviceType);
    const std::string title = GetWindowText().substr(0, 60) + "-" + GetDlgItemText(TypeText);
    const std::string filter = "(*." + ext + ")|*." + ext + "||";
    CLUMFileDialog dlg(title.c_str(), 0, ext.c_str(), outputFile.c_str(),
                       platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST, filter.c_str(), this, 1, 0,
                       0, nullptr, 0, 0);
    if (dlg.DoModal() != platform::IDOK)
        return;
    outputFile = dlg.GetPathName();
    SetDlgItemText(OutputEdit, outputFile);
}

void CPlotOutputDlg::OnBrowseLog()
{
    UpdateData(true);
    const std::string title = PlotterString(10201);
    CLUMFileDialog dlg(title.c_str(), 1, "log", logFile.c_str(), platform::OFN_HIDEREADONLY,
                       "LOG files (*.log)|*.log|All files (*.*)|*.*||", this, 1, 0, 0, nullptr, 0, 0);
    if (dlg.DoModal() != platform::IDOK)
        return;
    logFile = dlg.GetPathName();
    SetDlgItemText(LogEdit, logFile);
    if (!logFile.empty())
        platform::WriteProfileString(kIni, "Corvena Mark", "LOGFile", logFile);
}

bool CPlotOutputDlg::OnCommand(int id, int code)
{
    switch (id) {
    case BrowseOutputButton: OnBrowseOutput(); return true;
    case BrowseLogButton: OnBrowseLog(); return true;
    case LogCheck: {
        const bool on = IsDlgButtonChecked(LogCheck) != 0;
        Enable(LogEdit, on);
        Enable(BrowseLogButton, on);
        return true;
    }
    case ManagerCheck: OnManager(); return true;
    case SetupButton: OnSetup(); return true;
    case SettingsButton: OnSettings(); return true;
    case ColoursButton:
        if (m_request && m_request->colourList) {
            CColorCheckListDlg dlg(m_request->colourList, this);
            dlg.DoModal();
        }
        return true;
    case Option4335Check:
        option4335 = IsDlgButtonChecked(Option4335Check);
        UpdateOptionEnabling();
        return true;
    case StatusLineCheck:
        // The controls are read live, because this click has not updated the members yet; the rule
        // is the one in UpdateOptionEnabling.
        Enable(HeaderStatusCheck, !IsDlgButtonChecked(Option4335Check) && !IsCutter() &&
                                      IsDlgButtonChecked(StatusLineCheck) && IsDlgButtonChecked(FsRadio) &&
                                      m_mode != 3);
        return true;
    case OnePageCheck:
        onePage = IsDlgButtonChecked(OnePageCheck);
        UpdateOnePageControls();
        UpdateOkButton();
        return true;
    case FsRadio:
    case MpRadio:
    case SpRadio:
        pageFormat = id == FsRadio ? 0 : id == MpRadio ? 1 : 2;
        UpdateOnePageControls();
        UpdatePageFormatControls();
        UpdateOkButton();
        return true;
    case FtpCheck:
        UpdateData(true);
        if (ftp) {
            // The manager check must be cleared before OnManager, which acts on the state of the
            // control.
            CheckDlgButton(ManagerCheck, 0);
            OnManager();
        }
        return true;
    case FtpButton: {
        CFtpFolderDlg dlg(this);
        dlg.DoModal();
        return true;
    }
    case QmxRadio: OnQueueRadio(0); return true;
    case ListRadio: OnQueueRadio(1); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

std::string CPlotOutputDlg::CheckedFile() const
{
    // The drive, the name and the extension in upper case; the folders keep the case they
    // were typed in, since the folders of this system tell case apart.
    platform::PathParts parts = platform::SplitPath(outputFile);
    // A typed extension is kept; without one the device decides. If the device's extension is plt,
    // d:/Plots/job7 becomes D:/Plots/JOB7.PLT.
    if (parts.ext.empty())
        parts.ext = "." + DeviceFileExtension(deviceType);
    parts.drive = Upper(parts.drive);
    parts.fname = Upper(parts.fname);
    parts.ext = Upper(parts.ext);
    return platform::MakePath(parts);
}

void CPlotOutputDlg::OnOK()
{
    platform::ResourceScope scope(LoadPlotterRes());
    if (!UpdateData(true))
        return;
    // A limit up to 0.001 means no limit. The message shows whole units, cut and not rounded:
    // 152.5 cm appears as 152.
    if (m_maxPageWidth > 0.001 && pageWidth.value > m_maxPageWidth) {
        char text[400];
        const double shown = m_unit == -1 ? 0.0 : m_maxPageWidth / LengthUnitFactor(m_unit);
        std::string format = PlotterString(10205);
        if (format.empty())
            format = "%d %s";
        std::snprintf(text, sizeof text, format.c_str(), int(shown), LinearUnitName(m_unit).c_str());
        platform::MessageBox(this, text, m_caption, platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    // The device is taken from the text on screen and checked against the set again. Type 0 resets
    // the text and leaves the dialog open without a message.
    const int type = RestrictDeviceType(DeviceCodeFromName(GetDlgItemText(TypeText)), m_deviceSet);
    if (type == 0) {
        SetDlgItemText(TypeText, DeviceDisplayName(0));
        return;
    }
    deviceType = type;
    const std::string checked = CheckedFile();
    const std::string local = platform::MapPath(checked);
    std::error_code ec;
    if (std::filesystem::exists(local, ec)) {
        if (Message(10015, checked, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return;
    } else {
        bool made = false;
        {
            // Creating the file here finds a bad folder or missing rights while the user can still
            // correct the name. The inner block closes the stream before the file is removed.
            std::ofstream probe(local, std::ios::binary);
            made = probe.good();
        }
        if (!made) {
            Message(10016, checked, platform::MB_OK | platform::MB_ICONSTOP);
            return;
        }
        std::filesystem::remove(local, ec);
    }
    // With the output manager, the plot file and the list file must be on the same drive. A plot
    // path without a drive counts as being on the drive of the Windows directory, and a list file
    // without a drive is not compared.
    if (toManager) {
        std::string fileDrive = platform::SplitPath(checked).drive;
        if (fileDrive.empty())
            fileDrive = platform::SplitPath(platform::WindowsDirectory()).drive;
        const std::string listDrive = platform::SplitPath(listFile).drive;
        if (!listDrive.empty() && !platform::EqualNoCase(fileDrive, listDrive)) {
            std::string format = PlotterString(10103);
            if (format.empty())
                format = "%s != %s";
            char text[200];
            std::snprintf(text, sizeof text, format.c_str(), fileDrive.c_str(), listDrive.c_str());
            platform::MessageBox(this, text, m_caption, platform::MB_OK | platform::MB_ICONSTOP);
            return;
        }
    }
    // This point is reached after the file checks have passed, so a refused file name leaves the
    // stored settings as they were.
    PutPlotterKey("AlertStart", YesNo(alertStart, false));
    PutPlotterKey("AlertEnd", YesNo(alertEnd, false));
    PutPlotterKey("RemoveEnd", YesNo(removeEnd, false));
    PutPlotterKey("NetWorkTramor", YesNo(network, false));
    PutPlotterKey("PlotterFile", outputFile);
    PutPlotterKey("UseQMX", usesList ? "Yes" : "No");
    SavePlotOptions();
    if (m_request)
        FillPrintParms(*m_request, checked, type);
    if (!UpdateData(true))
        return;
    platform::WriteProfileString(kIni, "LUMFTP", "ISFTP", ftp ? "1" : "0");
    // The copies are stored for queues alone; with the plotter list they reach the caller through
    // the request.
    if (!usesList) {
        PutPlotterKey("QmxIniFile", listFile);
        PutPlotterKey("COPIES", std::to_string(copies));
    }
    PutPlotterKey("PltrName", plotterName);
    EndDialog(platform::IDOK);
}
