// Reading an .xlsx workbook: the zip container through minizip, its XML parts through
// expat. Every count and index read from the file is checked before it is used.
#include <expat.h>
#include <minizip/unzip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/sheet/workbook.h"

namespace platform {

namespace {

constexpr uLong kMaxPartBytes = 512ul << 20;
// What one workbook may hold in all: the bytes of its parts and its cells.
constexpr std::size_t kMaxWorkbookBytes = std::size_t(1) << 30;
constexpr std::size_t kMaxWorkbookCells = 10'000'000;

// The error values a cell can hold.
bool IsErrorCode(const std::string& text)
{
    for (const char* code :
         {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"})
        if (text == code)
            return true;
    return false;
}

struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ZipReader {
public:
    explicit ZipReader(const std::string& path) : m_zip(unzOpen64(path.c_str())) {}
    ~ZipReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    bool IsOpen() const { return m_zip != nullptr; }

    // The part's bytes; nothing when the container has no such part.
    std::optional<std::string> Read(const std::string& name)
    {
        if (unzLocateFile(m_zip, name.c_str(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw BadFile("the part " + name + " cannot be read");
        if (info.uncompressed_size > kMaxPartBytes || m_total + info.uncompressed_size > kMaxWorkbookBytes)
            throw BadFile("the part " + name + " is too large");
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw BadFile("the part " + name + " cannot be opened");
        std::string bytes;
        bytes.reserve(std::size_t(info.uncompressed_size));
        char buffer[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                throw BadFile("the part " + name + " is damaged");
            }
            if (n == 0)
                break;
            if (bytes.size() + std::size_t(n) > kMaxPartBytes ||
                m_total + bytes.size() + std::size_t(n) > kMaxWorkbookBytes) {
                unzCloseCurrentFile(m_zip);
                throw BadFile("the part " + name + " is too large");
            }
            bytes.append(buffer, std::size_t(n));
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            throw BadFile("the part " + name + " fails its check");
        m_total += bytes.size();
        return bytes;
    }

private:
    unzFile m_zip;
    std::size_t m_total = 0;
};

// An element as the handlers see it: its local name (no namespace) and attributes.
struct Element {
    std::string name;
    std::map<std::string, std::string> attrs;
    const std::string* Attr(const char* key) const
    {
        auto at = attrs.find(key);
        return at == attrs.end() ? nullptr : &at->second;
    }
};

// Parses a part with a handler per element start and per element end (with the text
// inside); `path` holds the local names from the root down to the element.
class XmlParts {
public:
    using Start = std::function<void(const std::vector<std::string>& path, const Element&)>;
    using End = std::function<void(const std::vector<std::string>& path, const std::string& text)>;

    static void Parse(const std::string& part, const std::string& xml, Start start, End end)
    {
        XmlParts self{std::move(start), std::move(end)};
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
            XML_ParserCreateNS(nullptr, '|'), &XML_ParserFree);
        if (!parser)
            throw BadFile("no XML parser");
        self.m_parser = parser.get();
        XML_SetUserData(parser.get(), &self);
        XML_SetElementHandler(parser.get(), &XmlParts::OnStart, &XmlParts::OnEnd);
        XML_SetCharacterDataHandler(parser.get(), &XmlParts::OnText);
        // Parts of a workbook declare no entities; one that does is refused.
        XML_SetEntityDeclHandler(parser.get(), &XmlParts::OnEntity);
        if (XML_Parse(parser.get(), xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_ERROR) {
            if (!self.m_error.empty())
                throw BadFile(part + ": " + self.m_error);
            throw BadFile(part + ": " + XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                          std::to_string(XML_GetCurrentLineNumber(parser.get())));
        }
    }

private:
    XmlParts(Start s, End e) : m_start(std::move(s)), m_end(std::move(e)) {}
    static std::string Local(const char* name)
    {
        const char* bar = std::strrchr(name, '|');
        return bar ? bar + 1 : name;
    }
    static void OnStart(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* self = static_cast<XmlParts*>(data);
        if (!self->m_error.empty())
            return;
        self->Guarded([&] {
            Element e{Local(name), {}};
            for (int i = 0; attrs[i] && attrs[i + 1]; i += 2)
                e.attrs[Local(attrs[i])] = attrs[i + 1];
            self->m_path.push_back(e.name);
            self->m_text.emplace_back();
            if (self->m_start)
                self->m_start(self->m_path, e);
        });
    }
    // No exception may pass through the parser's own frames: it stops the parse instead.
    template <class F>
    void Guarded(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            m_error = e.what();
        } catch (...) {
            m_error = "the part cannot be read";
        }
        if (!m_error.empty())
            XML_StopParser(m_parser, XML_FALSE);
    }
    static void OnEnd(void* data, const XML_Char*)
    {
        auto* self = static_cast<XmlParts*>(data);
        if (!self->m_error.empty())
            return;
        self->Guarded([&] {
            if (self->m_end)
                self->m_end(self->m_path, self->m_text.back());
            self->m_text.pop_back();
            self->m_path.pop_back();
        });
    }
    static void OnText(void* data, const XML_Char* s, int len)
    {
        auto* self = static_cast<XmlParts*>(data);
        if (self->m_error.empty() && !self->m_text.empty() &&
            self->m_text.back().size() + std::size_t(len) <= kMaxPartBytes)
            self->m_text.back().append(s, std::size_t(len));
    }
    static void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*)
    {
        auto* self = static_cast<XmlParts*>(data);
        self->m_error = "entity declarations are not accepted";
        XML_StopParser(self->m_parser, XML_FALSE);
    }

    Start m_start;
    End m_end;
    std::vector<std::string> m_path;
    std::vector<std::string> m_text;
    std::string m_error;
    XML_Parser m_parser = nullptr;
};

bool Ends(const std::vector<std::string>& path, std::initializer_list<const char*> tail)
{
    if (path.size() < tail.size())
        return false;
    auto it = path.end() - std::ptrdiff_t(tail.size());
    for (const char* t : tail)
        if (*it++ != t)
            return false;
    return true;
}

long ToLong(const std::string* s, long def, long lo, long hi, const char* what)
{
    if (!s)
        return def;
    long v = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
    if (ec != std::errc() || end != s->data() + s->size() || v < lo || v > hi)
        throw BadFile(std::string("a bad ") + what + " \"" + *s + "\"");
    return v;
}

double ToDouble(const std::string& s, const char* what)
{
    double v = 0;
    const char* from = s.data();
    const char* to = s.data() + s.size();
    while (from < to && (*from == ' ' || *from == '\n' || *from == '\t' || *from == '\r'))
        ++from;
    auto [end, ec] = std::from_chars(from, to, v);
    if (ec != std::errc() || end != to)
        throw BadFile(std::string("a bad ") + what + " \"" + s + "\"");
    return v;
}

bool Flag(const Element& e, const char* key = "val")
{
    const std::string* v = e.Attr(key);
    return !v || (*v != "0" && *v != "false");
}

std::optional<SheetColour> ColourOf(const Element& e)
{
    if (const std::string* rgb = e.Attr("rgb")) {
        unsigned long v = 0;
        auto [end, ec] = std::from_chars(rgb->data(), rgb->data() + rgb->size(), v, 16);
        if (ec == std::errc() && end == rgb->data() + rgb->size())
            return SheetColour(v & 0xFFFFFF);
        return std::nullopt;
    }
    if (const std::string* indexed = e.Attr("indexed")) {
        // Indexes 8 to 63 are the palette's 1 to 56; 0 to 7 repeat its first eight.
        const long i = ToLong(indexed, 0, 0, 1000, "colour index");
        return PaletteColour(i < 8 ? int(i) + 1 : int(i) - 7);
    }
    return std::nullopt;
}

const char* BuiltinNumberFormat(long id)
{
    static const std::map<long, const char*> builtin = {{1, "0"},
                                                        {2, "0.00"},
                                                        {3, "#,##0"},
                                                        {4, "#,##0.00"},
                                                        {9, "0%"},
                                                        {10, "0.00%"},
                                                        {11, "0.00E+00"},
                                                        {12, "# ?/?"},
                                                        {13, "# ?"
                                                             "?/?"
                                                             "?"},
                                                        {14, "mm-dd-yy"},
                                                        {15, "d-mmm-yy"},
                                                        {16, "d-mmm"},
                                                        {17, "mmm-yy"},
                                                        {18, "h:mm AM/PM"},
                                                        {19, "h:mm:ss AM/PM"},
                                                        {20, "h:mm"},
                                                        {21, "h:mm:ss"},
                                                        {22, "m/d/yy h:mm"},
                                                        {37, "#,##0 ;(#,##0)"},
                                                        {38, "#,##0 ;[Red](#,##0)"},
                                                        {39, "#,##0.00;(#,##0.00)"},
                                                        {40, "#,##0.00;[Red](#,##0.00)"},
                                                        {45, "mm:ss"},
                                                        {46, "[h]:mm:ss"},
                                                        {47, "mmss.0"},
                                                        {48, "##0.0E+0"},
                                                        {49, "@"}};
    auto at = builtin.find(id);
    return at == builtin.end() ? "" : at->second;
}

struct Styles {
    std::vector<SheetFormat> xfs;  // cellXfs, complete formats
};

Styles ReadStyles(const std::string& xml)
{
    std::map<long, std::string> numFmts;
    struct Font {
        bool bold = false, italic = false, underline = false;
        double size = 11;
        std::optional<SheetColour> colour;
    };
    std::vector<Font> fonts;
    std::vector<std::optional<SheetColour>> fills;
    struct Edges {
        SheetBorder left, right, top, bottom;
    };
    std::vector<Edges> borders;
    SheetBorder* edge = nullptr;
    struct Xf {
        long numFmt = 0, font = 0, fill = 0, border = 0;
        SheetHAlign h = SheetHAlign::General;
        SheetVAlign v = SheetVAlign::Bottom;
        int indent = 0;
    };
    std::vector<Xf> xfs;
    bool solid = false;

    XmlParts::Parse(
        "styles", xml,
        [&](const std::vector<std::string>& path, const Element& e) {
            if (e.name == "numFmt" && Ends(path, {"numFmts", "numFmt"})) {
                const long id = ToLong(e.Attr("numFmtId"), 0, 0, 100000, "number format id");
                numFmts[id] = e.Attr("formatCode") ? *e.Attr("formatCode") : "";
            } else if (Ends(path, {"fonts", "font"})) {
                fonts.emplace_back();
            } else if (!fonts.empty() && path.size() >= 3 && path[path.size() - 2] == "font" &&
                       path[path.size() - 3] == "fonts") {
                Font& f = fonts.back();
                if (e.name == "b")
                    f.bold = Flag(e);
                else if (e.name == "i")
                    f.italic = Flag(e);
                else if (e.name == "u")
                    f.underline = !e.Attr("val") || *e.Attr("val") != "none";
                else if (e.name == "sz" && e.Attr("val"))
                    f.size = ToDouble(*e.Attr("val"), "font size");
                else if (e.name == "color")
                    f.colour = ColourOf(e);
            } else if (Ends(path, {"fills", "fill"})) {
                fills.emplace_back();
            } else if (e.name == "patternFill" && Ends(path, {"fill", "patternFill"})) {
                solid = e.Attr("patternType") && *e.Attr("patternType") == "solid";
            } else if (e.name == "fgColor" && Ends(path, {"fill", "patternFill", "fgColor"}) && solid &&
                       !fills.empty()) {
                fills.back() = ColourOf(e);
            } else if (Ends(path, {"borders", "border"})) {
                borders.emplace_back();
            } else if (!borders.empty() && path.size() >= 2 && path[path.size() - 2] == "border") {
                Edges& b = borders.back();
                edge = e.name == "left"     ? &b.left
                       : e.name == "right"  ? &b.right
                       : e.name == "top"    ? &b.top
                       : e.name == "bottom" ? &b.bottom
                                            : nullptr;
                if (edge) {
                    static const std::map<std::string, int> weights = {
                        {"hair", 1},          {"thin", 2},         {"dotted", 2},
                        {"dashed", 2},        {"dashDot", 2},      {"dashDotDot", 2},
                        {"double", 3},        {"medium", 3},       {"mediumDashed", 3},
                        {"mediumDashDot", 3}, {"slantDashDot", 3}, {"mediumDashDotDot", 3},
                        {"thick", 4}};
                    const std::string* style = e.Attr("style");
                    auto w = style ? weights.find(*style) : weights.end();
                    edge->weight = w == weights.end() ? 0 : w->second;
                }
            } else if (edge && e.name == "color" && path.size() >= 3 && path[path.size() - 3] == "border") {
                edge->colour = ColourOf(e).value_or(0);
            } else if (e.name == "xf" && Ends(path, {"cellXfs", "xf"})) {
                Xf& x = xfs.emplace_back();
                x.numFmt = ToLong(e.Attr("numFmtId"), 0, 0, 100000, "number format id");
                x.font = ToLong(e.Attr("fontId"), 0, 0, 1L << 20, "font id");
                x.fill = ToLong(e.Attr("fillId"), 0, 0, 1L << 20, "fill id");
                x.border = ToLong(e.Attr("borderId"), 0, 0, 1L << 20, "border id");
            } else if (e.name == "alignment" && Ends(path, {"cellXfs", "xf", "alignment"}) && !xfs.empty()) {
                Xf& x = xfs.back();
                if (const std::string* h = e.Attr("horizontal"))
                    x.h = *h == "left"     ? SheetHAlign::Left
                          : *h == "center" ? SheetHAlign::Centre
                          : *h == "right"  ? SheetHAlign::Right
                                           : SheetHAlign::General;
                if (const std::string* v = e.Attr("vertical"))
                    x.v = *v == "center" ? SheetVAlign::Centre
                          : *v == "top"  ? SheetVAlign::Top
                                         : SheetVAlign::Bottom;
                x.indent = int(ToLong(e.Attr("indent"), 0, 0, 250, "indent"));
            }
        },
        [&](const std::vector<std::string>& path, const std::string&) {
            if (path.size() >= 2 && path[path.size() - 2] == "border")
                edge = nullptr;
        });

    Styles styles;
    for (const Xf& x : xfs) {
        SheetFormat f;
        auto own = numFmts.find(x.numFmt);
        f.numberFormat = own != numFmts.end() ? own->second : BuiltinNumberFormat(x.numFmt);
        if (f.numberFormat == "General")
            f.numberFormat.clear();
        if (x.font < long(fonts.size())) {
            const Font& font = fonts[std::size_t(x.font)];
            f.bold = font.bold, f.italic = font.italic, f.underline = font.underline;
            f.fontSize = font.size;
            f.fontColour = font.colour;
        }
        if (x.fill < long(fills.size()))
            f.fill = fills[std::size_t(x.fill)];
        if (x.border < long(borders.size())) {
            const Edges& b = borders[std::size_t(x.border)];
            f.left = b.left, f.right = b.right, f.top = b.top, f.bottom = b.bottom;
        }
        f.horizontal = x.h, f.vertical = x.v, f.indent = x.indent;
        styles.xfs.push_back(std::move(f));
    }
    return styles;
}

std::vector<std::string> ReadSharedStrings(const std::string& xml)
{
    std::vector<std::string> strings;
    std::string current;
    XmlParts::Parse(
        "sharedStrings", xml,
        [&](const std::vector<std::string>&, const Element& e) {
            if (e.name == "si")
                current.clear();
        },
        [&](const std::vector<std::string>& path, const std::string& text) {
            // Plain text or the runs of a rich text; phonetic runs are no part of it.
            if (path.back() == "t" && (Ends(path, {"si", "t"}) || Ends(path, {"si", "r", "t"})))
                current += text;
            else if (path.back() == "si")
                strings.push_back(current);
        });
    return strings;
}

// The elements of a worksheet that hold what the model does not keep, by what they hold.
const char* UnkeptKind(const std::vector<std::string>& path, const std::string& name)
{
    static const struct {
        const char *parent, *element, *kind;
    } kinds[] = {{"c", "f", "formulas"},
                 {"mergeCells", "mergeCell", "merged cells"},
                 {"hyperlinks", "hyperlink", "hyperlinks"},
                 {"dataValidations", "dataValidation", "data validation"},
                 {"worksheet", "conditionalFormatting", "conditional formats"},
                 {"worksheet", "legacyDrawing", "comments or controls"},
                 {"tableParts", "tablePart", "tables"}};
    for (const auto& k : kinds)
        if (name == k.element && Ends(path, {k.parent, k.element}))
            return k.kind;
    return nullptr;
}

// Notes a kind of unkept content once per worksheet, with the place it was first seen.
void NoteUnkept(std::vector<std::string>& unkept, const std::string& kind, const std::string& sheet,
                const std::string& place)
{
    const std::string head = kind + " (" + sheet;
    for (const std::string& u : unkept)
        if (u.compare(0, head.size(), head) == 0 &&
            (u.size() == head.size() || u[head.size()] == '!' || u[head.size()] == ')'))
            return;
    unkept.push_back(head + (place.empty() ? "" : "!" + place) + ")");
}

void ReadSheet(const std::string& part, const std::string& xml, const std::vector<std::string>& strings,
               const Styles& styles, Worksheet& ws, std::size_t& cells, std::vector<std::string>& unkept,
               bool& drawing)
{
    int row = -1, col = -1, nextCol = 0;
    std::string type;
    long style = 0;
    std::string inlineText;
    std::string formula;
    bool hasFormula = false, hasValueElement = false;
    bool haveValue = false;
    std::string value;
    XmlParts::Parse(
        part, xml,
        [&](const std::vector<std::string>& path, const Element& e) {
            if (e.name == "row" && Ends(path, {"sheetData", "row"})) {
                row = e.Attr("r") ? int(ToLong(e.Attr("r"), 0, 1, kSheetMaxRows, "row number")) - 1 : row + 1;
                if (row < 0 || row >= kSheetMaxRows)
                    throw BadFile("a row beyond the sheet");
                nextCol = 0;
                if (e.Attr("ht") && e.Attr("customHeight") && Flag(e, "customHeight"))
                    ws.SetRowHeight(row, ToDouble(*e.Attr("ht"), "row height"));
            } else if (e.name == "c" && Ends(path, {"row", "c"})) {
                if (const std::string* r = e.Attr("r")) {
                    int rr = 0;
                    if (!ParseCellName(*r, rr, col) || rr != row)
                        throw BadFile("a bad cell name \"" + *r + "\"");
                } else {
                    col = nextCol;
                }
                if (col >= kSheetMaxCols)
                    throw BadFile("a cell beyond the sheet");
                nextCol = col + 1;
                type = e.Attr("t") ? *e.Attr("t") : "n";
                style = ToLong(e.Attr("s"), 0, 0, 1L << 20, "style index");
                if (style > 0 && style >= long(styles.xfs.size()))
                    throw BadFile("a cell of " + part + " names a style that is not there");
                inlineText.clear();
                formula.clear();
                hasFormula = hasValueElement = false;
                value.clear();
                haveValue = false;
            } else if (e.name == "v" && Ends(path, {"c", "v"})) {
                hasValueElement = true;
            } else if (const char* kind = UnkeptKind(path, e.name)) {
                hasFormula = hasFormula || std::string(kind) == "formulas";
                const std::string* ref = e.Attr("ref") ? e.Attr("ref") : e.Attr("sqref");
                NoteUnkept(unkept, kind, part,
                           std::string(kind) == "formulas" ? CellName(row, col)
                           : ref                           ? *ref
                                                           : "");
            } else if (e.name == "drawing" && Ends(path, {"worksheet", "drawing"})) {
                drawing = true;
            } else if (e.name == "col" && Ends(path, {"cols", "col"})) {
                const long first = ToLong(e.Attr("min"), 1, 1, kSheetMaxCols, "column");
                const long last = ToLong(e.Attr("max"), first, first, kSheetMaxCols, "column");
                if (e.Attr("width") && (!e.Attr("customWidth") || Flag(e, "customWidth")) &&
                    last - first < 256) {
                    // The file holds the width with the cell's padding, in 1/256 characters;
                    // the model holds the characters that fit.
                    const double file = ToDouble(*e.Attr("width"), "column width");
                    const double px = std::floor(file * 7 + 0.5);
                    const double width = px <= 12 ? px / 12 : (px - 5) / 7;
                    for (long c = first; c <= last; ++c)
                        ws.SetColWidth(int(c - 1), width);
                }
            }
        },
        [&](const std::vector<std::string>& path, const std::string& text) {
            if (Ends(path, {"c", "v"})) {
                value = text;
                haveValue = !text.empty();
            } else if (Ends(path, {"c", "f"})) {
                formula += text;
            } else if (Ends(path, {"c", "is", "t"}) || Ends(path, {"c", "is", "r", "t"})) {
                inlineText += text;
            } else if (Ends(path, {"row", "c"})) {
                if (++cells > kMaxWorkbookCells)
                    throw BadFile("the workbook holds too many cells");
                SheetCell* cell = ws.At(row, col);
                if (!cell)
                    throw BadFile("a cell beyond the sheet");
                if (style < long(styles.xfs.size()))
                    cell->format = styles.xfs[std::size_t(style)];
                if (type == "inlineStr") {
                    cell->value = inlineText;
                } else if (IsErrorCode(formula)) {
                    // A formula of an error alone is that error, whatever result is cached.
                    cell->value = SheetError{formula};
                } else if (!haveValue) {
                    cell->value = std::monostate{};
                    // A formula's empty text result is an empty value of the text type;
                    // an empty value of any other (what openpyxl writes) is no result.
                    if (hasFormula && (!hasValueElement || type != "str") && ws.uncalculated.empty())
                        ws.uncalculated = CellName(row, col);
                } else if (type == "s") {
                    const long i = ToLong(&value, 0, 0, long(strings.size()) - 1, "shared string index");
                    cell->value = strings[std::size_t(i)];
                } else if (type == "str") {
                    cell->value = value;
                } else if (type == "b") {
                    cell->value = value == "1" || value == "true";
                } else if (type == "e") {
                    cell->value = SheetError{value};
                } else {
                    cell->value = ToDouble(value, "number");
                }
            }
        });
}

std::string PartPath(std::string target)
{
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

// The shapes that SaveXlsx kept on its drawing worksheet, back on their worksheets.
void RestoreShapes(Workbook& book, const Worksheet& data)
{
    for (int col = 0; col + 1 < kSheetMaxCols; col += 2) {
        const SheetCell* owner = data.Find(0, col);
        const SheetCell* count = data.Find(1, col + 1);
        if (!owner || !count)
            break;
        const auto* name = std::get_if<std::string>(&owner->value);
        const auto* n = std::get_if<double>(&count->value);
        Worksheet* ws = name ? book.FindSheet(*name) : nullptr;
        if (!ws || !n || *n < 0 || *n > kSheetMaxRows)
            continue;
        SheetShape s;
        if (const SheetCell* colour = data.Find(0, col + 1))
            if (const auto* c = std::get_if<double>(&colour->value))
                s.colour = SheetColour(*c);
        if (const SheetCell* label = data.Find(1, col))
            if (const auto* t = std::get_if<std::string>(&label->value))
                s.label = *t;
        for (int k = 0; k < int(*n); ++k) {
            const SheetCell* x = data.Find(k + 2, col);
            const SheetCell* y = data.Find(k + 2, col + 1);
            const double* xv = x ? std::get_if<double>(&x->value) : nullptr;
            const double* yv = y ? std::get_if<double>(&y->value) : nullptr;
            if (!xv || !yv)
                break;
            s.points.emplace_back(*xv, *yv);
        }
        ws->shapes.push_back(std::move(s));
    }
}

}  // namespace

std::optional<Workbook> LoadXlsx(const std::string& path, std::string* error)
{
    try {
        ZipReader zip(path);
        if (!zip.IsOpen())
            throw BadFile("no workbook can be read from " + path);
        const auto workbookXml = zip.Read("xl/workbook.xml");
        const auto relsXml = zip.Read("xl/_rels/workbook.xml.rels");
        if (!workbookXml || !relsXml)
            throw BadFile(path + " is no .xlsx workbook");

        std::map<std::string, std::string> targets;
        XmlParts::Parse(
            "workbook relations", *relsXml,
            [&](const std::vector<std::string>&, const Element& e) {
                if (e.name == "Relationship" && e.Attr("Id") && e.Attr("Target"))
                    targets[*e.Attr("Id")] = *e.Attr("Target");
            },
            nullptr);
        struct Entry {
            std::string name, part;
            bool hidden;
        };
        std::vector<Entry> entries;
        std::optional<std::string> definedName;  // the first one
        XmlParts::Parse(
            "workbook", *workbookXml,
            [&](const std::vector<std::string>& p, const Element& e) {
                if (e.name == "definedName" && Ends(p, {"definedNames", "definedName"}) && !definedName)
                    definedName = e.Attr("name") ? *e.Attr("name") : std::string();
                if (e.name != "sheet" || !Ends(p, {"sheets", "sheet"}))
                    return;
                const std::string* id = e.Attr("id");
                auto target = id ? targets.find(*id) : targets.end();
                if (!e.Attr("name") || target == targets.end())
                    throw BadFile("a worksheet of the workbook has no name or no part");
                const std::string* state = e.Attr("state");
                entries.push_back({*e.Attr("name"), PartPath(target->second), state && *state != "visible"});
            },
            nullptr);

        std::vector<std::string> strings;
        if (auto xml = zip.Read("xl/sharedStrings.xml"))
            strings = ReadSharedStrings(*xml);
        Styles styles;
        if (auto xml = zip.Read("xl/styles.xml"))
            styles = ReadStyles(*xml);

        Workbook book;
        std::optional<Worksheet> drawingData;
        std::vector<std::string> drawn;  // the worksheets with a drawing part
        std::size_t cells = 0;
        for (const Entry& entry : entries) {
            const auto xml = zip.Read(entry.part);
            if (!xml)
                continue;  // a dialog sheet: no cells to read
            if (entry.part.find("chartsheets/") != std::string::npos)
                NoteUnkept(book.unkept, "chart sheets", entry.name, "");
            Worksheet ws(entry.name);
            ws.hidden = entry.hidden;
            bool drawing = false;
            ReadSheet(entry.name, *xml, strings, styles, ws, cells, book.unkept, drawing);
            if (drawing)
                drawn.push_back(entry.name);
            if (entry.hidden && entry.name == kDrawingDataSheet)
                drawingData = std::move(ws);
            else
                book.sheets.push_back(std::move(ws));
        }
        if (book.sheets.empty())
            throw BadFile(path + " holds no worksheet");
        if (drawingData)
            RestoreShapes(book, *drawingData);
        // A drawing of ours is one the drawing worksheet gives back; any other is a chart
        // or picture of another program.
        for (const std::string& name : drawn)
            if (const Worksheet* ws = book.FindSheet(name); ws && ws->shapes.empty())
                NoteUnkept(book.unkept, "charts or pictures", name, "");
        if (definedName)
            book.unkept.push_back("defined names (" + *definedName + ")");
        return book;
    } catch (const BadFile& e) {
        if (error)
            *error = e.what();
    } catch (const std::bad_alloc&) {
        if (error)
            *error = "not enough memory to read " + path;
    }
    return std::nullopt;
}

}  // namespace platform
