#pragma once
// The two blocks at the head of a design file that the design reader does not need: the
// text summary (plain text inside the file, listing the style, its sizes and its pieces
// for the design finder; `grep -a` shows it) and the preview picture.

#include <cstdio>
#include <string>

// The summary lines for a design file at the path.
void WriteTextSummary(FILE* file, const std::string& path);
// The text without its outer blanks, inner blanks as "_", at most size characters.
std::string CopyAsToken(const std::string& text, size_t size = 255);
// After tag 11: reads up to two bytes 11 in a row; 0 when the data ends first. Any
// other tag: 1 at once.
int SkipTextSummaryBlock(FILE* file, int tag);
// The preview block of the held picture (tag 124), when there is one, the target is a
// file and the Preview/NoBitmap setting is 0.
void WritePreviewBlock(FILE* file);
// After tag 124: the picture into the design records; a damaged block is dropped and
// reading resumes where an older writer's next record starts.
void ReadPreviewBlock(FILE* file);
