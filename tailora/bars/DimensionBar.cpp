/*
 * Ties one dimension grid and one size combo to the active document and turns the user's actions
 * in them into undo steps. SetDocument hands the document a pointer to the bar's own grid, so that
 * pointer has to be withdrawn when the document changes or the bar dies. Actions arrive through
 * OnCommand: grid notifications go through the document's EditStep, while the buttons and the size
 * choice go through AsOneStep, which compares the style's bytes before and after. CommandEnabled
 * decides both the button states and whether a command runs.
 */
#include "tailora/bars/DimensionBar.h"

#include "datrix/GradeVal.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/undo/Undo.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/TailoraDoc.h"

namespace tailora {

CDimensionBar::~CDimensionBar()
{
    // The document holds a bare pointer to m_grid, which would dangle once the bar is gone. It is
    // cleared only if it still points here, so another grid set in the meantime is left in place.
    if (Document() != nullptr && Document()->m_data.GetGrid() == &m_grid)
        Document()->m_data.SetGrid(nullptr);
}

bool CDimensionBar::CreateTailoraBar(platform::Window* frame, platform::ResModule module)
{
    if (!CTailoraBar::CreateTailoraBar(frame, module))
        return false;
    // The grid has to be attached to its control before FillSizes and later SetDocument calls work
    // with the bar; a template without that control leaves m_grid unattached.
    if (platform::Window* grid = GetDlgItem(IdcDimensionGrid)) {
        m_grid.Attach(grid);
        m_grid.CreateEmptyGrid();
    }
    FillSizes();
    return true;
}

void CDimensionBar::SetDocument(CTailoraDoc* doc)
{
    // This must come before the base call, which overwrites the pointer Document() returns;
    // afterwards the old document could no longer be reached to take the grid from it.
    if (Document() != nullptr && Document() != doc && Document()->m_data.GetGrid() == &m_grid)
        Document()->m_data.SetGrid(nullptr);
    CTailoraBar::SetDocument(doc);
    if (!IsWindow())
        return;
    if (doc != nullptr)
        doc->m_data.SetGrid(&m_grid);
    m_grid.ResetGrid(doc != nullptr ? &doc->m_data : nullptr);
    FillSizes();
}

// Rebuilds the combo so that an entry's index equals the size's index in the size list;
// BaseSizeChosen relies on that, so the entries must not be sorted or filtered.
void CDimensionBar::FillSizes()
{
    platform::Window* combo = GetDlgItem(IdcBaseSize);
    if (combo == nullptr)
        return;
    combo->ResetContent();
    CTailoraDoc* doc = Document();
    if (doc == nullptr)
        return;
    CSizeList* sizes = doc->m_data.GetSizeList();
    if (sizes == nullptr || sizes->GetSize() == 0) {
        // A style without sizes shows a single disabled "Base" entry, which has no size behind it
        // to choose.
        combo->AddString("Base");
        combo->SetCurSel(0);
        combo->EnableWindow(false);
        return;
    }
    combo->EnableWindow(true);
    for (int i = 0; i < sizes->GetSize(); ++i) {
        const CGenString& name = sizes->GetAt(i)->GetName();
        combo->AddString(name.IsEmpty() ? std::string() : std::string(static_cast<char*>(name)));
    }
    combo->SetCurSel(sizes->GetBaseIndex());
}

void CDimensionBar::BaseSizeChosen()
{
    CTailoraDoc* doc = Document();
    platform::Window* combo = GetDlgItem(IdcBaseSize);
    if (doc == nullptr || combo == nullptr)
        return;
    CSizeList* sizes = doc->m_data.GetSizeList();
    const int chosen = combo->GetCurSel();
    // No selection, an index outside the list and the size that is already the base all end here,
    // before any typed value is applied or any step is opened.
    if (sizes == nullptr || chosen < 0 || chosen >= sizes->GetSize() || chosen == sizes->GetBaseIndex())
        return;
    // The labels move to the new size: a value typed over one is applied first.
    doc->m_data.EndEditDim();
    AsOneStep([&] {
        doc->m_data.ChangeBaseSize(sizes->GetAt(chosen));
        doc->m_data.GetDCM().BaseSizeChanged();
    });
    m_grid.ResetGrid(&doc->m_data);
    if (CQRWorldDC* dc = doc->m_data.GetWorldDC())
        dc->InvalidateRect(nullptr, false);
}

// Callers must have checked Document() for null. The style is streamed before and after the
// change: equal bytes abort the step and leave the modified flag alone, different bytes close the
// step and mark the document.
bool CDimensionBar::AsOneStep(const std::function<void()>& change)
{
    CAppData& data = Document()->m_data;
    // The step holds the whole style: a size's geometry, the variables and the dimensions
    // that use them all change together.
    const std::string before = data.StreamBytes();
    CUndoPrm prm(UNDO_ALL_DATA, 0);
    data.GetUndo().AddUndo(prm);
    change();
    if (data.StreamBytes() == before) {
        data.GetUndo().AbortUndo();
        return false;
    }
    data.GetUndo().EndUndo(nullptr);
    Document()->SetModifiedFlag(true);
    Changed();
    return true;
}

void CDimensionBar::Changed()
{
    if (m_changed)
        m_changed();
}

bool CDimensionBar::CommandEnabled(int id)
{
    switch (id) {
    case CmdGridPaste:
    case CmdGridCopy:
    case CmdGridCut: return Document() != nullptr && m_grid.IsGridEmpty() != 0;
    case CmdGridAddExpression: return Document() != nullptr;
    case CmdGridDeleteVariable: return Document() != nullptr && m_grid.EnableDelete() != 0;
    default: return false;
    }
}

bool CDimensionBar::OnCommand(int id, int code)
{
    if (id == IdcDimensionGrid) {
        // A value typed or stepped in the grid is a step of the style's undo: the document
        // is changed by it (a click or a move of the current cell is none).
        if (CTailoraDoc* doc = Document()) {
            if (doc->EditStep([&] { m_grid.OnControlNotify(code); }))
                Changed();
        } else
            m_grid.OnControlNotify(code);
        return true;
    }
    if (id == IdcBaseSize) {
        if (code == platform::CBN_SELCHANGE)
            BaseSizeChosen();
        return true;
    }
    if (id != CmdGridPaste && id != CmdGridCopy && id != CmdGridCut && id != CmdGridAddExpression &&
        id != CmdGridDeleteVariable)
        return CTailoraBar::OnCommand(id, code);
    // A disabled command counts as handled, so it neither runs nor reaches the base class, however
    // it was sent.
    if (!CommandEnabled(id))
        return true;
    // Copying leaves the style as it is, so it stays outside the undo step.
    if (id == CmdGridCopy) {
        m_grid.Copy();
        return true;
    }
    // The dimensions on a deleted variable go with it: one being typed on is applied first.
    if (id == CmdGridDeleteVariable)
        Document()->m_data.EndEditDim();
    AsOneStep([&] {
        switch (id) {
        case CmdGridPaste: m_grid.DoPaste(); break;
        case CmdGridCut: m_grid.Cut(); break;
        case CmdGridAddExpression: m_grid.AddExpression(); break;
        case CmdGridDeleteVariable: m_grid.DeleteVar(); break;
        default: break;
        }
    });
    return true;
}

void CDimensionBar::OnIdleUpdate()
{
    // Buttons missing from the template are skipped.
    for (int id : {CmdGridPaste, CmdGridCopy, CmdGridCut, CmdGridAddExpression, CmdGridDeleteVariable})
        if (platform::Window* button = GetDlgItem(id))
            button->EnableWindow(CommandEnabled(id));
}

}  // namespace tailora
