// The texts of the grade-rule library's imports, its check of the design's points and the
// grade table commands.
#include "resources/patrona_res/patrona_res.h"

void AddPatronaRuleLibraryStrings(platform::ResourceModule& m)
{
    static const platform::StringRow strings[] = {
        // The grading-table import.
        {60402, "Import grading table"},
        {60452, "Grading tables "},
        {57624, "The grading table could not be read."},
        {57625, "The grading table %s was read into the rule library."},
        // The check of the design's rule-linked points.
        {60409,
         "In piece %s, the point graded from rule %s (point %s) has changed.\nGrade it from the rule again?"},
        {60310, "In piece %s, a point graded from rule %s has changed.\nGrade it from the rule again?"},
        // The grade table commands.
        {28678, "The file %s already exists. Replace it?"},
        {28690, "The file could not be read as a grade table."},
        {170, "A record named %s exists. Replace it?"},
    };
    m.AddStrings(strings);
}
