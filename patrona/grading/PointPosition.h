#pragma once
// A graded point: one base position shared by both size sets and, per set, the
// relative step of every size towards the base size (above the base
// p[i] - p[i-1], below it p[i] - p[i+1], 0 at the base), a grade angle and a rule
// link. Every contour point, internal object point and dart derives from or holds it.
//
// Size indices address one set; where an operation takes no second-set flag a
// negative index -k-1 addresses size k of the second set.

#include <cstdio>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/GradedArray.h"

class CDesignRecordBuffer;

// The grading of one size set.
class CPointPositionData {
public:
    CPointPositionData();
    CPointPositionData(const CPointPositionData& other);  // owner flags not copied
    CPointPositionData(double angle, const CGradedValueArray& xs, const CGradedValueArray& ys,
                       const CPointRuleNames& link);
    CPointPositionData& operator=(const CPointPositionData& other);  // CopyFrom
    virtual ~CPointPositionData() = default;

    void Reset();
    void CopyFrom(const CPointPositionData& other);
    void SetRuleNames(const CPointRuleNames& link) { ruleLink.CopyFrom(link); }

    // Stored world-frame steps; reading past the array grows it with zeros.
    virtual double GetDX(int index) const;
    virtual double GetDY(int index) const;
    // Stores a step and breaks that axis's rule link (unless rules are applied).
    virtual void SetDX(int index, double value);
    virtual void SetDY(int index, double value);
    // The step pair in the frame turned by the grade angle.
    virtual void GetDelta(int index, double* x, double* y) const;
    virtual void SetDelta(int index, double x, double y);
    // Design record of this set's grading for count sizes (below 0: SizeCount); the
    // loader answers 0 on an unknown tag or when the data ends inside the record.
    virtual void SaveGrades(FILE* file, int count) const;
    // The same record gathered in a buffer on that file (flushed before the rule link's
    // own writer takes over).
    void SaveGrades(CDesignRecordBuffer& out, FILE* file, int count) const;
    virtual int LoadGrades(FILE* file, int count);

    void MarkChanged();
    void SetGradeAngle(double value);
    double GetGradeAngle() const { return gradeAngle; }

    CGradedValueArray& DX() { return dx; }
    CGradedValueArray& DY() { return dy; }
    const CGradedValueArray& DX() const { return dx; }
    const CGradedValueArray& DY() const { return dy; }
    CGradedValueArray& Axis(bool xAxis) { return xAxis ? dx : dy; }
    const CGradedValueArray& Axis(bool xAxis) const { return xAxis ? dx : dy; }
    CPointRuleNames& RuleLink() { return ruleLink; }
    const CPointRuleNames& RuleLink() const { return ruleLink; }

    // Both arrays to n entries, zero-filling the new ones.
    void ResizeBoth(int n);
    // Larger logical count of the two arrays, at least 1.
    int GetBlockCount() const;

    // Steps of one set mirrored on an axis; the rule link's sign flips.
    void MirrorDeltas(int count, bool xAxis, bool inGradeFrame);

    // Replaces the chosen axes' steps by the source's where they differ.
    void CopyDeltasIfDifferent(const CPointPositionData& source, bool doX, bool doY);

protected:
    friend class CPointPosition;
    double gradeAngle = 0.0;
    mutable CGradedValueArray dx;
    mutable CGradedValueArray dy;
    CPointRuleNames ruleLink;
    int* ownerMarked = nullptr;
    int* ownerChanged = nullptr;
};

// Angle, from point, to point and mirror flag of a digitizer placement.
struct RigidTransform {
    double angle = 0.0;
    double fromX = 0.0, fromY = 0.0;
    double toX = 0.0, toY = 0.0;
    int mirror = 0;

    void Apply(double& x, double& y) const;
    void Apply(double* xs, double* ys, int count) const;
};

class CPointPosition : public CPointPositionData {
public:
    CPointPosition();
    // Copy; a set turn flag turns the first-set steps by the source's grade angle.
    CPointPosition(const CPointPosition& source, bool turnDeltas = false);
    CPointPosition& operator=(const CPointPosition& source);  // CopyFrom, keeps the id
    ~CPointPosition() override = default;

    void CopyFrom(const CPointPosition& source);
    // Design record: id, marked flag and both sets' grading. Load starts after the
    // id, which the caller reads to find the position; 0 for a broken record.
    virtual void Save(FILE* file) const;
    virtual int Load(FILE* file);
    // The first set's rule-link record alone.
    void SaveRuleNames(FILE* file) const { ruleLink.Save(file); }
    int LoadRuleNames(FILE* file) { return ruleLink.Load(file); }
    int GetId() const { return id.GetId(); }
    // Asks for the id's cache line ahead of a walk over many points that rewrites ids.
    void PrefetchIdForWrite() const { __builtin_prefetch(&id, 1); }
    void SetId(int value) { id.SetId(value); }

    // Base position and flags.
    virtual double GetX() const { return x; }
    virtual double GetY() const { return y; }
    virtual void SetX(double value);
    virtual void SetY(double value);
    virtual int IsGradePoint() const { return gradePoint; }
    virtual void SetGradePoint(int flag);
    int IsCurve() const { return curve; }
    void SetCurve(int flag) { curve = flag; }
    int IsMarked() const { return marked; }
    CPointPosition* SetMarked(int flag);
    int IsGradeChanged() const { return gradeChanged; }
    void SetGradeChanged(int flag);

    // Absolute coordinate at a size; a given table replaces the stored steps.
    virtual double GetXAtSize(int index, const CGradedValueArray* table = nullptr, bool second = false) const;
    virtual double GetYAtSize(int index, const CGradedValueArray* table = nullptr, bool second = false) const;
    // Moves one size; every other size of both sets keeps its absolute position.
    virtual void SetXAtSize(int index, double value);
    virtual void SetYAtSize(int index, double value);
    // Base position plus one step in the grade frame (not summed), and its inverse.
    virtual void GetPositionAtSize(int index, double* px, double* py) const;
    virtual void SetPositionAtSize(int index, double px, double py);

    // Position at a size of either set and moving one size of the first set.
    void GetXYAtSize(int size, double* px, double* py, const CGradedValueArray* table = nullptr,
                     bool secondSet = false) const;
    void SetXYAtSize(int size, double px, double py);
    // Absolute per-size tables of a set (base at the set's base index).
    void GetPositionsPerSize(CGradedValueArray& xs, CGradedValueArray& ys) const;
    void SetPositionsPerSize(const CGradedValueArray& xs, const CGradedValueArray& ys);
    void GetPositionsPerSizeSecondSet(CGradedValueArray& xs, CGradedValueArray& ys) const;
    void SetPositionsPerSizeSecondSet(const CGradedValueArray& xs, const CGradedValueArray& ys);

    static double SumDeltasFromBase(const CGradedValueArray& table, int index, int baseIndex,
                                    double baseValue, int count);
    // The same over the base value and the steps as floats (as a design file keeps them and
    // a read sums them up).
    static double SumKeptDeltasFromBase(const CGradedValueArray& table, int index, int baseIndex,
                                        double baseValue, int count);
    // SumDeltasFromBase for every index 0..sizes-1 at once (out holds sizes values), each
    // value the same to the bit.
    static void SumDeltasAllSizes(const CGradedValueArray& table, int baseIndex, double baseValue, int count,
                                  int sizes, double* out);
    // SumKeptDeltasFromBase for every index 0..sizes-1 at once, each value the same to the bit.
    static void SumKeptDeltasAllSizes(const CGradedValueArray& table, int baseIndex, double baseValue,
                                      int count, int sizes, double* out);
    // GetXYAtSize of the first set for sizes 0..sizes-1 in one pass.
    void GetXYAllSizes(int sizes, double* xs, double* ys) const;

    // Counts and whole arrays.
    virtual int GetSizeCount(bool second = false) const;
    virtual void SetSizeCount(int n);
    void ClearGrading();
    void FitToSizeCount();
    virtual void SyncSizes() { FitToSizeCount(); }
    void GetArray(CGradedValueArray& out, bool xAxis, bool absolute) const;
    void GetArraySecondSet(CGradedValueArray& out, bool xAxis, bool absolute) const;
    void SetArray(const CGradedValueArray& table, bool xAxis, bool absolute, bool breakLink);
    void SetArraySecondSet(const CGradedValueArray& table, bool xAxis, bool absolute, bool breakLink);
    void SetSecondSetFromAbsolute(const CGradedValueArray& xs, const CGradedValueArray& ys);
    void ConvertAbsoluteDeltas();
    virtual CPointPositionData& GetSecondSetData() { return secondSet; }
    virtual const CPointPositionData& GetSecondSetData() const { return secondSet; }
    virtual void SetSecondSetData(const CPointPositionData& block);

    // Comparison.
    bool IsSameAs(const CPointPosition& other, double dx, double dy) const;
    static bool DataEquals(const CPointPositionData& a, const CPointPositionData& b, bool second);

    // Grading copies.
    void CopyGradingFrom(const CPointPosition& other, bool doX, bool doY);
    void PasteAxisGrading(const CPointPosition& other, bool xAxis);
    void CopyRuleNames(const CPointPosition& other);

    // Mirroring.
    void MirrorAxis(bool xAxis, bool inGradeFrame, bool alsoSecondSet, bool keepBase);
    void MirrorAbout(double sum, bool xAxis, bool alsoSecondSet, bool unused = false);
    virtual void MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2);
    virtual void MirrorPerSizeBothSets(const double* x1, const double* y1, const double* x2, const double* y2,
                                       const double* sx1, const double* sy1, const double* sx2,
                                       const double* sy2);

    // Turning, scaling, moving (tables hold one entry per size).
    bool Rotate(double angle, double cx, double cy, int sizeIndex = -1, bool second = false,
                const double* sine = nullptr, const double* cosine = nullptr);
    virtual void RotatePerSize(const double* angles, const double* secondAngles, const double* cxs,
                               const double* cys, const double* secondCxs, const double* secondCys);
    virtual void RotateScalePerSize(const double* angles, const double* secondAngles, const double* cxs,
                                    const double* cys, const double* secondCxs, const double* secondCys,
                                    const double* factors, const double* secondFactors);
    void RotateDeltas(double from, double to, bool doX, bool doY);
    void TurnDeltas(double from, double to, bool doX, bool doY) { RotateDeltas(from, to, doX, doY); }
    void TransformAllSizes(int sizeCount, const RigidTransform& transform);
    virtual void ShiftPerSize(const double* dxs, const double* dys, const double* secondDxs,
                              const double* secondDys);
    // Turns the second set's steps by an angle; the base point stays.
    void RotateSecondSetGrading(double angle, double cx, double cy, Cpoint_type newBase);

    // Grade steps.
    void EqualizeGradeSteps(bool xAxis, bool makeZero, bool inGradeFrame);

    // Size-table edits, called after the document changed its tables.
    virtual void InsertSizes(int at, int n, bool zero);
    virtual void DeleteSize(int index, bool keepOthers);
    virtual void MoveSize(int from, int to, int newBase);
    virtual void SwapSizes(int a, int b, bool second);
    virtual void PermuteSizes(const int* map, bool second);
    virtual void SwapSizeSets();
    virtual void ChangeBaseSize(int oldBase, int oldSecondBase);
    int AppendSizesFrom(const CPointPosition& other);
    void SetSizeFromBase(const CPointPosition& other, int index, bool absolute);
    void InterpolateFlaggedSizes(bool doFirst, const int* firstFlags, bool doSecond, const int* secondFlags);
    void AverageGradeSteps(bool firstSet, const int* mask, bool secondSet)
    {
        InterpolateFlaggedSizes(firstSet, mask, secondSet, mask);
    }

    // Rule link of the first set.
    void SetRuleLink(const char* rule, int row, int xl, int yl, const char* rowName)
    {
        ruleLink.Assign(rule, row, xl, yl, rowName);
    }
    int DescribeRuleLink(std::string& text) const { return ruleLink.Describe(text); }
    int GetRuleText(std::string& text) const;
    int IsRuleLinked() const { return ruleLink.IsLinked(); }
    bool MatchesRule(int row, const CGradeRuleSource& rule) const;
    void ApplyRule(int row, const CGradeRuleSource& rule, bool keepLinks, double extraAngle);

protected:
    double x = 0.0;
    double y = 0.0;
    CPointPositionData secondSet;
    int curve = 0;
    int gradePoint = 1;
    int marked = 0;
    int gradeChanged = 0;
    // Last, so that a derived point's own members that walks over every point read with
    // the id can follow it in the same cache line (CContourPoint).
    CUniqueId id;

private:
    void SetAxisAtSize(bool xAxis, int index, double value);
    void AttachOwnerFlags();
    bool SecondSetIsGraded() const;
};

// Plane helpers of the placement and grading code.
// Mirror image of a point across A x + B y + C = 0.
Cpoint_type ReflectPointOverLine(const Cpoint_type& p, double a, double b, double c);
// Coefficients A, B, C of the line through two points.
void LineThroughPoints(double x1, double y1, double x2, double y2, double& a, double& b, double& c);
// Angle between two directions in degrees, [0, 360).
double AngleBetweenDirections(const Cpoint_type& first, const Cpoint_type& second);
