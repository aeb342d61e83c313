#pragma once
// The measurement tables of Quorra.ini in a dialog: a country, one of its sizes and a
// measure group are picked, and a grid shows a row per measure of the group and a column
// per size of the country, with the picture of the current row's measure. Choosing mode
// (0) only shows the values and answers the choice; editing mode writes every change of a
// value, name, comment, list or picture to the file at once.

#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/MeasureValuesDlg.h"

class CMeasureDataDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 311;
    enum : int {
        CountryCombo = 1276,
        SizeCombo = 1273,
        GroupCombo = 1375,
        GridId = 1326,
        PictureId = 1274,
        CloseButton = 1072,
        MenuButton = 1216,
    };
    // The commands of the edit menu (context sub-menu 14).
    enum : int {
        EditCountries = 582,
        EditSizes = 583,
        EditGroups = 584,
        EditMeasures = 1440,
        ChoosePicture = 585,
        EditPictureFolder = 586,
    };
    static constexpr int EditMenu = 14;
    static constexpr int EditTitleStringId = 587;
    static constexpr int CountriesPromptId = 60326, NamesPromptId = 60327, GroupsPromptId = 60328,
                         FolderPromptId = 60329;

    CMeasureDataDlg(platform::Window* parent, int mode, std::string country, std::string size,
                    std::string group);

    const std::string& Country() const { return country; }
    const std::string& Size() const { return size; }
    const std::string& Group() const { return group; }
    CPdGrid* Grid() const { return grid.get(); }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDrawItem(platform::DrawItem& item) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void CountryChanged();
    void GroupChanged();
    void SizeChanged();
    void RebuildGrid();
    void StoreCell(int row, int col);
    void EditList(int command);
    void RunEditMenu();
    void PickPicture();
    void CellMoved(int col);
    // The combo's entries and the one selected by its text.
    void Fill(int combo, const std::vector<std::string>& names, const std::string& current);
    std::string ComboText(int combo) const;

    int mode;
    std::string country, size, group;
    std::vector<std::string> sizes, measures;
    std::unique_ptr<CPdGrid> grid;
};

// 1 when the dialog ended with OK or the close button; the choice is then in the texts.
// Empty texts start with the stored current country, size and group.
int RunMeasureDataDlg(platform::Window* parent, int mode, std::string& country, std::string& size,
                      std::string& group);
// The dialog over the stored choice, which a confirmed choice replaces; 1 then.
int EditQuorraSelection(platform::Window* parent, int mode);
