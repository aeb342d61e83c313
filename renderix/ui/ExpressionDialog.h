#pragma once
// The "Expression Editor": a new variable's name and its expression over the document's
// named variables, the expression's value shown while it is typed, and a refusal of
// expressions that do not parse or that lead back to the variable being defined.
#include <string>

#include "datrix/Variable.h"
#include "platform/ui.h"

class CEditDocument;

class CExpressionDialog : public platform::Dialog {
public:
    static constexpr double kMaxValue = 9999999.0;

    // variable: the grid's current row, whose name, expression and value the fields
    // start from (may be null).
    CExpressionDialog(platform::Window* parent, CEditDocument* document, CVariable* variable);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetExpression() const { return m_expression; }
    double GetValue() const { return m_value; }

private:
    void OnAddExpression();
    void OnOperator(const char* op);
    void OnVariableDoubleClick();
    void OnExpressionUpdate();

    std::string m_name;
    std::string m_expression;
    double m_value = 0.0;
    CEditDocument* m_document;
    CVariableArray m_variables;  // a working copy of the document's
    CVariable* m_variable;
};
