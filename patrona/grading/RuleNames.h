#pragma once
// The grade-rule link of one size set of a graded point: which rule and row the
// point's steps came from, and per axis whether it still follows the rule (and with
// which sign, after mirroring). Also the narrow view of the rule library and the
// grading dialog that the link tests need; the rule library installs it.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class CPointPosition;

class CPointRuleNames {
public:
    std::string ruleName;  // empty when there is no link
    int rowNumber = -1;    // -1 when the rule has a single row
    std::string rowName;
    // 0 not linked, > 0 follows the rule, < 0 follows it mirrored. Changed through the
    // members below only: they note every change of whether an axis is linked.
    int xLink = 0;
    int yLink = 0;

    CPointRuleNames() { Reset(); }
    CPointRuleNames(const CPointRuleNames&) = default;
    CPointRuleNames& operator=(const CPointRuleNames& other)
    {
        CopyFrom(other);
        return *this;
    }
    // Changes with every change of a link's axes in any link (the board's point marks
    // show which points are linked).
    static uint64_t LinkStamp() { return linkChanges.load(std::memory_order_relaxed); }

    void Reset();
    void CopyFrom(const CPointRuleNames& other);
    void Assign(const char* rule, int row, int xl, int yl, const char* row_name);
    // A manual edit of an axis; ignored while rules are being applied.
    void BreakLink(bool xAxis);
    void ToggleMirror(bool xAxis);
    int IsLinked() const { return xLink != 0 || yLink != 0; }
    // Rule names compare ignoring case, links exactly; rows are not compared.
    static int Equals(const CPointRuleNames* a, const CPointRuleNames* b);
    // The link as a label text; 0 (text untouched) when no axis is linked.
    int Describe(std::string& text) const;
    // Design record of the link; a stored length of 0 leaves the link as it was.
    void Save(FILE* file) const;
    int Load(FILE* file);

private:
    void SetAxes(int x, int y)
    {
        if (x != xLink || y != yLink) {
            xLink = x;
            yLink = y;
            // A plain increment, as the points' mark-state stamp's.
            linkChanges.store(linkChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
    }
    static inline std::atomic<uint64_t> linkChanges{0};
};

// One rule of the rule library as a point sees it.
class CGradeRuleSource {
public:
    virtual ~CGradeRuleSource() = default;
    virtual std::string GetName() const = 0;
    virtual int GetRowCount() const = 0;
    virtual std::string GetRowName(int row) const = 0;
    // The rule's x and y step of a row in a rule column; false when it has none.
    virtual bool GetValues(int row, int column, double& x, double& y) const = 0;
    // Writes the row into the point's first-set deltas; with link only the axes the
    // point's link follows, times their link factors.
    virtual void WriteRow(int row, CPointPosition& point, bool link) const = 0;
};

// Services of the rule library and the grading dialog used by the link tests.
// Unset hooks mean: no current rule table, grading dialog closed.
struct CRuleLinkHooks {
    // -1 grading dialog closed, else its grade-frame switch (0 off, 1 on).
    std::function<int()> GradingDialogFrameSwitch;
};
CRuleLinkHooks& RuleLinkHooks();
void ResetRuleLinkHooks();

// Turns (x, y) counter-clockwise by (from - to); components below 0.001 count as 0.
void RotateVectorBetweenFrames(double from, double to, double& x, double& y);

// Flip suffixes of rule names: a mirrored rule is the rule's name followed by "/f" and X,
// Y or XY (case-sensitive), recognised only after a non-empty base.
struct CRuleFlip {
    std::string base;
    bool x = false;
    bool y = false;
};
CRuleFlip SplitRuleFlipSuffix(const std::string& name);
// The name with the x (xAxis) or y flag toggled; the suffix goes when neither is left.
std::string ToggleRuleFlip(const std::string& name, bool xAxis);
// 1 when the bases are equal ignoring case; sameX and sameY (each may be null) tell
// whether the two names' x and y flags agree.
int CompareRuleNames(const std::string& a, const std::string& b, bool* sameX, bool* sameY);
