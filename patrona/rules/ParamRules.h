#pragma once
// A piece's parametric rules. Rule elements name contour points of a piece by index (so a
// rule can be rebound from the piece to the solver's working copy and back); the fixed rule
// keeps a distance between two points at a formula's value, the block rule moves points
// together, and the proportional rule (made by the solver alone) places points between
// two others. Fixed and block dimensions own one rule each. The solver (RuleSolver.h)
// propagates the rules from seed points and marks every axis it determined with its level
// on the contour points (rule numbers 1 and 2: x and y).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "patrona/rules/MeasureTable.h"

class Celement;
class CContourPoint;
class CPdElemContour;

// The rules' plane position: the plain point record with a distance.
struct CPdPoint : InterfacePoint {
    double Distance(const CPdPoint& other) const;
};

// Axis masks: 1 x, 2 y, 3 both; -1 any axis.
constexpr int RuleAxisX = 1;
constexpr int RuleAxisY = 2;
constexpr int RuleAxesBoth = 3;
constexpr int RuleAxisAny = -1;

// 1 lets rule elements move points (and measured rules publish their values); 0 only
// analyses. Callers set and restore it around each use; the previous mode is returned.
int SetRuleApplyMode(int mode);
int GetRuleApplyMode();
// The formula of the fixed rule that failed last, for the caller's message.
void SetFailedRuleFormula(const std::string& text);
std::string GetFailedRuleFormula();

// What every rule element answers: a point of a contour, or a whole contour.
class CPdObject {
public:
    virtual ~CPdObject() = default;
    virtual bool GetPosition(CPdPoint& out) const = 0;
    virtual void SetPosition(const CPdPoint& p) const = 0;
    // Every requested axis fixed (a mask without bits always is); -1: either axis.
    virtual int IsFixed(int axes) const = 0;
    // Fixes the free axes of the mask at the level; a fixed axis keeps its level.
    virtual void Fix(int axes, int level) const = 0;
    virtual void Unfix() const = 0;
    // The point index; -1 for a contour.
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int value) = 0;
    // A new element with the same binding, owned by the caller.
    virtual std::unique_ptr<CPdObject> Clone() const = 0;
    virtual std::string GetName() const = 0;
    // Rebinds to the contour element's piece and size.
    virtual void SetObject(const CPdElemContour& contour) = 0;

protected:
    CPdObject() = default;
    CPdObject(const CPdObject&) = default;
    CPdObject& operator=(const CPdObject&) = default;
};

// One contour point of a piece by its index (taken modulo the point count), read at a size.
class CPdElemPoint : public CPdObject {
public:
    CPdElemPoint(Celement* piece, int size, int index) : piece(piece), size(size), index(index) {}

    int GetIndex() const override { return index; }
    void SetIndex(int value) override { index = value; }
    Celement* GetPiece() const { return piece; }
    int GetSize() const { return size; }
    void SetSize(int value) { size = value; }
    void Bind(Celement* owner, int atSize)
    {
        piece = owner;
        size = atSize;
    }
    // Takes the contour element's piece and size; keeps the index.
    void SetObject(const CPdElemContour& contour) override;
    std::unique_ptr<CPdObject> Clone() const override { return std::make_unique<CPdElemPoint>(*this); }
    // "PO" and the point number (index + 1).
    std::string GetName() const override;
    CContourPoint* GetContourPoint() const;
    CContourPoint* GetPoint() const { return GetContourPoint(); }
    void SetPoint(const CContourPoint& point);
    // The point's position at the element's size; false without a piece or a point.
    bool GetPosition(CPdPoint& out) const override;
    bool GetPositionAtSize(int atSize, CPdPoint& out) const;
    bool GetBasePosition(CPdPoint& out) const;
    // Moves the point in apply mode 1 only: the base position at the base size, that size
    // alone at any other.
    void SetPosition(const CPdPoint& p) const override;
    int IsFixed(int axes) const override;
    void Fix(int axes, int level) const override;
    void Unfix() const override;

private:
    Celement* piece = nullptr;
    int size = 0;
    int index = 0;
};

// A whole contour as a rule element: the point operations of the rules.
class CPdObjContour : public CPdObject {
public:
    bool GetPosition(CPdPoint& out) const override
    {
        out = CPdPoint{};
        return true;
    }
    void SetPosition(const CPdPoint&) const override {}
    int IsFixed(int) const override { return 0; }
    void Fix(int, int) const override {}
    int GetIndex() const override { return -1; }
    void SetIndex(int) override {}
    std::string GetName() const override { return {}; }
    void SetObject(const CPdElemContour&) override {}

    // "PO<n>": the point element of index n - 1; any other name: none.
    virtual std::optional<CPdElemPoint> GetElementByName(const std::string& name) const = 0;
    virtual void SetPointPosition(int index, const CPdPoint& p) const = 0;
    virtual void GetPointPosition(CPdPoint& out, int index) const = 0;
    // Fixes one free axis of the first point that has one (x before y); 0 when every
    // point is fixed on both.
    virtual int FixFirstFree(int level) const = 0;
    virtual int GetCount() const = 0;
    // The first index after `from` (wrapping, `from` itself last) fixed on the axes; -1.
    virtual int NextFixed(int from, int axes) const = 0;
    virtual void SetLength(const CPdElemPoint& e1, const CPdElemPoint& e2, double length,
                           int method) const = 0;
    virtual double GetLength(const CPdElemPoint& e1, const CPdElemPoint& e2) const = 0;
    virtual CPdElemPoint ElementAt(int index) const = 0;
    virtual CPdElemPoint ElementLike(const CPdElemPoint& e) const = 0;
};

// A piece's contour at one size, as the rules see it.
class CPdElemContour final : public CPdObjContour {
public:
    CPdElemContour(Celement* piece, int size) : piece(piece), size(size) {}
    Celement* GetPiece() const { return piece; }
    int GetSize() const { return size; }
    std::unique_ptr<CPdObject> Clone() const override { return std::make_unique<CPdElemContour>(*this); }

    // Clears the fix marks of every point.
    void Unfix() const override;
    std::optional<CPdElemPoint> GetElementByName(const std::string& name) const override;
    // Moves point i at the contour's size whatever the apply mode.
    void SetPointPosition(int index, const CPdPoint& p) const override;
    void GetPointPosition(CPdPoint& out, int index) const override;
    int FixFirstFree(int level) const override;
    int GetCount() const override;
    int NextFixed(int from, int axes) const override;
    // Length along the contour from e1's point to e2's point; setting it goes through the
    // contour length service at the base size and its result is not used.
    void SetLength(const CPdElemPoint& e1, const CPdElemPoint& e2, double length, int method) const override;
    double GetLength(const CPdElemPoint& e1, const CPdElemPoint& e2) const override;
    CPdElemPoint ElementAt(int index) const override { return {piece, size, index}; }
    CPdElemPoint ElementLike(const CPdElemPoint& e) const override { return {piece, size, e.GetIndex()}; }

private:
    Celement* piece;
    int size;
};

// Splits "PO<n>" (kind 1) or "GR<n>" (kind 2): index n - 1 (-1 without a number);
// other names set nothing.
void ParseRuleElementName(const std::string& name, int& index, int& kind);
// A point element of the piece at the base size for a name "PO<number>"; null when the
// name names no point.
std::unique_ptr<CPdElemPoint> FindRuleElement(Celement* piece, const std::string& name);

// Apply results.
enum RuleApplyResult { RulePending = 1, RuleFailed = 2, RuleApplied = 3 };

class CPdRule {
public:
    virtual ~CPdRule() = default;
    // src: the piece as it was; dst: the working copy the rule is bound to; values: the
    // measures of the size being solved in column 0; standards: the standard measures.
    virtual int Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
                      const CMeasureTable& standards, int phase, int level) = 0;
    int IsApplied() const { return applied; }
    void SetApplied(int flag) { applied = flag; }
    // 1 when it fixed one free axis of one of its elements.
    virtual int SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int anyKind,
                        int level) = 0;
    virtual void SetObject(const CPdElemContour& contour) = 0;

protected:
    CPdRule() = default;
    CPdRule(const CPdRule&) = default;
    CPdRule& operator=(const CPdRule&) = default;

private:
    int applied = 0;
};

// The axes a kind works on: 1 x, 2 y, any other kind both.
int RuleAxisMask(int kind);

// Fixed rule kinds: 1 horizontal, 2 vertical, 3 straight distance, 4 length along the
// contour, 5 and 6 along the contour with a moving end (5 moving it in x, 6 in y).
// The no-value flag makes a measured rule: it imposes nothing and, once both ends are
// determined, publishes its length as its variable. The bracket flag makes it relative:
// it applies the current value plus the formula's difference between the person's and
// the standard measures.
class CPdFixedRule : public CPdRule {
public:
    CPdFixedRule(int kind, const CPdElemPoint& first, const CPdElemPoint& second, double offset,
                 const std::string& formula, bool noValue, bool bracket);

    int GetKind() const { return kind; }
    void SetKind(int value) { kind = value; }
    double GetOffset() const { return offset; }
    void SetOffset(double value) { offset = value; }
    const std::string& GetFormula() const { return formula; }
    void SetFormula(const std::string& value) { formula = value; }
    bool GetNoValueFlag() const { return noValue; }
    void SetNoValueFlag(bool value) { noValue = value; }
    bool GetBracketFlag() const { return bracket; }
    void SetBracketFlag(bool value) { bracket = value; }
    const CPdElemPoint& GetFirstElement() const { return first; }
    const CPdElemPoint& GetSecondElement() const { return second; }
    void SetFirstElement(const CPdElemPoint& element) { first = element; }
    void SetSecondElement(const CPdElemPoint& element) { second = element; }
    bool GetFirstPosition(CPdPoint& out) const { return first.GetPosition(out); }
    bool GetSecondPosition(CPdPoint& out) const { return second.GetPosition(out); }
    // Both elements read the piece at the size.
    void SetSize(Celement* piece, int size);
    // The measured length at a size (kind 1 |dx|, kind 2 |dy|, kind 3 straight, others along
    // the contour); 0 when a position cannot be had.
    double Measure(int size) const;
    // The solver's measure: kinds 1 to 3 from the elements' own base positions (the piece
    // they are bound to), the others along the given contour.
    double Measure(const CPdElemContour& contour) const;
    // Enters the rule's variable: a formula that is one name gets "-" (measured) or the
    // measured length at column 0, or a new record with that text everywhere (returned);
    // any other formula adds its missing names with "0.0". Null unless a record was made.
    CMeasureRecord* RegisterVariable(const CPdElemContour& contour, CMeasureTable& values) const;

    int Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
              const CMeasureTable& standards, int phase, int level) override;
    int SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int anyKind, int level) override;
    void SetObject(const CPdElemContour& contour) override;

private:
    int kind;
    double offset;
    CPdElemPoint first, second;
    std::string formula;
    bool noValue;
    bool bracket;
};

// Places its points between two ends in proportion to their straight distances from the
// ends in the source; kind 1 works in x, 2 in y.
class CPdPropRule : public CPdRule {
public:
    CPdPropRule(int kind, const CPdElemPoint& first, const CPdElemPoint& second, double offset,
                std::vector<CPdElemPoint> elements)
        : kind(kind), offset(offset), first(first), second(second), elements(std::move(elements))
    {}
    int GetKind() const { return kind; }
    double GetOffset() const { return offset; }
    void SetOffset(double value) { offset = value; }
    const CPdElemPoint& GetElem1() const { return first; }
    const CPdElemPoint& GetElem2() const { return second; }
    const std::vector<CPdElemPoint>& GetElements() const { return elements; }

    int Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
              const CMeasureTable& standards, int phase, int level) override;
    int SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int anyKind, int level) override;
    void SetObject(const CPdElemContour& contour) override;

private:
    int kind;
    double offset;
    CPdElemPoint first, second;
    std::vector<CPdElemPoint> elements;
};

// Block rule kinds: 1 the points move together in x, 2 in y, any other value in both.
class CPdBlockRule : public CPdRule {
public:
    CPdBlockRule(int kind, std::vector<CPdElemPoint> elements) : kind(kind), elements(std::move(elements)) {}
    int GetKind() const { return kind; }
    const std::vector<CPdElemPoint>& GetElements() const { return elements; }
    void SetElements(std::vector<CPdElemPoint> list) { elements = std::move(list); }
    void SetSize(Celement* piece, int size);

    int Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
              const CMeasureTable& standards, int phase, int level) override;
    int SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int anyKind, int level) override;
    void SetObject(const CPdElemContour& contour) override;

private:
    int kind;
    std::vector<CPdElemPoint> elements;
};

// What the fixed rule dialog shows and gives back.
struct CFixedRuleValues {
    int kind = 3;
    std::string formula;
    bool noValue = false;
    bool bracket = false;
    std::string name;
    CPdPoint first, second;
    double contourLength = 0.0;
};

struct CParamRuleHooks {
    // The fixed rule dialog on the values; true when confirmed (the values edited).
    std::function<bool(CFixedRuleValues& values)> EditFixedRule;
    // The measure values dialog of the size command: the per-size values of the table and
    // one flag per size (1: apply the rules in that size); true on OK.
    std::function<bool(CMeasureTable& values, std::vector<int>& sizesEnabled)> EditMeasureValues;
};
CParamRuleHooks& ParamRuleHooks();
// The hooks, the apply mode and the failed-rule text back to their start.
void ResetParamRuleHooks();
