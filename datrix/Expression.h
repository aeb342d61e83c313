#pragma once
// Expressions over the variables of a CVariableArray: the parser that turns a text
// into a tree of CCalcNode, the evaluator with partial derivatives and the two
// solving steps (CEquationParser), and the expression a dimension embeds
// (CDimExpression). Values inside expressions are in the unit of the variable
// array; CDimExpression converts from and to centimetres at its boundary.
//
// Grammar (recursive descent, blanks between tokens skipped):
//   expression := sum                      (nothing but blanks may follow)
//   sum        := product { ('+' | '-') product }          left-associative
//   product    := signed { ('*' | '/' | '%') signed }      left-associative
//   signed     := [ '+' | '-' ] power                      at most one sign
//   power      := bracket [ '^' signed ]                   right-associative
//   bracket    := '(' sum ')' | name | number
// So -2^2 is -(2^2) = -4, 2^-1 is 0.5, 2^3^2 is 2^9, -a*b is (-a)*b and 7%3*2 is
// (7%3)*2. '%' is the floating-point remainder (fmod: the sign of the dividend),
// '^' the power (pow). A unary minus is built as a subtraction from the constant
// 0 (a variable named "0"), so it counts as an atom: "-a" has two atoms and is
// driven through the solver, never by setting a to the dimension's value.
//
// Tokens: one of "+-*/%^()" is an operator; an ASCII letter starts a name and a
// digit or '.' a number, which then run up to the next of "+-*/%^()", tab, CR or
// the end. A blank inside a name belongs to it ("Waist Girth" is one name);
// blanks at its end do not. A number is digits with at most one '.'. Names and
// numbers longer than 255 characters, brackets or signs nested deeper than
// kMaxDepth and trees of more than kMaxNodes nodes are syntax errors.
//
// Parse errors are CParseError with one of the texts "Syntax Error",
// "Unbalanced Parantheses", "No expression present"; they never leave
// CEquationParser::Build, which returns null instead.

#include <stdexcept>
#include <vector>

#include "datrix/GenFile.h"
#include "datrix/Variable.h"

// The library's growable array of doubles.
template <class T>
using CDbArray = std::vector<T>;

class CParseError : public std::runtime_error {
public:
    enum : int { kSyntax = 0, kBrackets = 1, kNoExpression = 2 };
    explicit CParseError(int code);
    int GetCode() const { return m_code; }
    static const char* Text(int code);

private:
    int m_code;
};

// A node of an equation tree: a leaf refers to a variable (not owned); an inner
// node owns its two operands.
class CCalcNode : public CQRObject {
public:
    enum Op : int { OP_NONE = -1, OP_ADD = 0, OP_SUB = 1, OP_MUL = 2, OP_DIV = 3, OP_MOD = 4, OP_POW = 5 };

    CCalcNode() = default;
    CCalcNode(const CCalcNode&) = delete;
    CCalcNode& operator=(const CCalcNode&) = delete;
    ~CCalcNode() override;

    // A deep copy over the same variables.
    CCalcNode* Clone() const;
    int IsLeaf() const { return m_pVar != nullptr; }

    CCalcNode* GetLeft() const { return m_pLeft; }
    CCalcNode* GetRight() const { return m_pRight; }
    // Takes ownership of the operands (the old ones are not deleted).
    void SetOperands(CCalcNode* left, CCalcNode* right)
    {
        m_pLeft = left;
        m_pRight = right;
    }
    // Lets go of the operands without deleting them.
    void Detach() { m_pLeft = m_pRight = nullptr; }
    int GetOp() const { return m_op; }
    void SetOp(int op) { m_op = op; }
    CVariable* GetVariable() const { return m_pVar; }
    void SetVariable(CVariable* v) { m_pVar = v; }

private:
    CCalcNode* m_pRight = nullptr;
    CCalcNode* m_pLeft = nullptr;
    int m_op = OP_NONE;
    CVariable* m_pVar = nullptr;
};

// The working object of one parse. The atoms are entered into the variable array
// (each raising its reference counter); the names the array did not hold are
// listed in GetNewVars.
class CParser {
public:
    static constexpr int kMaxToken = 255;
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxNodes = 4096;

    explicit CParser(CVariableArray* array);
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;
    ~CParser();

    // The head of the parsed text, owned by the caller. On a parse error every node
    // made is deleted and CParseError thrown.
    CCalcNode* eval_exp(const char* text);
    CVariableArray& GetNewVars() { return m_newVars; }

private:
    enum TokenType : int { TOK_NONE = 0, TOK_DELIMITER = 1, TOK_NAME = 2, TOK_NUMBER = 3 };

    CCalcNode* eval_exp2();
    CCalcNode* eval_exp3();
    CCalcNode* eval_exp4();
    CCalcNode* eval_exp5();
    CCalcNode* eval_exp6();
    CCalcNode* atom();
    CCalcNode* NewNode();
    CCalcNode* Combine(int op, CCalcNode* left, CCalcNode* right);
    CCalcNode* Leaf(const CGenString& name, double value);
    void get_token();
    static int isdelim(char c);
    static int IsNumber(const char* text, double* value);
    [[noreturn]] void serror(int code);
    bool IsOp(char c) const { return m_tokType == TOK_DELIMITER && m_token[0] == c; }

    const char* m_prog = nullptr;
    char m_token[kMaxToken + 1] = {};
    int m_tokType = TOK_NONE;
    int m_depth = 0;
    CVariableArray* m_pArray;
    CCalcNode* m_pHead = nullptr;
    CVariableArray m_newVars;         // a view: does not own its variables
    std::vector<CCalcNode*> m_nodes;  // every node made, for the clean-up of a failure
};

class CEquationParser {
public:
    CEquationParser(const CGenString& text, CVariableArray* array);
    // Wraps (and takes ownership of) an existing tree.
    explicit CEquationParser(CCalcNode* head);
    // Deep: the copy gets its own tree over the same variables.
    CEquationParser(const CEquationParser& other);
    CEquationParser& operator=(const CEquationParser& other);
    ~CEquationParser();

    // Parses the text into a new tree: its head, or null (empty text or a parse
    // error, whose text GetError gives; the array's reference counter is then 0).
    CCalcNode* Build();
    CCalcNode* GetHead() const { return m_pHead; }
    double Evaluate();
    // Partial derivative of the subtree at node with respect to var (0 for a
    // constant).
    double CalcDerivative(CCalcNode* node, CVariable* var);
    int HasVariable(CVariable* var);
    // Appends the variable of every non-constant leaf, left to right, repeats
    // included; out must not own its items.
    void GetAllVariables(CCalcNode* node, CVariableArray& out);
    // Appends the values of the additive terms (without the sign of a subtraction).
    void AddPlusMinusExpressions(CCalcNode* node, CDbArray<double>& terms);
    // Moves the variables so that the expression approaches target, each variable
    // taking the share of the change that its own additive term (signed) has of the
    // value, split among the term's variables; at a value of 0 the change is split
    // evenly. A variable whose step is not finite (zero derivative) stays. 0 when the
    // tree has more variables than terms, no variables, or nothing moved.
    int SetVariableDeltas(double target);
    // Gives the variables this build created values that make the expression reach
    // target.
    int SetInitialVariableVals(double target);

    const CGenString& GetText() const { return m_text; }
    CVariableArray* GetArray() const { return m_pArray; }
    CVariableArray& GetNewVars() { return m_newVars; }
    // The text of the last parse error, empty after a successful build.
    const CGenString& GetError() const { return m_error; }

private:
    struct Term {
        double value;     // signed: a subtracted term is negative
        int occurrences;  // non-constant leaves in it
    };
    double CalcExpression(CCalcNode* node);
    static double DoOp(int op, double left, double right);
    int ScanTree(CCalcNode* node, CVariable* var);
    void CollectTerms(CCalcNode* node, double sign, std::vector<Term>& terms,
                      std::vector<std::pair<CVariable*, int>>& vars);

    CVariableArray* m_pArray = nullptr;  // not owned
    CGenString m_text;
    CCalcNode* m_pHead = nullptr;  // owned
    CVariableArray m_newVars;      // a view
    CGenString m_error;
};

// The expression of a dimension. Record: string text, double value in centimetres
// (a 4-byte float in compact streams), string note, int32 999. The parser, the
// array and the atom count are not stored: the dimension array builds the
// expression again after a load.
class CDimExpression : public CQRObject {
public:
    explicit CDimExpression(const CDimExpression* source = nullptr);
    CDimExpression(const CDimExpression& source) : CDimExpression(&source) {}
    // Text, note and value; this is left unbuilt (no array, no parser, count -1).
    CDimExpression& operator=(const CDimExpression& other);
    ~CDimExpression() override;

    ObjectType GetType() override { return OBJ_DIMEXPRESSION; }
    void Store(CGenFile& f);
    void Load(CGenFile& f);

    // Builds the expression against array (an empty text or a null array changes
    // nothing); the atom count becomes the array's reference counter.
    void AddVarsToArray(CVariableArray* array);
    // Deletes the parser; atom count 0.
    void ClearParser();
    void SetNewVal(double centimetres) { m_value = centimetres; }
    double GetValue() const { return m_value; }
    // The value in centimetres: the stored one while unbuilt.
    double Evaluate();
    // Pushes a measured value into the variables; 1 when done.
    int ExpressionValChange(double centimetres);
    // Gives the variables the build created their values from a measurement.
    int SetNewVariablesVal(double centimetres);
    // 0 when the text names an existing variable (the expression follows it), 1
    // when the variables take their values from centimetres.
    int ChangeExpression(const CGenString& text, CVariableArray* array, double centimetres);
    // 1 when both are built single atoms over the same variable.
    int CompareVar(const CDimExpression& other) const;
    // The atom count, counted on demand against a scratch array.
    int GetNumVars();
    int HasVariable(CVariable* var);
    // 1 when the text is empty or its brackets balance.
    int CheckBrackets() const;
    // The variable of a built single-atom expression, else null.
    CVariable* GetSingleVariable() const;

    const CGenString& GetText() const { return m_text; }
    // A new text leaves the expression unbuilt (no parser, count -1).
    void SetText(const CGenString& text);
    const CGenString& GetNote() const { return m_note; }
    void SetNote(const CGenString& note) { m_note = note; }
    CVariableArray* GetVariableArray() const { return m_pArray; }
    CEquationParser* GetParser() const { return m_pParser; }
    int GetAtomCount() const { return m_atomCount; }

private:
    double ToUnits(double centimetres) const;
    double ToCentimetres(double value) const;

    CGenString m_text;
    CGenString m_note;
    CVariableArray* m_pArray = nullptr;    // not owned
    CEquationParser* m_pParser = nullptr;  // owned
    double m_value = 0.0;                  // centimetres
    int m_atomCount = -1;                  // -1 unknown, 0 no parse
};
