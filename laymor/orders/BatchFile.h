// Batch files (.btf) and their interpreter: the statements read one by one from the file
// (comments, the header before the first '@', the 1024-character limit, '!' ending the
// batch), the message file (.msg) every statement, comment and result is written to, the
// parameter grammar all commands share (name = value, separated by " /", ',' or '='), and
// the parameters of each command read into plain records. The commands act through the
// executor the program gives (BatchExecutor); nothing here touches the marker, windows or
// a shell, so a batch file can only run the program's own commands.
//
// Command words, parameter names and list words match ignoring case; values (paths,
// texts, SET values, MSG) keep their case.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace laymor {

// Messages of the interpreter and its commands.
enum BatchMessageId : int {
    kBatchStatementAfterError = 10208,
    kBatchWrongCommand = 10209,
    kBatchWrongUnit = 10210,
    kBatchWrongSet = 10211,
    kBatchPerformed = 10212,
    kBatchEndOfStream = 10213,
    kBatchWrongSave = 10214,
    kBatchFileAccess = 10215,
    kBatchWrongOpen = 10216,
    kBatchKeywordsMissing = 10217,
    kBatchWrongMarker = 10218,
    kBatchWrongImport = 10219,
    kBatchWrongImportFormat = 10220,
    kBatchWrongImportUnit = 10221,
    kBatchNoMessageFile = 10222,
    kBatchCancelled = 10223,
    kBatchMessagesInaccessible = 10224,
    kBatchInterrupted = 10225,
    kBatchSavedAs = 10226,
    kBatchIgnoreGdir = 10227,
    kBatchIgnoreGmir = 10228,
    kBatchIgnoreGbuf = 10229,
    kBatchWrongExport = 10232,
    kBatchWrongExportFormat = 10233,
    kBatchWrongPlotter = 10234,
    kBatchWrongPlotterFormat = 10298,
    kBatchWrongGlobal = 10309,
    kBatchWrongDesign = 10318,
    kBatchUnknownAlgorithm = 10391,
};

inline constexpr int kBatchStatementLimit = 1024;
inline constexpr int kBatchEchoWidth = 70;

// The batch state of the program (one set per program).
struct BatchState {
    int BatchRunning = 0;
    std::string BatchFilePath;
    std::string BatchMessagePath;
    std::string BatchPauseText;
    int BatchContinueMode = 0;
    int BatchErrorSeen = 0;
    int BatchWaitingForNesting = 0;
    // The batch's own command runs now (NEST's compaction or nesting): the dialogs it
    // opens confirm themselves, as a batch asks no one.
    int BatchCommandPending = 0;
    int BatchResumeIndex = 0;
    int BatchStatementIndex = 0;
    // The file BatchResumeIndex belongs to: another file starts from its beginning.
    std::string ResumeFile;
    // A job-log line is written for every marker the batch saves.
    int BatchLog = 0;
    // The hand-off question is open: the timer does not ask again meanwhile.
    bool asking = false;
    // The hand-off path the user declined: not asked again until the key changes.
    std::string declinedPath;
    // The work values of the commands, kept from one statement and run to the next.
    std::string BatchWorkPath;
    int BatchImportFormat = 1;
    std::string BatchImportExtension = "DXF";
    std::string BatchImportMaterial;
    int BatchImportSizes = 0;
    int BatchImportWriteDesign = 0;
    std::string BatchOutputPath;
    // The open message stream of the run (none: no message file).
    std::FILE* messages = nullptr;
    // Warnings of a nesting the run waits for, written when the run goes on.
    std::string pendingWarnings;
    // The run ended on a NEST whose nesting goes on after it: the nesting is still the
    // batch's, and the message file's end is written once it is over.
    bool nestingEndsRun = false;
};
BatchState& Batch();

// The text of a message id (the program's resource strings).
std::string BatchText(int id);

// One result line: the message text, the word behind it, a line break; an error line sets
// BatchErrorSeen, whether or not a message file is open.
void WriteBatchMessage(const std::string& word, int messageId, bool error);
// A line the operations write themselves: "### " and a text (warnings); while the run waits
// for a nesting, kept for its message file until it goes on.
void WriteBatchWarning(const std::string& text);

// ---------------------------------------------------------------- the grammar

// Skips blanks, at most one '/', blanks again; false when the text has ended.
bool SkipParameterSeparator(const char** cursor);
// The first position holding a blank followed by '/', or '=', ',' or ';', or the end.
const char* FindTokenEnd(const char* text);
// The text from begin to end equals the word ignoring case, blanks after it allowed.
bool MatchWord(const char* begin, const char* end, const char* word);

// One parameter: its name's index in the command's name list and its value.
struct BatchParameter {
    int name = -1;
    std::string value;
};
// Short and long names of one parameter ("" for none).
struct BatchParameterName {
    const char* shortName;
    const char* longName;
};
// Reads name = value pairs from the text; stops at the first token that names none of the
// list (given out in unknown, with the text behind it in rest) or at the end of the text.
std::vector<BatchParameter> ReadBatchParameters(const char* text,
                                                const std::vector<BatchParameterName>& names,
                                                std::string* unknown, const char** rest = nullptr);

// A value against a list word of width w: its first characters equal the word ignoring
// case and the rest up to w are blanks or the value ends first.
bool MatchListWord(const std::string& value, const char* word, int width);
// Yes/no values: 'Y' or 'y' first is yes.
bool BatchYes(const std::string& value);
// Numbers as the commands read them: text that is no number reads as 0.
int BatchInt(const std::string& value);
double BatchReal(const std::string& value);

// ---------------------------------------------------------------- files

// Whether the file can be read (0) or written or created (1); a path without extension (or
// ending in '.') gets the default one when the file as named does not exist. A file
// missing as written takes its single case-insensitive match in its folder; several
// matches give 0 and ambiguous set.
int CheckFileAccess(std::string& path, const char* defaultExtension, int forWrite, bool* ambiguous = nullptr);
// A path of a batch statement: backslashes taken as folder separators, a relative path
// taken in the batch file's folder, the dots of ".." resolved.
std::string NormalizeBatchPath(const std::string& value);

// ---------------------------------------------------------------- the interpreter

enum class BatchCommand : int {
    Pause,
    Set,
    Unit,
    New,
    Open,
    Save,
    Design,
    Import,
    Export,
    Plotter,
    Marker,
    Clear,
    Global,
    Nest,
    Display,
};

// Runs one command on the text after its command word.
using BatchExecutor = std::function<void(BatchCommand command, const std::string& parameters)>;
// Dispatches the waiting window messages between statements.
using BatchPump = std::function<void()>;
// Shows the box of an interrupted run.
using BatchNotice = std::function<void(const std::string& text)>;

// The command of a command word (false: none).
bool FindBatchCommand(const std::string& word, BatchCommand* command);

// Reads, echoes and (when due) executes the next statement of the stream; false at the end
// of the batch.
bool ReadBatchStatement(std::FILE* stream, bool skipHeader, const BatchExecutor& execute);
// Runs one statement (error state, command word, PAUSE).
void ExecuteBatchStatement(const std::string& statement, const BatchExecutor& execute);

// Runs BatchFilePath from BatchResumeIndex on (the caller sets BatchRunning first).
void RunBatchStream(const BatchExecutor& execute, const BatchPump& pump, const BatchNotice& notice);
// After the nesting a run ended on (nestingEndsRun): what the nesting had to say and the
// end line go to the message file. Nothing otherwise.
void EndBatchAfterItsNesting();

// ---------------------------------------------------------------- the commands' parameters

// One command's reading: its values, and whether an error line was written.
struct SetRequest {
    std::string section = "Import", key, value;
};
bool ReadSetRequest(const std::string& text, SetRequest* out);
// The sections SET may write; the program section, [Brunic], [Plotter] and mail are not.
bool BatchSettableSection(const std::string& section);

// UNIT: the unit code (1 mm ... 6 meter); false after the error line.
bool ReadUnitRequest(const std::string& text, int* unit);
// The name [Units] Linear is written with.
const char* BatchUnitSettingName(int unit);

struct OpenRequest {
    std::string path;
    int mode = 0;  // 0 open, 1 merge, -1 merge vertically
};
bool ReadOpenRequest(const std::string& text, OpenRequest* out);

struct SaveRequest {
    std::string path;  // empty: a numbered name
    int log = -1;      // -1 unchanged, 0 no, 1 yes
};
bool ReadSaveRequest(const std::string& text, SaveRequest* out);
// The numbered name of a SAVE without FILE: the name padded with '-' to 8 characters, the
// number written over its end; the counter lowered while the name is taken.
std::string NumberedBatchName(const std::string& markerPath, int* counter,
                              const std::function<bool(const std::string&)>& exists);

struct DesignRequest {
    std::string path;
    int seam = 0;
    int order = 0;
    std::string material;
    std::vector<std::pair<std::string, int>> sizes;
};
bool ReadDesignRequest(const std::string& text, DesignRequest* out);

struct BatchImportRequest {
    std::string path;
    int quantity = 1;
    double scale = 1.0;
    std::string material;
    bool materialGiven = false;
    double gbuf = 0.0;
    bool gbufApplied = false;
    int gdir = 0;   // the orientation code, 0 not applied
    int gmir = -1;  // -1 not applied
    int writeDesign = 0;
    int clear = 0;
    int sizes = 0;
    int unit = 0;  // 0: the working unit
    int format = -1;
    std::string extension;
};
bool ReadImportRequest(const std::string& text, const BatchState& state, BatchImportRequest* out);

struct ExportRequest {
    std::string path;
    int format = 0;  // 0 none
    std::string extension = "DXF";
    double xScale = 1.0, yScale = 1.0;
    bool noSpline = false, noArc = false;
    double splineStep = 0.5;
    int arcNumber = 36;
    double arcBulge = 0.02;
};
bool ReadExportRequest(const std::string& text, double unitFactor, ExportRequest* out);

// The plot request PLOTTER builds from the plot settings and its parameters.
struct PlotRequest {
    std::string title;
    double markerLength = 0.0, markerWidth = 0.0;
    int copies = 1;
    unsigned flags = 0, alerts = 0;
    int notQmx = 1;
    double bulge = 0.02, xScale = 1.0, yScale = 1.0;
    int pageFormat = 0;
    int plotterNumber = -1;
    int outputManager = 0;
    std::string outputManagerFile, fontFile;
    int pens = 0;
    int reserved1 = 0, reserved2 = 30000;
    std::string header, footer;
    double biteOffset = 0.0, pageLength = 0.0, pageWidth = 0.0, fontSize = 0.0;
    double minLine = 0.0, gap = 0.0, yOffset = 0.0, minSplineSegment = 0.0;
    std::string plotterName;
    int device = 0;
    std::string extension = "nc";
    std::string path;
};
// Fills the request from [Plotter] and the output manager's settings file.
void ReadPlotSettings(PlotRequest* request, const std::string& description, double length, double width);
// The names of the output manager's plotters (8, at most 14 characters each).
std::vector<std::string> ReadTramorPlotterNames(const std::string& file);
bool ReadPlotterRequest(const std::string& text, double unitFactor, PlotRequest* out);
// The device of a device word; 0 for none.
int PlotDeviceOfWord(const std::string& value, std::string* extension);

struct MarkerRequest {
    std::string material;
    int plies = 1;
    int fullView = -1;
    double length = 0.0, height = 0.0, xOrigin = 0.0, yOrigin = 0.0, xEnd = 0.0, yEnd = 0.0;
};
// Starts from the values given (in the working unit); a LENGTH or HEIGHT that is no size
// above 0 is refused (its error line written).
bool ReadMarkerRequest(const std::string& text, MarkerRequest* inOut);

struct GlobalRequest {
    std::string style, code, material;
    bool styleGiven = false, codeGiven = false, materialGiven = false;
    int quantity = 0;
    std::string tool, holeTool, internalTool;
    int notchKind = -1, notchMode = -1, pointMode = -1;
    int side = -1;
    bool gbufGiven = false;
    double gbuf = 0.0;
    int orientation = -1;
    int mirror = -1;
};
bool ReadGlobalRequest(const std::string& text, GlobalRequest* out);

enum class NestAlgorithm : int { None, Quick, Quality, Nester, Textile, Match, Compact };
struct NestRequest {
    NestAlgorithm algorithm = NestAlgorithm::None;
    std::string algorithmWord;
    int time = 0;
    bool unlimited = false, bundles = false;
};
// False for an unknown algorithm (its error line written).
bool ReadNestRequest(const std::string& text, NestRequest* out);

struct DisplayRequest {
    unsigned set = 0, clear = 0;
};
DisplayRequest ReadDisplayRequest(const std::string& text);

// The PAUSE text (MSG=...).
std::string ReadPauseText(const std::string& text);

}  // namespace laymor
