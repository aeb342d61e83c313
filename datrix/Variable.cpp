// A named quantity of a parametric pattern.

#include "datrix/Variable.h"

#include "datrix/Expression.h"

CVariable::CVariable(const CVariable* source)
{
    if (source)
        *this = *source;
}

CVariable::CVariable(const CGenString& name) : m_name(name) {}

CVariable::CVariable(const CGenString& name, double value) : m_name(name), m_value(value) {}

CVariable& CVariable::operator=(const CVariable& other)
{
    // The owned parser is left out below: two variables holding one pointer would both delete it.
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_value = other.m_value;
    m_value2 = other.m_value2;
    m_derivative = other.m_derivative;
    m_kind = other.m_kind;
    m_expression = other.m_expression;
    return *this;
}

CVariable::~CVariable() { delete m_pParser; }

int CVariable::IsNumeric() const
{
    // CGenString's test does not change the text.
    return const_cast<CGenString&>(m_name).IsNumeric();
}

void CVariable::DeleteParser()
{
    delete m_pParser;
    m_pParser = nullptr;
}

CEquationParser* CVariable::BuildParser(CVariableArray* array)
{
    // A pointer got earlier from GetParser is invalid after this call. The new parser is stored
    // only once its build has succeeded, so GetParser gives null meanwhile.
    DeleteParser();
    auto* parser = new CEquationParser(m_expression, array);
    if (!parser->Build()) {
        delete parser;
        return nullptr;
    }
    m_pParser = parser;
    return parser;
}
