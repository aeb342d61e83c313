#pragma once
// The grade table: the older form of rule data, a named list of records with per-size
// grade deltas made for one size list with one base size. It is kept program-wide, is
// stored in a text file that begins with the byte 254, and can be turned into a rule
// library (CRuleLibrary::BuildFromGradeTable).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Limits of the table: every reader rejects data beyond them.
constexpr int GradeTableMaxSizes = 600;
constexpr std::size_t GradeTableNameMaxLength = 19;
constexpr std::size_t GradeSizeNameMaxLength = 15;
constexpr std::size_t GradeRecordNameMaxLength = 11;
constexpr unsigned char GradeTableTextMark = 254;

// One grade point of a group record: x and y per table size.
struct CGradeTablePoint {
    std::vector<double> x;
    std::vector<double> y;
};

// Kind 0: one point's grading as signed deltas around the table's base; kind 1: the same
// for each point of a group; kind 2: one step, the same at every size.
struct CGradeTableRecord {
    int kind = 0;
    std::string name;
    std::vector<CGradeTablePoint> points;  // kind 1 only
    std::vector<double> dx;                // kinds 0 and 2, one per table size
    std::vector<double> dy;
};

struct CGradeTable {
    std::string name;
    std::vector<std::string> sizeNames;  // the size count is RuleSizeCount
    std::vector<CGradeTableRecord> records;
    int current = -1;  // the record last captured or applied; -1 none
};

// The record names the grading bar's field takes.
constexpr std::size_t GradeRecordFieldLength = 9;

CGradeTable& GradeTable();

// Deletes every record and empties the name, the rule file path, the sizes, the base
// and the size count.
void ClearGradeTable();
// Deletes every record and empties the rule file path; name and sizes stay.
void FreeGradeTable();
void AppendGradeRecord(CGradeTableRecord record);

// Reads the text form into the table (and RuleBaseIndex, RuleSizeCount). Every length
// and count is checked; a file that breaks one is rejected with a message naming the
// line. A record cut short by the end of the file is dropped.
bool ReadGradeTableBytes(std::string_view bytes, std::string* error = nullptr);
// A file that does not begin with the byte 254 is read in the tagged binary form of the
// design stream (in the stream's current modes).
bool ReadGradeTableFile(const std::string& path, std::string* error = nullptr);
// The text form of the table, and the file written beside the target and renamed over it
// (never over a rule library file: false).
std::string GradeTableFileBytes();
bool WriteGradeTableFile(const std::string& path);

// The record's line in the grade table list: prefix and name padded with underscores to
// 9 characters, then dx and dy of the sizes p to p + 3 that exist (a group shows its first
// point). Unknown kinds give an empty line.
std::string FormatGradeRecordLine(const CGradeTableRecord& record, int p);

// Re-expresses the deltas of point and group records around base a; returns a.
int RebaseGradeTable(int a);
// Signed steps around base `from` (each size against its neighbour towards the base)
// re-expressed around base `to`; nothing when either is outside the list.
void RebaseSteps(std::vector<double>& steps, int from, int to);
// The signed steps around a base of a point's positions, one per size.
std::vector<double> StepsFromPositions(const std::vector<double>& positions, int base);

// The record of that name (its first 9 characters, without regard to case); -1 when none.
int FindGradeRecord(const std::string& name);
// Deletes a record; the current record moves to its neighbour (none when the table is
// empty) and never names a deleted one.
void DeleteGradeRecord(int index);
