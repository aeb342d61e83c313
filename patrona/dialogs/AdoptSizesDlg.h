#pragma once
// The size alignment dialog: the design's sizes beside the rule library's (base sizes
// marked "* "), and the choice between taking the library's list as it stands and
// keeping the design's base aligned with a library size picked in the library's list.

#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"

class CAdoptSizesDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24325;
    static constexpr int DesignList = 1717, LibraryList = 1718;
    static constexpr int TakeListRadio = 1715, AlignAtBaseRadio = 1716;

    CAdoptSizesDlg(std::vector<std::string> designSizes, int designBase,
                   std::vector<std::string> librarySizes, int libraryBase,
                   platform::Window* parent = nullptr);

    // After OK: 1 when the library's list is taken, 0 when aligned at LibraryBase().
    int GetTakeList() const { return m_takeList; }
    int LibraryBase() const { return m_libraryBase; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void Choose(int radio);

    std::vector<std::string> m_design, m_library;
    int m_designBase;
    int m_libraryBase;
    int m_takeList = 1;
};

// The library base and mode AdoptRuleSizeList works with: false when the user cancelled.
// Without pieces, during a CAD import or for a design of one size nothing is asked.
bool ChooseRuleSizeAdoption(const std::vector<std::string>& librarySizes, int& mode, int& libraryBase);
