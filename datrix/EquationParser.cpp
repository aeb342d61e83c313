// Evaluation, derivatives and the solving steps of an equation tree.

#include <cmath>

#include "datrix/Expression.h"

CEquationParser::CEquationParser(const CGenString& text, CVariableArray* array)
    : m_pArray(array), m_text(text)
{
    m_newVars.SetAutoDelete(0);
}

CEquationParser::CEquationParser(CCalcNode* head) : m_pHead(head) { m_newVars.SetAutoDelete(0); }

CEquationParser::CEquationParser(const CEquationParser& other)
{
    m_newVars.SetAutoDelete(0);
    *this = other;
}

CEquationParser& CEquationParser::operator=(const CEquationParser& other)
{
    if (this == &other)
        return *this;
    CCalcNode* head = other.m_pHead ? other.m_pHead->Clone() : nullptr;
    delete m_pHead;
    m_pHead = head;
    m_pArray = other.m_pArray;
    m_text = other.m_text;
    m_newVars = other.m_newVars;  // a view: the same variables
    m_error = other.m_error;
    return *this;
}

CEquationParser::~CEquationParser() { delete m_pHead; }

CCalcNode* CEquationParser::Build()
{
    if (m_text.IsEmpty())
        return nullptr;
    delete m_pHead;
    m_pHead = nullptr;
    m_newVars.RemoveAll();
    m_error = "";
    CParser parser(m_pArray);
    try {
        m_pHead = parser.eval_exp(m_text);
        m_newVars = parser.GetNewVars();
        return m_pHead;
    } catch (const CParseError& e) {
        if (m_pArray)
            m_pArray->SetRefCounter(0);
        m_error = e.what();
        return nullptr;
    }
}

double CEquationParser::Evaluate() { return m_pHead ? CalcExpression(m_pHead) : 0.0; }

double CEquationParser::DoOp(int op, double left, double right)
{
    switch (op) {
    case CCalcNode::OP_ADD: return left + right;
    case CCalcNode::OP_SUB: return left - right;
    case CCalcNode::OP_MUL: return left * right;
    case CCalcNode::OP_DIV: return left / right;
    case CCalcNode::OP_MOD: return std::fmod(left, right);
    case CCalcNode::OP_POW: return std::pow(left, right);
    default: return right;
    }
}

double CEquationParser::CalcExpression(CCalcNode* node)
{
    if (!node)
        return 0.0;
    if (node->IsLeaf())
        return node->GetVariable()->GetValue();
    double left = CalcExpression(node->GetLeft());
    double right = CalcExpression(node->GetRight());
    return DoOp(node->GetOp(), left, right);
}

double CEquationParser::CalcDerivative(CCalcNode* node, CVariable* var)
{
    if (!node)
        return 0.0;
    if (node->IsLeaf())
        return (node->GetVariable() == var && var && !var->IsNumeric()) ? 1.0 : 0.0;
    double dl = CalcDerivative(node->GetLeft(), var);
    double dr = CalcDerivative(node->GetRight(), var);
    switch (node->GetOp()) {
    case CCalcNode::OP_ADD: return dl + dr;
    case CCalcNode::OP_SUB: return dl - dr;
    default: break;
    }
    double l = CalcExpression(node->GetLeft());
    double r = CalcExpression(node->GetRight());
    switch (node->GetOp()) {
    case CCalcNode::OP_MUL: return l * dr + r * dl;
    case CCalcNode::OP_DIV: return (r * dl - l * dr) / (r * r);
    case CCalcNode::OP_MOD: return dl - std::trunc(l / r) * dr;  // a - trunc(a/b) * b
    case CCalcNode::OP_POW:
        if (dl == 0.0 && dr == 0.0)
            return 0.0;
        // A constant exponent keeps negative bases meaningful: r * l^(r-1) * l'.
        if (dr == 0.0)
            return r * std::pow(l, r - 1.0) * dl;
        return std::pow(l, r) * (dr * std::log(l) + r * dl / l);
    default: return 0.0;
    }
}

int CEquationParser::ScanTree(CCalcNode* node, CVariable* var)
{
    if (!node)
        return 0;
    if (node->IsLeaf())
        return node->GetVariable() == var ? 1 : 0;
    return ScanTree(node->GetLeft(), var) || ScanTree(node->GetRight(), var);
}

int CEquationParser::HasVariable(CVariable* var) { return m_pHead ? ScanTree(m_pHead, var) : 0; }

void CEquationParser::GetAllVariables(CCalcNode* node, CVariableArray& out)
{
    // An owning list would delete the array's variables with itself.
    if (!node || out.GetAutoDelete())
        return;
    if (node->IsLeaf()) {
        if (!node->GetVariable()->IsNumeric())
            out.Add(node->GetVariable());
        return;
    }
    GetAllVariables(node->GetLeft(), out);
    GetAllVariables(node->GetRight(), out);
}

void CEquationParser::AddPlusMinusExpressions(CCalcNode* node, CDbArray<double>& terms)
{
    if (!node)
        return;
    if (node->IsLeaf()) {
        terms.push_back(node->GetVariable()->GetValue());
    } else if (node->GetOp() == CCalcNode::OP_ADD || node->GetOp() == CCalcNode::OP_SUB) {
        AddPlusMinusExpressions(node->GetLeft(), terms);
        AddPlusMinusExpressions(node->GetRight(), terms);
    } else {
        terms.push_back(CalcExpression(node));
    }
}

void CEquationParser::CollectTerms(CCalcNode* node, double sign, std::vector<Term>& terms,
                                   std::vector<std::pair<CVariable*, int>>& vars)
{
    if (!node)
        return;
    int op = node->GetOp();
    if (!node->IsLeaf() && (op == CCalcNode::OP_ADD || op == CCalcNode::OP_SUB)) {
        CollectTerms(node->GetLeft(), sign, terms, vars);
        CollectTerms(node->GetRight(), op == CCalcNode::OP_SUB ? -sign : sign, terms, vars);
        return;
    }
    int index = static_cast<int>(terms.size());
    CVariableArray leaves;
    leaves.SetAutoDelete(0);
    GetAllVariables(node, leaves);
    for (int i = 0; i < leaves.GetSize(); ++i)
        vars.emplace_back(leaves.GetVar(i), index);
    terms.push_back({sign * CalcExpression(node), leaves.GetSize()});
}

int CEquationParser::SetVariableDeltas(double target)
{
    if (!m_pHead)
        return 0;
    double current = Evaluate();
    double difference = target - current;
    // Each variable is paired with the additive term it stands in (a subtracted term
    // counts negative), so a constant term never lends its share to a variable.
    std::vector<Term> terms;
    std::vector<std::pair<CVariable*, int>> vars;
    CollectTerms(m_pHead, 1.0, terms, vars);
    if (terms.size() < vars.size() || vars.empty())
        return 0;
    int changed = 0;
    for (auto& [var, index] : vars) {
        double d = CalcDerivative(m_pHead, var);
        var->SetDerivative(d);
        const Term& term = terms[static_cast<size_t>(index)];
        double step;
        if (current != 0.0)
            step = difference / ((current / term.value) * d) / term.occurrences;
        else  // no shares of a zero value: equal parts
            step = difference / (static_cast<double>(vars.size()) * d);
        // A zero derivative or term gives no usable step: the variable stays.
        if (!std::isfinite(step))
            continue;
        var->SetValue(var->GetValue() + step);
        changed = 1;
    }
    return changed;
}

int CEquationParser::SetInitialVariableVals(double target)
{
    if (!m_pHead)
        return 0;
    double current = Evaluate();
    int n = m_newVars.GetSize();
    if (n < 1)
        return 0;
    int changed = 0;
    for (int i = 0; i < n; ++i) {
        CVariable* var = m_newVars.GetVar(i);
        double d = CalcDerivative(m_pHead, var);
        var->SetDerivative(d);
        double value = (target - current) / (n * d);
        if (!std::isfinite(value))
            continue;
        var->SetValue(value);
        changed = 1;
    }
    return changed;
}
