#pragma once
// The new grade rule dialog: a rule made from the grading of the selected grade points of
// the current piece, of all its grade points, of a selected internal element or dart, or
// from a constant offset typed in. The name is checked against the current rule library
// (a rule of the same name may be replaced, an equal rule under another name is pointed
// out). The dialog never changes the library: the rule library bar stores the rule it
// returns, and only then does a confirmed same-named rule go.

#include <memory>
#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

class CGradeRule;

class CNewRuleDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 354;
    enum : int {
        NameEdit = 1336,
        FromSelection = 1339,
        FromAllPoints = 1340,
        FromOffset = 1351,
        Refresh = 1342,
        StartLabel = 1360,
        StartList = 1362,
        OffsetX = 1343,
        OffsetY = 1344,
        OffsetXLabel = 1346,
        OffsetYLabel = 1347,
    };
    // Messages: no name, no piece, nothing to take rows from, the replace question and
    // the question about an equal rule under another name ("%s": its name).
    static constexpr int NoNameStringId = 60161, NoPieceStringId = 60162, NoPointsStringId = 60163;
    static constexpr int ReplaceStringId = 4367, EqualRuleStringId = 61439;

    explicit CNewRuleDlg(platform::Window* parent);
    ~CNewRuleDlg() override;

    // The number of rows a rule made from the current piece would get: from its selection
    // (a gradable internal element with a selected point or a selected dart gives one, an
    // internal contour's selected range its grade points, else the selected grade points
    // of the outline), or with allPoints from all grade points of the outline.
    static int CountSourcePoints(bool allPoints);

    // After OK: the new rule (the caller owns it); null otherwise.
    std::unique_ptr<CGradeRule> TakeRule();
    // After OK: the name matched a library rule and the user agreed to replace it.
    bool ReplacesRule() const { return m_replaces; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void UpdateVisibility();
    bool Refuse(int stringId, const char* fallback, bool focusName);
    // The rule's rows from the current piece; start is the grade-point number the rows
    // begin with (0: the first).
    void BuildFromPiece(CGradeRule& rule, int start, bool allPoints, bool turn) const;

    std::unique_ptr<CGradeRule> m_rule;
    int m_selectedGradePoints = 0;
    bool m_replaces = false;
};

// Shows the dialog; the new rule when it ended with OK, else null.
std::unique_ptr<CGradeRule> CreateRuleFromPiece(platform::Window* parent);
