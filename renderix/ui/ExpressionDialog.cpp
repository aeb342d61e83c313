#include "renderix/ui/ExpressionDialog.h"

#include <cmath>
#include <string>

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Expression.h"
#include "platform/focus.h"
#include "renderix/document/DocumentViews.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

std::string Text(const CGenString& s)
{
    const char* c = s;
    return c ? c : "";
}

}  // namespace

CExpressionDialog::CExpressionDialog(platform::Window* parent, CEditDocument* document, CVariable* variable)
    : platform::Dialog(IDD_EXPRESSION_EDITOR, parent), m_document(document), m_variable(variable)
{}

bool CExpressionDialog::OnInitDialog()
{
    if (m_variable) {
        m_name = Text(m_variable->GetName());
        m_expression = Text(m_variable->GetExpression());
        m_value = m_variable->GetValue();
    }
    platform::Dialog::OnInitDialog();
    CAllData* data = m_document ? m_document->GetData() : nullptr;
    if (data && data->GetDimensionArray())
        m_variables = *data->GetDimensionArray()->GetVariableArray();
    if (platform::Window* list = GetDlgItem(IDC_EXPR_VARIABLES))
        for (int i = 0; i < m_variables.GetSize(); ++i) {
            CVariable* v = m_variables.GetVar(i);
            if (!v || v->IsNumeric() || v->IsDependent() ||
                (m_variable && v->GetName() == m_variable->GetName()))
                continue;
            list->InsertString(-1, Text(v->GetName()));
        }
    return true;
}

void CExpressionDialog::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Text(dx, IDC_EXPR_NAME, m_name);
    platform::DDX_Text(dx, IDC_EXPR_TEXT, m_expression);
    platform::DDX_Text(dx, IDC_EXPR_VALUE, m_value);
    platform::DDV_MinMaxDouble(dx, m_value, -kMaxValue, kMaxValue);
}

bool CExpressionDialog::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_EXPR_ADD:
        if (code != platform::BN_CLICKED)
            break;
        OnAddExpression();
        return true;
    case IDC_EXPR_PLUS:
    case IDC_EXPR_MINUS:
    case IDC_EXPR_TIMES:
    case IDC_EXPR_DIVIDE:
        if (code != platform::BN_CLICKED)
            break;
        OnOperator(id == IDC_EXPR_PLUS ? "+" : id == IDC_EXPR_MINUS ? "-" : id == IDC_EXPR_TIMES ? "*" : "/");
        return true;
    case IDC_EXPR_VARIABLES:
        if (code != platform::LBN_DBLCLK)
            break;
        OnVariableDoubleClick();
        return true;
    case IDC_EXPR_TEXT:
        if (code != platform::EN_CHANGE)
            break;
        OnExpressionUpdate();
        return true;
    default: break;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CExpressionDialog::OnExpressionUpdate()
{
    // Parsed over a copy: names typed on the way are not kept.
    CVariableArray scratch;
    scratch = m_variables;
    CEquationParser parser(CGenString(GetDlgItemText(IDC_EXPR_TEXT).c_str()), &scratch);
    if (!parser.Build())
        return;
    if (!UpdateData(true))
        return;
    m_value = parser.Evaluate();
    UpdateData(false);
}

void CExpressionDialog::OnOperator(const char* op)
{
    if (!UpdateData(true))
        return;
    m_expression += op;
    UpdateData(false);
    platform::FocusControl(*this, IDC_EXPR_TEXT);
}

void CExpressionDialog::OnVariableDoubleClick()
{
    if (!UpdateData(true))
        return;
    if (platform::Window* list = GetDlgItem(IDC_EXPR_VARIABLES))
        for (int i : list->GetSelItems())
            m_expression += list->GetItemText(i);
    UpdateData(false);
    OnExpressionUpdate();
}

void CExpressionDialog::OnAddExpression()
{
    // The expression is judged from its text before the fields are read: the value field
    // shows what it came to, which for an expression to no number is no number either.
    const std::string name = GetDlgItemText(IDC_EXPR_NAME), expression = GetDlgItemText(IDC_EXPR_TEXT);
    if (name.empty() || expression.empty())
        return;
    auto refuse = [this](const std::string& why) {
        platform::MessageBox(this, why, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    CVariableArray scratch;
    scratch = m_variables;
    CEquationParser parser(CGenString(expression.c_str()), &scratch);
    if (!parser.Build()) {
        refuse("Illegal Expression");
        return;
    }
    // Also through the expressions of the variables it names: a ring of definitions
    // never settles.
    const CGenString newName(name.c_str());
    CVariable* same = scratch.Find(newName);
    if ((same && parser.HasVariable(same)) || scratch.ExpressionReaches(&parser, newName)) {
        refuse("Expression contains the same variable");
        return;
    }
    // A name the document does not hold has no value to work from: the variables refuse
    // such a definition (a new one is not added, one redefined loses its expression), so it
    // is told here, naming them, and the dialog stays open.
    if (CVariableArray& unknown = parser.GetNewVars(); unknown.GetSize() > 0) {
        std::string names;
        for (int i = 0; i < unknown.GetSize(); ++i)
            if (CVariable* v = unknown.GetVar(i))
                names += (names.empty() ? "" : ", ") + std::string(static_cast<char*>(v->GetName()));
        refuse("Unknown variable: " + names);
        return;
    }
    if (!std::isfinite(parser.Evaluate())) {
        refuse("The expression comes to no number (a division by zero)");
        return;
    }
    if (!UpdateData(true))
        return;
    EndDialog(platform::IDOK);
}
