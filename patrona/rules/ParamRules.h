#pragma once
// The data side of a piece's parametric rules: rule elements naming contour points of a
// piece by index, the fixed rule (a length between two points kept at a formula's value)
// and the block rule (points that move together). Fixed and block dimensions own one rule
// each. Solving the rules, the variable table and the expression parser belong to the
// rule solver, which the program installs through ParamRuleHooks(); without it the rules
// of a piece cannot be solved.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Celement;
class CContourPoint;

struct CPdPoint {
    double x = 0.0;
    double y = 0.0;
    double Distance(const CPdPoint& other) const;
};

// One contour point of a piece by its index (taken modulo the point count), read at a size.
class CPdElemPoint {
public:
    CPdElemPoint(Celement* piece, int size, int index) : piece(piece), size(size), index(index) {}

    int GetIndex() const { return index; }
    void SetIndex(int value) { index = value; }
    Celement* GetPiece() const { return piece; }
    int GetSize() const { return size; }
    void Bind(Celement* owner, int atSize)
    {
        piece = owner;
        size = atSize;
    }
    // "PO" and the point number (index + 1).
    std::string GetName() const;
    CContourPoint* GetContourPoint() const;
    // The point's position at the element's size; false without a piece or a point.
    bool GetPosition(CPdPoint& out) const;
    bool GetPositionAtSize(int atSize, CPdPoint& out) const;

private:
    Celement* piece = nullptr;
    int size = 0;
    int index = 0;
};

// A point element of the piece at the base size for a name "PO<number>"; null when the
// name names no point.
std::unique_ptr<CPdElemPoint> FindRuleElement(Celement* piece, const std::string& name);

// Fixed rule kinds: 1 horizontal, 2 vertical, 3 straight distance, 4 to 6 along the contour.
class CPdFixedRule {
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

private:
    int kind;
    double offset;
    CPdElemPoint first, second;
    std::string formula;
    bool noValue;
    bool bracket;
};

// Block rule kinds: 1 the points move together in x, 2 in y, any other value in both.
class CPdBlockRule {
public:
    CPdBlockRule(int kind, std::vector<CPdElemPoint> elements) : kind(kind), elements(std::move(elements)) {}
    int GetKind() const { return kind; }
    const std::vector<CPdElemPoint>& GetElements() const { return elements; }
    void SetElements(std::vector<CPdElemPoint> list) { elements = std::move(list); }
    void SetSize(Celement* piece, int size);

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

// The rule solver. SolvePieceRules solves the rules of the piece at an index of the piece
// array at a size, moving no point while the solver's mode switch is 0; 1 when solved.
struct CParamRuleHooks {
    std::function<int(int pieceIndex, int size, int flag)> SolvePieceRules;
    // The fixed rule dialog on the values; true when confirmed (the values edited).
    std::function<bool(CFixedRuleValues& values)> EditFixedRule;
};
CParamRuleHooks& ParamRuleHooks();
void ResetParamRuleHooks();
