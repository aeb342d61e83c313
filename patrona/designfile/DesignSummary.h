#pragma once
// The two blocks at the head of a design file that the design reader does not need: the
// text summary (plain text inside the file, listing the style, its sizes and its pieces
// for the design finder; `grep -a` shows it) and the preview picture.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Celement;

// The summary lines for a design file at the path.
void WriteTextSummary(FILE* file, const std::string& path);

// The summary lines of the design as it stands, for a design file at the path. The
// outlines' measures are worked out on helper threads from the moment it is made, so the
// caller can write other things meanwhile as long as no piece's points change. The text
// is laid out at once with a column of fixed width for every measure: its length is
// known before the measures are, unless a measure turns out wider than its column.
class CTextSummary {
public:
    explicit CTextSummary(const std::string& path);
    ~CTextSummary();  // an unfinished measuring is stopped and waited for
    CTextSummary(const CTextSummary&) = delete;
    CTextSummary& operator=(const CTextSummary&) = delete;

    // Waits for the measures (the calling thread helps) and puts them into the text; a
    // failure of the measuring is thrown here.
    void Finish();
    // The text; its measures read zero before Finish.
    const std::string& Text() const { return text; }

private:
    class CMeasuring;
    struct CMeasure;
    struct CSpot {
        size_t at;       // where the columns of a measure start in the text
        size_t measure;  // which measure
    };
    void Lay(const std::vector<CMeasure>* measures);

    std::string path;
    std::vector<Celement*> pieces;
    std::unique_ptr<CMeasuring> measuring;
    std::string text;
    std::vector<CSpot> spots;
    bool finished = false;
};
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
