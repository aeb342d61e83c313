#include "patrona/shell/PatternApp.h"

#include "import/dialogs/ImportDll.h"
#include "import/pipeline/ImportProgress.h"
#include "platform/keys.h"
#include "patrona/shell/PieceQuestionDlgs.h"
#include "patrona/shell/PrintCommands.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "lumdialogs/LumDialogsDLL.h"
#include "misc/MiscDLL.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/output/PieceTextFont.h"
#include "patrona/shell/AppCommands.h"
#include "patrona/shell/ColourTable.h"
#include "patrona/shell/DesignPictureDlg.h"
#include "patrona/shell/ElementByMeasureDlg.h"
#include "patrona/shell/InternalElementOrderDlg.h"
#include "patrona/shell/DesignPictures.h"
#include "patrona/shell/DesignVersions.h"
#include "patrona/shell/DisplaySettings.h"
#include "patrona/shell/DesignFinder.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/GradingBoardHooks.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/dialogs/GuideDlg.h"
#include "patrona/dialogs/NotchWindow.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/dialogs/SizeMatchDlg.h"
#include "patrona/dialogs/WalkSettingsDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/edittools/Walking.h"
#include "patrona/shell/HelpMovies.h"
#include "patrona/shell/MovieNoteDlg.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "patrona/shell/SplashWnd.h"
#include "patrona/shell/ViewToggles.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "resources/patrona_res/patrona_res.h"
#include "resources/tablix_res/tablix_res.h"
#include "platform/StateReset.h"

CProgramFonts& ProgramFonts()
{
    static CProgramFonts fonts;
    return fonts;
}
VELMORA_STATE_STRUCT(Shell, ProgramFonts);

namespace {

// Start-up failures show one fixed English text: the resources may be what failed.
void StartupFailure(const char* text) { platform::MessageBox(nullptr, text, "", platform::MB_OK); }

CLogFont ReadFont(const char* key, const char* fallback, bool draft)
{
    CLogFont f;
    if (draft) {
        f.quality = 1;
        f.pitchAndFamily = 1;
    }
    ParseFontSetting(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), key, fallback), f);
    return f;
}

}  // namespace

void ReadUnitSettings()
{
    using platform::GetProfileInt;
    using platform::kVelmoraIni;
    const std::string linear = platform::GetProfileString(kVelmoraIni, "Units", "Linear", "cm");
    int unit = 2;
    for (const char* inch : {"inch", "inches", "yard", "yards", "feet", "foot"})
        if (platform::EqualNoCase(linear, inch))
            unit = 3;
    if (platform::EqualNoCase(linear, "mm"))
        unit = 1;
    CLengthUnits& u = LengthUnits();
    u.linear = unit;
    u.decimalInch = GetProfileInt(kVelmoraIni, "Units", "decimal_inch", 0);
    const int digits = GetProfileInt(kVelmoraIni, "Units", "dec_digits", 2);
    u.decimals = digits < 0 || digits > 4 ? 2 : digits;
    const int binary = GetProfileInt(kVelmoraIni, "Units", "bin_digits", DefaultBinaryDigits);
    LengthUnits().BinaryDigits = binary < 0 || binary > MaxBinaryDigits ? DefaultBinaryDigits : binary;
}

void ParseFontSetting(const std::string& value, CLogFont& font)
{
    const size_t comma = value.find(',');
    if (comma == std::string::npos)
        return;
    font.face = value.substr(0, std::min<size_t>(comma, 31));
    int* fields[] = {&font.height, &font.weight, &font.italic, &font.charSet};
    const char* p = value.c_str() + comma + 1;
    for (int* field : fields) {
        while (*p == ' ' || *p == ',' || *p == '\t')
            ++p;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        *field = int(v);
        p = end;
    }
}

std::string DesignPathFromCommandLine(const std::string& args)
{
    // A file of that name is the design, whatever quotes the name holds (an inch mark, a
    // quoted word): the system hands the argument over without the quotes of the shell.
    std::error_code error;
    if (args.find('"') == std::string::npos || std::filesystem::is_regular_file(args, error))
        return args;
    // Else double quotes around the path are dropped.
    std::string path = args;
    if (path.front() == '"') {
        path.erase(0, 1);
        if (!path.empty() && path.back() == '"')
            path.pop_back();
    }
    return path;
}

CPatternApp::CPatternApp() { ProgramWindows().PatternApp = this; }

CPatternApp::~CPatternApp()
{
    m_main.reset();
    if (ProgramWindows().PatternApp == this)
        ProgramWindows().PatternApp = nullptr;
}

void ReadMeasurementFont(CLogFont& font, double& height)
{
    font = ReadFont("FontFaceMeasurement", "Helvetica, 12, 400, 0", false);
    const std::string h =
        platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "FontMeasureHight", "0.5");
    height = std::strtod(h.c_str(), nullptr);
    if (!(height >= 0.1))
        height = 0.5;
    const int unit = LengthUnits().linear;
    height /= unit == 1 ? 0.1 : unit == 3 ? 2.54 : 1.0;
    CMeasureLabelFont& label = MeasureLabelFont();
    label.font.face = font.face;
    label.font.weight = font.weight;
    label.font.italic = font.italic != 0;
    label.height = height;
}

void CPatternApp::ReadFonts()
{
    TextFont = ReadFont("FontFace", "ARIAL, -16, 400, 0", true);
    platform::Font& pieceText = PieceTextFont();
    pieceText.face = TextFont.face;
    pieceText.height = TextFont.height;
    pieceText.weight = TextFont.weight;
    pieceText.italic = TextFont.italic != 0;
    ProgramFonts().PatternFont = ReadFont("PatternFontFace", "ARIAL, -10, 400, 0", true);
    ReadMeasurementFont(MeasureFont, MeasureTextHeight);
    PrinterFont() = ReadFont("PrinterFontFace", "Courier New, -16, 400, 0", true);
    ProgramFonts().PanelFont = ReadFont("PanelFontFace", "Courier New, -16, 400, 0", true);
}

// The colour table, the colours per size and the display flag words stand behind the
// shell's colour and display-settings hooks; their sheet and switch are commands.
void CPatternApp::InstallDisplayServices()
{
    CColorTable::Load();
    InstallColourTable();
    InstallEqualPointsDialog();
    // A piece's label block: where it goes by default, and its lines for the label box.
    LabelPlacementHooks().DefaultPlacement = DefaultPieceLabelPlacement;
    PieceLabelHooks().LabelLines = PieceLabelLines;
    ShellServiceHooks().ProgramColor = [](int entry) {
        return platform::Color(CColorTable::GetColor(entry));
    };
    ShellServiceHooks().ReadDisplaySettings = [] {
        LoadShowModeWords();
        LoadSizeColours(1);
        LoadColourModeEntries();
    };
    RegisterShellCommand(
        DisplaySheetCommand, [this] { RunDisplaySettings(m_main.get()); }, [](platform::CommandUI&) {});
    RegisterShellCommand(ToggleLinkedPiecesCommand, ToggleLinkedPiecesShown, [](platform::CommandUI& ui) {
        ui.checked = (Design().ShowModePiece & ShowModeLinkedPieces) != 0;
    });
}

// The main window's command table stands first in the dispatch: its rows run the board's
// tools, the Edit menu and the piece commands, and their update entries set the menus.
void CPatternApp::InstallCommandRouting()
{
    InstallCommandTable();
    CommandTableHooks().Run = [](int id) { return CommandTable().Run(id); };
    CommandTableHooks().Update = [](int id, platform::CommandUI& ui) {
        platform::CommandUI state;
        if (!CommandTable().UpdateState(id, state))
            return false;
        ui.enabled = state.enabled;
        ui.checked = state.checked;
        if (!state.text.empty())
            ui.text = state.text;
        return true;
    };
}

bool CPatternApp::InitInstance(const std::string& commandLine, const std::string& programPath)
{
    InitLUMDlgsDLL();
    InitMiscDLL();
    InitFinderDLL();
    // The import library's resources first: it makes them current, and Patrona's own
    // become current after it.
    InitImportDLL();
    // A running import stops when the user presses Escape.
    SetImportEscapeKeySource(platform::EscapeKeyPressed);
    // The spreadsheet library's texts, found by name while its connections run.
    LoadTablixRes();
    ResetDesignState();
    platform::ResModule res = LoadPatronaRes();
    if (!res) {
        StartupFailure("Patrona_res.dll not found .");
        return false;
    }
    platform::SetAppResourceModule(res);
    platform::SetCurrentResourceModule(res);
    CreateUndoManager();
    InitDisplayMode();
    RegisterFileCommands();
    RegisterDesignFinderCommand();
    RegisterVersionCommands();
    RegisterDesignPictureCommand();
    RegisterElementByMeasureCommands();
    RegisterInternalElementOrderCommand();
    RegisterAppCommands();
    RegisterPrintCommands();
    RegisterHelpMovieCommands();
    RegisterMovieNoteCommand();
    InstallDisplayServices();
    InstallPieceClipboard();
    InstallDesignPictures();
    InstallCommandRouting();
    InstallGuideDialog();
    GuideDlgHooks().RunDialog = RunGuideDialogWindow;
    InstallSeamCornerDialog();
    InstallPieceQuestionDialogs();
    InstallNotchWindow();
    InstallSizeMatchDialog();
    InstallGradingBoardHooks();
    ReadWalkSettings();
    // Every edit re-seams its piece when the setting asks for it.
    LoadAutoReseamFlags();
    PiecesBarLayout().ThumbnailCellSize = PiecesBarLayout().ThumbnailCellHeight = 64;
    PiecesBarLayout().PiecesBarScrollHeight = PiecesBarLayout().ThumbnailCellHeight + 16;
    m_main = std::make_unique<CMainWindow>();
    if (!m_main->CreateMainWindow()) {
        StartupFailure("Window init failed");
        return false;
    }
    m_main->UpdateMainTitle("");
    InstallStyleDatabase(m_main.get());
    if (!m_main->CreateSubWindows()) {
        StartupFailure("Subwindows init Fail .");
        return false;
    }
    if (!m_main->LoadLayout()) {
        StartupFailure("Initialization Fail .");
        return false;
    }
    // The auxiliary windows as the user last stored them.
    LoadDisplayWindowSet(GeneralWindowSet);
    // The program leads the command line, quoted when its path holds a blank.
    std::string exec = programPath.find(' ') == std::string::npos ? programPath : "\"" + programPath + "\"";
    if (!commandLine.empty())
        exec += " " + commandLine;
    platform::WriteProfileString(platform::kVelmoraIni, "Exec", "Pellix", exec);
    m_main->ShowWindow(platform::SW_SHOW);
    m_main->LayoutClientArea();
    const double side = 2000 * Design().Tolerance;
    double window[4] = {0, 0, side, side};
    BoardViewState().ViewTransform.SetWorldWindow(0, 0, side, side, 1);
    BoardViewState().ViewTransform.GetWorldWindow(window[0], window[1], window[2], window[3]);
    for (int i = 0; i < 4; ++i) {
        BoardViewState().BoardWorldWindow[i] = window[i];
        BoardState().DocumentExtents[i] = window[i];
        DesignRecords().WorldWindow[i] = window[i];
        DesignRecords().DocumentExtents[i] = window[i];
    }
    LoadRecentFiles();
    ReadUnitSettings();
    ReadFonts();
    LoadPlotTextHeight();
    ReadBubbleInfoFlags();
    // No outside program's intro window exists on this system: the program always
    // shows its own splash, for as long as the rest of start-up and the design's loading
    // take, and not a moment longer.
    std::unique_ptr<CSplashWnd> splash = ShowStartupWindows ? ShowSplash() : nullptr;
    // The grading bar's work and clipboard points take their ids now, before the design's
    // ids begin: made when the bar first shows a read design, they moved the next free id
    // the design is saved with, so an unchanged design was saved with other bytes.
    GradeClipboardState();
    SetStartObjectId(GetObjectIdCounter());
    const std::string path = DesignPathFromCommandLine(commandLine);
    if (!path.empty())
        OpenDocumentFile(path);
    splash.reset();
    // The tips come once the window shows the design, before the user's first input.
    if (ShowStartupWindows &&
        platform::GetProfileInt(platform::kVelmoraIni, "TipOfTheDay", "ShowAtStartup", 1) != 0)
        DispatchShellCommand(AppCmdTipOfTheDay);
    return true;
}

int CPatternApp::OpenDocumentFile(const std::string& path) { return OpenDesign(path, 0); }

int CPatternApp::ExitInstance()
{
    CColorTable::Save();
    CloseHeldDesignFile();
    if (m_main && m_main->IsWindow())
        m_main->DestroyWindow();
    FreePrinterFont();
    return 0;
}
