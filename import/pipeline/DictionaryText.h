#pragma once
// Dictionary texts: a drawing text that begins with a word of the [Dictionary] settings
// (a piece-name label, a quantity label, ...) is reduced to its value and marked with the text
// flag of its word, which recognition uses to fill the piece.

#include <cstdint>
#include <string>

#include "import/pipeline/ImportContext.h"

// Tab, line feed, carriage return, blank, ':' and '='.
int IsNameSeparator(char c);
// Equal characters, the ASCII letters compared without case.
int SameLetterIgnoringCase(char a, char b);
// Removes separators from both ends of the text.
void TrimSeparators(std::string& text);
// 1 when the characters from `from` to `end` begin with the first letters of RIGHT (side 2)
// or LEFT (side 1), followed by the end or a separator.
int ParseSideWord(const char* from, const char* end, int* side);
// Finds the dictionary word the text begins with: *flags gets its text flag (0 none), *value
// the number of a Quantity or Orientation text; the text may be cut to its value. Style texts
// go into the store.
void ClassifyImportText(ImportContext& ctx, std::string& text, uint32_t* flags, double* value);
