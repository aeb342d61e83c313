// The DFT reader: sections of counted entries.
#include "import/formats/DftReader.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/formats/DxfReader.h"
#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportProgress.h"

namespace {

// Reads a text drawing made of sections, each with a count line and then its entries, and adds the
// shapes to the import's store. read_dft_file finds the section names and hands them to
// ReadSection, which calls the entry reader for the kind and adds one shape per entry. All text
// passes through read_dft_line, which overwrites the store's readerValue, and Reals parses numbers
// from that shared line. A line's values must therefore be taken before the next line is read.
constexpr size_t DftLineChars = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated reals of the store's value line (an empty field reads as 0). A field
// that holds a number no drawing can mean fails the import, naming its line.
std::vector<double> Reals(ImportContext& ctx, size_t count, size_t from = 0)
{
    const std::string& line = ctx.store->readerValue;
    // The result has count elements even when the line is short, so callers index it without a
    // size test.
    std::vector<double> v(count, 0.0);
    size_t at = from;
    for (double& d : v) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        const size_t start = at;
        const bool refused =
            platform::ScanDecimal(std::string_view(line).substr(at), d, ImportNumberLimit).refused;
        // Moves past the whole field even if the number ended earlier, so trailing characters are
        // not taken for the next value.
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        // Failing does not stop this loop or the caller's entry; ReadSection and read_dft_file
        // test ImportFailed before they go on.
        if (refused)
            FailImport(ctx, refused_number_message(line.substr(start, at - start),
                                                   "line " + std::to_string(ctx.store->readerLine)));
    }
    return v;
}

std::string FirstField(const std::string& line)
{
    size_t b = 0;
    while (b < line.size() && IsBlank(line[b]))
        ++b;
    size_t e = b;
    while (e < line.size() && !IsBlank(line[e]))
        ++e;
    // Returns a copy, which the section name needs: it is compared for each entry, while
    // readerValue is replaced by every line read.
    return line.substr(b, e - b);
}

bool Is(const std::string& field, const char* name) { return strcasecmp(field.c_str(), name) == 0; }

// Reads one section's entries; false when the file ended inside it.
bool ReadSection(ImportContext& ctx, const std::string& name, FILE* in)
{
    if (!read_dft_line(ctx, in))
        return false;
    double entries = 0;
    platform::ScanDecimal(ctx.store->readerValue, entries, ImportWholeLimit);
    // A fraction is cut off, so 3.7 means three entries; a count of zero or less reads none.
    const long count = static_cast<long>(entries);
    const int colour = ctx.store->currentLayer;
    // The status is tested before each entry, so a refused number or a cancelled import ends a
    // section early, however large its count is.
    for (long i = 0; i < count && !IsImportCancelled(ctx) && !(ctx.status & ImportFailed); ++i) {
        if (Is(name, "LINES")) {
            double x1, y1, x2, y2;
            // An entry cut short by the end of the file is dropped, and the false result ends the
            // whole reading.
            if (!read_dft_line_entry(ctx, &x1, &y1, &x2, &y2, in))
                return false;
            AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, colour, nullptr, -1, 0, -1, 0);
        } else if (Is(name, "POINTS")) {
            double x, y;
            if (!read_dft_point_entry(ctx, &x, &y, in))
                return false;
            AddPrimitive(ctx, PrimPoint, x, y, 0, 0, 0, x, y, 0, 0, colour, nullptr, -1, 0, -1, 0);
        } else if (Is(name, "CIRCLES")) {
            double cx, cy, r;
            if (!read_dft_circle_entry(ctx, &cx, &cy, &r, in))
                return false;
            AddCircle(ctx, cx, cy, r, colour, -1, -1);
        } else {
            double cx, cy, r, a1, a2;
            if (!read_dft_arc_entry(ctx, &cx, &cy, &r, &a1, &a2, in))
                return false;
            add_arc_or_halves(ctx, cx, cy, r, a1, a2, colour, -1);
        }
    }
    return true;
}

}  // namespace

int read_dft_line(ImportContext& ctx, FILE* in)
{
    std::string& line = ctx.store->readerValue;
    line.clear();
    int c = EOF;
    // The length is tested before fgetc, so no character is lost at the limit; what follows comes
    // back as the next line.
    while (line.size() < DftLineChars && (c = std::fgetc(in)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // An empty line inside the file leaves c as LF and still counts as read. A last line without
    // LF is returned too, because it holds text.
    if (line.empty() && c == EOF)
        return 0;
    // Counted before any number is parsed, so the messages from Reals name the line that holds the
    // field.
    ++ctx.store->readerLine;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return 1;
}

int read_dft_line_entry(ImportContext& ctx, double* x1, double* y1, double* x2, double* y2, FILE* in)
{
    if (!read_dft_line(ctx, in))
        return 0;
    const std::vector<double> v = Reals(ctx, 4);
    *x1 = v[0];
    *y1 = v[1];
    *x2 = v[2];
    *y2 = v[3];
    // An entry takes two lines, and the second is read but not used. If it is missing, the result
    // is 0 and ReadSection drops the entry although the coordinates were set.
    return read_dft_line(ctx, in);
}

int read_dft_point_entry(ImportContext& ctx, double* x, double* y, FILE* in)
{
    if (!read_dft_line(ctx, in))
        return 0;
    const std::vector<double> v = Reals(ctx, 2);
    *x = v[0];
    *y = v[1];
    return 1;
}

int read_dft_circle_entry(ImportContext& ctx, double* cx, double* cy, double* radius, FILE* in)
{
    if (!read_dft_line(ctx, in))
        return 0;
    const std::vector<double> v = Reals(ctx, 3);
    *cx = v[0];
    *cy = v[1];
    *radius = v[2];
    return 1;
}

int read_dft_arc_entry(ImportContext& ctx, double* cx, double* cy, double* radius, double* start, double* end,
                       FILE* in)
{
    // An arc takes three lines: centre and radius, one that is passed over, and the angles. The
    // order of the tests matters, as the last read leaves the angle line in readerValue.
    if (!read_dft_circle_entry(ctx, cx, cy, radius, in) || !read_dft_line(ctx, in) || !read_dft_line(ctx, in))
        return 0;
    const std::vector<double> v = Reals(ctx, 2);
    *start = v[0];
    *end = v[1];
    return 1;
}

void read_dft_file(ImportContext& ctx, FILE* in)
{
    ctx.store->readerLine = 0;
    // A refused number ends the reading: the file is refused.
    while (!IsImportCancelled(ctx) && !(ctx.status & ImportFailed) && read_dft_line(ctx, in)) {
        const std::string field = FirstField(ctx.store->readerValue);
        // Just the first two characters are compared, so the number may follow directly: "/S100
        // 200" and "/S 100 200" both give 100 and 200. The match is case-sensitive, unlike the
        // section names.
        if (field.compare(0, 2, "/S") == 0) {
            const std::string& line = ctx.store->readerValue;
            const size_t at = line.find("/S") + 2;
            const std::vector<double> v = Reals(ctx, 2, at);
            // The context's box runs min x, max x, min y, max y.
            ctx.frameBox[1] = v[0];
            ctx.frameBox[3] = v[1];
        } else if (Is(field, "EOF")) {
            // Stops at once, so lines after this mark are not read.
            return;
        } else if (Is(field, "LINES") || Is(field, "POINTS") || Is(field, "CIRCLES") || Is(field, "ARCS")) {
            // Other lines match no branch and are passed over, blank ones included.
            if (!ReadSection(ctx, field, in))
                return;
        }
    }
}

// Leaves the context and both streams untouched.
void read_polaris_file(ImportContext&, double, FILE*, FILE*) {}
