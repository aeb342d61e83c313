#pragma once
// The plot output dialog: the plotter or queue, the output and log files, the plot
// options and the queue handling of one plot. It reads and writes the plot options in
// [Plotter] of velmora.ini and the device settings of the chosen plotter (a "Pltr%d"
// section of the output manager's plotter list) or QMX queue (a "\\computer\queue"
// section of the QMX settings file), and on OK fills the caller's plot request.

#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "plotter/output/DoPrintParms.h"

// The device types the plot dialogs offer, in list order; the first nine are the
// plotters offered to every caller, the last (85) only with the full device set.
extern const int DeviceComboTypes[29];
// The offered types of a device set: 1 all, -1 all but the last, else the first nine.
std::vector<int> OfferedDeviceTypes(int deviceSet);
// The device type of a stored type name, 0 when the device set does not offer it.
int RestrictDeviceType(int type, int deviceSet);

class CPlotOutputDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 201;
    enum Control : int {
        OutputEdit = 701,
        BrowseOutputButton = 3,
        TypeText = 1000,
        NameEdit = 4289,
        SetupButton = 4291,
        SettingsButton = 4292,
        ManagerCheck = 4283,
        QmxRadio = 4344,
        ListRadio = 4345,
        LogCheck = 2202,
        LogEdit = 4272,
        BrowseLogButton = 4,
        AlertStartCheck = 1007,
        AlertEndCheck = 1008,
        RemoveEndCheck = 1009,
        NetworkCheck = 4300,
        CopiesEdit = 1010,
        FtpCheck = 4337,
        FtpButton = 4336,
        FsRadio = 2205,
        MpRadio = 2204,
        SpRadio = 2203,
        ScaleXEdit = 2207,
        ScaleXLabel = 2206,
        ScaleYEdit = 2212,
        ScaleYLabel = 2211,
        PageLengthEdit = 206,
        PageLengthLabel = 1006,
        PageWidthEdit = 208,
        BulgeEdit = 1012,
        BulgeLabel = 1015,
        SplineEdit = 1033,
        SplineLabel = 4294,
        OnePageCheck = 1011,
        LastFrameCheck = 4302,
        WholePiecesCheck = 4301,
        ColorsSizesCheck = 4317,
        ContinuousCheck = 4119,
        StatusLineCheck = 1423,
        HeaderStatusCheck = 1425,
        FramesCheck = 1422,
        BumpLinesCheck = 1426,
        StripesCheck = 1427,
        SplicesCheck = 1428,
        RulersCheck = 1429,
        IntersectionCheck = 2208,
        CutOrderCheck = 2209,
        MotionOptCheck = 1004,
        Option4335Check = 4335,
        Option2210Check = 2210,
        JobEdit = 1032,
        ColoursButton = 4303,
        ModeControl = 1014,
        ModeGroup = 20002,
    };

    // unit: the caller's display unit (anything but 1..6 shows no unit); maxPageWidth in
    // centimetres, 0.001 or less for no limit; request may be null.
    CPlotOutputDlg(const char* defaultFile, int deviceSet, int mode, int unit, double maxPageWidth,
                   DoPrintParms* request, platform::Window* parent);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    // Plot options ([Plotter] of velmora.ini) and the device settings.
    void LoadPlotOptions();
    void SavePlotOptions();
    int LoadDeviceSettings(int keepWholePieces);
    void FillPrintParms(DoPrintParms& request, const std::string& checkedFile, int deviceType);

    // The plotter list or the QMX queues.
    void LoadPlotterList(bool keepDevice);
    void LocateQmxSettings();
    // Makes the QMX settings file where none was found; what kept it from being made (the
    // file and why), or empty.
    std::string CreateQmxSettings();
    std::string QueueSectionName();
    void UpdateQueueControls(bool keepList);

    void UpdateOnePageControls();
    void UpdatePageFormatControls();
    void UpdateOkButton();

    // The file and section the device settings are read from.
    std::string DeviceFile() const;
    std::string DeviceSection();
    // The output file with the device's extension when it has none, in upper case.
    std::string CheckedFile() const;
    const std::string& Caption() const { return m_caption; }

    // What the controls show (exchanged by DoDataExchange).
    std::string outputFile, plotterName, logFile, jobText;
    int toManager = 0, usesList = 1, writeLog = 0, alertStart = 1, alertEnd = 1, removeEnd = 1, network = 0;
    int copies = 1, ftp = 0, pageFormat = 0, onePage = 0, lastFrame = 0, wholePieces = 0, colorsSizes = 1;
    int continuous = 1, statusLine = 0, headerStatus = 0, frames = 1, bumpLines = 0, stripes = 0;
    int splices = 0, rulers = 0, intersection = 0, cutOrder = 0, motionOpt = 1, option4335 = 0,
        option2210 = 0;
    LengthField biteLength, minPlotLine, gapAfterPlot, pageLength, pageWidth, minSplineSegment, scaleX,
        scaleY, bulge, yOffset;

    // Device settings.
    int deviceType = 0, colors = 0, originCentre = 0, manualFeed = 0, builtInFont = 0, crlf = 0, m70 = 0;
    int useHeader = 0, useFooter = 0, bite = 0;
    std::string header, footer;

    // The queue state.
    std::string listFile, qmxSettingsPath, qmxPathFound, deviceSection, queueComputer;
    int listFileExists = 0, defaultIndex = 0, savedNetwork = 0, settingsComplete = 0, loadedOnce = 0;

private:
    void Enable(int id, bool on);
    void Show(int id, bool on);
    void SelectQueueRadio(bool plotterList);
    bool IsCutter() const;
    int Message(int stringId, const std::string& arg, unsigned flags, const char* fallback = nullptr);
    void OnSetup();
    void OnSettings();
    void OnManager();
    void OnQueueRadio(int plotterList);
    void OnBrowseOutput();
    void OnBrowseLog();
    void UpdateOptionEnabling();

    std::string m_defaultFile;
    int m_deviceSet;
    int m_mode;
    int m_unit;
    double m_maxPageWidth;
    DoPrintParms* m_request;
    std::string m_caption;
};
