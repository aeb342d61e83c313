/*
 * Shows the sheet's current piece and applies it to, or deletes pieces from, the result rows the
 * user selected. A button click goes through OnCommand to Run, which calls the host once per row
 * and then has the results list search the touched files again. The sheet supplies the piece, the
 * results list the rows, and the host does the changes. The stop flag behind m_pStop is shared
 * with them: Run clears it at the start and end and tests it between steps.
 */
#include <cstdio>

#include "finder/FinderDlg.h"
#include "finder/FinderPages.h"
#include "finder/FinderSheet.h"

namespace {

// An index outside the list gives an empty string, which lets Run look up names for a delete with
// no piece chosen (index -1).
std::string At(const std::vector<std::string>& list, int i)
{
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : std::string();
}

}  // namespace

bool CPropertyPageEdit::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    SetDlgItemText(IDC_STYLE_FILE, "");
    EnableButtons(true);
    if (m_pHost)
        m_pHost->OnInitDialog(PAGE_EDIT);
    return true;
}

bool CPropertyPageEdit::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->UpdateButtons(m_pSheet->TabOf(this));
    // Emptied first, so that without a piece the page does not keep the previous one's texts.
    for (int id : {int(IDC_STYLE_FILE), int(IDC_NAME), int(IDC_CODE), int(IDC_DESCRIPTION)})
        SetDlgItemText(id, "");
    if (m_pSheet && m_pSheet->m_bPieceSet) {
        SetDlgItemText(IDC_STYLE_FILE, m_pSheet->m_strStyleFile);
        SetDlgItemText(IDC_NAME, m_pSheet->m_strPieceName);
        SetDlgItemText(IDC_CODE, m_pSheet->m_strPieceCode);
        SetDlgItemText(IDC_DESCRIPTION, m_pSheet->m_strPieceDescription);
    }
    return platform::PropertyPage::OnSetActive();
}

bool CPropertyPageEdit::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED) {
        switch (id) {
        case IDC_ADD: Add(); return true;
        case IDC_REPLACE: Replace(); return true;
        case IDC_DELETE: Delete(); return true;
        default: break;
        }
    }
    return platform::PropertyPage::OnCommand(id, code);
}

void CPropertyPageEdit::OnPaint(platform::DC& dc)
{
    if (m_pSheet)
        DrawPiecePreview(*this, IDC_PREVIEW, *m_pSheet, dc);
}

void CPropertyPageEdit::EnableButtons(bool enable)
{
    for (int id : {int(IDC_ADD), int(IDC_REPLACE), int(IDC_DELETE)})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

void CPropertyPageEdit::Add() { Run(Op::Add); }
void CPropertyPageEdit::Replace() { Run(Op::Replace); }
void CPropertyPageEdit::Delete() { Run(Op::Delete); }

// The three commands share their frame: a confirmation, the host's call per selected
// row, then the rows of every touched file searched again.
void CPropertyPageEdit::Run(Op op)
{
    if (!m_pHost || !m_pResults || !m_pSheet || !m_pStop)
        return;
    const CFinderWaitCursor wait(m_pSheet);
    const int n = m_pResults->GetSelectedCount();
    const int piece = m_pSheet->m_nPiece;
    // A delete works on the rows alone; adding and replacing also need a piece from the sheet.
    if (n < 1 || (op != Op::Delete && piece < 0)) {
        m_pSheet->UpdateButtons();
        return;
    }
    const std::string name = At(*m_pHost->m_pPieceNames, piece), code = At(*m_pHost->m_pPieceCodes, piece),
                      description = At(*m_pHost->m_pPieceDescriptions, piece);
    // The style file shown on the page; the sheet's when the page was never shown.
    auto styleFile = [this] {
        return IsWindow() ? GetDlgItemText(IDC_STYLE_FILE) : m_pSheet->m_strStyleFile;
    };
    *m_pStop = 0;
    char text[512];
    // Replacing in a single row goes ahead without a question. Confirm's result is not used here:
    // the steps below look only at the stop flag.
    if (op == Op::Add || op == Op::Delete || n > 1) {
        // The resource text is itself the format and must take exactly one int, the number of
        // selected rows. Anything beyond 511 characters is cut.
        std::snprintf(text, sizeof text,
                      platform::ResText(op == Op::Add      ? 1081
                                        : op == Op::Delete ? 1080
                                                           : 1082)
                          .c_str(),
                      n);
        Confirm(text);
    }
    // Off until both loops are done, so a click on them cannot start a second run inside this one.
    EnableButtons(false);
    // The piece is handed over once, before any file is touched. If that fails the flag is up, and
    // both loops below end before their first row.
    if (op != Op::Delete && !*m_pStop) {
        const std::string style = styleFile();
        if (!m_pHost->PieceCopy(style.c_str(), name.c_str(), code.c_str(), description.c_str())) {
            // A host question the user cancelled has raised the stop flag already.
            if (!*m_pStop) {
                *m_pStop = 1;
                ShowFailures(IDS_PIECE_NOT_TAKEN, style, {});
            }
        }
    }
    // The files whose change the host did not make, each named once the loop is done.
    std::vector<std::string> failed;
    // No rows are removed in this loop: the row numbers it walks through would no longer match.
    for (int row : m_pResults->SelectedRows()) {
        if (*m_pStop || m_pResults->Pump())
            break;
        std::string path, t1, t2, t3, t4;
        m_pResults->GetRowTexts(row, &path, &t1, &t2, &t3, &t4, nullptr, nullptr);
        int done = 0;
        if (op == Op::Delete)
            done = m_pHost->PieceDelete(path.c_str(), t1.c_str(), t2.c_str(), t3.c_str(), t4.c_str());
        else if (op == Op::Add)
            done = m_pHost->PieceAdd(path.c_str(), t1.c_str(), t2.c_str(), t3.c_str(), t4.c_str(),
                                     styleFile().c_str(), name.c_str(), code.c_str(), description.c_str());
        else
            done =
                m_pHost->PieceReplace(path.c_str(), t1.c_str(), t2.c_str(), t3.c_str(), t4.c_str(),
                                      styleFile().c_str(), name.c_str(), code.c_str(), description.c_str());
        // A call that ended in the user's Cancel is no failure.
        if (!done && !*m_pStop)
            failed.push_back(op == Op::Add || t2.empty() ? path : path + ": " + t2);
    }
    // Goes by file, not by row: three selected rows in two files take two rounds. Removing a
    // file's rows shrinks the selection, which is what brings the loop to its end. The path is
    // copied because its row is removed before the file is searched again.
    while (m_pResults->GetSelectedCount() > 0 && !*m_pStop) {
        const std::string path = m_pResults->Row(m_pResults->SelectedRows().front()).path;
        m_pResults->RemoveFileRows(path);
        m_pResults->ProcessFile(path.c_str());
    }
    *m_pStop = 0;
    EnableButtons(true);
    // An entry is the path, with the row's second text behind it for a delete or replace: "a.cus"
    // and "Sleeve" give "a.cus: Sleeve". An add, or an empty text, gives the path alone.
    if (!failed.empty())
        ShowFailures(op == Op::Add      ? IDS_ADD_FAILED
                     : op == Op::Delete ? IDS_DELETE_FAILED
                                        : IDS_REPLACE_FAILED,
                     "", failed);
    m_pSheet->UpdateButtons();
}
