// The material picture dialog: the program's fabric materials as a table (name,
// picture file, size of one picture repeat, offset of the tiling) with a preview
// of the current material's picture. OK writes the table into the caller's array
// and into a material file, whose name is remembered in [MaterialPatterns]
// MaterialPatternsFile of velmora.ini.
#pragma once
#include <memory>
#include <string>

#include "lumdialogs/LumDialog.h"
#include "misc/Material.h"
#include "misc/MaterialTable.h"

enum : int {
    IDD_MISC_MATERIALS = 24322,
    IDD_MISC_MATERIALNAME = 24323,
    IDC_MAT_DELETE = 135,
    IDC_MAT_PREVIEW = 642,
    IDC_MAT_SIZEFROMPICTURE = 649,
    IDC_MAT_BROWSE = 651,
    IDC_MAT_LOAD = 652,
    IDC_MAT_ADD = 1426,
    IDC_MAT_GRID = 1474,
    IDC_MAT_NAME = 1674,
    IDC_MAT_FILE = 1675,
    // The current row's picture and lengths, beside and under the table.
    IDC_MAT_PICTURE = 1680,
    IDC_MAT_SIZEX = 1681,
    IDC_MAT_SIZEY = 1682,
    IDC_MAT_OFFSETX = 1683,
    IDC_MAT_OFFSETY = 1684,
    IDS_MAT_CAPTION = 57519,
    IDS_MAT_FILE_UNUSABLE = 58524,
    IDS_MAT_FILE_INVALID = 60380,
    IDS_MAT_SELECT_TITLE = 61388,
    IDS_MAT_COL_NAME = 61389,
    IDS_MAT_COL_SIZEX = 61390,
    IDS_MAT_COL_SIZEY = 61391,
    IDS_MAT_COL_OFFSETX = 61392,
    IDS_MAT_COL_OFFSETY = 61393,
    IDS_MAT_COL_FILE = 61397,
    IDS_MAT_PICTURE_SMALL = 61399,
    IDS_MAT_PICTURE_MISSING = 61400,
    IDS_MAT_NAME_TAKEN = 61401,
    IDS_MAT_NAME_TAKEN_CAPTION = 61402,
    // A name, number or text the material file cannot hold.
    IDS_MAT_NAME_TOO_LONG = 61441,
    IDS_MAT_TOO_LONG = 61442,
};

class CLumCombo;

class CMaterialBitmapDlg : public CLumDialog {
public:
    explicit CMaterialBitmapDlg(CMaterialArray& materials, platform::Window* parent = nullptr);
    ~CMaterialBitmapDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;

    // Fills the table from the array (with the column widths when asked).
    void MaterialsToGrid(bool widths);
    // Makes material index current: the preview and the picture button follow.
    void SetCurrentMaterial(int index);
    // Takes size x and y of the current material from its picture.
    void SizeFromPicture();
    // Lets the user choose the picture of the cell (row, col).
    void ChoosePicture(int row, int col);
    void OnFileNameChanged();

    // The transfers between file, table and array.
    void LoadMaterialTable();
    int ReadBlockToGrid(int index, FILE* file, char* line, char*& keyword, char*& value1, char*& value2,
                        int size);
    int SaveMaterialFile();

    // Length texts of the cells in the working units.
    std::string LengthText(double centimetres);
    double LengthValue(const std::string& text);

    CMaterialArray* m_pMaterials = nullptr;
    int m_currentIndex = 0;
    std::string m_fileName;
    CMaterialGrid m_grid;
    int m_fileDialogFlag = 0;

private:
    void OnAdd();
    void OnDelete();
    void OnBrowse();
    void ShowCurrentRow();
    void OnRowFieldChanged(int id);
    std::string FpfFilter() const;
    bool m_updating = false;
};

// The name of a new material, checked against the table.
class CMaterialNameDlg : public CLumDialog {
public:
    CMaterialNameDlg(CMaterialArray* materials, CMaterialBitmapDlg* owner);
    ~CMaterialNameDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    std::unique_ptr<CLumCombo> m_nameBox;
    CMaterialArray* m_pMaterials = nullptr;
    CMaterialBitmapDlg* m_pOwner = nullptr;
    std::string m_name;
};

// Runs the dialog on the caller's materials with the given working units. 1 on OK.
int MaterialBitmapDialog(CMaterialArray& materials, int linearUnit, int areaUnit, int decimalMode,
                         int decimals, int fractionExponent, int fileDialogFlag);
// The material file remembered in the settings, at most 259 characters into
// buffer (260); a null buffer only asks whether one is set. 1 when one is set.
int ReadFabricPatternFileName(char* buffer);
