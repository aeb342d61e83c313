/*
 * Puts the two questions of the piece model on screen as modal dialogs and returns the answers as
 * plain ints. InstallPieceQuestionDialogs stores a lambda for each in the model's hooks; a call
 * builds the dialog on the stack over the main window and runs it to its end.
 */
#include "patrona/shell/PieceQuestionDlgs.h"

#include "patrona/piece/ModelHooks.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ProgramWindows.h"
#include "platform/types.h"

CSeamPartnerQuestionDlg::CSeamPartnerQuestionDlg(platform::Window* parent, std::string captionSuffix)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_captionSuffix(std::move(captionSuffix))
{}

bool CSeamPartnerQuestionDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    if (!m_captionSuffix.empty())
        SetWindowText(GetWindowText() + m_captionSuffix);
    // DoModal then returns the id of the button pressed, which the hook passes on unchanged.
    for (int id : {int(platform::IDYES), int(platform::IDNO), int(platform::IDABORT)})
        OnCommandId(id, [this, id] { EndDialog(id); });
    return result;
}

CAxisKindDlg::CAxisKindDlg(int kind, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_kind(kind)
{}

bool CAxisKindDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    // This only shows the present kind: m_result stays -1 until a button is clicked.
    CheckDlgButton(DrawButton, m_kind == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(NoneButton, m_kind == 1 ? platform::BST_UNCHECKED : platform::BST_CHECKED);
    OnCommandId(DrawButton, [this] { m_result = 1; });
    OnCommandId(NoneButton, [this] { m_result = 9; });
    return result;
}

void CAxisKindDlg::OnCancel()
{
    // Drops a 1 or 9 clicked before Cancel.
    m_result = -1;
    CLumDialog::OnCancel();
}

void InstallPieceQuestionDialogs()
{
    CModelHooks& hooks = ModelHooks();
    hooks.AskSeamPartnerQuestion = [](const std::string& suffix) {
        CSeamPartnerQuestionDlg dialog(ProgramWindows().MainWindow, suffix);
        return dialog.DoModal();
    };
    hooks.AxisKindDialog = [](int kind) {
        CAxisKindDlg dialog(kind, ProgramWindows().MainWindow);
        return dialog.DoModal() == platform::IDOK ? dialog.Result() : -1;
    };
}
