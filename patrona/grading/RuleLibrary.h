#pragma once
// Grade rules and the rule library: a rule is a named, reusable grading, one or more
// rows of x and y growth between every two neighbouring sizes of the library's size
// list. The library keeps the rules with the size names they were made for, and is
// stored in a .rul file (RuleLibraryFile.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "patrona/grading/RuleNames.h"

class CPointPositionData;
class CPointPosition;
class Celement;
class CRuleWriter;
class CRuleReader;

// Names longer than this cannot be read back by the file's readers.
constexpr std::size_t RuleNameMaxLength = 127;

class CGradeRule : public CGradeRuleSource {
public:
    // S sizes (base included) and R rows of zero steps, every row unnamed.
    void SetSteps(int sizeCount, int rowCount);
    void SetName(const std::string& text) { name = text; }
    std::string GetName() const override { return name; }
    int GetSizeCount() const { return sizeCount; }
    int GetRowCount() const override { return rowCount; }

    // Step k of a row leads from library size k to k + 1 (the growth in x and y, cm); null
    // outside the rule.
    InterfacePoint* GetStep(int row, int step);
    const InterfacePoint* GetStep(int row, int step) const;
    // Signed delta of a row at a library size around the library base: zero at the
    // base, the negated step below it, the step above it. 0 when there is no step.
    int GetDelta(int row, int size, double& x, double& y) const;
    // Stores a delta (negate: signed deltas in the point-grading convention) or a step
    // around base `base`; nothing at the base. 0 when there is no step.
    int SetDelta(int row, int size, double x, double y, bool negate, int base);
    // The same at a design size, through the current rule table; an unpaired size reads
    // (0, 0) and changes nothing (both 1).
    int GetDeltaAtDocSize(int row, int docSize, double& x, double& y) const;
    int SetDeltaAtDocSize(int row, int docSize, double x, double y, bool negate);

    // A point's grading into a row, mapped from the design's sizes to the library's
    // through the current rule table (rotate: turned into the grading's grade frame), and
    // a row into a point's grading (link: only the linked axes, times their link factors,
    // -1 mirrored). Both sides go through offsets from their own base; a size without a
    // partner counts as offset 0, and the written base delta is 0. Both do nothing
    // without a rule table (RuleGrading.cpp).
    void StoreFromGrading(int row, const CPointPositionData& grading, bool rotate);
    void ApplyToGrading(int row, CPointPositionData& grading, bool link) const;

    // As a point sees the rule: the signed delta at a library size, and the row written.
    bool GetValues(int row, int column, double& x, double& y) const override;
    void WriteRow(int row, CPointPosition& point, bool link) const override;

    void InsertRows(int beforeRow, int n);
    void DeleteRows(int first, int last);
    // Every row becomes new S - 1 copies of its first step (zero when it had none).
    void SetSizeCount(int newSizeCount);

    // The stored row name, or "[n]" (n from 1) when unnamed or missing.
    std::string GetRowName(int row) const override;
    // An empty text or one that begins with "[" leaves the row unnamed.
    void SetRowName(const std::string& text, int row);
    const std::string& GetStoredRowName(int row) const { return rowNames.at(static_cast<std::size_t>(row)); }

    // x (axisX) or y of row 0's step above the library base (below it at the last size).
    double GetBaseNeighbourStep(bool axisX) const;
    // 0: the name; 1 / 2: the x / y step next to the base, then two spaces and the name.
    std::string GetLabel(int mode) const;
    bool IsNameLess(const CGradeRule& other) const { return name < other.name; }
    bool IsNameGreater(const CGradeRule& other) const { return name > other.name; }
    // The rule as text lines for other programs, in the current length unit: each row a
    // newline, the name (and "No." n when there are several rows), then tab-separated
    // x and y of every step, each followed by a tab. Row names are not written.
    std::string WriteText() const;

    // The rule's record; the older format has no row names.
    void Write(CRuleWriter& out, bool olderFormat) const;
    bool Read(CRuleReader& in, bool withRowNames);

private:
    int sizeCount = 0;
    int rowCount = 0;
    std::vector<InterfacePoint> steps;
    std::string name;
    std::vector<std::string> rowNames;
};

// A rule-linked point whose grading no longer equals its rule row, as the check asks
// about it: the rule's name, the piece's name (its number when it has none), the point's
// number on the contour (empty when not shown) and its base position.
struct CRuleMismatch {
    std::string ruleName;
    std::string pieceText;
    std::string pointText;
    double x = 0.0;
    double y = 0.0;
};
// The answers to the question about one mismatching point.
constexpr int RegradeAllAnswer = 1393, LeaveAllAnswer = 1394, LeavePointAnswer = 1395,
              RegradePointAnswer = 1396;
using RuleMismatchQuestion = std::function<int(const CRuleMismatch& point)>;

class CRuleLibrary {
public:
    // A new library becomes the current one; destroying any library leaves none.
    CRuleLibrary();
    ~CRuleLibrary();
    CRuleLibrary(const CRuleLibrary&) = delete;
    CRuleLibrary& operator=(const CRuleLibrary&) = delete;

    void AddRule(std::unique_ptr<CGradeRule> rule);
    // First rule of that name without regard to case; null when none.
    CGradeRule* FindRule(const std::string& text) const;
    int GetRuleCount() const { return static_cast<int>(rules.size()); }
    CGradeRule* GetRule(int i) const { return rules.at(static_cast<std::size_t>(i)).get(); }
    // Takes a rule out of the library and hands it over; null when it is not there.
    std::unique_ptr<CGradeRule> RemoveRule(const CGradeRule* rule);
    void RemoveAllRules() { rules.clear(); }

    std::vector<std::string>& SizeNames() { return sizeNames; }
    const std::vector<std::string>& SizeNames() const { return sizeNames; }
    void SetSizeNamesFromDocument();
    int SizeNamesMatchDocument() const;

    // 0 by name, 1 by the x step next to the base (largest first), 2 by the y step.
    void SetSortMode(int key) { sortKey = key; }
    int GetSortMode() const { return sortKey; }
    void SortRules();

    // The library record; Read stops at the first wrong field and keeps what it read.
    void Write(CRuleWriter& out, bool olderFormat) const;
    bool Read(CRuleReader& in);
    // Replaces the contents by the grade table's records, stored around the table's base;
    // 0 at a group record without points (the rules made before it stay).
    int BuildFromGradeTable();
    // Reads a grade-rule table of another system (text of "KEYWORD: values" entries) into
    // the emptied library, one single-row rule per "RULE" entry; the title comes back.
    // 0 when the text is not a whole table (the message names the failing entry); the
    // library may then hold part of it.
    int ImportRuleTableText(std::string_view text, std::string& title, std::string* error = nullptr);

    // The design's rule-linked points compared with the library's rules: each point whose
    // grading differs from its rule row is shown (its piece made current and put on the
    // board, the point selected) and the question answers whether it is graded again from
    // the rule. Each changed piece is recorded in the caller's open undo step. 0 when the
    // library has no rules, else 1.
    int CheckPoints(const RuleMismatchQuestion& ask);
    // The first rule named exactly as the link's rule; null when none.
    CGradeRule* FindRuleForLink(const CPointRuleNames& link) const;
    // Shows (on) or clears the selection of a graded point of a piece: a contour point's
    // own flag, a dart's selection, an internal object's selection of that point.
    static void MarkLinkedObject(CPointPosition& point, void* owner, Celement& piece, bool on);

private:
    std::vector<std::unique_ptr<CGradeRule>> rules;
    std::vector<std::string> sizeNames;
    int sortKey = 0;
};

// The current library (not owned), or null.
CRuleLibrary* GetCurrentRuleLibrary();
struct CRuleDataSizes {
    // Base size index of the loaded rule data in its own size list; negative: the
    // document's base decides. Set by the readers of rule data.
    int32_t RuleBaseIndex = -1;
    // Number of sizes of the loaded rule data.
    int32_t RuleSizeCount = 0;
};
CRuleDataSizes& RuleDataSizes();
// Full path of the active rule library's file, or empty: the design's rule library
// (the design file keeps it, so opening a design reopens it).
std::string& CurrentRuleFilePath();
// Makes a library the current one (null: none), as a new library makes itself.
void SetCurrentRuleLibrary(CRuleLibrary* library);
// The base the rules are stored around: RuleBaseIndex, else the rule size of the
// document's base size through the current rule table (-1 when unpaired), else 0.
int LibraryBaseIndex();
// The grading table that a CAD import asks the rule library to import next (empty when
// none) and the folder of the imported files. While a name is pending the check
// re-grades every mismatching point without asking.
std::string& PendingGradingTableName();
std::string& PendingImportFolder();
void ResetRuleLibraryState();
