#pragma once
// A CAD export job: one DXF, CADL, NST, IGES, AAMA or ASTM file being written.
// export_start opens the record, export_end writes the trailer, puts the file together
// and frees the record. The callers read and set some fields directly, so the fields
// keep their order.
//
// Writers take a target: 0 the output file, 1 the work file (appended to the output at
// the end), -1 the grading-table side file. Files hold text with carriage return and
// line feed after every line; a "\n" given to a writer becomes that pair.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AtomicFile;
}

enum ExportFormat : int {
    EXPORT_DXF = 1,
    EXPORT_CADL = 2,
    EXPORT_NST = 3,
    EXPORT_IGES = 4,
    EXPORT_AAMA = 5,
    EXPORT_DXF_NESTER = 6,
    EXPORT_ASTM = 8,
};

// One member of the IGES composite curve being built: a directory pointer.
struct IgesMember {
    int32_t pointer = 0;
    IgesMember* next = nullptr;
};

constexpr int kExportLayerCount = 21;

struct ExportBlock {
    FILE* outFile = nullptr;
    FILE* workFile = nullptr;
    FILE* sideFile = nullptr;
    char title[100] = {};
    char outPath[260] = {};
    char workPath[260] = {};
    double scaleX = 1.0;
    double scaleY = 1.0;
    double unitScale = 1.0;
    double pointSize = 0.0;
    int32_t arcSections = 0;
    double arcBulge = 0.0;
    double splineStep = 0.0;
    double textHeight = 0.0;
    int32_t noSplines = 0;
    int32_t arcsAsSegments = 0;
    int32_t gradeTable = 0;
    int32_t useBlocks = 0;
    int32_t useLayerTable = 0;
    int32_t blockCount = 0;
    int32_t format = EXPORT_DXF;

    // IGES writer state.
    char igesLineA[84] = {};
    char igesLineB[84] = {};
    char igesLetterA = 'G';
    char igesLetterB = 'P';
    int32_t igesColumnA = 0;
    int32_t igesColumnB = 0;
    int32_t igesLimitA = 72;
    int32_t igesLimitB = 64;
    char igesNumber[8] = {};
    int32_t igesStartCount = 0;
    int32_t igesGlobalCount = 0;
    int32_t igesDirectoryCount = 0;
    int32_t igesParameterCount = 0;
    int32_t igesDirectoryPointer = 0;

    int32_t polylineState = 0;  // 1 open, 2 current point, 4 closed
    double currentX = 0.0, currentY = 0.0;
    IgesMember* memberFirst = nullptr;
    IgesMember* memberLast = nullptr;
    int32_t memberCount = 0;
    int32_t polylineLevel = 0;
    int32_t ruleCounter = 1;
    double gradeUnitFactor = 1.0;
    double firstX = 0.0, firstY = 0.0;
    int32_t contourType = 0;  // 0 all, 1 sew lines, 2 cut lines
    char layerNames[kExportLayerCount][32] = {};
    char firstVertexLayer[32] = {};
    int32_t closeWithVertex = 0;
    // A closed polyline's vertex back at its first one waits: as the last vertex it only
    // repeats the first, which the closed flag (or the closing vertex) already gives.
    struct HeldVertex {
        bool held = false;
        double x = 0.0, y = 0.0;
        std::string layer, ending;
    } heldVertex;
    int32_t drillKinds = 0;
    int32_t alignDxfText = 0;

    // The saves of the output and side files: the files reach their paths only when
    // export_end has written all of them, so a failed export never replaces a good file.
    std::unique_ptr<platform::AtomicFile> outSave;
    std::unique_ptr<platform::AtomicFile> sideSave;
    bool writeFailed = false;
    int writeError = 0;  // the errno of the first failed write
    // The layers the entities name, in the order met: a DXF file declares them in its
    // layer table, which export_end writes in front of the entities.
    std::vector<std::string> layersUsed;
    // The kind mark of the entities being written (plotter/exchange/KindMarks.h), 0 for none:
    // a DXF entity's colour, an IGES entity's subscript.
    int kindMark = 0;
    bool kindMarksWritten = false;  // a DXF then says so in front of its head
    // The size of the piece's block being written, -1 outside one: an IGES file has no
    // blocks, and with the layer table its levels tell kinds, so its entities carry the size
    // in their label.
    int sizeTag = -1;
    // The mark of the polyline vertex written next (KindMarkCorner, KindMarkCurvePoint, 0 for
    // a sample of a curve): a plain DXF's vertex takes it as its colour; an IGES outline's
    // member that starts there carries it, as IGES has no vertices to mark. The current
    // vertex's mark waits for its member.
    int vertexMark = 0;
    int currentVertexMark = 0;

    ExportBlock();
    ~ExportBlock();  // discards the saves that were not committed
    ExportBlock(const ExportBlock&) = delete;
    ExportBlock& operator=(const ExportBlock&) = delete;
};

// 0, 1 or 2: which extension AAMA and ASTM files take; the export dialog sets it.
extern int AamaExtensionVariant;

std::string ExportFormatName(int code);
std::string ExportFormatExtension(int code);
std::string ExportFormatFilter(int code);
int ExportFormatFromName(const std::string& name);

// Null when the output file cannot be opened (no message), or when the work file or
// the side file cannot be (a warning captioned with the title).
ExportBlock* export_start(const char* title, const char* path, int format, double scaleX, double scaleY,
                          int noSplines, int arcsAsSegments, double unitScale, double pointSize,
                          int arcSections, double arcBulge, double splineStep, double textHeight,
                          double maxCoordinate, int gradeTable);
// Writes the trailer, assembles and closes the files and frees the job. Returns 1 when
// the file was written whole, 0 when a write failed (the old file, if any, then stays;
// errno then tells why, 0 when unknown).
int export_end(ExportBlock* job);

void exp_str(ExportBlock* job, const char* text, int target);
void write_exp_text_str(ExportBlock* job, const char* text);
void exp_float(ExportBlock* job, double value, int toWorkFile);

// A number with 16 significant digits in the export's notation.
std::string ExportNumberText(double value);

// Rewrites the file with every occurrence of the pattern replaced; false when the file
// cannot be read or written (it is then left as it was).
bool ReplaceInFile(const std::string& path, const std::string& pattern, const std::string& replacement);

// A layer as its group 8 value, noted among the layers the file uses. DXF files, whose
// layer table needs real names, write an empty layer as "0".
std::string ExportLayerText(ExportBlock* job, const char* layer);

// The grade rule table beside a drawing: the drawing's name with the table's extension
// ([AAMA] GradingTableExtention); an ASTM table adds the drawing's extension to the name,
// so that the AAMA and the ASTM drawing of one name keep tables of their own.
std::string ExportSideFilePath(const std::string& drawingPath, int format);

// The DXF family: DXF, DXF for the nester, AAMA and ASTM.
bool IsDxfFamily(int format);
// A file of the job by target: -1 side file, 0 output, 1 work file; null when not open.
FILE* ExportTargetFile(ExportBlock* job, int target);
// Writes text to a file of the job, each "\n" as carriage return and line feed.
void ExportPut(ExportBlock* job, FILE* file, const char* text, size_t length);
inline void ExportPut(ExportBlock* job, FILE* file, const std::string& text)
{
    ExportPut(job, file, text.data(), text.size());
}
