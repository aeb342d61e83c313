/*
 * Stores dimensions and lines as a stream of tagged records and puts stored ones into a style.
 * Writing builds the stream in memory and hands it to an atomic write; reading fills fresh arrays
 * that replace the caller's only once the end record is reached. CollectRuleLines picks the lines
 * of a document to store, while AddRuleDimensions and AddRuleLines bring stored ones in by name.
 * Both adders finish with Connect, which renews ids and ties the dimensions to the document's
 * geometry.
 */
#include "tailora/exchange/RuleLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/Units.h"
#include "platform/fileio.h"

namespace tailora {

namespace {

// A file without the object stream's header: the pattern program's grade-rule libraries are
// the likeliest.
constexpr const char* kNotAStream = "it is no rule library of Tailora (a grade-rule library of the pattern "
                                    "program shares the extension)";

// The document's factory comes first, so the array is of the kind that document makes; without a
// document, or when its factory gives null, a plain array serves. The caller owns the result
// either way.
std::unique_ptr<CDimensionArray> NewDimensions(CAllData* factories)
{
    if (factories != nullptr)
        if (CDimensionArray* made = factories->CreateDimensionArray(nullptr))
            return std::unique_ptr<CDimensionArray>(made);
    return std::make_unique<CDimensionArray>();
}

std::unique_ptr<CLineArray> NewLines(CAllData* factories)
{
    if (factories != nullptr)
        if (CLineArray* made = factories->CreateLineArray(nullptr)) {
            // The made array comes with the main axes; a library holds only its own lines.
            made->DeleteAll();
            return std::unique_ptr<CLineArray>(made);
        }
    return std::make_unique<CLineArray>();
}

// The coincidence dimension of dims that holds the geometry id, from position on.
CDimension* CoincidenceOn(CDimensionArray& dims, int id, int& position)
{
    // `position` is moved past a match before it is returned, so repeated calls with the same
    // variable walk through all matches: one found at 2 leaves it at 3. Null means the end was
    // reached.
    while (position < dims.GetSize()) {
        CDimension* d = dims.GetDimension(position++);
        if (d != nullptr && d->GetType() == OBJ_DIMCOINCIDENT &&
            (d->GetFirstGeomId() == id || d->GetSecondGeomId() == id))
            return d;
    }
    return nullptr;
}

std::string NameOf(const CVariable& v)
{
    return v.GetName().IsEmpty() ? std::string() : std::string(static_cast<const char*>(v.GetName()));
}

// Added dimensions and lines join the document: ids, geometries and variables. A variable
// the document did not have takes the library's value; the document's own keep theirs.
void Connect(CAllData& doc, CDimensionArray& library)
{
    // Used unchecked: both callers have returned already when the document has no dimension array.
    CDimensionArray* dims = doc.GetDimensionArray();
    dims->ReadAllVariables();
    std::vector<std::string> had;
    CVariableArray* vars = dims->GetVariableArray();
    for (int i = 0; i < vars->GetSize(); ++i)
        if (CVariable* v = vars->GetVar(i))
            had.push_back(NameOf(*v));
    doc.SetAllIDs();
    // The whole array is gone through, not just the added dimensions, and before the links to
    // geometry are made below.
    for (int i = 0; i < dims->GetSize(); ++i)
        if (CDimension* d = dims->GetDimension(i))
            d->SetDimData(&doc);
    dims->ConnectDimsToGeoms();
    dims->InvalidateDimExpressions();
    dims->ReadAllVariables();
    library.ReadAllVariables();
    for (int i = 0; i < vars->GetSize(); ++i) {
        CVariable* v = vars->GetVar(i);
        if (v == nullptr || std::find(had.begin(), had.end(), NameOf(*v)) != had.end())
            continue;
        // The library holds its values in the unit it was saved in; the style in its own.
        if (CVariable* given = library.GetVariableArray()->Find(*v))
            v->SetValue(vars->GetUnits().RealToUnits(
                library.GetVariableArray()->GetUnits().UnitsToReal(given->GetValue())));
    }
}

}  // namespace

// Gives the library as bytes: the stream opened in its format, one record of dimensions, one of
// lines, then the end tag the reader waits for.
std::string RuleLibraryBytes(CDimensionArray& dimensions, CLineArray& lines)
{
    CGenFileMem mem(1024);
    mem.SetFrmt(CGenFile::kMagicFull);
    mem.Open(nullptr, 0);
    mem << kRuleDimensionsTag << dimensions;
    mem << kRuleLinesTag << lines;
    mem << kRuleEndTag;
    // Built with an explicit length, because the stream may hold zero bytes that would otherwise
    // cut the string short.
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

bool WriteRuleLibrary(const std::string& path, CDimensionArray& dimensions, CLineArray& lines,
                      std::string& error)
{
    // Asked before the stream is built; a refusal returns with nothing written. An empty answer
    // also clears any older text from `error`.
    error = platform::WriteProblem(path);
    if (!error.empty())
        return false;
    // Cleared so that a value left by some earlier call is not reported as this failure; EIO
    // stands in when the write fails without setting one.
    errno = 0;
    if (!platform::WriteFileAtomically(path, RuleLibraryBytes(dimensions, lines))) {
        error = platform::WriteErrorText(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

bool ReadRuleLibraryBytes(const std::string& bytes, CAllData* factories, RuleLibraryContents& contents,
                          std::string& error)
{
    CGenFileMem mem(4096);
    if (!bytes.empty())
        mem.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
    // Writing the bytes left the position at their end; reading has to start at the header.
    mem.SeekBeg(0);
    if (!mem.Open(nullptr, 1)) {
        error = kNotAStream;
        return false;
    }
    // Filled in place of `contents`, so a false return from any point below leaves the caller's
    // arrays as they were.
    RuleLibraryContents read{NewDimensions(factories), NewLines(factories)};
    try {
        for (;;) {
            // Taken before the tag is read, so the message for an unknown record gives the byte
            // where that record starts.
            const unsigned long at = mem.GetPos();
            int tag = 0;
            mem >> tag;
            // Checked before the tag is compared: a failed read would otherwise be judged by a tag
            // that was never in the file.
            if (mem.Failed()) {
                error = "the file ends before its end record";
                return false;
            }
            if (tag == kRuleEndTag)
                break;
            if (tag == kRuleDimensionsTag) {
                // A second record of the same kind replaces the first instead of adding to it. The
                // records may come in either order, or be absent.
                read.dimensions->DeleteAll();
                mem >> *read.dimensions;
            } else if (tag == kRuleLinesTag) {
                read.lines->DeleteAll();
                mem >> *read.lines;
            } else {
                error = "an unknown record (tag " + std::to_string(tag) + ") at byte " + std::to_string(at);
                return false;
            }
            if (mem.Failed()) {
                error = "the file ends inside a record";
                return false;
            }
        }
    } catch (const CDatrixError& e) {
        error = std::string("a record does not read: ") + e.what();
        return false;
    }
    read.dimensions->ReadAllVariables();
    contents = std::move(read);
    return true;
}

bool ReadRuleLibrary(const std::string& path, CAllData* factories, RuleLibraryContents& contents,
                     std::string& error)
{
    platform::ReadProblem problem = platform::ReadProblem::None;
    // The limit is 2 to the power 28, or 268435456 bytes, which also fits the unsigned length the
    // memory stream is given.
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, std::size_t(1) << 28, problem);
    if (!bytes) {
        error = problem == platform::ReadProblem::Missing    ? "no such file"
                : problem == platform::ReadProblem::TooLarge ? "the file is too large"
                                                             : "the file cannot be read";
        return false;
    }
    return ReadRuleLibraryBytes(*bytes, factories, contents, error);
}

// Copies into `lines` those lines of the pieces that a coincidence dimension refers to; the others
// are passed over. The document's own lines stay where they are.
void CollectRuleLines(CAllData& doc, CLineArray& lines)
{
    CElementArray* pieces = doc.GetElementArray();
    CDimensionArray* dims = doc.GetDimensionArray();
    if (pieces == nullptr || dims == nullptr)
        return;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CElement* piece = pieces->GetAt(i);
        CLineArray* own = piece != nullptr ? piece->GetLineArrayP() : nullptr;
        for (int k = 0; own != nullptr && k < own->GetSize(); ++k) {
            CLine* line = own->GetLine(k);
            // Set back for each line, so that each search starts at the first dimension.
            int position = 0;
            if (line == nullptr || dims->GetDimByTypeAndGeom(OBJ_DIMCOINCIDENT, line, position) == nullptr)
                continue;
            CLine* copy = lines.CreateNewLine(line);
            // The copy stands outside its piece, so the piece's id goes along in the auxiliary
            // value.
            copy->SetAuxValue(piece->GetID());
            lines.Add(copy);
        }
    }
}

int AddRuleDimensions(CAllData& doc, CDimensionArray& dimensions, const std::vector<int>& which)
{
    CDimensionArray* mine = doc.GetDimensionArray();
    if (mine == nullptr)
        return 0;
    int added = 0;
    for (int row : which) {
        CDimension* d = row >= 0 && row < dimensions.GetSize() ? dimensions.GetDimension(row) : nullptr;
        // Success is judged by whether the array grew. Two rows that take the size from 10 to 11
        // and then leave it at 11 count as one added.
        const int before = mine->GetSize();
        doc.AddDimByName(d);
        added += mine->GetSize() > before;
    }
    // With nothing added, the document's ids and expressions are not touched.
    if (added > 0)
        Connect(doc, dimensions);
    return added;
}

int AddRuleLines(CAllData& doc, CDimensionArray& dimensions, CLineArray& lines)
{
    CElementArray* pieces = doc.GetElementArray();
    if (pieces == nullptr || doc.GetDimensionArray() == nullptr)
        return 0;
    int added = 0;
    for (int i = 0; i < lines.GetSize(); ++i) {
        CLine* line = lines.GetLine(i);
        int position = 0;
        // The line's own id only finds its dimension inside the library; the place in the document
        // comes from the names that dimension carries. A line without a coincidence dimension is
        // skipped.
        CDimension* d = line != nullptr ? CoincidenceOn(dimensions, line->GetID(), position) : nullptr;
        if (d == nullptr)
            continue;
        CGenString from = d->GetFromName(), to = d->GetToName();
        // Either end of the dimension may name the geometry known to this document, so the second
        // name is tried when the first finds nothing.
        CGeometry* g = pieces->GetGeomByName(from);
        if (g == nullptr)
            g = pieces->GetGeomByName(to);
        CElement* piece = g != nullptr ? pieces->GetElementByGeom(g) : nullptr;
        auto* at = dynamic_cast<CPointType*>(g);
        if (piece == nullptr)
            continue;
        // Only a point can give the line a new position; with other geometry it keeps the stored
        // one.
        if (at != nullptr)
            line->RePosition(at);
        // The piece is handed the line with -1 in place of its library id. The id is put back at
        // once, before the result is tested, because the dimensions below are matched by it.
        const int id = line->GetID();
        line->SetID(-1);
        CLine* made = piece->AddLine(line);
        line->SetID(id);
        if (made == nullptr)
            continue;
        ++added;
        // Starts from the beginning again, so the dimension that found the place is brought in
        // along with any others on the same line.
        int next = 0;
        while (CDimension* on = CoincidenceOn(dimensions, id, next))
            doc.AddDimByName(on);
    }
    // Done once after the last line, since it works on the whole document.
    if (added > 0)
        Connect(doc, dimensions);
    return added;
}

}  // namespace tailora
