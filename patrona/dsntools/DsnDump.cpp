// dsn-dump FILE: prints what a design file holds (its text summary, its top-level records
// and the design read from it: style, sizes, pieces with their points, notches, darts and
// internal elements). It only reads: a design another program holds open is read as it
// stands. Exit status 0 when the file reads, 2 when the read fails (what was read up to
// the fault is still printed), 1 when the file cannot be opened: missing, a folder, no
// regular file (a pipe is refused at once, never read), unreadable or empty.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/notches/Dart.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/PatronaState.h"
#include "platform/types.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

// Names a record tag for the trace. The table is built on the first call, and the names are
// literals, so the returned pointer stays valid for the whole run. A tag missing from the table,
// such as 17, prints as "unknown".
const char* TagName(int tag)
{
    static const std::map<int, const char*> names = {{0, "end"},
                                                     {1, "style name"},
                                                     {2, "design value"},
                                                     {3, "size name"},
                                                     {4, "piece"},
                                                     {5, "base size"},
                                                     {6, "rule library"},
                                                     {7, "unused int"},
                                                     {8, "drawing grid"},
                                                     {9, "material picture"},
                                                     {10, "key"},
                                                     {11, "text summary"},
                                                     {12, "second-set mode"},
                                                     {13, "first-set name"},
                                                     {14, "second-set name"},
                                                     {15, "second-set base"},
                                                     {16, "second-set rule library"},
                                                     {18, "second set on"},
                                                     {19, "second-set count"},
                                                     {36, "first section"},
                                                     {41, "guides"},
                                                     {43, "materials file"},
                                                     {47, "version list"},
                                                     {48, "version data"},
                                                     {52, "separator"},
                                                     {53, "dimensions block"},
                                                     {56, "second section"},
                                                     {57, "equal segments"},
                                                     {60, "object id counter"},
                                                     {70, "second-set size"},
                                                     {71, "unused text"},
                                                     {72, "linked piece"},
                                                     {73, "link end"},
                                                     {74, "snap grid"},
                                                     {75, "snap angles"},
                                                     {76, "material placement"},
                                                     {77, "material placement"},
                                                     {99, "view"},
                                                     {100, "current piece"},
                                                     {106, "equal points"},
                                                     {112, "doubles"},
                                                     {113, "4-byte ints"},
                                                     {114, "floats"},
                                                     {115, "2-byte ints"},
                                                     {116, "object-stream version"},
                                                     {120, "stitches block"},
                                                     {121, "inline dimensions"},
                                                     {124, "preview"},
                                                     {126, "images block"}};
    const auto it = names.find(tag);
    return it == names.end() ? "unknown" : it->second;
}

// The text between the summary's begin and end marks, as it stands in the file.
std::string Summary(const std::string& path)
{
    // Reads the file directly, apart from the design reader, so the summary can be printed even
    // when the design itself then fails to read.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    // Only the first 64 KB are searched; a mark lying beyond that counts as absent and gives an
    // empty summary.
    std::string head(65536, '\0');
    // Cut to the bytes really read, so a short file leaves no tail of zeros to search.
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    const auto begin = head.find("@ Begin");
    const auto end = head.find("@ End");
    // The first byte must be 11, the tag that TagName lists as the text summary; otherwise marks
    // found elsewhere in the file could be taken for one.
    if (head.empty() || head[0] != 11 || begin == std::string::npos || end == std::string::npos ||
        end < begin)
        return {};
    // The 8 skips the seven characters of "@ Begin" and the one after them. With begin at 20 and
    // end at 60, the text is the 32 bytes from 28 to 59.
    return head.substr(begin + 8, end - begin - 8);
}

// The darts of a piece with their start points, in contour order.
std::vector<std::pair<int, const Cmatper*>> Darts(const Celement& piece)
{
    // Each pair holds the zero-based index of the start point and a pointer borrowed from the
    // piece, good only while the piece keeps its objects. A point may carry several attached
    // objects, so one index can appear more than once.
    std::vector<std::pair<int, const Cmatper*>> darts;
    for (int k = 0; k < piece.GetPointCount(); ++k)
        for (const CAttachedObject* o = piece.GetPointAt(k)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsDart())
                darts.emplace_back(k, static_cast<const Cmatper*>(o));
    return darts;
}

// Prints one piece, or the piece linked to it under another role. Indices count from 0 inside and
// are printed from 1, for pieces and points alike.
void PrintPiece(int index, Celement& piece, const char* role)
{
    const CDesignContext& d = Design();
    const int notches = NotchCount(piece);
    const int specials = SpecialCount(piece);
    const auto darts = Darts(piece);
    std::printf(
        "%s %d: \"%s\" code \"%s\" quantity %d, %d points, %d notches, %d darts, %d internal elements%s\n",
        role, index + 1, piece.GetName().c_str(), piece.GetCode().c_str(), piece.GetQuantity(),
        piece.GetPointCount(), notches, int(darts.size()), specials, piece.IsTemplate() ? ", template" : "");
    for (int k = 0; k < piece.GetPointCount(); ++k) {
        const CContourPoint& p = *piece.GetPointAt(k);
        std::printf("  point %d%s%s:", k + 1, p.IsGradePoint() ? " grade" : "", p.IsCurve() ? " curve" : "");
        // One coordinate pair for each size of the first set, in size table order, so the columns
        // line up with the "Sizes" line.
        for (int q = 0; q < d.SizeCount; ++q) {
            double x = 0.0;
            double y = 0.0;
            p.GetXYAtSize(q, &x, &y);
            std::printf(" (%.3f, %.3f)", x, y);
        }
        std::printf("\n");
    }
    for (const auto& [start, dart] : darts) {
        // The dart gives its end as a point, not as an index, so the contour is searched for that
        // same object to get a number to print.
        const CContourPoint* end = dart->FindEndPoint(piece, *piece.GetPointAt(start));
        // Stays -1 when the dart has no end point or the end is not on this contour; it then
        // prints as point 0, a number no real point has.
        int endIndex = -1;
        for (int k = 0; end && k < piece.GetPointCount(); ++k)
            if (piece.GetPointAt(k) == end)
                endIndex = k;
        std::printf("  dart from point %d to point %d, drill mode %d, point:", start + 1, endIndex + 1,
                    dart->GetDrillMode());
        for (int q = 0; q < d.SizeCount; ++q) {
            double x = 0.0;
            double y = 0.0;
            dart->GetPosition(x, y, q, 0);
            std::printf(" (%.3f, %.3f)", x, y);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Asking for help ends like a wrong argument count: usage on the error stream and status 1.
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: dsn-dump FILE\n");
        return 1;
    }
    const std::string path = argv[1];
    ResetPatronaState();
    platform::SetAppResourceModule(LoadPatronaRes());  // the program's message texts
    std::vector<std::string> messages;
    // Nobody is there to answer a message box, so its text is kept for the end of the dump and OK
    // is returned at once. The hook holds a reference to the local list, which lives until main
    // returns.
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return platform::IDOK;
    };
    // Looked at before anything opens it: a pipe would hold the read until a writer came.
    if (const DesignOpenProblem problem = ProbeDesignPath(path); problem != DesignOpenProblem::None) {
        // Nothing has been read yet, so there is no error position to give and -1 is passed
        // instead.
        std::fprintf(stderr, "dsn-dump: %s: %s\n", path.c_str(), DesignOpenProblemText(problem, -1).c_str());
        return 1;
    }

    const std::string summary = Summary(path);
    if (!summary.empty())
        std::printf("Summary:%s\n", summary.c_str());
    std::printf("Records:\n");
    // Runs during the open below and prints as records are reported. When a read fails, the last
    // line printed therefore shows how far the reader got.
    DesignRecordTrace() = [](int tag, long offset) {
        std::printf("  %8ld  %3d  %s\n", offset, tag, TagName(tag));
    };
    // A dump only reads: a design the program holds open is read as it stands, unasked.
    const int result = OpenDesignFileReadOnly(path);
    // The trace is needed for this one open only; taking it off keeps record lines out of the rest
    // of the dump.
    DesignRecordTrace() = nullptr;

    const CDesignContext& d = Design();
    const CDesignRecords& r = DesignRecords();
    std::printf("Style: \"%s\"\n", r.DesignName.c_str());
    if (!r.DesignRuleLibrary.empty())
        std::printf("Rule library: %s\n", r.DesignRuleLibrary.c_str());
    // The base is stored as an index from 0 and printed from 1: index 2 shows as "base 3".
    std::printf("Sizes: %d, base %d:", d.SizeCount, d.BaseSizeIndex + 1);
    for (int i = 0; i < d.SizeCount; ++i)
        std::printf(" %s", d.SizeTable[i].GetName());
    std::printf("\n");
    // The second set has its own count, base and table, so nothing printed for the first set
    // applies to it.
    if (d.SecondSizeSetEnabled) {
        std::printf("Second set \"%s\": %d, base %d:", d.SizeSetNames[1].c_str(), d.SecondSetSizeCount,
                    d.SecondSetBaseIndex + 1);
        for (int i = 0; i < d.SecondSetSizeCount; ++i)
            std::printf(" %s", d.SecondSizeTable[i].GetName());
        std::printf("\n");
    }
    const int count = d.PieceArray->GetSize();
    std::printf("Pieces: %d\n", count);
    for (int i = 0; i < count; ++i) {
        Celement& piece = *d.PieceArray->GetAt(i);
        PrintPiece(i, piece, "Piece");
        // The linked piece shares the number of the piece it belongs to and is told apart by its
        // role. Only one step is followed: a link of the linked piece itself is not printed.
        if (Celement* linked = piece.GetLinkedPiece())
            PrintPiece(i, *linked, "  cut line of piece");
    }
    int segmentSets = 0;
    // The sets form a chain ending in null and are counted by walking it; a design with none
    // prints 0.
    for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
        ++segmentSets;
    int pointSets = 0;
    for (CEqualPointSet* s = EqualPointSets(); s; s = s->Next)
        ++pointSets;
    std::printf("Equal segment sets: %d, equal point sets: %d\n", segmentSets, pointSets);
    // Printed after the design so that messages raised during the read do not break up the record
    // list.
    for (const std::string& m : messages)
        std::printf("Message: %s\n", m.c_str());
    if (result != DesignReadOk) {
        const DesignOpenProblem problem = LastDesignOpenProblem();
        std::fprintf(stderr, "dsn-dump: %s: %s\n", path.c_str(),
                     DesignOpenProblemText(problem, LastDesignReadErrorPosition()).c_str());
        // Only damage found in the content gives status 2. Any other problem means the file could
        // not be opened properly, and gives status 1 like a failed probe.
        if (problem != DesignOpenProblem::Damaged)
            return 1;  // went or changed after the look at it
        // The offset goes to standard output as well, so a dump saved to a file shows on its own
        // that it is incomplete.
        std::printf("Read failed at offset %ld\n", LastDesignReadErrorPosition());
        return 2;
    }
    return 0;
}
