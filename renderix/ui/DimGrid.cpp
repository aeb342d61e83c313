/*
 * Shows a document's named variables as rows and turns edits of the value column into changes of
 * the model. ResetGrid fills the table and two opposite lookups, m_rowVars from row to variable
 * and m_rows from variable to row, which the other methods work through. Typed, spun and pasted
 * values all meet in SetVarValue, which stores the value and has the document evaluate, re-seam
 * and redraw. Changes from the model's side come in through UpdateVarData and UpdateDimData. Row 0
 * is the title row, so variables start at row 1.
 */
#include "renderix/ui/DimGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Expression.h"
#include "parametrix/DCMEvaluate.h"
#include "platform/messagebox.h"
#include "renderix/ui/ExpressionDialog.h"

namespace {

std::string Text(const CGenString& s)
{
    const char* c = s;
    return c ? c : "";
}

}  // namespace

void CDimGrid::CreateEmptyGrid()
{
    SetRowCount(0);
    SetColCount(2);
    SetValueRange(0, kNameCol, "Name");
    SetValueRange(0, kValueCol, "Value");
    SetColWidth(kNameCol, kNameCol, kNameWidth);
    SetColWidth(kValueCol, kValueCol, 50);
    // Slot 0 belongs to the title row and stays null, so that a row number can index the vector
    // directly.
    m_rowVars.assign(1, nullptr);
}

CVariable* CDimGrid::GetVarPtr(int row) const
{
    if (row < 1 || row > GetRowCount() || row >= static_cast<int>(m_rowVars.size()))
        return nullptr;
    CVariable* v = m_rowVars[static_cast<size_t>(row)];
    // An edit that takes dimensions away reads the variables anew; until the grid is filled
    // again a row's variable is handed out only while the array still holds it.
    if (v != nullptr && m_pDimensions != nullptr) {
        // The stored pointer is only compared with those in the array, never followed, because its
        // variable may be gone by now.
        const CVariableArray* vars = m_pDimensions->GetVariableArray();
        for (int i = 0; vars != nullptr && i < vars->GetSize(); ++i)
            if (vars->GetVar(i) == v)
                return v;
        return nullptr;
    }
    return v;
}

void CDimGrid::SetRowVarPtr(int row, CVariable* variable)
{
    if (row < 0)
        return;
    if (static_cast<int>(m_rowVars.size()) <= row)
        m_rowVars.resize(static_cast<size_t>(row) + 1, nullptr);
    m_rowVars[static_cast<size_t>(row)] = variable;
}

int CDimGrid::GetVarRowIndex(CVariable* variable) const
{
    const auto at = m_rows.find(variable);
    return at == m_rows.end() ? -1 : at->second;
}

void CDimGrid::ResetGrid(CEditDocument* document)
{
    CAllData* data = document ? document->GetData() : nullptr;
    CDimensionArray* dims = data ? data->GetDimensionArray() : nullptr;
    // A document without variables empties the grid even while it is locked, since this comes
    // before the lock is looked at.
    if (!dims || dims->GetVariableCount() <= 0) {
        SetRowCount(0);
        m_rowVars.assign(1, nullptr);
        m_rows.clear();
        if (document)
            m_pDocument = document;
        return;
    }
    if (m_lock)
        return;
    m_pDocument = document;
    m_pUnits = &dims->GetVariableArray()->GetUnits();
    m_pDimensions = dims;
    m_rows.clear();
    const int rows = dims->GetVariableCount();
    LockUpdate(true);
    SetRowCount(rows);
    SetColCount(2);
    m_rowVars.assign(static_cast<size_t>(rows) + 1, nullptr);
    // White goes over every cell first, which also wipes the expression colour of an earlier fill.
    // UpdateVarVals then colours the rows that are dependent now; SetVariableRow only adds that
    // colour and never takes it away.
    SetStyleRange(0, kNameCol, rows, kValueCol, CellStyle(CellKind::Edit, platform::RGB(255, 255, 255)));
    SetRowHeight(0, rows, 17);
    if (rows > 0) {
        CellStyle spin(CellKind::Edit, platform::RGB(255, 255, 255));
        spin.spin = true;
        SetStyleRange(1, kValueCol, rows, kValueCol, spin);
    }
    UpdateVarVals(dims->GetVariableArray());
    CellStyle header(CellKind::Header, kHeaderColour);
    header.bold = true;
    SetStyleRange(0, kNameCol, 0, kValueCol, header);
    SetValueRange(0, kNameCol, "Name");
    SetValueRange(0, kValueCol, "Value");
    SetRowHeight(0, 0, 20);
    FitNameColumn();
    LockUpdate(false);
}

void CDimGrid::FitNameColumn()
{
    // Names are the measures a tailor types ("SkirtLength"): the column takes the widest,
    // never narrower than it starts.
    int widest = kNameWidth;
    // Without a control or a device context nothing can be measured and the column goes back to
    // 70. Otherwise a name 80 pixels wide gives 80 + 12 = 92, while one of 50 gives 62 and leaves
    // the 70 in place.
    platform::Window* control = Control();
    if (const std::unique_ptr<platform::DC> dc = control ? control->GetDC() : nullptr) {
        if (control->GetFont())
            dc->SelectFont(*control->GetFont());
        for (int row = 0; row <= GetRowCount(); ++row)
            widest = std::max(widest, dc->GetTextExtent(GetValueRowCol(row, kNameCol)).cx + kNameMargin);
    }
    SetColWidth(kNameCol, kNameCol, widest);
}

// Numeric entries take no row, so a row number is not an array index: for an array of Waist, the
// constant 2 and Hip, Waist gets row 1 and Hip row 2. Both lookups are written together with the
// cells so that they agree. The row count must be set before; variables beyond it are left out.
void CDimGrid::UpdateVarVals(CVariableArray* variables)
{
    if (!variables)
        return;
    int row = 1;
    for (int i = 0; i < variables->GetSize(); ++i) {
        CVariable* v = variables->GetVar(i);
        if (!v || v->IsNumeric())
            continue;
        if (row > GetRowCount())
            break;
        SetVariableRow(row, v, 0);
        SetRowIndexVar(v, row);
        SetRowVarPtr(row, v);
        ++row;
    }
}

void CDimGrid::SetVariableRow(int row, CVariable* variable, int valueOnly)
{
    if (!variable || row < 1 || row > GetRowCount())
        return;
    if (!valueOnly)
        SetValueRange(row, kNameCol, Text(variable->GetName()));
    // Values are held in the user's unit; the sign is not shown.
    const double value = std::fabs(variable->GetValue());
    std::string shown;
    if (m_pUnits) {
        shown = Text(m_pUnits->DoubleToString(m_pUnits->UnitsToReal(value)));
        // Leading blanks are cut so that the cell holds the bare number.
        const size_t first = shown.find_first_not_of(' ');
        shown = first == std::string::npos ? "" : shown.substr(first);
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", value);
        shown = buf;
    }
    SetValueRange(row, kValueCol, shown);
    if (variable->IsDependent()) {
        for (int col : {kNameCol, kValueCol}) {
            CellStyle style = GetStyle(row, col);
            style.interior = kExpressionColour;
            SetStyleRange(row, col, row, col, style);
        }
    }
}

// The order counts: the variable takes the value first, then the dimensions are told, and only
// then are the evaluator, the seams and the view brought up to date. No undo step is opened here;
// ChangeVarData and OnSpinCell wrap the call in one.
void CDimGrid::SetVarValue(CVariable* variable, const std::string& text)
{
    if (!variable || !m_pUnits || !m_pDimensions)
        return;
    const double value = m_pUnits->RealToUnits(m_pUnits->StringToDouble(CGenString(text.c_str())));
    variable->SetValue(value);
    if (variable->IsDependent()) {
        CEquationParser* parser = variable->GetParser();
        if (!parser)
            parser = variable->BuildParser(m_pDimensions->GetVariableArray());
        if (parser) {
            // The variables of its expression move so that it reaches the value.
            parser->SetVariableDeltas(value);
            // Shows the variables just moved; select 0 leaves the row selection where it is.
            UpdateEachVar(parser->GetHead(), 0);
        }
    }
    m_pDimensions->VariableValChanged();
    if (!variable->IsDependent())
        UpdateDependancyVars();
    if (m_pDocument) {
        if (CDCMEvaluate* eval = m_pDocument->GetEvaluator())
            eval->Re_Eval();
        m_pDocument->ReSeam();
        m_pDocument->RedrawView();
    }
}

int CDimGrid::CheckValidData(int row, int col, const std::string& text)
{
    if (col != kValueCol || row <= 0)
        return 1;
    // Zero has to be judged by its text, because a result of 0 below also stands for text that
    // does not read: "0" passes here, while "0.0" reads as 0 and is refused.
    if (text == "0")
        return 1;
    // Any other way of writing zero is refused with what does not read at all.
    if (!m_pUnits)
        return 0;
    return m_pUnits->StringToDouble(CGenString(text.c_str())) != 0 ? 1 : 0;
}

bool CDimGrid::OnValidateCell(int row, int col, const std::string& text)
{
    if (!CheckValidData(row, col, text))
        return false;
    // Marks the row as validated. OnEndEditing applies a value only when its row matches, so an
    // edit that never passed the check changes no variable.
    m_editingRow = row;
    return platform::CellGrid::OnValidateCell(row, col, text);
}

void CDimGrid::OnEndEditing(int row, int col)
{
    if (row == m_editingRow) {
        ChangeVarData(row, col);
        m_editingRow = -1;
    }
    platform::CellGrid::OnEndEditing(row, col);
}

void CDimGrid::ChangeVarData(int row, int col)
{
    // An edited name is read and not used.
    if (col != kValueCol || !GetVarPtr(row))
        return;
    // One undo step, as a spin's: outside any, the next undo took the value back with the
    // step before it and no redo gave it again.
    if (m_pDocument)
        m_pDocument->CreateDCMUndo();
    SetVarValue(GetVarPtr(row), GetValueRowCol(row, col));
    if (m_pDocument)
        m_pDocument->EndUndo();
}

// Steps from the text now in the cell's editor rather than from the variable, so digits typed but
// not yet committed count. With direction 0 a value of 12 becomes 13, with any other it becomes
// 11.
void CDimGrid::OnSpinCell(int row, int col, int direction)
{
    CVariable* variable = GetVarPtr(row);
    if (!variable || col != kValueCol || !m_pUnits)
        return;
    // One unit of the user's unit a step.
    const double typed = m_pUnits->RealToUnits(m_pUnits->StringToDouble(CGenString(GetEditText().c_str())));
    const double stepped = typed + (direction == 0 ? 1.0 : -1.0);
    std::string text = Text(m_pUnits->DoubleToString(m_pUnits->UnitsToReal(stepped)));
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "0" : text.substr(first);
    SetEditText(text);
    if (m_pDocument)
        m_pDocument->CreateDCMUndo();
    SetVarValue(variable, text);
    if (m_pDocument)
        m_pDocument->EndUndo();
    // Applied with its step: the cell holds the text, so committing it changes nothing.
    SetValueRange(row, col, text);
}

// A variable without a row causes one refill, and if it still has none the call gives up. The
// value is rewritten only when the variable is m_pCurrentVar, so a caller passing select 0 must
// make it current first, as UpdateEachVar and UpdateDependancyVars do.
void CDimGrid::UpdateVarData(CVariable* variable, int select)
{
    if (m_lock || !variable)
        return;
    int row = GetVarRowIndex(variable);
    if (row < 0) {
        ResetGrid(m_pDocument);
        row = GetVarRowIndex(variable);
        if (row < 0)
            return;
    }
    if (select) {
        m_pCurrentVar = variable;
        SelectRow(row);
    }
    if (variable == m_pCurrentVar)
        SetVariableRow(row, variable, 1);
}

void CDimGrid::UpdateEachVar(CCalcNode* node, int select)
{
    // Every named variable of the tree, left to right.
    if (!node)
        return;
    if (node->IsLeaf()) {
        CVariable* v = node->GetVariable();
        if (v && !v->IsNumeric()) {
            m_pCurrentVar = v;
            UpdateVarData(v, select);
        }
        return;
    }
    UpdateEachVar(node->GetLeft(), select);
    UpdateEachVar(node->GetRight(), select);
}

// The select request is passed on only when the expression has at most one variable. For Waist its
// row is selected; for Waist + Hip the selection would jump from one row to the next, so none is
// made.
void CDimGrid::UpdateDimData(CDimension* dimension, int select)
{
    if (!dimension)
        return;
    CDimExpression& expression = dimension->GetExpression();
    if (CEquationParser* parser = expression.GetParser()) {
        CVariableArray leaves;
        // The array only borrows the variables of the tree and must not delete them when it goes
        // out of scope.
        leaves.SetAutoDelete(0);
        parser->GetAllVariables(parser->GetHead(), leaves);
        UpdateEachVar(parser->GetHead(), leaves.GetSize() <= 1 ? select : 0);
        UpdateDependancyVars();
    }
}

void CDimGrid::UpdateDependancyVars()
{
    if (!m_pDimensions)
        return;
    CVariableArray* vars = m_pDimensions->GetVariableArray();
    for (int i = 0; i < vars->GetSize(); ++i)
        if (CVariable* v = vars->GetVar(i); v && v->IsDependent()) {
            m_pCurrentVar = v;
            UpdateVarData(v, 0);
        }
}

void CDimGrid::SelectRow(int row)
{
    if (row > GetRowCount() || static_cast<unsigned>(row) == m_lastSelectedRow)
        return;
    ClearSelection();
    SelectRows(row, row);
    m_lastSelectedRow = static_cast<unsigned>(row);
}

// The remembered row is reset too; otherwise SelectRow would take the same row for still selected
// and do nothing.
void CDimGrid::ClearGridSelection()
{
    ClearSelection();
    m_lastSelectedRow = static_cast<unsigned>(-1);
}

// Returns 0 for a row without a variable, the title row included, and OnLButtonClickedRowCol then
// returns false for the click.
int CDimGrid::Select(int row, int)
{
    CVariable* variable = GetVarPtr(row);
    if (!variable || !m_pDimensions)
        return 0;
    m_pDimensions->SelectByVar(variable, 1);
    if (m_pDocument)
        m_pDocument->RedrawView();
    return 1;
}

void CDimGrid::InitCurrentCell(int row)
{
    if (row != 0 && m_pDocument)
        m_pDocument->ClearDimSelection();
}

bool CDimGrid::OnLButtonClickedRowCol(int row, int col)
{
    // The earlier dimension selection is cleared ahead of Select; the other order would wipe the
    // new one.
    InitCurrentCell(row);
    const bool handled = platform::CellGrid::OnLButtonClickedRowCol(row, col);
    int r = 0, c = 0;
    if (!GetCurrentCell(r, c))
        return false;
    return Select(r, c) && handled;
}

bool CDimGrid::ProcessKeys(int vk, unsigned flags)
{
    // Taken before the base class handles the key, to tell a change of row from a move within it:
    // going from name to value in one row selects nothing anew.
    int before = 0, beforeCol = 0;
    const bool had = GetCurrentCell(before, beforeCol);
    const bool handled = platform::CellGrid::ProcessKeys(vk, flags);
    int r = 0, c = 0;
    // The current cell moved by a key: its variable's dimensions are selected.
    if (GetCurrentCell(r, c) && (!had || r != before)) {
        InitCurrentCell(r);
        Select(r, c);
    }
    return handled;
}

// Works in two passes so that a bad value leaves every variable untouched: the first checks the
// changed cells, the second applies values. The texts from before the paste are kept with row 1 at
// index 0.
void CDimGrid::DoPaste()
{
    std::vector<std::string> before;
    for (int row = 1; row <= GetRowCount(); ++row)
        before.push_back(GetValueRowCol(row, kValueCol));
    Paste();
    if (!m_pDimensions)
        return;
    // A pasted value that does not read as a number is refused as a typed one is (it was
    // taken as 0): the cells are filled again from the variables and nothing is applied.
    for (int row = 1; row <= GetRowCount() && row <= static_cast<int>(before.size()); ++row) {
        const std::string text = GetValueRowCol(row, kValueCol);
        // Only changed cells are checked: an untouched zero shown as, say, "0.00" would fail
        // CheckValidData and block a paste that never reached it.
        if (text != before[static_cast<size_t>(row - 1)] && !CheckValidData(row, kValueCol, text)) {
            ResetGrid(m_pDocument);
            platform::ShowMessage("The pasted value \"" + text + "\" of " + GetValueRowCol(row, kNameCol) +
                                      " is no number: nothing was pasted.",
                                  "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
    }
    CVariableArray* vars = m_pDimensions->GetVariableArray();
    // The same filter and order as in UpdateVarVals, so the variable of row r is at index r - 1.
    std::vector<CVariable*> named;
    for (int i = 0; i < vars->GetSize(); ++i)
        if (CVariable* v = vars->GetVar(i); v && !v->IsNumeric())
            named.push_back(v);
    // Every cell in row order. An expression variable's cell counts only when the paste
    // changed it: its old text would drive the variables it is made of back to what they
    // were, undoing values pasted above it.
    for (int row = 1; row <= GetRowCount() && row <= static_cast<int>(named.size()); ++row) {
        CVariable* v = named[static_cast<size_t>(row - 1)];
        const std::string text = GetValueRowCol(row, kValueCol);
        if (v->IsDependent() && row <= static_cast<int>(before.size()) &&
            text == before[static_cast<size_t>(row - 1)])
            continue;
        SetVarValue(v, text);
    }
    // Filled again from the model, since applying one value can move variables whose rows were
    // already done.
    ResetGrid(m_pDocument);
}

int CDimGrid::AddExpression()
{
    CAllData* data = m_pDocument ? m_pDocument->GetData() : nullptr;
    CDimensionArray* dims = data ? data->GetDimensionArray() : nullptr;
    if (!dims || dims->GetSize() < 1)
        return 0;
    UpdateVarVals(dims->GetVariableArray());
    // The resource module is switched only while the dialog runs and is put back on OK and cancel
    // alike. If renderix_res is not loaded, the current module stays.
    platform::ResModule previous = platform::CurrentResourceModule();
    if (platform::ResModule res = platform::GetModuleHandle("renderix_res"))
        platform::SetCurrentResourceModule(res);
    int row = 0, col = 0;
    CVariable* current = GetCurrentCell(row, col) ? GetVarPtr(row) : nullptr;
    CExpressionDialog dialog(Control(), m_pDocument, current);
    if (dialog.DoModal() == platform::IDOK) {
        if (dims->GetVariableArray()->AddDependancyVar(CGenString(dialog.GetName().c_str()),
                                                       CGenString(dialog.GetExpression().c_str())))
            ResetGrid(m_pDocument);
    }
    platform::SetCurrentResourceModule(previous);
    return 1;
}

int CDimGrid::EnableDelete()
{
    int row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return 0;
    CVariable* v = GetVarPtr(row);
    return v && v->IsDependent() ? 1 : 0;
}

int CDimGrid::DeleteVar()
{
    int row = 0, col = 0;
    if (!GetCurrentCell(row, col) || !m_pDimensions)
        return 0;
    CVariable* v = GetVarPtr(row);
    if (!v || !v->IsDependent())
        return 0;
    // Erasing the slot moves the later ones up in step with the removed row. The row numbers in
    // m_rows are not moved; ResetGrid builds them anew at the end.
    RemoveRows(row, row);
    m_rowVars.erase(m_rowVars.begin() + row);
    m_rows.erase(v);
    if (m_pCurrentVar == v)
        m_pCurrentVar = nullptr;
    // The dimensions that use it go first, while it is still there to be recognised;
    // the trees of other expressions that name it are built again when next used.
    m_pDimensions->RemoveDimsByVar(v);
    CVariableArray gone;
    gone.SetAutoDelete(0);
    gone.Add(v);
    m_pDimensions->GetVariableArray()->RemoveVars(gone);
    ResetGrid(m_pDocument);
    return 1;
}

int CDimGrid::IsGridEmpty() { return m_pDocument && GetRowCount() > 0 ? 1 : 0; }

void CDimGrid::BeginUpdate() { m_updating = true; }

// Writes the current variable's value again. With no current variable the lookup gives -1 and
// nothing is written.
void CDimGrid::EndUpdate()
{
    m_updating = false;
    const int row = GetVarRowIndex(m_pCurrentVar);
    if (row > 0)
        SetVariableRow(row, m_pCurrentVar, 1);
}
