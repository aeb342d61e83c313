#pragma once
// A piece made from measurements (commands 577 and 458, template 456): each outline point
// is given by its distances from the start and the end of a base of known length, found
// as a pair of compasses finds it. The dialog builds a new piece from the table, or adds
// the outline as an internal contour of the current piece on that piece's base line. The
// table is saved to and read from a plain text file (*.txt).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "patrona/dialogs/LumGridWnd.h"
#include "resources/patrona_res/patrona_res.h"

class Celement;
class CContourPoint;

constexpr int PieceByMeasureCommand = 577;
constexpr int EditByMeasureCommand = 458;

// The table of distances: column 1 from the base start, column 2 from the base end (texts
// in the current unit), column 3 the curve check box ("1" checked).
class CElementByMeasureCntrl : public CLumGXGridWnd {
public:
    static constexpr const char* ClassName = "CElementByMeasureCntrl";

    void Initialize();
    // 0: the distances form no triangle with the base; 1: a point, along the base from its
    // start and across it (never negative); 2: an empty row.
    int ComputeRowPoint(int row, double baseLength, double& along, double& across) const;
    void InsertRow();
    void DeleteRow();
    void AddSpareRow();

protected:
    void OnModifyCell(int row, int col) override;

private:
    void StyleCurveCell(int row);
    bool m_addingRow = false;
};
void RegisterElementByMeasureGridClass();

// Triangulation of one pair of distances on a base of length b (cm): 0 no triangle, 1 a
// point, 2 both distances below the tolerance.
int TriangulateMeasurement(double d1, double d2, double b, double& along, double& across);

// The measurement text file. Lengths in centimetres; the curve column kept as written.
struct CMeasurementRow {
    double fromStart = 0.0, fromEnd = 0.0;
    std::string curve;
};
struct CMeasurementFile {
    double baseLength = 0.0;
    std::vector<CMeasurementRow> rows;
};
// Line 1 the base length ("%6.2f"), then one line per row: both lengths and the curve flag
// ("1" or "0"), separated by tabs.
std::string WriteMeasurementText(const CMeasurementFile& file);
// Nothing when the text holds no first value (it is empty or only separators).
std::optional<CMeasurementFile> ReadMeasurementText(const std::string& text);
// The largest measurement file read; a larger one is refused as unreadable.
constexpr size_t MaxMeasurementFileBytes = size_t(1) << 20;

class CElementByMeasureDlg : public CLumDialog {
public:
    static constexpr int TemplateId = IddElementByMeasure;
    static constexpr int GridId = IdcMeasureGrid, InsertButton = IdcMeasureInsert,
                         DeleteButton = IdcMeasureDelete, BaseLengthEdit = IdcMeasureBaseLength,
                         HintLabel = IdcMeasureHint, LoadButton = IdcMeasureLoad, SaveButton = IdcMeasureSave;

    // mode 0: a new piece; 1: an internal contour of the current piece on its base line.
    CElementByMeasureDlg(platform::Window* parent, int mode);
    ~CElementByMeasureDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    bool DestroyWindow() override;

    void OnSaveMeasurements();
    void OnLoadMeasurements();
    void OnBaseLengthChange();
    void ShowBaseLength(double length, int readOnly);
    void OnShowWindow();
    int CheckInput(int count);

    CElementByMeasureCntrl& Grid() { return *m_grid; }
    double GetBaseLength() const { return BaseLength; }
    // The grid's complete rows (both distances given) in centimetres.
    CMeasurementFile CollectMeasurements() const;
    void FillFromMeasurements(const CMeasurementFile& file);

    double BaseLength = 0.0;
    double BaseOrigin[2] = {0.0, 0.0};
    double BaseAngle = 0.0;
    int OnBaseLine = 0;
    int CurrentPieceIndex = -1;

private:
    bool BuildPiece(Celement& piece, const std::vector<CContourPoint>& points);
    void AddToCurrentPiece(Celement& made);
    void AddBaseLine(Celement& piece);

    std::unique_ptr<CElementByMeasureCntrl> m_grid;
};

// The undo step a measurement command runs in: the piece added (mode 0) or the current
// piece changed (mode 1); dropped on Cancel. IDOK or IDCANCEL.
int RunElementByMeasureDialog(int mode);
void RegisterElementByMeasureCommands();
void ResetElementByMeasureState();
