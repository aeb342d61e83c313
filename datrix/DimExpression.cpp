// The expression a dimension embeds: its text, its value in centimetres and the
// built tree over the document's variables.

#include "datrix/Expression.h"

#include <cmath>

namespace {
const char* const kDimExpressionReadError = "Dim Expression read error";
// Variables count as changed beyond this, as the variable array judges them.
constexpr double kMeasureUnchanged = 1e-5;
}  // namespace

CDimExpression::CDimExpression(const CDimExpression* source)
{
    if (source)
        *this = *source;
}

CDimExpression& CDimExpression::operator=(const CDimExpression& other)
{
    if (this == &other)
        return *this;
    m_text = other.m_text;
    m_note = other.m_note;
    m_value = other.m_value;
    // The tree and the array are not shared with the source. The copy answers with its stored
    // value until AddVarsToArray builds a tree of its own.
    delete m_pParser;
    m_pParser = nullptr;
    m_pArray = nullptr;
    // -1 means not counted yet, which makes GetNumVars parse the text when asked.
    m_atomCount = -1;
    return *this;
}

CDimExpression::~CDimExpression() { delete m_pParser; }

void CDimExpression::Store(CGenFile& f) { f << m_text << m_value << m_note << OBJ_END; }

void CDimExpression::Load(CGenFile& f)
{
    // Reading into locals keeps the expression as it was when the record is cut short or lacks its
    // end tag.
    CGenString text, note;
    double value = 0.0;
    int end = 0;
    f >> text >> value >> note >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kDimExpressionReadError);
    m_text = text;
    m_note = note;
    m_value = value;
    delete m_pParser;
    m_pParser = nullptr;
    m_pArray = nullptr;
    m_atomCount = -1;
}

void CDimExpression::SetText(const CGenString& text)
{
    // The value and the array stay, so unit conversion goes on working; only what was derived from
    // the old text is dropped.
    m_text = text;
    delete m_pParser;
    m_pParser = nullptr;
    m_atomCount = -1;
}

double CDimExpression::ToUnits(double centimetres) const
{
    // Without an array there are no units to convert to, and centimetres pass through unchanged.
    return m_pArray ? m_pArray->GetUnits().RealToUnits(centimetres) : centimetres;
}

double CDimExpression::ToCentimetres(double value) const
{
    return m_pArray ? m_pArray->GetUnits().UnitsToReal(value) : value;
}

void CDimExpression::AddVarsToArray(CVariableArray* array)
{
    if (m_text.IsEmpty() || !array)
        return;
    m_pArray = array;
    // The counter belongs to the array and is shared, so it is zeroed first; after the build it
    // holds the references made by this text alone.
    array->SetRefCounter(0);
    delete m_pParser;
    m_pParser = new CEquationParser(m_text, array);
    if (!m_pParser->Build()) {
        delete m_pParser;
        m_pParser = nullptr;
    }
    m_atomCount = array->GetRefCounter();
}

void CDimExpression::ClearParser()
{
    delete m_pParser;
    m_pParser = nullptr;
    // 0 and not -1: the expression now counts as having no variables, and GetNumVars will not
    // parse the text again.
    m_atomCount = 0;
}

CVariable* CDimExpression::GetSingleVariable() const
{
    if (!m_pParser || m_atomCount != 1)
        return nullptr;
    // A count of one is not enough. The head of the tree must itself be the variable, so one
    // sitting beneath another node gives null.
    CCalcNode* head = m_pParser->GetHead();
    return (head && head->IsLeaf()) ? head->GetVariable() : nullptr;
}

double CDimExpression::Evaluate()
{
    if (!m_pParser)
        return m_value;
    CVariable* single = GetSingleVariable();
    double v = single ? single->GetValue() : m_pParser->Evaluate();
    // Variables hold values in the document's units, so the result is converted; the stored value
    // returned above is in centimetres already.
    return ToCentimetres(v);
}

int CDimExpression::ExpressionValChange(double centimetres)
{
    if (!m_pParser)
        return 0;
    double v = ToUnits(centimetres);
    if (m_atomCount == 1) {
        CVariable* var = GetSingleVariable();
        // A constant is shared by every expression naming the number: it never moves.
        if (!var || var->IsNumeric())
            return 0;
        // A dependent variable is computed from its own expression, so the new value is passed
        // down to the variables behind it before it is set here.
        if (var->IsDependent() && var->GetParser())
            var->GetParser()->SetVariableDeltas(v);
        var->SetValue(v);
        return 1;
    }
    if (m_atomCount <= 0)
        return 0;
    return m_pParser->SetVariableDeltas(v) ? 1 : 0;
}

int CDimExpression::SetNewVariablesVal(double centimetres)
{
    if (!m_pParser)
        return 0;
    double v = ToUnits(centimetres);
    if (m_atomCount == 1) {
        CVariable* var = GetSingleVariable();
        if (!var || var->IsNumeric())
            return 0;
        // A measure that equals the value already held changes nothing (and starts no solve).
        if (std::fabs(var->GetValue() - v) <= kMeasureUnchanged)
            return 0;
        var->SetValue(v);
        return 1;
    }
    if (m_atomCount <= 0)
        return 0;
    if (std::fabs(m_pParser->Evaluate() - v) <= kMeasureUnchanged)
        return 0;
    return m_pParser->SetInitialVariableVals(v);
}

int CDimExpression::ChangeExpression(const CGenString& text, CVariableArray* array, double centimetres)
{
    // A text that names a known variable makes the dimension take that variable's value and
    // returns 0. Any other text keeps the measured length, fits its variables to it and returns 1.
    CVariable* existing = array ? array->Find(text) : nullptr;
    if (existing) {
        // The dimension now follows the existing variable.
        SetText(existing->GetName());
        m_value = array->GetUnits().UnitsToReal(existing->GetValue());
        AddVarsToArray(array);
        return 0;
    }
    SetText(text);
    // SetText leaves the count at -1, and AddVarsToArray returns early on an empty text or a null
    // array. Setting 0 here makes such an expression count as having no variables.
    m_atomCount = 0;
    AddVarsToArray(array);
    SetNewVariablesVal(centimetres);
    return 1;
}

int CDimExpression::CompareVar(const CDimExpression& other) const
{
    // Variables are compared by address, so both expressions must be built over the same array.
    // Two compound expressions do not match even when their texts are equal.
    CVariable* a = GetSingleVariable();
    return (a && a == other.GetSingleVariable()) ? 1 : 0;
}

int CDimExpression::GetNumVars()
{
    if (m_atomCount >= 0)
        return m_atomCount;
    // Counting works on a scratch array, so the document gains no variables from it. The inner
    // block ends the parser while the array it refers to still exists.
    CVariableArray scratch;
    {
        CEquationParser parser(m_text, &scratch);
        parser.Build();
    }
    m_atomCount = scratch.GetRefCounter();
    return m_atomCount;
}

int CDimExpression::HasVariable(CVariable* var) { return m_pParser ? m_pParser->HasVariable(var) : 0; }

int CDimExpression::CheckBrackets() const
{
    const char* s = static_cast<char*>(m_text);
    if (!s)
        return 1;
    // The depth may not fall below zero, so ")(" fails at its first character although the counts
    // agree; "((a)" fails at the end with one bracket open. No text at all passes.
    int open = 0;
    for (; *s; ++s) {
        if (*s == '(') {
            ++open;
        } else if (*s == ')') {
            if (open == 0)
                return 0;
            --open;
        }
    }
    return open == 0 ? 1 : 0;
}
