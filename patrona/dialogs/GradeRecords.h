#pragma once
// The grade table's records as the grading bar uses them: its record-name field names
// the record, its kind button chooses what a capture takes (0 one point, 1 every grade
// point, 2 one step for all sizes), and its kind label shows the prefix of the record
// last handled. Capturing and applying work only while a rule file is named.

#include <string>

namespace platform {
class Window;
}

// The current grading stored under the name in the field (asking before a record of
// that name is replaced), and the table written to the rule file.
void CaptureGradeRecord();
// The record of that name (the field's text without one) becomes the current record and
// is applied: a point record to the bar's grading, a group record to the current piece's
// grade points in contour order (one undo step; not while typing), a fixed record's step
// to every size of the bar's grading. false when there is no such record.
bool ApplyGradeRecord(const std::string* name = nullptr, bool typing = false);
// The record of the selected line of the grade table dialog's list: its name into the
// field, and applied.
void ApplySelectedGradeRecord(platform::Window& dialog);
// The name of the record after (before) the current one into the field (the first one
// without a current record); nothing past either end.
void ShowNextGradeRecordName();
void ShowPreviousGradeRecordName();

constexpr int ReplaceGradeRecordQuestion = 170;
// The grade table dialog's record list.
constexpr int GradeRecordList = 24285;
