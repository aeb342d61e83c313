#pragma once
// Two small filters the main window makes window titles with from menu texts: the
// accelerator marks dropped, the shortcut part cut off.

#include <string>

// Rebuilds the text from its own characters in order, keeping a character when its
// being in the set equals keep (1: only the characters of the set stay; 0: they go).
void FilterChars(std::string& text, const std::string& set, int keep);
// Cuts the text at its first character that is in the set: that character and all after
// it go, and the new length is returned. -1 (the text as it was) when none is in the set.
int TruncateAtAny(std::string& text, const std::string& set);
