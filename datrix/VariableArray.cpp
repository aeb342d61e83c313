// The variables of a document with the unit their values are held in.

#include <algorithm>
#include <cmath>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Expression.h"
#include "datrix/Variable.h"

namespace {
const char* const kVariableArrayReadError = "Variable Array read error";
}

// The source is assigned last and brings its own units, so units counts only when there is no
// source.
CVariableArray::CVariableArray(const CVariableArray* source, const CUnitInputOutput* units)
{
    if (units)
        m_units = *units;
    if (source)
        *this = *source;
}

CVariableArray& CVariableArray::operator=(const CVariableArray& other)
{
    if (this == &other)
        return *this;
    // Copies first: other may be a view of this array's own variables.
    std::vector<CVariable*> items;
    // An owning array takes copies, a view takes the pointers. Empty slots are left out, so
    // indexes can differ from those in other.
    for (int i = 0; i < other.GetSize(); ++i)
        if (CVariable* v = other.GetVar(i))
            items.push_back(GetAutoDelete() ? new CVariable(v) : v);
    DeleteAll();
    for (CVariable* v : items)
        Add(v);
    // Must follow DeleteAll, which sets the counter to 0.
    m_refCounter = other.m_refCounter;
    m_units = other.m_units;
    return *this;
}

CVariableArray::~CVariableArray() { DeleteAll(); }

void CVariableArray::DeleteAll()
{
    Clear();  // deletes the variables only when this array owns them
    m_refCounter = 0;
}

CVariable* CVariableArray::Find(const CGenString& name) const
{
    for (int i = 0; i < GetSize(); ++i) {
        CVariable* v = GetVar(i);
        if (v && v->GetName() == name)
            return v;
    }
    return nullptr;
}

CVariable* CVariableArray::Find(const CVariable& v) const { return Find(v.GetName()); }

CVariable* CVariableArray::Find(const CVariable* v) const
{
    return IndexOf(v) >= 0 ? const_cast<CVariable*>(v) : nullptr;
}

// Compares addresses, not names: a copy of an item is not found.
int CVariableArray::IndexOf(const CVariable* v) const
{
    if (!v)
        return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) == v)
            return i;
    return -1;
}

CVariable* CVariableArray::AddVariable(const CVariable& v, int* existed)
{
    // Counts uses, not variables: adding the same name twice to an empty array leaves one variable
    // and a counter of 2.
    ++m_refCounter;
    if (CVariable* found = Find(v)) {
        if (existed)
            *existed = 1;
        // The existing variable keeps its value and expression; those of v are ignored.
        return found;
    }
    auto* copy = new CVariable(&v);
    Add(copy);
    if (existed)
        *existed = 0;
    return copy;
}

namespace {

// Whether the tree names the variable called name, itself or through the expressions of
// the dependent variables it names (each followed once).
bool Reaches(CCalcNode* node, const CGenString& name, CVariableArray* array, std::vector<CVariable*>& seen)
{
    if (!node)
        return false;
    if (!node->IsLeaf())
        return Reaches(node->GetLeft(), name, array, seen) || Reaches(node->GetRight(), name, array, seen);
    CVariable* v = node->GetVariable();
    if (v->IsNumeric())
        return false;
    if (v->GetName() == name)
        return true;
    // The seen list ends the search in rings that do not contain name: with a = b and b = a, a
    // search for c follows each once and stops.
    if (!v->IsDependent() || std::find(seen.begin(), seen.end(), v) != seen.end())
        return false;
    seen.push_back(v);
    // A parser built here stays with v for later evaluation.
    CEquationParser* parser = v->GetParser() ? v->GetParser() : v->BuildParser(array);
    return parser && Reaches(parser->GetHead(), name, array, seen);
}

}  // namespace

// An existing variable whose new expression names unknown variables is still returned, but as a
// plain one without expression; one that would close a ring gets its old definition back and null
// is returned. An expression that gives no tree passes both checks, and the variable stays
// dependent without a parser.
CVariable* CVariableArray::AddDependancyVar(const CGenString& name, const CGenString& expression)
{
    // A definition whose expression leads back to its own name is refused whole: one
    // pass in array order never settles such a ring.
    const auto circular = [&](CEquationParser* parser) { return ExpressionReaches(parser, name) != 0; };
    if (CVariable* var = Find(name)) {
        const int oldKind = var->GetKind();
        const CGenString oldExpression = var->GetExpression();
        var->SetKind(CVariable::kDependent);
        // BuildParser reads the stored expression, so it must be set before the build.
        var->SetExpression(expression);
        CEquationParser* parser = var->BuildParser(this);
        if (parser && parser->GetNewVars().GetSize() > 0) {
            // The definition names unknown variables: withdraw it and the names.
            CVariableArray created;
            // As a view, created takes the very pointers that RemoveVars looks for, and its
            // destructor does not delete them. Copies would match nothing.
            created.SetAutoDelete(0);
            created = parser->GetNewVars();
            // The tree goes before the variables it points to are deleted.
            var->DeleteParser();
            RemoveVars(created);
            var->SetKind(CVariable::kPlain);
            var->SetExpression(CGenString(""));
        } else if (circular(parser)) {
            var->DeleteParser();
            var->SetKind(oldKind);
            var->SetExpression(oldExpression);
            // The old tree was replaced by the refused one, so it is built again from the restored
            // expression.
            if (oldKind == CVariable::kDependent)
                var->BuildParser(this);
            return nullptr;
        }
        return var;
    }
    ++m_refCounter;
    auto* var = new CVariable(name);
    var->SetExpression(expression);
    var->SetKind(CVariable::kDependent);
    CEquationParser* parser = var->BuildParser(this);
    if (parser && parser->GetNewVars().GetSize() > 0) {
        CVariableArray created;
        created.SetAutoDelete(0);
        created = parser->GetNewVars();
        delete var;
        RemoveVars(created);
        return nullptr;
    }
    if (circular(parser)) {
        delete var;
        return nullptr;
    }
    // A new variable gets its value at once; a redefined one keeps the old value until
    // UpdateDependancyVars runs.
    if (parser)
        var->SetValue(parser->Evaluate());
    // Added only after all checks, so a refused variable needs no removal from the array.
    Add(var);
    return var;
}

int CVariableArray::ExpressionReaches(CEquationParser* parser, const CGenString& name)
{
    std::vector<CVariable*> seen;
    return parser && Reaches(parser->GetHead(), name, this, seen) ? 1 : 0;
}

void CVariableArray::UpdateDependancyVars()
{
    // A definition that names a dependent variable further on in the array uses that one's value
    // from before this pass.
    for (int i = 0; i < GetSize(); ++i) {
        CVariable* v = GetVar(i);
        if (!v || v->GetKind() != CVariable::kDependent)
            continue;
        // Loaded variables, and those whose tree RemoveVars dropped, get their parser here. An
        // expression that gives no tree leaves the value as it is.
        CEquationParser* parser = v->GetParser();
        if (!parser && !(parser = v->BuildParser(this)))
            continue;
        v->SetValue(parser->Evaluate());
    }
}

int CVariableArray::ChangeVariableVal(const CVariable& v)
{
    CVariable* target = Find(v);
    if (!target)
        return 0;
    // A step from 2.54 to 2.540005 is within the tolerance, and the old value stays.
    if (std::fabs(target->GetValue() - v.GetValue()) <= kChangeTolerance)
        return 0;
    // The expression's variables are adjusted to the new value before the target itself is set.
    // Without a parser only the target changes.
    if (target->IsDependent() && target->GetParser())
        target->GetParser()->SetVariableDeltas(v.GetValue());
    target->SetValue(v.GetValue());
    return 1;
}

int CVariableArray::ChangeVariableVals(CVariableArray& other)
{
    int any = 0;
    for (int i = 0; i < other.GetSize(); ++i) {
        CVariable* ov = other.GetVar(i);
        if (!ov)
            continue;
        // A change reported by ChangeVariableVal means that the name was found, so target is not
        // null further down.
        CVariable* target = Find(*ov);
        if (!ChangeVariableVal(*ov))
            continue;
        any = 1;
        // Both arrays are brought up to date before the next item is compared. Say b = 2 * a, with
        // a = 1 and b = 2 here, while other has a = 2 and still b = 2. Taking over a makes b 4
        // here; without the update of other, its old b of 2 would then count as a new value for b.
        if (target->GetKind() == CVariable::kPlain) {
            UpdateDependancyVars();
            if (&other != this)
                other.UpdateDependancyVars();
        }
    }
    return any;
}

// Unlike ChangeVariableVals, this does not evaluate dependent variables again after a change.
int CVariableArray::LoadMeasures(const CVariableArray& measures)
{
    int any = 0;
    for (int i = 0; i < measures.GetSize(); ++i)
        if (CVariable* m = measures.GetVar(i))
            if (ChangeVariableVal(*m))
                any = 1;
    return any;
}

// Matches by name and sets the value directly, with no tolerance and no solving of expressions.
void CVariableArray::SetValues(const CVariableArray& other)
{
    for (int i = 0; i < other.GetSize(); ++i) {
        CVariable* ov = other.GetVar(i);
        if (!ov)
            continue;
        if (CVariable* v = Find(*ov))
            v->SetValue(ov->GetValue());
    }
}

// Matches by position and does not compare names, so both arrays need the same order. Items beyond
// the shorter array keep their values.
CVariableArray& CVariableArray::CopyVals(const CVariableArray& other)
{
    int n = GetSize() < other.GetSize() ? GetSize() : other.GetSize();
    for (int i = 0; i < n; ++i)
        if (GetVar(i) && other.GetVar(i))
            GetVar(i)->SetValue(other.GetVar(i)->GetValue());
    return *this;
}

void CVariableArray::CopyDependants(CVariableArray& target) const
{
    // Gathered first: defining into this very array may change it.
    std::vector<std::pair<CGenString, CGenString>> defs;
    for (int i = 0; i < GetSize(); ++i) {
        CVariable* v = GetVar(i);
        if (v && v->IsDependent())
            defs.emplace_back(v->GetName(), v->GetExpression());
    }
    // The result is ignored, so the variables that an expression names must be in target
    // beforehand for its definition to hold.
    for (auto& [name, expression] : defs)
        target.AddDependancyVar(name, expression);
}

void CVariableArray::Append(const CVariableArray& other)
{
    // Each variable of other raises the reference counter, even when its name is already here.
    int n = other.GetSize();  // appending to itself adds nothing
    for (int i = 0; i < n; ++i)
        if (CVariable* v = other.GetVar(i))
            AddVariable(CVariable(v));
}

// Trees that name v are left alone, so v must outlive them; in an owning array the caller takes
// over v.
int CVariableArray::RemoveVar(const CVariable* v)
{
    int i = IndexOf(v);
    if (i < 0)
        return 0;
    RemoveAt(i);
    return 1;
}

int CVariableArray::RemoveVars(const CVariableArray& list)
{
    // The pointers are copied first because list may be this very array, which shrinks during the
    // removal.
    std::vector<CVariable*> wanted;
    for (int i = 0; i < list.GetSize(); ++i)
        wanted.push_back(list.GetVar(i));
    std::vector<CVariable*> removed;
    for (CVariable* v : wanted) {
        // A null entry, or one already taken out, gives -1 and is skipped, so a pointer listed
        // twice is not deleted twice.
        int i = IndexOf(v);
        if (i < 0)
            continue;
        RemoveAt(i);
        removed.push_back(v);
    }
    if (removed.empty())
        return 0;
    // Trees that name a removed variable would keep a dangling pointer: they are
    // dropped and built again when next needed.
    for (int i = 0; i < GetSize(); ++i) {
        CVariable* v = GetVar(i);
        if (!v || !v->GetParser())
            continue;
        for (CVariable* r : removed)
            if (v->GetParser()->HasVariable(r)) {
                v->DeleteParser();
                break;
            }
    }
    // Deleting comes last, after the remaining trees have been searched for these pointers. A view
    // only forgets them.
    if (GetAutoDelete())
        for (CVariable* r : removed)
            delete r;
    return 1;
}

void CVariableArray::UnitsChanged(const CUnitInputOutput& units)
{
    // With the same unit the values are not touched, which spares them rounding. From centimetres
    // to inches, 2.54 becomes 1.
    if (units.GetUnit() != m_units.GetUnit()) {
        for (int i = 0; i < GetSize(); ++i) {
            CVariable* v = GetVar(i);
            // A constant's value is the number in its name, so the 2 in an expression must stay 2
            // in any unit.
            if (!v || v->IsNumeric())
                continue;
            v->SetValue(units.RealToUnits(m_units.UnitsToReal(v->GetValue())));
        }
    }
    // Set after the loop, which still needs the old unit to read the values.
    m_units = units;
}

void CVariableArray::SetAllIDs(CAllData* document)
{
    if (!document)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CVariable* v = GetVar(i))
            document->AddQRObjectToMap(v);
}

// Data part: id, the four unit settings, 999.

void CVariableArray::StoreData(CGenFile& f)
{
    // LoadData must read these fields in the same order.
    f << m_id << m_units.GetUnit() << m_units.GetDecimals() << m_units.GetFractionExp()
      << m_units.GetDecimalInches() << OBJ_END;
}

void CVariableArray::LoadData(CGenFile& f)
{
    int id = 0, unit = 0, decimals = 0, fractionExp = 0, decimalInches = 0, end = 0;
    // Read into locals, so the id and units change only after the end tag has matched.
    f >> id >> unit >> decimals >> fractionExp >> decimalInches >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kVariableArrayReadError);
    m_id = id;
    m_units.SetUnit(unit);
    m_units.SetDecimals(decimals);
    m_units.SetFractionExp(fractionExp);
    m_units.SetDecimalInches(decimalInches);
}

// Item: name, value, kind, expression, derivative, 999. The item's closing type is
// read and not checked: the array's own end tag follows the items.

void CVariableArray::StoreItem(int i, CGenFile& f)
{
    const CVariable blank;
    const CVariable* v = GetVar(i) ? GetVar(i) : &blank;  // an empty slot only after a failed load
    f << v->GetName() << v->GetValue() << v->GetKind() << v->GetExpression() << v->GetDerivative() << OBJ_END;
}

void CVariableArray::LoadItem(int i, CGenFile& f)
{
    auto* v = new CVariable();
    // Put into its slot before reading, so an error thrown midway leaves the variable with the
    // array and not lost.
    SetAt(i, v);
    CGenString name, expression;
    double value = 0.0, derivative = 0.0;
    int kind = 0, type = 0;
    f >> name >> value >> kind >> expression >> derivative >> type;
    if (f.Failed())
        ThrowStreamError(kStreamEndText);
    // No parser is made here, because an expression may name variables that are not loaded yet.
    v->SetName(name);
    v->SetValue(value);
    v->SetKind(kind);
    v->SetExpression(expression);
    v->SetDerivative(derivative);
}
