/*
 * Tests named variables and the arrays that hold them, including variables whose value comes from
 * an expression over other names. Defining a dependent variable parses its text into a tree, adds
 * numbers in the text to the array as constants, and refuses names that are unknown or lead back
 * to the variable itself. UpdateDependancyVars then recomputes values in a single pass in array
 * order and rebuilds trees that are missing. The later tests cover who owns a variable after
 * removal or assignment, conversion between units, and the stored record in both stream formats,
 * whole and damaged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Expression.h"
#include "datrix/Variable.h"

namespace {

// AddVariable returns the existing variable when the name is already there and leaves its value
// alone, so the value is set separately to hold in both cases.
CVariable* SetVar(CVariableArray& arr, const char* name, double value)
{
    CVariable* v = arr.AddVariable(CVariable(CGenString(name)));
    v->SetValue(value);
    return v;
}

CVariable* Var(const CVariableArray& arr, const char* name) { return arr.Find(CGenString(name)); }
// The name has to exist, as the result of the search is used without a check.
double Val(const CVariableArray& arr, const char* name) { return Var(arr, name)->GetValue(); }
std::string Text(const CGenString& s)
{
    const char* c = s;
    // A string object can hold a null pointer, from which std::string must not be built.
    return c ? c : "";
}

}  // namespace

TEST(Variable, ConstructionCopyAndConstants)
{
    CVariable blank;
    EXPECT_EQ(blank.GetID(), -1);
    EXPECT_TRUE(blank.GetName().IsEmpty());
    EXPECT_EQ(blank.GetKind(), 0);
    EXPECT_EQ(blank.GetParser(), nullptr);
    EXPECT_EQ(blank.GetType(), OBJ_VARIABLE);

    CVariableArray arr;
    SetVar(arr, "waist", 70);
    CVariable* half = arr.AddDependancyVar(CGenString("half"), CGenString("waist/2"));
    ASSERT_NE(half, nullptr);
    half->SetValue2(9);
    half->SetDerivative(0.5);
    half->SetID(77);
    // Makes sure there is a tree to begin with; otherwise the null parsers of the copies below
    // would show nothing.
    ASSERT_NE(half->GetParser(), nullptr);
    CVariable copy(half);
    EXPECT_EQ(copy.GetName(), CGenString("half"));
    EXPECT_EQ(copy.GetExpression(), CGenString("waist/2"));
    EXPECT_EQ(copy.GetValue(), 35.0);
    EXPECT_EQ(copy.GetValue2(), 9.0);
    EXPECT_EQ(copy.GetDerivative(), 0.5);
    EXPECT_EQ(copy.GetKind(), CVariable::kDependent);
    EXPECT_EQ(copy.GetParser(), nullptr);  // never shared
    EXPECT_EQ(copy.GetID(), -1);
    CVariable byRef(*half);
    EXPECT_EQ(byRef.GetParser(), nullptr);
    CVariable target(CGenString("t"), 1.0);
    // The missing tree comes from the empty expression, not from the value 1.0 that the variable
    // has.
    EXPECT_EQ(target.BuildParser(&arr), nullptr);  // an empty expression gives no tree
    target = *half;
    EXPECT_EQ(target.GetParser(), nullptr);

    // A name counts as a number by its characters: digits with at most one point, or a fraction
    // such as 1/2. A sign, a letter, a second point or an empty name rules it out.
    const std::pair<const char*, int> numeric[] = {
        {"2", 1}, {"2.5", 1}, {"1/2", 1}, {".5", 1}, {"a", 0}, {"2a", 0}, {"", 0}, {"1.2.3", 0}, {"-1", 0},
    };
    for (auto [name, n] : numeric)
        EXPECT_EQ(CVariable(CGenString(name)).IsNumeric(), n) << name;
}

TEST(VariableArray, AddAndFindIgnoreCase)
{
    CVariableArray arr;
    EXPECT_EQ(arr.GetType(), OBJ_VARIABLEARRAY);
    int existed = -1;
    CVariable* waist = arr.AddVariable(CVariable(CGenString("WAIST"), 70), &existed);
    EXPECT_EQ(existed, 0);
    EXPECT_EQ(waist->GetValue(), 70.0);
    // The name is found without regard to case, so the 5 is dropped and the first variable comes
    // back with its 70.
    CVariable* again = arr.AddVariable(CVariable(CGenString("Waist"), 5), &existed);
    EXPECT_EQ(again, waist);
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(waist->GetValue(), 70.0);
    arr.AddVariable(CVariable(CGenString("hip")), nullptr);
    EXPECT_EQ(arr.GetSize(), 2);
    // The counter goes up with each AddVariable call, also when the name was there already: three
    // calls, two variables.
    EXPECT_EQ(arr.GetRefCounter(), 3);
    EXPECT_EQ(arr.Find(CVariable(CGenString("waist"))), waist);
    EXPECT_EQ(arr.Find(CGenString("nothing")), nullptr);
    EXPECT_EQ(arr.Find(waist), waist);
    CVariable stranger(CGenString("WAIST"));
    // A search by pointer compares identity, so a variable with the same name that is not in the
    // array is not found.
    EXPECT_EQ(arr.Find(&stranger), nullptr);
    EXPECT_EQ(arr.GetVar(1), arr[1]);
    arr.DeleteAll();
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(arr.GetRefCounter(), 0);
}

TEST(VariableArray, DependentVariables)
{
    CVariableArray arr;
    SetVar(arr, "waist", 70);
    CVariable* half = arr.AddDependancyVar(CGenString("half"), CGenString("waist/2"));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetValue(), 35.0);
    EXPECT_EQ(half->GetKind(), CVariable::kDependent);
    EXPECT_EQ(arr.GetSize(), 3);  // waist, the constant 2, half

    // Unknown names: refused, the names go, the constant made on the way stays.
    CVariableArray empty;
    EXPECT_EQ(empty.AddDependancyVar(CGenString("half"), CGenString("waist/2")), nullptr);
    ASSERT_EQ(empty.GetSize(), 1);
    EXPECT_EQ(empty.GetVar(0)->GetName(), CGenString("2"));

    // Redefining with unknown names withdraws the definition.
    CVariable* redefined = arr.AddDependancyVar(CGenString("HALF"), CGenString("hip/2"));
    EXPECT_EQ(redefined, half);
    EXPECT_EQ(half->GetKind(), CVariable::kPlain);
    EXPECT_TRUE(half->GetExpression().IsEmpty());
    EXPECT_EQ(half->GetParser(), nullptr);
    // The refused name must not stay behind as a plain variable, or the next definition would take
    // it for a known one.
    EXPECT_EQ(Var(arr, "hip"), nullptr);

    // Redefining with known names keeps the value until the next update.
    SetVar(arr, "hip", 96);
    EXPECT_EQ(arr.AddDependancyVar(CGenString("half"), CGenString("hip/2")), half);
    EXPECT_EQ(half->GetValue(), 35.0);
    arr.UpdateDependancyVars();
    EXPECT_EQ(half->GetValue(), 48.0);

    // A text that does not parse stays, kind 2 without a parser, value untouched.
    CVariable* broken = arr.AddDependancyVar(CGenString("broken"), CGenString("(hip"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetKind(), CVariable::kDependent);
    EXPECT_EQ(broken->GetParser(), nullptr);
    broken->SetValue(3);
    // The update tries to build the missing tree, fails on the open bracket again, and has to
    // leave the 3 in place.
    arr.UpdateDependancyVars();
    EXPECT_EQ(broken->GetValue(), 3.0);
}

TEST(VariableArray, UpdateIsOnePassInArrayOrder)
{
    CVariableArray arr;
    SetVar(arr, "x", 1);
    // d2 is entered as a plain variable first, so that d1 can name it and so that it stands before
    // d1 in the array. Its later definition keeps that place.
    SetVar(arr, "d2", 0);
    CVariable* d1 = arr.AddDependancyVar(CGenString("d1"), CGenString("d2+1"));
    CVariable* d2 = arr.AddDependancyVar(CGenString("d2"), CGenString("x*2"));
    ASSERT_TRUE(d1 && d2);
    // d2 (earlier in the array) is refreshed before d1 reads it here.
    Var(arr, "x")->SetValue(5);
    arr.UpdateDependancyVars();
    EXPECT_EQ(d2->GetValue(), 10.0);
    // d2 becomes 5 * 2 = 10 and d1 then reads 10 + 1 = 11. With d1 in front, it would have used
    // the d2 from before the update.
    EXPECT_EQ(d1->GetValue(), 11.0);
    // Parsers are rebuilt when missing.
    d1->DeleteParser();
    Var(arr, "x")->SetValue(6);
    arr.UpdateDependancyVars();
    EXPECT_EQ(d1->GetValue(), 13.0);
    EXPECT_NE(d1->GetParser(), nullptr);
}

// A definition that reaches its own name, directly or through other dependent
// variables, is refused and leaves the array as it was: one pass in array order could
// never settle such a ring, and every update would move its values again.
TEST(VariableArray, DefinitionsThatReachTheirOwnNameAreRefused)
{
    struct Case {
        const char* name;
        const char* expression;
        bool refused;
    };
    // The comments on the cases give the chain that leads back to the name, starting from v = w*2,
    // p = x*3 and q = p-1, which are defined anew for each case.
    const Case cases[] = {
        {"w", "v/2", true},          // v = w*2
        {"W", "v/2", true},          // names match without case
        {"w", "w/2", true},          // itself
        {"x", "q+1", true},          // q = p-1, p = x*3
        {"w", "(x+v)/2", true},      // through the second operand
        {"x", "v+1", false},         // v depends on w only
        {"fresh", "p+v", false},     // a new name nothing refers to
        {"fresh", "fresh+1", true},  // a new name in its own expression is unknown
    };
    for (const Case& c : cases) {
        CVariableArray arr;
        SetVar(arr, "w", 10);
        SetVar(arr, "x", 1);
        CVariable* v = arr.AddDependancyVar(CGenString("v"), CGenString("w*2"));
        CVariable* p = arr.AddDependancyVar(CGenString("p"), CGenString("x*3"));
        CVariable* q = arr.AddDependancyVar(CGenString("q"), CGenString("p-1"));
        ASSERT_TRUE(v && p && q);
        // Eight here: w, x, v, p, q and the constants 2, 3 and 1. The refused expressions use no
        // other numbers, so an unchanged size shows that no name was left behind.
        const int size = arr.GetSize();
        // Null for the name fresh, which is not in the array; the comparison of kind and text
        // below is skipped for it.
        CVariable* before = Var(arr, c.name);
        const int kind = before ? before->GetKind() : -1;
        const std::string expression = before ? Text(before->GetExpression()) : "";

        CVariable* got = arr.AddDependancyVar(CGenString(c.name), CGenString(c.expression));
        EXPECT_EQ(got == nullptr, c.refused) << c.name << " = " << c.expression;
        if (!c.refused)
            continue;
        EXPECT_EQ(arr.GetSize(), size) << c.expression;
        if (before) {
            EXPECT_EQ(Var(arr, c.name), before);
            EXPECT_EQ(before->GetKind(), kind) << c.expression;
            EXPECT_EQ(Text(before->GetExpression()), expression) << c.expression;
        }
        // The values settle: a second update changes nothing.
        arr.UpdateDependancyVars();
        const double settled[] = {v->GetValue(), p->GetValue(), q->GetValue()};
        arr.UpdateDependancyVars();
        EXPECT_EQ(v->GetValue(), settled[0]) << c.expression;
        EXPECT_EQ(p->GetValue(), settled[1]) << c.expression;
        EXPECT_EQ(q->GetValue(), settled[2]) << c.expression;
        // Standing still is not enough, as values could settle on something wrong, so v is also
        // compared with its definition.
        EXPECT_EQ(v->GetValue(), Val(arr, "w") * 2) << c.expression;
    }
}

TEST(VariableArray, ChangingValues)
{
    CVariableArray arr;
    SetVar(arr, "a", 10);
    // A difference of 0.000005 is too small to count as a change: the old value stays and the
    // result is 0.
    EXPECT_EQ(arr.ChangeVariableVal(CVariable(CGenString("A"), 10.000005)), 0);
    EXPECT_EQ(Val(arr, "a"), 10.0);
    EXPECT_EQ(arr.ChangeVariableVal(CVariable(CGenString("A"), 10.5)), 1);
    EXPECT_EQ(Val(arr, "a"), 10.5);
    EXPECT_EQ(arr.ChangeVariableVal(CVariable(CGenString("zz"), 1)), 0);

    SetVar(arr, "hip", 90);
    CVariable* dep = arr.AddDependancyVar(CGenString("dep"), CGenString("hip+2"));
    ASSERT_NE(dep, nullptr);
    EXPECT_EQ(arr.ChangeVariableVal(CVariable(CGenString("dep"), 100)), 1);
    // Setting a dependent variable passes the difference on to the names it is built from. dep was
    // 92 and rises by 8, and hip gets the share 90/92 of that, about 7.83.
    EXPECT_DOUBLE_EQ(Val(arr, "hip"), 90 + 8 * 90.0 / 92);
    // dep keeps the exact value asked for, although hip + 2 would now give about 99.83, because
    // the share of the constant 2 is not handed out.
    EXPECT_EQ(dep->GetValue(), 100.0);
    EXPECT_EQ(Val(arr, "2"), 2.0);
}

TEST(VariableArray, ChangeValsMeasuresAndCopies)
{
    CVariableArray arr;
    SetVar(arr, "waist", 70);
    CVariable* half = arr.AddDependancyVar(CGenString("half"), CGenString("waist/2"));
    CVariableArray other;
    SetVar(other, "WAIST", 80);
    SetVar(other, "unknown", 1);
    // Matches names without case, skips those it does not have, and recomputes the dependent
    // variables, so half follows to 80 / 2 = 40.
    EXPECT_EQ(arr.ChangeVariableVals(other), 1);
    EXPECT_EQ(Val(arr, "waist"), 80.0);
    EXPECT_EQ(half->GetValue(), 40.0);
    EXPECT_EQ(arr.ChangeVariableVals(other), 0);

    CVariableArray measures;
    SetVar(measures, "waist", 90);
    EXPECT_EQ(arr.LoadMeasures(measures), 1);
    EXPECT_EQ(Val(arr, "waist"), 90.0);
    EXPECT_EQ(half->GetValue(), 40.0);  // not recomputed here
    // The value is already 90, so a second load reports no change.
    EXPECT_EQ(arr.LoadMeasures(measures), 0);

    CVariableArray values;
    SetVar(values, "half", 1);
    SetVar(values, "nope", 2);
    arr.SetValues(values);
    // SetValues writes to a dependent variable as well, without regard to its expression, and adds
    // no names.
    EXPECT_EQ(half->GetValue(), 1.0);
    EXPECT_EQ(Var(arr, "nope"), nullptr);

    CVariableArray byPos;
    SetVar(byPos, "p", 7);
    EXPECT_EQ(&arr.CopyVals(byPos), &arr);
    // CopyVals goes by position and ignores names: the 7 of p lands in waist. The source has one
    // entry, so the constant 2 behind waist is untouched.
    EXPECT_EQ(arr.GetVar(0)->GetValue(), 7.0);
    EXPECT_EQ(arr.GetVar(1)->GetValue(), 2.0);

    CVariableArray target;
    SetVar(target, "waist", 60);
    arr.CopyDependants(target);
    ASSERT_NE(Var(target, "half"), nullptr);
    // The definition is copied, not the value: half was set to 1 in the source but is worked out
    // here from the target's own waist, 60 / 2.
    EXPECT_EQ(Val(target, "half"), 30.0);
    EXPECT_EQ(Var(target, "half")->GetKind(), CVariable::kDependent);
    arr.CopyDependants(arr);  // into itself: redefines in place
    EXPECT_EQ(half->GetKind(), CVariable::kDependent);

    int before = target.GetSize();
    target.Append(arr);
    EXPECT_EQ(target.GetSize(), before + 0);  // waist, 2 and half are there already
    CVariableArray more;
    SetVar(more, "neck", 38);
    SetVar(more, "WAIST", 1);
    target.Append(more);
    // Only neck is new. WAIST matches an existing name, so it neither adds an entry nor replaces
    // the 60.
    EXPECT_EQ(target.GetSize(), before + 1);
    EXPECT_EQ(Val(target, "neck"), 38.0);
    EXPECT_EQ(Val(target, "waist"), 60.0);
    target.Append(target);
    EXPECT_EQ(target.GetSize(), before + 1);
}

TEST(VariableArray, RemovingVariables)
{
    CVariableArray arr;
    CVariable* a = SetVar(arr, "a", 1);
    SetVar(arr, "b", 2);
    CVariable* dep = arr.AddDependancyVar(CGenString("dep"), CGenString("a+b"));
    ASSERT_NE(dep, nullptr);

    EXPECT_EQ(arr.RemoveVar(a), 1);
    EXPECT_EQ(arr.RemoveVar(a), 0);
    // RemoveVar hands the variable back to the caller, so something has to own it until Add gives
    // it to the array again.
    std::unique_ptr<CVariable> owned(a);  // taken out, not deleted
    // The result is the index of the new last place, behind b and dep.
    EXPECT_EQ(arr.Add(owned.release()), 2);

    CVariableArray list;
    // The list points at a variable owned by arr and at a local one, so it must not delete either
    // of them.
    list.SetAutoDelete(0);
    CVariable outsider(CGenString("b"));
    list.Add(Var(arr, "b"));
    list.Add(&outsider);
    // Only variables that are really in the array count: outsider has the name b as well but is a
    // different object.
    EXPECT_EQ(arr.RemoveVars(list), 1);
    EXPECT_EQ(Var(arr, "b"), nullptr);
    // The tree that named b is gone with it; an update builds it again.
    EXPECT_EQ(dep->GetParser(), nullptr);
    arr.UpdateDependancyVars();
    EXPECT_NE(dep->GetParser(), nullptr);
    // Rebuilding a tree enters a missing name with the value 0, so the sum is 1 + 0.
    // AddDependancyVar, by contrast, refuses a text with unknown names.
    EXPECT_EQ(dep->GetValue(), 1.0);  // b came back as a new name with 0
    CVariableArray none;
    none.SetAutoDelete(0);
    EXPECT_EQ(arr.RemoveVars(none), 0);
}

TEST(VariableArray, UnitsChangeConvertsNamedValues)
{
    CVariableArray arr;
    SetVar(arr, "waist", 70);
    arr.AddVariable(CVariable(CGenString("2"), 2));
    CUnitInputOutput mm;
    mm.SetUnit(0);
    arr.UnitsChanged(mm);
    EXPECT_EQ(Val(arr, "waist"), 700.0);
    // A variable whose name is a number is a constant of an expression, and converting it would
    // change what the expression means.
    EXPECT_EQ(Val(arr, "2"), 2.0);
    EXPECT_EQ(arr.GetUnits().GetUnit(), 0);
    CUnitInputOutput mm3 = mm;
    mm3.SetDecimals(3);
    arr.UnitsChanged(mm3);
    // The unit is still millimetres and only the decimals differ, so no value may be converted a
    // second time.
    EXPECT_EQ(Val(arr, "waist"), 700.0);
    EXPECT_EQ(arr.GetUnits().GetDecimals(), 3);
    CUnitInputOutput inch;
    inch.SetUnit(2);
    arr.UnitsChanged(inch);
    // 700 mm are 70 cm, or about 27.56 inches; the result carries no trace of the detour through
    // millimetres.
    EXPECT_NEAR(Val(arr, "waist"), 70 / 2.54, 1e-12);
}

TEST(VariableArray, CopiesAndViews)
{
    CUnitInputOutput mm;
    mm.SetUnit(0);
    CVariableArray arr(nullptr, &mm);
    EXPECT_EQ(arr.GetUnits().GetUnit(), 0);
    SetVar(arr, "a", 1);
    arr.AddDependancyVar(CGenString("d"), CGenString("a*2"));
    CVariableArray copy(&arr);
    ASSERT_EQ(copy.GetSize(), arr.GetSize());
    for (int i = 0; i < copy.GetSize(); ++i) {
        EXPECT_NE(copy.GetVar(i), arr.GetVar(i));
        EXPECT_EQ(copy.GetVar(i)->GetName(), arr.GetVar(i)->GetName());
        // Names and expressions are copied but trees are not; the copy builds its own when it is
        // updated.
        EXPECT_EQ(copy.GetVar(i)->GetParser(), nullptr);
    }
    EXPECT_EQ(copy.GetRefCounter(), arr.GetRefCounter());
    EXPECT_EQ(copy.GetUnits().GetUnit(), 0);

    {
        CVariableArray view;
        // Must come before the assignment: an array that does not own its items takes over the
        // pointers, while an owning one makes copies.
        view.SetAutoDelete(0);
        view = arr;
        EXPECT_EQ(view.GetVar(0), arr.GetVar(0));
        view.DeleteAll();  // a view never deletes
    }
    EXPECT_EQ(Val(arr, "a"), 1.0);

    // Assigning from a view of its own variables keeps them alive.
    CVariableArray selfView;
    selfView.SetAutoDelete(0);
    selfView = arr;
    // The source lists the very objects that the target owns, so deleting the old contents before
    // copying would leave the view pointing at freed memory.
    arr = selfView;
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(Val(arr, "a"), 1.0);
}

TEST(VariableArray, IdsEnterTheDocumentMap)
{
    // Declared before the array so that it outlives the variables entered in its map.
    CAllData doc;
    CVariableArray arr;
    CVariable* a = SetVar(arr, "a", 1);
    CVariable* b = SetVar(arr, "b", 2);
    arr.SetAllIDs(&doc);
    EXPECT_GT(a->GetID(), 100);
    EXPECT_NE(a->GetID(), b->GetID());
    EXPECT_EQ(doc.GetQRObjectById(b->GetID()), b);
    // Only the variables get ids; the array itself keeps -1.
    EXPECT_EQ(arr.GetID(), -1);
    // A null document has to be accepted without a crash, and that is all this call checks.
    arr.SetAllIDs(nullptr);
}

namespace {

// firstItemType: the closing object type of the first item, which a reader ignores.
Bytes ArrayRecord(bool compact, int firstItemType = 999)
{
    return Cat({I32(140),
                I32(42),
                I32(2),
                I32(3),
                I32(4),
                I32(1),
                I32(999),
                I16(2),
                Str("waist"),
                Dbl(compact, 27.5),
                I32(0),
                Str(""),
                Dbl(compact, 0.25),
                I32(firstItemType),
                Str("half"),
                Dbl(compact, 13.75),
                I32(2),
                Str("waist/2"),
                Dbl(compact, 0),
                I32(999),
                I32(999)});
}

void FillArray(CVariableArray& arr)
{
    // The four settings differ from one another, so two fields swapped in the record could not go
    // unnoticed.
    CUnitInputOutput u;
    u.SetUnit(2);
    u.SetDecimals(3);
    u.SetFractionExp(4);
    u.SetDecimalInches(1);
    arr.SetUnits(u);
    arr.SetID(42);
    CVariable* w = SetVar(arr, "waist", 27.5);
    w->SetDerivative(0.25);
    // The second value has no place in the record; 5 is set so that the 0 after reading shows it
    // was not stored.
    w->SetValue2(5);
    CVariable* h = arr.AddDependancyVar(CGenString("half"), CGenString("waist/2"));
    ASSERT_NE(h, nullptr);
    // The constant made by the definition is not wanted in the record.
    CVariable* two = Var(arr, "2");
    arr.RemoveVar(two);
    // RemoveVar only takes the variable out of the array, so it has to be deleted here.
    delete two;
}

}  // namespace

TEST(VariableArray, RecordInBothFormats)
{
    CVariableArray arr;
    FillArray(arr);
    for (bool compact : {false, true}) {
        Bytes record = ArrayRecord(compact);
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << arr; }), record) << compact;

        ReadStream in(compact, record);
        CVariableArray back;
        // Reading replaces what the array held, and this entry has to be gone afterwards.
        SetVar(back, "stale", 1);
        in.f() >> back;
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(back.GetID(), 42);
        EXPECT_EQ(back.GetUnits().GetUnit(), 2);
        EXPECT_EQ(back.GetUnits().GetDecimals(), 3);
        EXPECT_EQ(back.GetUnits().GetFractionExp(), 4);
        EXPECT_EQ(back.GetUnits().GetDecimalInches(), 1);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(Var(back, "stale"), nullptr);
        CVariable* w = back.GetVar(0);
        EXPECT_EQ(w->GetName(), CGenString("waist"));
        EXPECT_EQ(w->GetValue(), 27.5);
        EXPECT_EQ(w->GetDerivative(), 0.25);
        EXPECT_EQ(w->GetValue2(), 0.0);  // not stored
        CVariable* h = back.GetVar(1);
        EXPECT_EQ(h->GetKind(), CVariable::kDependent);
        EXPECT_EQ(h->GetExpression(), CGenString("waist/2"));
        EXPECT_EQ(h->GetParser(), nullptr);
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << back; }), record);
        // The dependent variable builds again when first needed.
        w->SetValue(30);
        back.UpdateDependancyVars();
        // The record has no constant 2, so the rebuilt tree has to bring it back: 30 / 2 = 15.
        EXPECT_EQ(h->GetValue(), 15.0);

        // Cut at every byte: an error, never a crash, never a read past the end.
        for (size_t n = 0; n < record.size(); ++n) {
            ReadStream cut(compact, Prefix(record, n));
            CVariableArray t;
            EXPECT_NE(ErrorText([&] { cut.f() >> t; }), "") << n;
        }
        // Cut inside the data part: this record's own text; inside an item: the
        // stream's end, since an item has no check of its own.
        struct Cut {
            size_t at;
            const char* error;
        };
        // The data part is seven 4-byte integers, 28 bytes. 6 cuts into the id and 27 into the
        // closing 999. Ten bytes before the end lies ahead of the last two integers and so inside
        // the last item.
        for (const Cut& c : {Cut{6, "Variable Array read error"}, Cut{27, "Variable Array read error"},
                             Cut{record.size() - 10, "Unexpected end of file"}}) {
            ReadStream cut(compact, Prefix(record, c.at));
            CVariableArray t;
            EXPECT_EQ(ErrorText([&] { cut.f() >> t; }), c.error) << c.at;
        }
    }
}

TEST(VariableArray, BadTagsAndCountsAreRefused)
{
    // Holds no closing type, so the cases append it themselves. Its doubles are in the plain
    // format, and the stream below is therefore opened as not compact.
    const Bytes item = Cat({Str("a"), F64(1), I32(0), Str(""), F64(0)});
    struct Case {
        Bytes record;
        const char* error;
    };
    // In order: a wrong end of the data part, 5 in place of the final 999, a count of 32767 with
    // one item behind it, and a count of -1, which must not pass for an empty array.
    const Case cases[] = {
        {Cat({I32(140), I32(1), I32(1), I32(2), I32(2), I32(0), I32(998), I16(0), I32(999)}),
         "Variable Array read error"},
        {Cat({I32(140), I32(1), I32(1), I32(2), I32(2), I32(0), I32(999), I16(1), item, I32(999), I32(5)}),
         "End object missing in object type"},
        {Cat({I32(140), I32(1), I32(1), I32(2), I32(2), I32(0), I32(999), I16(32767), item, I32(999),
              I32(999)}),
         "End object missing in object type"},
        {Cat({I32(140), I32(1), I32(1), I32(2), I32(2), I32(0), I32(999), I16(-1), I32(999)}),
         "End object missing in object type"},
    };
    for (const Case& c : cases) {
        ReadStream in(false, c.record);
        CVariableArray t;
        EXPECT_EQ(ErrorText([&] { in.f() >> t; }), c.error);
    }
}

TEST(VariableArray, ItemClosingTypeIsNotChecked)
{
    for (bool compact : {false, true}) {
        ReadStream in(compact, ArrayRecord(compact, 7));
        CVariableArray back;
        EXPECT_EQ(ErrorText([&] { in.f() >> back; }), "") << compact;
        EXPECT_EQ(in.Left(), 0u);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back.GetVar(0)->GetName(), CGenString("waist"));
        // The derivative stands right before the altered number and the next item right behind it.
        // Both being correct shows that the reader skips exactly that one integer.
        EXPECT_EQ(back.GetVar(0)->GetDerivative(), 0.25);
        EXPECT_EQ(back.GetVar(1)->GetExpression(), CGenString("waist/2"));
        // Stored again, the item closes with 999.
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << back; }), ArrayRecord(compact));
    }
}
