// The expression parser: text to a tree of CCalcNode over the variables of an array.

#include <charconv>
#include <cstring>

#include "datrix/Expression.h"

namespace {

// Indexed by the CParseError codes 0 to 2, so a new code needs its text at the same position and a
// wider range check in Text.
const char* const kParseTexts[] = {"Syntax Error", "Unbalanced Parantheses", "No expression present"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// CParseError

CParseError::CParseError(int code) : std::runtime_error(Text(code)), m_code(code) {}

const char* CParseError::Text(int code)
{
    // A code outside the table falls back to the first text: 7 reads as "Syntax Error".
    return (code >= 0 && code <= 2) ? kParseTexts[code] : kParseTexts[0];
}

// CCalcNode

CCalcNode::~CCalcNode()
{
    // A node owns its operands, so no node may hang under two parents. The variable is not deleted
    // with it.
    delete m_pLeft;
    delete m_pRight;
}

// Copies the operand nodes recursively, but the copy points at the same variables as the original.
CCalcNode* CCalcNode::Clone() const
{
    auto* n = new CCalcNode();
    n->m_op = m_op;
    n->m_pVar = m_pVar;
    n->m_pLeft = m_pLeft ? m_pLeft->Clone() : nullptr;
    n->m_pRight = m_pRight ? m_pRight->Clone() : nullptr;
    return n;
}

// CParser

CParser::CParser(CVariableArray* array) : m_pArray(array) { m_newVars.SetAutoDelete(0); }

CParser::~CParser() = default;

// Never returns, so callers need no error path after it.
void CParser::serror(int code) { throw CParseError(code); }

// A blank is deliberately no delimiter here: "front width+2" gives the name "front width", and "1
// 2" becomes one token that IsNumber rejects.
int CParser::isdelim(char c) { return c == '\0' || std::strchr("+-/*%^()\t\r\n", c) != nullptr; }

// Digits with at most one '.', at least one digit, read in the C locale.
int CParser::IsNumber(const char* text, double* value)
{
    int digits = 0, dots = 0;
    for (const char* p = text; *p; ++p) {
        if (IsDigit(*p))
            ++digits;
        else if (*p == '.' && dots == 0)
            ++dots;
        else
            return 0;
    }
    // Refuses a lone "." and an empty text.
    if (digits == 0)
        return 0;
    size_t n = std::strlen(text);
    double v = 0.0;
    auto [end, ec] = std::from_chars(text, text + n, v, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range)
        return 0;
    if (ec != std::errc() || end != text + n) {
        // "5." : from_chars stops before a bare trailing point.
        if (end != text + n - 1 || text[n - 1] != '.')
            return 0;
    }
    *value = v;
    return 1;
}

void CParser::get_token()
{
    m_tokType = TOK_NONE;
    m_token[0] = '\0';
    while (*m_prog && IsSpace(*m_prog))
        ++m_prog;
    if (!*m_prog)
        return;
    char c = *m_prog;
    if (std::strchr("+-*/%^()", c)) {
        m_token[0] = c;
        m_token[1] = '\0';
        m_tokType = TOK_DELIMITER;
        ++m_prog;
        return;
    }
    // m_prog stays on the offending character, which is how eval_exp tells "(a)$" from a finished
    // text.
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '.')
        return;  // starts no token
    int n = 0;
    while (!isdelim(*m_prog)) {
        // Index kMaxToken stays free for the terminator. Trailing blanks count towards the limit,
        // as they are trimmed only later.
        if (n == kMaxToken)
            serror(CParseError::kSyntax);
        m_token[n++] = *m_prog++;
    }
    // Blanks between a name and the next operator are not part of the name.
    while (n > 0 && IsSpace(m_token[n - 1]))
        --n;
    m_token[n] = '\0';
    // The first character decides: "a2" is a name, while "2a" is taken as a number and fails in
    // atom.
    m_tokType = IsAsciiLetter(c) ? TOK_NAME : TOK_NUMBER;
}

CCalcNode* CParser::NewNode()
{
    // Also bounds the recursion of Clone and the destructor: a long sum builds a deep left-hand
    // tree without raising m_depth.
    if (static_cast<int>(m_nodes.size()) >= kMaxNodes)
        serror(CParseError::kSyntax);
    // Room is made before the node exists, so push_back cannot throw and leak it.
    m_nodes.reserve(m_nodes.size() + 1);
    auto* n = new CCalcNode();
    m_nodes.push_back(n);
    return n;
}

CCalcNode* CParser::Combine(int op, CCalcNode* left, CCalcNode* right)
{
    // If this throws, both operands are still listed in m_nodes and get freed by eval_exp.
    CCalcNode* n = NewNode();
    n->SetOp(op);
    n->SetOperands(left, right);
    return n;
}

CCalcNode* CParser::Leaf(const CGenString& name, double value)
{
    CVariable v(name, value);
    int existed = 0;
    CVariable* var = m_pArray->AddVariable(v, &existed);
    // Only names are listed as new: a constant is no unknown of the expression.
    if (!existed && !var->IsNumeric())
        m_newVars.Add(var);
    CCalcNode* n = NewNode();
    n->SetVariable(var);
    return n;
}

// Recursive descent with one token of lookahead: sums call products, then signs, powers, brackets
// and atoms, and each level returns with the first token it did not use in m_token. m_nodes lists
// every node until the parse succeeds.
CCalcNode* CParser::eval_exp(const char* text)
{
    m_prog = text ? text : "";
    m_depth = 0;
    m_pHead = nullptr;
    m_nodes.clear();
    m_newVars.RemoveAll();
    try {
        if (!m_pArray)
            serror(CParseError::kSyntax);
        get_token();
        if (m_tokType == TOK_NONE)
            serror(CParseError::kNoExpression);
        CCalcNode* head = eval_exp2();
        // "a)" leaves a closing bracket over and reports kBrackets; "(a)b" reports kSyntax.
        if (m_tokType != TOK_NONE || *m_prog) {
            // Text after the expression is an error, not something to drop silently.
            serror(IsOp(')') ? CParseError::kBrackets : CParseError::kSyntax);
        }
        m_pHead = head;
        // From here the nodes are held only through the head, so the list is emptied without
        // deleting.
        m_nodes.clear();
        return head;
    } catch (const CParseError&) {
        // All nodes are detached before the first is deleted; otherwise a parent would delete
        // operands that are also in the list.
        for (CCalcNode* n : m_nodes)
            n->Detach();
        for (CCalcNode* n : m_nodes)
            delete n;
        m_nodes.clear();
        m_newVars.RemoveAll();
        throw;
    }
}

// Sums.
CCalcNode* CParser::eval_exp2()
{
    CCalcNode* left = eval_exp3();
    while (IsOp('+') || IsOp('-')) {
        int op = m_token[0] == '+' ? CCalcNode::OP_ADD : CCalcNode::OP_SUB;
        get_token();
        CCalcNode* right = eval_exp3();
        // Folding into left makes equal operators group leftwards: "8-3-2" is (8-3)-2 = 3.
        left = Combine(op, left, right);
    }
    return left;
}

// Products.
CCalcNode* CParser::eval_exp3()
{
    CCalcNode* left = eval_exp5();
    while (IsOp('*') || IsOp('/') || IsOp('%')) {
        char c = m_token[0];
        int op = c == '*' ? CCalcNode::OP_MUL : (c == '/' ? CCalcNode::OP_DIV : CCalcNode::OP_MOD);
        get_token();
        CCalcNode* right = eval_exp5();
        left = Combine(op, left, right);
    }
    return left;
}

// Powers: right-associative; the exponent may carry its own sign.
CCalcNode* CParser::eval_exp4()
{
    CCalcNode* base = eval_exp6();
    if (IsOp('^')) {
        get_token();
        // Going back through the sign level gives "2^3^2" = 2^9 = 512 and allows "2^-1".
        CCalcNode* exponent = eval_exp5();
        return Combine(CCalcNode::OP_POW, base, exponent);
    }
    return base;
}

// Signs. Every nesting (brackets, exponents) passes here, so the depth is kept here.
CCalcNode* CParser::eval_exp5()
{
    // Counts open nestings, not signs seen, as it drops again on return. After a throw it stays
    // raised until eval_exp resets it.
    if (++m_depth > kMaxDepth)
        serror(CParseError::kSyntax);
    CCalcNode* result;
    if (IsOp('-')) {
        get_token();
        // A minus becomes 0 - operand, and the operand is a whole power: "-2^2" is 0-(2^2) = -4.
        // Only one sign is taken, so "--a" is a syntax error.
        CCalcNode* zero = Leaf(CGenString("0"), 0.0);
        CCalcNode* operand = eval_exp4();
        result = Combine(CCalcNode::OP_SUB, zero, operand);
    } else {
        if (IsOp('+'))
            get_token();
        result = eval_exp4();
    }
    --m_depth;
    return result;
}

// Brackets.
CCalcNode* CParser::eval_exp6()
{
    if (IsOp('(')) {
        get_token();
        CCalcNode* inner = eval_exp2();
        // "(a" ends here with kBrackets, whereas "()" already fails in atom.
        if (!IsOp(')'))
            serror(CParseError::kBrackets);
        get_token();
        return inner;
    }
    return atom();
}

CCalcNode* CParser::atom()
{
    CCalcNode* leaf = nullptr;
    if (m_tokType == TOK_NAME) {
        leaf = Leaf(CGenString(m_token), 0.0);
    } else if (m_tokType == TOK_NUMBER) {
        double v = 0.0;
        if (!IsNumber(m_token, &v))
            serror(CParseError::kSyntax);
        leaf = Leaf(CGenString(m_token), v);
    } else {
        // Reached when an operand is due but an operator, a closing bracket or the end comes, as
        // in "a+".
        serror(CParseError::kSyntax);
    }
    // Moves on only after the leaf has used m_token, which this call overwrites.
    get_token();
    return leaf;
}
