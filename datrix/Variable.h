#pragma once
// The named quantities of a parametric pattern. A CVariable has a name and a value
// (in the unit of its array, not in centimetres); a dependent variable (kind 2)
// also has an expression over other variables from which its value follows. A
// variable whose name is a number is a constant: expressions make one for every
// number they contain, and unit changes, derivatives and variable lists leave it
// alone. All variables of a document live in one CVariableArray together with the
// unit converter in whose unit their values are held.

#include "datrix/GenFile.h"
#include "datrix/PointrArray.h"
#include "datrix/Units.h"

class CAllData;
class CEquationParser;
class CVariableArray;

class CVariable : public CQRObject {
public:
    enum : int { kPlain = 0, kDependent = 2 };

    explicit CVariable(const CVariable* source = nullptr);
    // A copy like the one from a pointer: the parser stays with the source.
    CVariable(const CVariable& source) : CVariable(&source) {}
    explicit CVariable(const CGenString& name);
    CVariable(const CGenString& name, double value);
    // Name, value, second value, derivative, kind and expression; never the parser.
    CVariable& operator=(const CVariable& other);
    ~CVariable() override;

    ObjectType GetType() override { return OBJ_VARIABLE; }

    // 1 when the name is a number (a constant).
    int IsNumeric() const;
    // Replaces the parser by one built from the expression against array; null
    // (and no parser) when the expression gives no tree.
    CEquationParser* BuildParser(CVariableArray* array);
    CEquationParser* GetParser() const { return m_pParser; }
    void DeleteParser();

    const CGenString& GetName() const { return m_name; }
    void SetName(const CGenString& name) { m_name = name; }
    const CGenString& GetExpression() const { return m_expression; }
    void SetExpression(const CGenString& text) { m_expression = text; }
    double GetValue() const { return m_value; }
    void SetValue(double v) { m_value = v; }
    double GetValue2() const { return m_value2; }
    void SetValue2(double v) { m_value2 = v; }
    double GetDerivative() const { return m_derivative; }
    void SetDerivative(double d) { m_derivative = d; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int IsDependent() const { return m_kind == kDependent; }

private:
    CGenString m_name;
    CGenString m_expression;    // defining expression of a dependent variable
    double m_value = 0.0;       // in the array's unit
    double m_value2 = 0.0;      // carried with copies, not stored
    double m_derivative = 0.0;  // set by the solving steps
    int m_kind = kPlain;
    CEquationParser* m_pParser = nullptr;  // owned
};

// Owns its variables unless the owning flag is cleared (SetAutoDelete(0)): the
// lists that expressions keep are views of another array's variables, and then
// DeleteAll, the destructor and assignment leave the variables alone.
//
// Record: int32 140, int32 id, int32 unit, decimals, fraction exponent,
// decimal-inches flag, int32 999, int16 count, the variables (name, value, kind,
// expression, derivative, int32 999 each), int32 999.
class CVariableArray : public CPointrArray {
public:
    static constexpr double kChangeTolerance = 0.00001;

    explicit CVariableArray(const CVariableArray* source = nullptr, const CUnitInputOutput* units = nullptr);
    CVariableArray(const CVariableArray& source) : CVariableArray(&source) {}
    // An owning array: its variables go, and a copy of each of the other's comes
    // (without parsers), with the reference counter and the units. A view: the
    // other's pointers, counter and units.
    CVariableArray& operator=(const CVariableArray& other);
    ~CVariableArray() override;

    ObjectType GetType() override { return OBJ_VARIABLEARRAY; }
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    int MinStoredItemSize() const override { return 18; }

    // Deletes the variables (when owning) and empties the array; counter 0.
    void DeleteAll();
    CVariable* GetVar(int i) const { return static_cast<CVariable*>(GetAt(i)); }
    CVariable* operator[](int i) const { return GetVar(i); }
    // The first variable of v's name (case-insensitive), else null.
    CVariable* Find(const CVariable& v) const;
    CVariable* Find(const CGenString& name) const;
    // v itself when it is one of the items, else null.
    CVariable* Find(const CVariable* v) const;
    int IndexOf(const CVariable* v) const;

    // Raises the reference counter; returns the variable of v's name, or a new copy
    // of v appended. *existed (when given) tells which.
    CVariable* AddVariable(const CVariable& v, int* existed = nullptr);
    // Defines or redefines a dependent variable; null when a new definition names
    // variables that do not exist (the definition is refused and they are removed).
    CVariable* AddDependancyVar(const CGenString& name, const CGenString& expression);
    // One pass in array order over the dependent variables.
    void UpdateDependancyVars();
    // 1 when the parsed expression names the variable called name, itself or through
    // the expressions of the dependent variables it names.
    int ExpressionReaches(CEquationParser* parser, const CGenString& name);
    // Gives the same-named variable v's value (solving a dependent one's expression
    // first); 1 when it changed by more than kChangeTolerance.
    int ChangeVariableVal(const CVariable& v);
    int ChangeVariableVals(CVariableArray& other);
    int LoadMeasures(const CVariableArray& measures);
    void SetValues(const CVariableArray& other);
    CVariableArray& CopyVals(const CVariableArray& other);
    void CopyDependants(CVariableArray& target) const;
    // Adds a copy of each of the other's variables whose name is missing here.
    void Append(const CVariableArray& other);
    // Takes v out without deleting it; 0 when it is not an item.
    int RemoveVar(const CVariable* v);
    // Removes and deletes every item of list that is an item here; 1 when any was.
    int RemoveVars(const CVariableArray& list);
    // Converts the named variables' values to the new unit, then takes its settings.
    void UnitsChanged(const CUnitInputOutput& units);
    void SetAllIDs(CAllData* document);

    int GetRefCounter() const { return m_refCounter; }
    void SetRefCounter(int n) { m_refCounter = n; }
    CUnitInputOutput& GetUnits() { return m_units; }
    const CUnitInputOutput& GetUnits() const { return m_units; }
    void SetUnits(const CUnitInputOutput& units) { m_units = units; }

private:
    int m_refCounter = 0;  // AddVariable calls since the last reset: an atom count
    CUnitInputOutput m_units;
};
