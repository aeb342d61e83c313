#pragma once
// The formula language of the fixed-dimension rules: numbers, measure names, + - * /,
// parentheses, unary minus on a number or a bracket, and the functions sqrt and square.
// Parsing is a shift-reduce loop over a value stack of ten entries, so a formula nested
// too deeply fails ("yacc stack overflow") instead of recursing; every message goes to the
// standard error stream and a failed formula is worth 0.

#include <string>

#include "patrona/rules/MeasureTable.h"

// Names are at most this long; a longer one is a syntax error.
constexpr size_t FormulaNameLimit = 255;
constexpr int FormulaStackDepth = 10;

// 1 when the text is exactly one name: a letter, then letters, digits and underscores.
int IsFormulaName(const std::string& text);
// The formula's value with every variable read at the column of the table (a missing one
// is worth 0); 0 on a syntax error or a stack overflow.
// A non-zero noFractions reads 1.3/8 as a division instead of 1 3/8 inches.
double EvaluateFormula(const std::string& text, const CMeasureTable* table, int column, int noFractions);
// The same, but 0 (and value 0) on a syntax error, a stack overflow or a variable the table
// lacks, so that a caller can refuse the formula instead of using 0 as a length; 1 when the
// value is the formula's.
int TryEvaluateFormula(const std::string& text, const CMeasureTable* table, int column, int noFractions,
                       double& value);
// 0 when the formula is valid, 1 on a syntax error or a stack overflow. Every name that
// the table lacks is added to it with "0.0" in every column.
int CheckFormula(const std::string& text, CMeasureTable* table, int noFractions);

// Reads a decimal number (C's decimal form, leading blanks and a sign allowed) at the start
// of the text; with fractions allowed, "/" and a positive whole denominator right after it
// make it a fraction: 1.3/8 is 1 + 3/8, 3/8 is 0.375. 1 when a number was read; length is
// the count of characters read.
int ParseNumberText(const char* text, int noFractions, double& value, int& length);
