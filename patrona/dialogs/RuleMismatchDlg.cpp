// The library check's question about one mismatching point.

#include "patrona/dialogs/RuleMismatchDlg.h"

#include <initializer_list>
#include <optional>

#include "patrona/piece/ModelHooks.h"
#include "platform/StateReset.h"

using platform::ControlKind;

namespace {

// Where the dialog was when it was last closed; none before the first time.
std::optional<platform::Rect>& LastPlace()
{
    // An empty optional means that no place is known yet, which a rectangle of zeros could not
    // tell apart from a real place.
    static std::optional<platform::Rect> place;
    return place;
}
VELMORA_STATE_STRUCT(Shell, LastPlace);

// Each %s of the format in turn takes the next argument.
std::string FormatArguments(std::string format, std::initializer_list<const std::string*> arguments)
{
    // The search goes on behind the text just inserted, so a %s inside a name stays as it is:
    // "%s/%s" with "A%s" and "B" gives "A%s/B". Arguments without a placeholder are dropped, and
    // placeholders without an argument remain in the text.
    size_t at = 0;
    for (const std::string* argument : arguments) {
        at = format.find("%s", at);
        if (at == std::string::npos)
            break;
        format.replace(at, 2, *argument);
        at += argument->size();
    }
    return format;
}

}  // namespace

// The point text gets no space in place of an empty one, because its emptiness selects the
// question without a point.
CRuleMismatchDlg::CRuleMismatchDlg(const std::string& ruleName, const std::string& pieceText,
                                   const std::string& pointText, platform::Window* parent)
    : m_ruleName(ruleName.empty() ? " " : ruleName), m_pieceText(pieceText.empty() ? " " : pieceText),
      m_pointText(pointText)
{
    SetOwner(parent);
}

std::string CRuleMismatchDlg::QuestionTextShown() const
{
    // The arguments are matched by position only, so a text loaded for this id must name the
    // piece, the rule and the point in that order.
    if (!m_pointText.empty())
        return FormatArguments(LoadResText(PointQuestionStringId,
                                           "In piece %s, the point graded from rule %s (point %s) has "
                                           "changed.\nGrade it from the rule again?"),
                               {&m_pieceText, &m_ruleName, &m_pointText});
    return FormatArguments(
        LoadResText(PieceQuestionStringId,
                    "In piece %s, a point graded from rule %s has changed.\nGrade it from the rule again?"),
        {&m_pieceText, &m_ruleName});
}

platform::DialogTemplate CRuleMismatchDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Rule library";
    t.rect = {0, 0, 420, 150};
    AddControl(t, QuestionText, ControlKind::Static, "", {10, 10, 410, 70});
    AddControl(t, RegradeButton, ControlKind::DefButton, "Grade", {10, 80, 200, 104});
    AddControl(t, LeaveButton, ControlKind::Button, "Leave", {220, 80, 410, 104});
    AddControl(t, RegradeAllButton, ControlKind::Button, "Grade all", {10, 114, 200, 138});
    AddControl(t, LeaveAllButton, ControlKind::Button, "Leave all", {220, 114, 410, 138});
    return t;
}

bool CRuleMismatchDlg::OnInitDialog()
{
    const bool result = CInMemoryDialog::OnInitDialog();
    // Before the first closing there is no place to restore, and the dialog stays where the base
    // class put it.
    if (LastPlace())
        MoveWindow(*LastPlace(), false);
    SetDlgItemText(QuestionText, QuestionTextShown());
    return result;
}

bool CRuleMismatchDlg::OnCommand(int id, int code)
{
    switch (id) {
    case RegradeAllButton:
    case LeaveAllButton:
    case LeaveButton:
    case RegradeButton: EndDialog(id); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

bool CRuleMismatchDlg::DestroyWindow()
{
    // The rectangle has to be read before the base class destroys the window. It is noted
    // whichever button ended the dialog.
    LastPlace() = GetWindowRect();
    return CInMemoryDialog::DestroyWindow();
}
