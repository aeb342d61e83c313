// The marker definition dialog (template 387, Marker > Marker Definitions, Ctrl+M): the
// marker's name, sheet, waste margins, plies, fold and materials, with the list of earlier
// definitions (name, width, length) kept in "MarkerDeffs.mrk" in the settings folder.
#pragma once

#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "lumdialogs/ShownNumbers.h"

namespace laymor {

enum MarkerDefinitionItem : int {
    IdcDefName = 500,
    IdcDefLength = 501,
    IdcDefWidth = 502,
    IdcDefPlies = 507,
    IdcDefPiecesArea = 508,
    IdcDefLeft = 129,
    IdcDefRight = 130,
    IdcDefDown = 131,
    IdcDefUp = 132,
    IdcDefSingle = 134,
    IdcDefFaced = 135,
    IdcDefTubular = 136,
    IdcDefFolded = 137,
    IdcDefMaterials = 140,
    IdcDefMarkerCountLabel = 4193,
    IdcDefMarkerCount = 4194,
    IdcDefUseWaste = 4509,
    IdcDefBothSides = 4673,
    IdcDefMaterialCombo = 4679,
    IdcDefAddMaterial = 4680,
    IdcDefList = 4719,
    IdcDefApply = 4720,
};
enum : int { IddMarkerDefinition = 387 };

// One saved definition; lengths in cm.
struct MarkerListRow {
    double width = 0.0;
    double length = 0.0;
    std::string name;
    friend bool operator==(const MarkerListRow&, const MarkerListRow&) = default;
};

// The list file's path: "MarkerDeffs.mrk" in the settings folder.
std::string MarkerListPath();
// Reads the list; false (rows empty, error set) when the file is there but is no list of
// ours or is damaged. A missing or empty file is an empty list.
bool LoadMarkerList(const std::string& path, std::vector<MarkerListRow>& rows, std::string* error);
// Writes the whole list in place of the old file (a failed write leaves the old one).
bool SaveMarkerList(const std::string& path, const std::vector<MarkerListRow>& rows);
// The row of a name (exact), updated, or a new row at the end.
void StoreDefinition(std::vector<MarkerListRow>& rows, double width, double length, const std::string& name);

// The fold shown for a fold kind and plies: 1 Single when below 2 or with fewer than two
// plies, or above 3 with fewer than four; above 4 is 4.
int ShownFoldKind(int foldKind, int plies);

class CMarkerDefinitionDlg : public CLumDialog {
public:
    // batchRunning: a batch file runs (the waste field's switch stays as it is).
    CMarkerDefinitionDlg(platform::Window* parent, platform::ResModule resources, bool batchRunning);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    const std::vector<MarkerListRow>& Rows() const { return m_rows; }

private:
    double ReadLength(int item);
    void ShowLength(int item, double cm);
    void EnableFolds(int plies);
    void OnPliesChanged();
    void OnUseWasteField();
    void OnAddMaterial();
    void ApplyRow();
    void FillList();

    bool m_batchRunning = false;
    bool m_useWaste = false;
    bool m_listDamaged = false;
    std::vector<MarkerListRow> m_rows;
    // Each length field's text as it was filled, with the centimetres it stands for.
    CShownNumbers m_shown;
};

}  // namespace laymor
