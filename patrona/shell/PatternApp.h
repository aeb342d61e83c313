#pragma once
// The application object of the pattern program: start-up (resources, undo manager,
// main window with its bars, settings, the design named on the command line) and exit.

#include <memory>
#include <string>

#include "patrona/output/PatternPrinting.h"  // PrinterFont()
#include "patrona/piece/LogFont.h"
#include "patrona/shell/ProgramWindows.h"

class CMainWindow;

// The units of section "Units" (Linear, decimal_inch, dec_digits, bin_digits) into the
// length units; a bad unit name is centimetres, digit counts out of range their defaults.
void ReadUnitSettings();

// "Face, height, weight, italic, charset": each number sets only its own field.
void ParseFontSetting(const std::string& value, CLogFont& font);
// "FontFaceMeasurement" and "FontMeasureHight" (stored in the current unit's factor; below
// 0.1 it is 0.5) into the font and the height in cm, which dimension labels then use.
void ReadMeasurementFont(CLogFont& font, double& height);

class CPatternApp {
public:
    CPatternApp();
    ~CPatternApp();
    // The start-up sequence; false after a failure message (the program then ends).
    // commandLine: the arguments after the program's name.
    bool InitInstance(const std::string& commandLine, const std::string& programPath);
    int ExitInstance();
    int OpenDocumentFile(const std::string& path);

    CMainWindow* MainWnd() const { return m_main.get(); }

    // The splash window and the tip of the day at start-up (a run that only takes a
    // picture of the window goes without them).
    bool ShowStartupWindows = true;
    CLogFont TextFont, MeasureFont;
    double MeasureTextHeight = 0.5;

private:
    void InstallDisplayServices();
    void InstallCommandRouting();
    void ReadFonts();
    std::unique_ptr<CMainWindow> m_main;
};

// The program's pattern and panel fonts as the settings describe them (the fonts dialog
// changes them); fresh after the program's reset.
struct CProgramFonts {
    CLogFont PatternFont, PanelFont;
};
CProgramFonts& ProgramFonts();

// The design path a command line names: the text as it is when a file has that name, else
// the text with the double quotes around it dropped.
std::string DesignPathFromCommandLine(const std::string& args);

// Registers the application commands (about, help, web pages, mail, tips).
void RegisterAppCommands();
// Opens the program's help file; 0 when it cannot be shown. Where no help file is
// installed the user is told so once a run, with the page that would have opened:
// `place` names what asked (a dialog's title), else the context id's own page.
int ShowHelp(int contextId, const std::string& place = {});
// "Contents (topic 1)": the page a help request asks for, as the user is told it.
std::string HelpPageName(int contextId, const std::string& place);
void ResetAppCommands();
