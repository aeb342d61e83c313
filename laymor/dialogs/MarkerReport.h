// The marker report to a workbook (File, "Report to Excel..."): the marker file, its global
// figures, style files, internals and notches, the order and pieces of each style and a
// drawing of the marker, in one worksheet; the Marker Report dialog that chooses the parts,
// the workbook and the delivery (a metafile of the marker, mail of the files).
#pragma once

#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "lumdialogs/LumDialog.h"

class CExcelSupp;

namespace laymor {

class CMarkReportCells;
class CMarkReport;

// One material group of a style's pieces.
class CMaterialsElements {
public:
    CMaterialsElements(const std::string& name, CMarkReport* report) : m_name(name), m_report(report) {}
    // Adds the piece's perimeter and area, in the working units, and the piece.
    void AddPiece(PieceRecord* piece);

    std::string m_name;
    std::vector<PieceRecord*> m_pieces;
    double m_perimeterSum = 0.0;
    double m_areaSum = 0.0;
    CMarkReport* m_report = nullptr;
};

enum MarkerReportControl : int {
    IddMarkerReport = 374,
    IdcReportWorkbookPath = 4663,
    IdcReportWorkbookBrowse = 4664,
    IdcReportInternals = 4666,
    IdcReportPieces = 4667,
    IdcReportMarker = 4668,
    IdcReportMailWorkbook = 4669,
    IdcReportMailMarker = 4670,
    IdcReportAppend = 4671,
    IdcReportVisible = 4672,
    IdcReportCreateMetafile = 4682,
    IdcReportMetafilePath = 4683,
    IdcReportMetafileBrowse = 4689,
    IdcReportMailMetafile = 4685,
    IdcReportDetailed = 4686,
    IdcReportScaleX = 4687,
    IdcReportScaleY = 4690,
};

// The choices of one report, as the dialog leaves them.
struct MarkerReportChoices {
    int mailWorkbook = 0, mailMarker = 0, marker = 0, pieces = 0, internals = 0;
    int createMetafile = 0, mailMetafile = 0, detailed = 0, visible = 0, append = 0;
    int materialSort = 0;
    double scaleX = 1.0, scaleY = 1.0;
    std::string metafilePath, workbookPath;
};

// The Marker Report dialog (template 374); its choices live in the program's settings.
class CReportMarkToExcell : public CLumDialog {
public:
    CReportMarkToExcell(platform::Window* parent, platform::ResModule resources);
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void ReadControls();
    void SaveSettings();

    MarkerReportChoices m_choices;
};

// The report's run. The sheet's cells go through CMarkReportCells.
class CMarkReport {
public:
    CMarkReport();
    ~CMarkReport();
    // The whole report of the current marker saved under markerPath.
    void Write(const std::string& markerPath, platform::Window* owner, platform::ResModule resources);
    // The dialog; 1 when confirmed (the choices then given to the report and the sheet).
    int RunDialog(CExcelSupp& sheet, platform::Window* owner, platform::ResModule resources);
    // The sheet itself (everything between opening and saving the workbook).
    void WriteSheet(CExcelSupp& sheet, const std::string& markerPath);
    void SetUnitFactors();
    int AddPieceMaterials(PieceRecord* piece);
    // Trimmed, blanks to '_'; an empty name becomes "[number]" for number >= 0.
    static std::string MakeCellName(const std::string& name, int number);
    int WriteTallyRow(CMarkReportCells& cells, CExcelSupp& sheet, int& row, int& column, int count,
                      double length, int labelId, int subLabelId);
    void DrawMarker(CExcelSupp& sheet, int row, int column);

    double m_areaFactor = 1.0;
    double m_lengthFactor = 1.0;
    MarkerReportChoices m_choices;
    std::vector<CMaterialsElements> m_materials;

private:
    void WriteInternals(CMarkReportCells& cells, CExcelSupp& sheet, int& r);
    void WritePiecesAndOrder(CMarkReportCells& cells, CExcelSupp& sheet, int& r);
    void WritePieceRow(CMarkReportCells& cells, CExcelSupp& sheet, int r, PieceRecord* p);
    void Deliver(const std::string& workbook, const std::string& markerPath, bool withWorkbook);
};

// The files a report mails, in the order workbook, marker file, metafile, as the choices
// ask for them: without a workbook the marker file goes only with the metafile. Only files
// that exist are named.
std::vector<std::string> MarkerReportAttachments(const MarkerReportChoices& choices,
                                                 const std::string& workbook, const std::string& markerPath,
                                                 bool withWorkbook);

// The marker's placed outlines and piece names as an enhanced metafile at path (on the
// clipboard when the path is empty), scaled by scaleX and scaleY; 1 when written.
int CreateMarkerMetafile(platform::Window* owner, const std::string& path, double scaleX, double scaleY);

// File, "Report to Excel...": one report of the current marker.
void RunMarkerReport(platform::Window* owner, const std::string& markerPath, platform::ResModule resources);

}  // namespace laymor
