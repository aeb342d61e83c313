#pragma once
// The question of the library check about one rule-linked point whose grading differs
// from its rule: grade it again from the rule or leave it, for this point or for this
// and every later one. Each button ends the dialog with its own id; closing it any other
// way leaves the point. The dialog comes back where it was last closed while the program
// runs.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

class CRuleMismatchDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 452;
    static constexpr int QuestionText = 1400;
    static constexpr int RegradeAllButton = 1393, LeaveAllButton = 1394, LeaveButton = 1395,
                         RegradeButton = 1396;
    static constexpr int PointQuestionStringId = 60409, PieceQuestionStringId = 60310;

    // An empty rule name or piece text is shown as one space.
    CRuleMismatchDlg(const std::string& ruleName, const std::string& pieceText, const std::string& pointText,
                     platform::Window* parent = nullptr);

    // The question: with a point text it names the piece, the rule and the point,
    // otherwise the piece and the rule.
    std::string QuestionTextShown() const;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool DestroyWindow() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    std::string m_ruleName;
    std::string m_pieceText;
    std::string m_pointText;
};

// The place the dialog was last closed at is forgotten (a fresh program).
