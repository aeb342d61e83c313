#pragma once
// The apply-rule dialog: one rule of the library, the rows of it to use, the grade points
// of the current piece to grade and the point that receives the first row. The rows go to
// the ticked points in contour order from that point, round the end of the contour.

#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"

class CRuleLibrary;

constexpr int NoRuleChosenStringId = 350;
constexpr int RowsAndPointsDifferStringId = 60166;

class CApplyRuleDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 359;
    static constexpr int StartLabel = 1361, StartBox = 1360, ExpandButton = 3;
    static constexpr int RowList = 1171, PointList = 1172, RuleBox = 1356;
    static constexpr int ResetTicksButton = 1339, TickAllButton = 1357;

    // The rule named (may be empty) is chosen at start, with rows first..last ticked.
    CApplyRuleDlg(const CRuleLibrary& library, std::string ruleName, int firstRow, int lastRow,
                  platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void FillPoints();
    void OnRuleChange();
    void UpdateStartBox();
    std::vector<bool> PointTicks() const;

    const CRuleLibrary& m_library;
    std::string m_ruleName;
    int m_firstRow, m_lastRow;
    std::vector<int> m_points;  // contour indices of the listed grade points
};
