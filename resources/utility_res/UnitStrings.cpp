#include "resources/utility_res/utility_res.h"

// Unit names: caption names (28688..28693), area names (28697..28702) and the
// suffix names written after a number (29001..29006, caption id + 313).
void AddUtilityUnitStrings(platform::ResourceModule& m)
{
    static constexpr platform::StringRow kNames[] = {
        {28688, "Millimeters"}, {28689, "Centimeters"}, {28690, "Meters"},
        {28691, "Inches"},      {28692, "Feet"},        {28693, "Yards"},

        {28697, "sq.mm"},       {28698, "sq.cm"},       {28699, "sq.m"},
        {28700, "sq.in"},       {28701, "sq.ft"},       {28702, "sq.yd"},

        {29001, "mm"},          {29002, "cm"},          {29003, "m"},
        {29004, "in"},          {29005, "ft"},          {29006, "yd"},
    };
    m.AddStrings(kNames);
}
