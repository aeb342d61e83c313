#pragma once
// Layer numbers of the DXF-based readers. A named layer gets a number from 100 upwards,
// kept in [Layers] of the settings file (key = the number, value = the name), so that the
// same name gets the same number in every later import; the highest number handed out is
// `LastLayerNum` of the calling program's own section (ImportContext::layerSection).

#include <string>

#include "import/pipeline/ImportContext.h"

// -1 for an empty name; the absolute value of a name that begins with a decimal number;
// otherwise the name's number, complemented (~n) for a cut layer. Names are compared
// without regard to case and by their first 31 characters, the length the table keeps.
int layer_code_for_name(ImportContext& ctx, const std::string& name);

// A word of the text (a run of non-blanks) begins with CUT, or one of three or more
// characters ends with it, or the whole text of more than three characters does (any case).
bool has_cut_word(const std::string& text);
// The first three characters are CUT in any case.
bool starts_with_cut(const char* text);
