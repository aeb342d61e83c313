/*
 * Computes arithmetic formulas in which names stand for measures in a table, working out the value
 * while parsing instead of building a tree. Parse runs a shift-reduce loop over a fixed stack and
 * pulls tokens from Lex, which reads numbers through ParseNumberText and exchanges names for
 * values through LookUp. The grammar therefore sees a measure as just another number. Each entry
 * point makes a fresh parser, and they differ over a name the table lacks: EvaluateFormula counts
 * it as 0, TryEvaluateFormula refuses the formula, and CheckFormula adds it to the table.
 */
#include "patrona/rules/Formula.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }

// b must be in lower case: setting bit 0x20 lowers the letters of a only, so "SQRT" and "Sqrt"
// both match "sqrt".
bool EqualNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((a[i] | 0x20) != b[i])
            return false;
    return true;
}

// Token codes; the operator characters are their own codes.
enum : int {
    // Named tokens start above the range of a character, so they cannot collide with an operator
    // that is its own code.
    TokEnd = 0,
    TokNumber = 258,
    TokSqrt = 259,
    TokSquare = 260,
    TokBad = 300,  // a name too long to be one: fits nowhere
};

// Stack symbols besides the tokens: what the shifted characters turned into.
enum : int {
    // Tokens and these symbols share one stack, so their ranges must stay apart.
    SymBottom = 1000,
    SymPrimary,
    SymUnary,
    SymExpr,
    SymMinus,     // a leading minus, applying to the primary after it
    SymOpen,      // a bracket around an expression
    SymFuncOpen,  // the bracket after sqrt or square
    SymClose,
};

bool IsBinaryOp(int s) { return s == '+' || s == '-' || s == '*' || s == '/'; }

// One object serves one parse: Parse resets the stack but neither the read position nor missing.
class CFormulaParser {
public:
    CFormulaParser(const std::string& text, CMeasureTable* table, int column, int noFractions, bool check)
        : text(text), table(table), column(column), noFractions(noFractions), check(check)
    {}

    // 0 parsed (value set), 1 failed.
    int Parse(double& value);

private:
    struct Entry {
        int sym;
        double val;
    };

    int Lex(double& val);
    double LookUp(const std::string& name);
    bool Shift(int sym, double val);
    int SyntaxError()
    {
        std::fputs("syntax error\n", stderr);
        return 1;
    }

    // Held by reference, so the caller's string must outlive the parser.
    const std::string& text;
    size_t pos = 0;
    CMeasureTable* table;
    int column;
    int noFractions;
    bool check;
    Entry stack[FormulaStackDepth]{};
    int depth = 0;

public:
    // Set when a variable was not in the table.
    bool missing = false;
};

double CFormulaParser::LookUp(const std::string& name)
{
    if (table)
        if (const int i = FindMeasure(*table, name); i >= 0) {
            double v = 0.0;
            int used = 0;
            const std::string& t = (*table)[static_cast<size_t>(i)].GetValue(column);
            // Table values are read with fractions off, and only the number at the front counts.
            // Text that does not start with a number is worth 0, yet the name is not reported as
            // missing.
            return ParseNumberText(t.c_str(), 1, v, used) ? v : 0.0;
        }
    // Checking adds the name as soon as it is read, so the row is there even if a syntax error
    // follows. Without a table the name simply passes as 0.
    if (check) {
        if (table)
            table->emplace_back(name, "0.0");
    } else {
        std::fprintf(stderr, "Var '%s' does not exist\n", name.c_str());
        missing = true;
    }
    return 0.0;
}

int CFormulaParser::Lex(double& val)
{
    val = 0.0;
    for (;;) {
        if (pos >= text.size())
            return TokEnd;
        const char c = text[pos];
        if (c == ' ' || c == '\t') {
            ++pos;
            continue;
        }
        // The formula ends at a line break. The zero character must be caught here, because strchr
        // below would find its own terminator and take it for an operator.
        if (c == '\n' || c == '\0')
            return TokEnd;
        if (std::strchr("+-*/()", c)) {
            ++pos;
            return c;
        }
        if (IsAsciiDigit(c) || c == '.') {
            int used = 0;
            // With fractions allowed, "3/4" comes back as the single number 0.75 and the parser
            // sees no division.
            if (!ParseNumberText(text.c_str() + pos, noFractions, val, used) || used <= 0) {
                ++pos;  // a point alone reads as nothing: let the parse refuse it
                return TokBad;
            }
            pos += static_cast<size_t>(used);
            return TokNumber;
        }
        if (IsAsciiLetter(c)) {
            const size_t start = pos;
            while (pos < text.size() && IsNameChar(text[pos]))
                ++pos;
            const std::string name = text.substr(start, pos - start);
            if (name.size() > FormulaNameLimit)
                return TokBad;
            // Function names are tested before the table, so a measure called "sqrt" or "square"
            // in any case is never looked up.
            if (EqualNoCase(name, "sqrt"))
                return TokSqrt;
            if (EqualNoCase(name, "square"))
                return TokSquare;
            val = LookUp(name);
            return TokNumber;
        }
        // An unknown character is reported and skipped without failing the parse: "2$+3" still
        // gives 5.
        std::fprintf(stderr, "Unknown character '%c' (0x%x)\n", c,
                     static_cast<unsigned>(static_cast<unsigned char>(c)));
        ++pos;
    }
}

bool CFormulaParser::Shift(int sym, double val)
{
    // The bottom marker takes a slot too. "2+3*4" needs six slots at its peak, while a chain such
    // as 1+2+3 is reduced as it goes and stays at four.
    if (depth >= FormulaStackDepth) {
        std::fputs("yacc stack overflow\n", stderr);
        return false;
    }
    stack[depth++] = {sym, val};
    return true;
}

int CFormulaParser::Parse(double& value)
{
    value = 0.0;
    depth = 0;
    // The marker guarantees an entry below every operand, which the looks at depth - 2 rely on.
    stack[depth++] = {SymBottom, 0.0};
    int look = -1;  // no look-ahead read yet
    double lookVal = 0.0;
    auto need = [&] {
        if (look < 0)
            look = Lex(lookVal);
    };
    auto shiftLook = [&](int sym) {
        const bool ok = Shift(sym, lookVal);
        look = -1;
        return ok;
    };
    for (;;) {
        // Each turn either reduces the top of the stack or shifts one token, chosen by the top
        // symbol alone or together with one look-ahead.
        Entry& top = stack[depth - 1];
        switch (top.sym) {
        case TokNumber: top.sym = SymPrimary; continue;
        case SymPrimary:
            // A leading minus binds to the primary only, so -2*3 is (-2)*3. The minus of 2-3 was
            // shifted under its own character code and does not match here.
            if (stack[depth - 2].sym == SymMinus) {
                const double v = -top.val;
                --depth;
                stack[depth - 1] = {SymUnary, v};
            } else {
                top.sym = SymUnary;
            }
            continue;
        case SymUnary: top.sym = SymExpr; continue;
        case SymClose:
            // An ordinary bracket leaves three entries, the opening, the value and the closing,
            // which shrink to one primary. A function has its token beneath them, so four entries
            // shrink to one.
            if (stack[depth - 3].sym == SymOpen) {
                const double v = stack[depth - 2].val;
                depth -= 2;
                stack[depth - 1] = {SymPrimary, v};
            } else {
                const double v = stack[depth - 2].val;
                const bool root = stack[depth - 4].sym == TokSqrt;
                depth -= 3;
                stack[depth - 1] = {SymExpr, root ? std::sqrt(v) : v * v};
            }
            continue;
        case SymExpr: {
            need();
            const int below = stack[depth - 2].sym;
            if (IsBinaryOp(below)) {
                // Only * or / after + or - waits for its right side. For 2+3*4 the * is shifted,
                // 12 is computed first and then 14. Equal rank reduces at once, so 2-3-4 is
                // (2-3)-4 = -5.
                const bool higher = (look == '*' || look == '/') && (below == '+' || below == '-');
                if (higher)
                    if (!shiftLook(look))
                        return 1;
                if (higher)
                    continue;
                const double a = stack[depth - 3].val, b = top.val;
                double v = 0.0;
                switch (below) {
                case '+': v = a + b; break;
                case '-': v = a - b; break;
                case '*': v = a * b; break;
                default: v = a / b; break;
                }
                depth -= 2;
                stack[depth - 1] = {SymExpr, v};
                continue;
            }
            if (IsBinaryOp(look)) {
                if (!shiftLook(look))
                    return 1;
                continue;
            }
            if (look == ')' && (below == SymOpen || below == SymFuncOpen)) {
                if (!shiftLook(SymClose))
                    return 1;
                continue;
            }
            // Success needs the end of the text with nothing but the marker below. An unclosed
            // "(2" still has its bracket there and is refused.
            if (look == TokEnd && below == SymBottom) {
                value = top.val;
                return 0;
            }
            return SyntaxError();
        }
        // The top is the marker, an operator, an opening bracket, a leading minus or a function
        // name, so an operand must follow. Empty text finds the end here and fails.
        default: {
            need();
            int sym = -1;
            if (top.sym == TokSqrt || top.sym == TokSquare)
                sym = look == '(' ? SymFuncOpen : -1;
            else if (top.sym == SymMinus)
                sym = look == TokNumber ? TokNumber : look == '(' ? SymOpen : -1;
            else if (look == TokNumber || look == TokSqrt || look == TokSquare)
                sym = look;
            else if (look == '(')
                sym = SymOpen;
            else if (look == '-')
                sym = SymMinus;
            if (sym < 0)
                return SyntaxError();
            if (!shiftLook(sym))
                return 1;
        }
        }
    }
}

}  // namespace

// Checks the characters only, by the same rule Lex uses to collect a name: "hip_2" passes, "2hip"
// and empty text do not.
int IsFormulaName(const std::string& text)
{
    if (text.empty() || !IsAsciiLetter(text[0]))
        return 0;
    for (char c : text)
        if (!IsNameChar(c))
            return 0;
    return 1;
}

// A formula that fails to parse also gives 0.0. Use TryEvaluateFormula where that must be told
// apart from a true zero.
double EvaluateFormula(const std::string& text, const CMeasureTable* table, int column, int noFractions)
{
    // Evaluation only reads the table; a missing variable is worth 0 and the rest counts.
    CFormulaParser parser(text, const_cast<CMeasureTable*>(table), column, noFractions, false);
    double value = 0.0;
    return parser.Parse(value) == 0 ? value : 0.0;
}

int TryEvaluateFormula(const std::string& text, const CMeasureTable* table, int column, int noFractions,
                       double& value)
{
    // Evaluation only reads the table.
    CFormulaParser parser(text, const_cast<CMeasureTable*>(table), column, noFractions, false);
    value = 0.0;
    // A missing name does not stop the parse, so the flag has to be tested as well as the result.
    if (parser.Parse(value) != 0 || parser.missing) {
        value = 0.0;
        return 0;
    }
    return 1;
}

// Returns 0 for a formula that parses and 1 for one that fails, the reverse of TryEvaluateFormula.
// The computed value is dropped.
int CheckFormula(const std::string& text, CMeasureTable* table, int noFractions)
{
    CFormulaParser parser(text, table, 0, noFractions, true);
    double value = 0.0;
    return parser.Parse(value);
}

// Reads one number from the front of the text and returns 1 on success. The length counts leading
// white space and the sign, so "  -2 cm" gives -2 and 4. Both results are 0 on failure.
int ParseNumberText(const char* text, int noFractions, double& value, int& length)
{
    value = 0.0;
    length = 0;
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Decimal form only: no hexadecimal, no infinity or nan words.
    if (!IsAsciiDigit(*p) && !(*p == '.' && IsAsciiDigit(p[1])))
        return 0;
    const char* end = p + std::strlen(p);
    double v = 0.0;
    // Reads a point as the decimal mark whatever the locale. It takes no leading plus, which is
    // one reason the sign is handled above.
    auto [next, ec] = std::from_chars(p, end, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // As C's reading does: too large is infinite, too small is zero.
        const char* e = p;
        // On a range error v has not been set, so the text decides: 1e-400 has a negative exponent
        // and becomes 0, 1e400 becomes infinite.
        while (e < next && *e != 'e' && *e != 'E')
            ++e;
        bool tiny = e < next ? e[1] == '-' : true;
        if (e == next)
            for (const char* q = p; q < next && *q != '.'; ++q)
                tiny = tiny && *q == '0';
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        return 0;
    }
    if (negative)
        v = -v;
    if (!noFractions && *next == '/' && IsAsciiDigit(next[1])) {
        const char* d = next + 1;
        double denominator = 0.0;
        while (IsAsciiDigit(*d))
            denominator = denominator * 10.0 + (*d++ - '0');
        // With a zero denominator the slash stays unread: "3/0" gives 3 with length 1.
        if (denominator > 0.0) {
            const char* point = static_cast<const char*>(std::memchr(p, '.', static_cast<size_t>(next - p)));
            if (point) {
                double numerator = 0.0;
                for (const char* q = point + 1; q < next && IsAsciiDigit(*q); ++q)
                    numerator = numerator * 10.0 + (*q - '0');
                // After a point the digits are the numerator of a mixed number: "1.3/8" is 1 + 3/8
                // = 1.375, not 1.3 divided by 8.
                v = std::floor(v) + numerator / denominator;
            } else {
                v /= denominator;
            }
            next = d;
        }
    }
    value = v;
    length = static_cast<int>(next - text);
    return 1;
}
