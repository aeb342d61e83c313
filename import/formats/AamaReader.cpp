// The AAMA reader: the walk through the file, the entities of one pass with their item
// codes, and the post-processing of the pass's primitives.
#include "import/formats/AamaReader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "import/formats/DxfGroups.h"
#include "import/formats/DxfReader.h"
#include "import/formats/ExchangeLayout.h"
#include "import/pipeline/DictionaryText.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Pipeline.h"
#include "import/pipeline/RuleTextCells.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "resources/import_res/import_res.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Tol = ExchangeTolerance;
// Arcs sweeping more than this are split in two halves, as the DXF reader does.
constexpr double SplitSweep = 2.827433388230814;
constexpr int PrimBeginOutline = 10;
constexpr int PrimEndOutline = 11;
constexpr int PrimNotchLine = 7;
constexpr int PrimNotchPoint = 12;
constexpr int OutOfUse = 1000;

bool Is(const ImportContext& ctx, const char* name) { return equal_no_case(ctx.store->readerValue, name); }

bool Near(double x1, double y1, double x2, double y2, double tol = Tol)
{
    return std::hypot(x2 - x1, y2 - y1) < tol;
}

double Degrees(double dx, double dy) { return std::atan2(dy, dx) * 180 / Pi; }

// ---- entities -------------------------------------------------------------------------

int ItemOf(ImportContext& ctx, const DxfGroups& g)
{
    return g.Has(8) ? aama_layer_index(ctx, g.Text(8)) : ctx.store->currentLayer;
}

// A straight or bulged segment of a polyline, coloured and coded with the item code.
int AddSegment(ImportContext& ctx, double x1, double y1, double x2, double y2, double bulge, unsigned flags,
               int item)
{
    return add_bulge_segment(ctx, x1, y1, x2, y2, bulge, flags, item, -1, item);
}

// The vertices of one polyline: every segment takes the flags of the vertex before it.
struct AamaVertexWalk {
    ImportContext& ctx;
    bool closed;
    int item;
    bool any = false;
    double fx = 0, fy = 0, px = 0, py = 0, pbulge = 0;
    unsigned pflags = 0;

    void Add(double x, double y, double bulge, unsigned flags)
    {
        if (!any) {
            any = true;
            fx = px = x;
            fy = py = y;
        } else if (AddSegment(ctx, px, py, x, y, pbulge, pflags, item)) {
            px = x;
            py = y;
        }
        pbulge = bulge;
        pflags = flags;
    }
    void Finish()
    {
        if (closed && any && std::hypot(px - fx, py - fy) > ctx.tolerance)
            AddSegment(ctx, px, py, fx, fy, pbulge, pflags, item);
    }
};

void AddMarker(ImportContext& ctx, int kind, int item)
{
    AddPrimitive(ctx, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, item, 0, -1, 0);
}

// A text; true when it added a primitive.
bool AddText(ImportContext& ctx, const DxfGroups& g, int item)
{
    const std::string text = g.Text(1).substr(0, 255);
    if (!g.Has(10) || !g.Has(20) || text.empty())
        return false;
    // An orientation label that names no side (ours says one way or both ways) carries
    // nothing the piece takes; read as a free text it would be drawn on the piece.
    std::string value;
    int side = 0;
    if (item == 1 && exchange_label_value(text, ctx.dictionary[DictOrientation], &value) &&
        !ParseSideWord(value.data(), value.data() + value.size(), &side))
        return false;
    // A text of the piece stands on the layer of its element kind: on the cut, drill and
    // sew line layers it is still a text of the piece, as on the internal lines layer.
    // Rule references and mirror marks keep their layer: it tells what they mark.
    if ((item == 11 || item == 13 || item == 14) && text[0] != '#' && text != "NM")
        item = 8;
    double h = g.Real(40);
    if (ctx.alignDxfText)
        h *= 1.5;
    if (!g.Has(40) || h < 0.001)
        h = ctx.textSize;
    return AddPrimitive(ctx, PrimText, g.Real(10), g.Real(20), g.Real(11), g.Real(21), h, g.Real(10),
                        g.Real(20), g.Real(50), g.Real(51), 0, text.c_str(), item, 0, -1, 0) != 0;
}

void AddEntity(ImportContext& ctx, const std::string& name, const DxfGroups& g, int item)
{
    const double x = g.Real(10), y = g.Real(20);
    const bool xy = g.Has(10) && g.Has(20);
    if (equal_no_case(name, "LINE")) {
        if (xy && g.Has(11) && g.Has(21))
            AddPrimitive(ctx, PrimLine, x, y, g.Real(11), g.Real(21), 0, 0, 0, 0, 0, 0, nullptr, item, 0, -1,
                         0);
    } else if (equal_no_case(name, "POINT")) {
        if (!xy)
            return;
        const double z = std::fabs(g.Real(30));
        const double value = g.Has(50) ? z : -1 - z;
        AddPrimitive(ctx, PrimPoint, x, y, 0, 0, value, g.Real(39), g.Real(230), g.Real(50), 0, 0, nullptr,
                     item, 0, -1, 0);
    } else if (equal_no_case(name, "ARC")) {
        if (!xy || !g.Has(40) || !g.Has(50) || !g.Has(51))
            return;
        const double r = g.Real(40);
        double a1 = g.Real(50), a2 = g.Real(51);
        while (a1 < 0)
            a1 += 360;
        while (a2 < a1)
            a2 += 360;
        auto at = [&](double a, double* px, double* py) {
            *px = x + r * std::cos(a * Pi / 180);
            *py = y + r * std::sin(a * Pi / 180);
        };
        double sx, sy, ex, ey;
        at(a1, &sx, &sy);
        at(a2, &ex, &ey);
        if ((a2 - a1) * Pi / 180 <= SplitSweep) {
            AddPrimitive(ctx, PrimArc, sx, sy, ex, ey, r, x, y, a1, a2, 0, nullptr, item, 0, -1, 0);
            return;
        }
        const double mid = (a1 + a2) / 2;
        double mx, my;
        at(mid, &mx, &my);
        ClearJoinedPolyline(ctx);
        AddJoinedSegment(ctx, PrimArc, sx, sy, mx, my, r, x, y, a1, mid, 0, nullptr, item, 0, -1);
        AddJoinedSegment(ctx, PrimArc, mx, my, ex, ey, r, x, y, mid, a2, 0, nullptr, item, 0, -1);
        ClearJoinedPolyline(ctx);
    } else if (equal_no_case(name, "CIRCLE")) {
        if (xy && g.Has(40))
            AddCircle(ctx, x, y, g.Real(40), 0, item, -1);
        ClearJoinedPolyline(ctx);
    } else if (equal_no_case(name, "TEXT")) {
        AddText(ctx, g, item);
    } else if (equal_no_case(name, "LWPOLYLINE")) {
        struct Vx {
            double x = 0, y = 0, bulge = 0;
        };
        std::vector<Vx> vs;
        for (const auto& [code, value] : g.g) {
            const double v = dxf_real(value);
            if (code == 10)
                vs.push_back({v, 0, 0});
            else if (code == 20 && !vs.empty())
                vs.back().y = v;
            else if (code == 42 && !vs.empty() && std::fabs(v) < 10)
                vs.back().bulge = v;
        }
        if (vs.size() < 2)
            return;
        const bool closed = g.Int(70) & 1;
        if (closed)
            AddMarker(ctx, PrimBeginOutline, item);
        ClearJoinedPolyline(ctx);
        AamaVertexWalk walk{ctx, closed, item};
        for (const Vx& v : vs)
            walk.Add(v.x, v.y, v.bulge, 0);
        walk.Finish();
        ClearJoinedPolyline(ctx);
        if (closed)
            AddMarker(ctx, PrimEndOutline, item);
    }
}

// Moves the primitive at index i to the front of the list.
void MoveToFront(ImportStore& s, size_t i)
{
    auto p = std::move(s.primitives[i]);
    s.primitives.erase(s.primitives.begin() + static_cast<long>(i));
    s.primitives.insert(s.primitives.begin(), std::move(p));
}

// A POLYLINE's vertices up to its SEQEND; false when the file ended first.
bool ReadPolyline(ImportContext& ctx, const DxfGroups& header, int item, FILE* in)
{
    ImportStore& s = *ctx.store;
    const bool closed = header.Int(70) & 1;
    if (closed)
        AddMarker(ctx, PrimBeginOutline, item);
    ClearJoinedPolyline(ctx);
    AamaVertexWalk walk{ctx, closed, item};
    DxfGroups g;
    bool more = true;
    while (more && !Is(ctx, "SEQEND") && !IsImportCancelled(ctx)) {
        const std::string name = s.readerValue;
        more = ReadDxfGroups(ctx, in, g);
        if (equal_no_case(name, "VERTEX")) {
            if (g.Has(10) && g.Has(20))
                walk.Add(g.Real(10), g.Real(20), std::fabs(g.Real(42)) < 10 ? g.Real(42) : 0,
                         static_cast<unsigned>(g.Int(70)));
        } else if (equal_no_case(name, "TEXT")) {
            // A text inside the vertex sequence goes in front, so that the polyline's
            // segments stay together at the tail.
            const size_t before = s.primitives.size();
            if (AddText(ctx, g, ItemOf(ctx, g)) && s.primitives.size() > before)
                MoveToFront(s, s.primitives.size() - 1);
        } else if (!equal_no_case(name, "SEQEND") && s.readerCode == 0 &&
                   (equal_no_case(name, "ENDSEC") || equal_no_case(name, "ENDBLK"))) {
            break;
        }
    }
    walk.Finish();
    ClearJoinedPolyline(ctx);
    if (closed)
        AddMarker(ctx, PrimEndOutline, item);
    return more;
}

}  // namespace

int aama_layer_index(ImportContext& ctx, const std::string& name)
{
    ImportStore& s = *ctx.store;
    const int i = exchange_layer_index(s.aamaLayers, name);
    if (i > 0)
        return i;
    // Each layer the table does not know is told once (the run's notices hold each text once).
    if (!name.empty() && !ctx.useFixedPieceKind) {
        std::string form = platform::LoadResString(LoadImportRes(), 21).value_or("%s");
        const auto at = form.find("%s");
        if (at != std::string::npos)
            form.replace(at, 2, name);
        ImportNotice(ctx, form);
    }
    return -2;
}

namespace {

std::string SetKey(std::string name)
{
    TrimSeparators(name);
    name = name.substr(0, 30);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A line of a file read ahead, without its line end (a line feed, a carriage return or
// both, as the reader takes them) and kept to its first characters; false at the end. A
// drawing of carriage returns alone was one line to the reading ahead, which then found
// none of the texts its other sizes take from one size's block.
bool ReadTextLine(FILE* in, std::string& into)
{
    into.clear();
    int c = std::getc(in);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n' && c != '\r'; c = std::getc(in))
        if (into.size() < 1023)
            into.push_back(static_cast<char>(c));
    if (c == '\r') {
        const int next = std::getc(in);
        if (next != '\n' && next != EOF)
            std::ungetc(next, in);
    }
    while (!into.empty() && std::isspace(static_cast<unsigned char>(into.back())))
        into.pop_back();
    return true;
}

bool MarkItem(int item) { return item == 2 || item == 3 || item == 4; }

// A drawn entity (a line, polyline, arc, circle, or a point that is no mark): what marks
// stand after in their block.
bool DrawnEntity(const std::string& name, int item)
{
    if (equal_no_case(name, "POINT"))
        return !MarkItem(item);
    if (equal_no_case(name, "LINE") && item == 4)
        return false;
    for (const char* kind : {"LINE", "POLYLINE", "LWPOLYLINE", "ARC", "CIRCLE"})
        if (equal_no_case(name, kind))
            return true;
    return false;
}

// A block of a graded piece that draws no marks of its own takes those of the piece's sample
// size block (turn and curve points, notches) and the texts of its items: each moved as the block's boundary lies from
// the sample's at the sample's boundary vertex nearest it (the sizes of a piece draw their
// boundaries vertex for vertex alike), and each after as many drawn entities as in the
// sample's block, so that every size keeps its notches, its turn and curve points and its
// items' marks, in the sample's order.
std::vector<ImportStore::AamaMark> SampleMarksFor(ImportContext& ctx, const std::string& block)
{
    const auto& blocks = ctx.store->aamaBlocks;
    const auto own = blocks.find(block);
    if (own == blocks.end() || own->second.sample || own->second.piece.empty())
        return {};
    const ImportStore::AamaBlockMarks& to = own->second;
    if (!to.marks.empty())
        return {};
    const ImportStore::AamaBlockMarks* from = nullptr;
    for (const auto& [name, b] : blocks)
        if (b.sample && b.piece == to.piece)
            from = &b;
    if (!from || from->boundary.empty() || from->boundary.size() != to.boundary.size())
        return {};
    std::vector<ImportStore::AamaMark> marks = from->marks;
    for (ImportStore::AamaMark& mark : marks) {
        DxfGroups g;
        g.g = mark.groups;
        const double x = g.Real(10), y = g.Real(20);
        size_t k = 0;
        for (size_t i = 1; i < from->boundary.size(); ++i)
            if (std::hypot(from->boundary[i].first - x, from->boundary[i].second - y) <
                std::hypot(from->boundary[k].first - x, from->boundary[k].second - y))
                k = i;
        const double dx = to.boundary[k].first - from->boundary[k].first;
        const double dy = to.boundary[k].second - from->boundary[k].second;
        for (auto& [code, value] : mark.groups)
            if (code == 10 || code == 11 || code == 20 || code == 21) {
                char moved[64];
                std::snprintf(moved, sizeof moved, "%.10g", dxf_real(value) + (code < 20 ? dx : dy));
                value = moved;
            }
    }
    return marks;
}

// Reads every block ahead for ShareSampleMarks: its piece and size from its texts, its
// boundary vertices, its point marks and its item texts. The reading goes on from where it
// was.
void ReadBlockMarks(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    s.aamaBlocks.clear();
    const long start = std::ftell(in);
    if (start < 0)
        return;
    const int namesFromLongTexts = ctx.namesFromLongTexts, baseSizeIndex = s.baseSizeIndex;
    const auto line = [in](std::string& into) { return ReadTextLine(in, into); };
    struct Sized {
        std::string block, size;
    };
    std::vector<Sized> sizes;
    std::string sample;
    std::string entity, block, size, polylineLayer;
    std::vector<std::pair<int, std::string>> groups;
    ImportStore::AamaBlockMarks current;
    size_t drawn = 0;
    const std::string& sampleWord = ctx.dictionary[DictBaseSizeName];
    const auto itemOf = [&](const std::string& layer) { return exchange_layer_index(s.aamaLayers, layer); };
    // The entity just read, taken into the block.
    const auto take = [&] {
        DxfGroups g;
        g.g = groups;
        const std::string layer =
            g.Has(8) ? g.Text(8) : (equal_no_case(entity, "VERTEX") ? polylineLayer : "");
        if (equal_no_case(entity, "POLYLINE"))
            polylineLayer = layer;
        if (equal_no_case(entity, "TEXT")) {
            std::string text = g.Text(1);
            uint32_t flags = 0;
            double number = 0;
            ClassifyImportText(ctx, text, &flags, &number);
            std::string rest = g.Text(1);
            TrimSeparators(rest);
            if ((flags & TextBaseSizeName) && rest.size() > sampleWord.size() &&
                equal_no_case(rest.substr(0, sampleWord.size()), sampleWord)) {
                sample = rest.substr(sampleWord.size());
                TrimSeparators(sample);
            }
            if (block.empty())
                return;
            if (flags & TextPieceName)
                current.piece = SetKey(text);
            else if (flags & TextSizeName)
                size = text;
            else if (const int item = itemOf(layer); item > 1 || (item == 1 && flags == 0))
                current.marks.push_back({entity, groups, drawn});
            return;
        }
        if (block.empty())
            return;
        if (DrawnEntity(entity, itemOf(layer)))
            ++drawn;
        if ((equal_no_case(entity, "POINT") || equal_no_case(entity, "LINE")) && MarkItem(itemOf(layer)) &&
            !DrawnEntity(entity, itemOf(layer)))
            current.marks.push_back({entity, groups, drawn});
        else if (equal_no_case(entity, "VERTEX") && itemOf(layer) == 1 && g.Has(10) && g.Has(20))
            current.boundary.emplace_back(g.Real(10), g.Real(20));
    };
    std::string code, value;
    while (line(code) && line(value)) {
        const int c = std::atoi(code.c_str());
        if (c != 0) {
            groups.emplace_back(c, value);
            if (c == 2 && equal_no_case(entity, "BLOCK") && block.empty())
                block = value;
            continue;
        }
        if (!entity.empty())
            take();
        groups.clear();
        entity = value;
        if (equal_no_case(value, "ENDBLK") || equal_no_case(value, "EOF")) {
            if (!block.empty()) {
                sizes.push_back({block, size});
                s.aamaBlocks[block] = std::move(current);
            }
            current = {};
            drawn = 0;
            block.clear();
            size.clear();
        }
    }
    for (const Sized& b : sizes)
        s.aamaBlocks[b.block].sample = !sample.empty() && equal_no_case(b.size, sample);
    ctx.namesFromLongTexts = namesFromLongTexts;
    s.baseSizeIndex = baseSizeIndex;
    std::clearerr(in);
    std::fseek(in, start, SEEK_SET);
}

}  // namespace

void read_aama_entities(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    // Up to the first entity (past a BLOCK's own groups).
    bool more = true;
    while (more && s.readerCode != 0)
        more = read_group_pair(ctx, in) != 0;
    std::string block;
    if (more && (Is(ctx, "ENTITIES") || Is(ctx, "BLOCK"))) {
        const bool named = Is(ctx, "BLOCK");
        more = read_group_pair(ctx, in) != 0;
        while (more && s.readerCode != 0) {
            if (named && s.readerCode == 2)
                block = s.readerValue;
            more = read_group_pair(ctx, in) != 0;
        }
    }
    while (more && s.readerCode != 0)
        more = read_group_pair(ctx, in) != 0;
    const std::vector<ImportStore::AamaMark> shared =
        block.empty() ? std::vector<ImportStore::AamaMark>{} : SampleMarksFor(ctx, block);
    size_t next = 0, drawn = 0;
    const auto addShared = [&](size_t upTo) {
        for (; next < shared.size() && shared[next].after <= upTo; ++next) {
            DxfGroups m;
            m.g = shared[next].groups;
            AddEntity(ctx, shared[next].entity, m, ItemOf(ctx, m));
        }
    };
    DxfGroups g;
    while (more && !IsImportCancelled(ctx) && !Is(ctx, "ENDSEC") && !Is(ctx, "ENDBLK") && !Is(ctx, "EOF")) {
        const std::string name = s.readerValue;
        more = ReadDxfGroups(ctx, in, g);
        const int item = ItemOf(ctx, g);
        addShared(drawn);
        if (equal_no_case(name, "POLYLINE"))
            more = more && ReadPolyline(ctx, g, item, in);
        else
            AddEntity(ctx, name, g, item);
        note_unread_dxf_entity(ctx, name);
        if (DrawnEntity(name, item))
            ++drawn;
    }
    addShared(static_cast<size_t>(-1));
    finish_aama_primitives(ctx);
}

namespace {

// The quantity, category and annotation of every piece, read ahead from the blocks: an
// exchange file gives them in one size's block, and the piece's other sizes may come
// before it. The reading goes on from where it was.
void ReadSetTexts(ImportContext& ctx, FILE* in)
{
    const long start = std::ftell(in);
    if (start < 0)
        return;
    ImportStore& s = *ctx.store;
    const int namesFromLongTexts = ctx.namesFromLongTexts, baseSizeIndex = s.baseSizeIndex;
    std::string name;
    ImportStore::SetTexts set;
    const auto keep = [&] {
        if (!name.empty() && set.flags != 0)
            s.setTexts.emplace(SetKey(name), set);
        name.clear();
        set = {};
    };
    const auto line = [in](std::string& into) { return ReadTextLine(in, into); };
    std::string code, value;
    bool inText = false;
    while (line(code) && line(value)) {
        if (std::atoi(code.c_str()) == 0) {
            inText = equal_no_case(value, "TEXT");
            if (equal_no_case(value, "BLOCK") || equal_no_case(value, "ENDBLK") ||
                equal_no_case(value, "EOF"))
                keep();
            continue;
        }
        if (!inText || std::atoi(code.c_str()) != 1)
            continue;
        uint32_t flags = 0;
        double number = 0;
        ClassifyImportText(ctx, value, &flags, &number);
        if (flags & TextPieceName)
            name = value;
        if ((flags & TextQuantity) && !(set.flags & TextQuantity))
            set.quantity = static_cast<int>(number);
        if ((flags & TextPieceCode) && !(set.flags & TextPieceCode))
            set.code = value.substr(0, 14);
        if ((flags & TextAnnotation) && !(set.flags & TextAnnotation))
            set.annotation = value.substr(0, 30);
        set.flags |= flags & (TextQuantity | TextPieceCode | TextAnnotation);
    }
    keep();
    ctx.namesFromLongTexts = namesFromLongTexts;
    s.baseSizeIndex = baseSizeIndex;
    std::clearerr(in);
    std::fseek(in, start, SEEK_SET);
}

}  // namespace

void read_aama_file(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    ImportStore& s = *ctx.store;
    s.setTexts.clear();
    ReadSetTexts(ctx, in);
    s.aamaLayers = load_exchange_layers("AAMA", AamaLayerCount);
    ReadBlockMarks(ctx, in);
    s.aamaLayerTableRead = false;
    s.readerPushed = 0;
    s.currentLayer = -1;
    DxfGroups g;
    while (read_group_pair(ctx, in)) {
        if (IsImportCancelled(ctx))
            break;
        if (s.readerCode != 2)
            continue;
        if (Is(ctx, "HEADER")) {
            // $CLAYER sets the default item code of the entities, $TEXTSIZE their text height.
            std::string variable;
            while (read_group_pair(ctx, in) && !(s.readerCode == 0 && Is(ctx, "ENDSEC"))) {
                if (s.readerCode == 9)
                    variable = s.readerValue;
                else if (s.readerCode == 8 && equal_no_case(variable, "$CLAYER"))
                    s.currentLayer = aama_layer_index(ctx, s.readerValue);
                else if (s.readerCode == 40 && equal_no_case(variable, "$TEXTSIZE")) {
                    const double h = dxf_real(s.readerValue) * (ctx.alignDxfText ? 1.5 : 1);
                    if (h > 0)
                        ctx.textSize = h;
                }
            }
        } else if (Is(ctx, "ENTITIES")) {
            s.readerCode = 0;
            RunImportPipeline(ctx, scale, ImportFormatAama, in, out);
        } else if (Is(ctx, "BLOCKS")) {
            while (read_group_pair(ctx, in)) {
                if (s.readerCode != 0)
                    continue;
                if (Is(ctx, "BLOCK"))
                    RunImportPipeline(ctx, scale, ImportFormatAama, in, out);
                if (Is(ctx, "ENDSEC") || Is(ctx, "EOF") || IsImportCancelled(ctx))
                    break;
            }
        } else if (Is(ctx, "LAYER") && !s.aamaLayerTableRead) {
            // The records of the LAYER table, so that no layer name is taken for a section.
            s.aamaLayerTableRead = true;
            while (read_group_pair(ctx, in))
                if (s.readerCode == 0 && !Is(ctx, "LAYER"))
                    break;
        } else if (Is(ctx, "EOF")) {
            break;
        }
    }
    s.aamaLayers.clear();
    s.aamaBlocks.clear();
}

// ---- post-processing --------------------------------------------------------------------

void reflect_point(double* x, double* y, double ax, double ay, double bx, double by)
{
    const double l = std::hypot(*x - ax, *y - ay);
    const double t = 2 * std::atan2(by - ay, bx - ax) - std::atan2(*y - ay, *x - ax);
    *x = ax + l * std::cos(t);
    *y = ay + l * std::sin(t);
}

namespace {

struct MirrorLine {
    double x1, y1, x2, y2;
    void Reflect(double& x, double& y) const { reflect_point(&x, &y, x1, y1, x2, y2); }
    // Both ends of the segment on the line's two ends, either way round.
    bool Holds(double ax, double ay, double bx, double by, double tol) const
    {
        return (Near(ax, ay, x1, y1, tol) && Near(bx, by, x2, y2, tol)) ||
               (Near(ax, ay, x2, y2, tol) && Near(bx, by, x1, y1, tol));
    }
};

bool Mirrored(const ImportPrimitive& p)
{
    return p.code == 1 || p.code == 2 || p.code == 3 || p.code == 4 || p.code == 13 ||
           (p.code == -1 && p.layer == 1);
}

std::unique_ptr<ImportPrimitive> Clone(const ImportPrimitive& p)
{
    auto c = std::make_unique<ImportPrimitive>();
    c->text = p.text;
    c->contourIndex = p.contourIndex;
    c->kind = p.kind;
    c->attribute = p.attribute;
    c->layer = p.layer;
    c->pen = p.pen;
    c->code = p.code;
    c->x1 = p.x1;
    c->y1 = p.y1;
    c->x2 = p.x2;
    c->y2 = p.y2;
    c->arcValue = p.arcValue;
    c->cx = p.cx;
    c->cy = p.cy;
    c->startAngle = p.startAngle;
    c->endAngle = p.endAngle;
    std::copy(p.reader, p.reader + 4, c->reader);
    c->used = p.used;
    c->startFlags = p.startFlags;
    c->endFlags = p.endFlags;
    c->segmentCount = p.segmentCount;
    for (const auto& s : p.segments)
        c->segments.push_back(Clone(*s));
    return c;
}

// The '#' labels of the drawing by place, taken once before an unfold: the unfold looks one
// up at every point it reflects.
struct Labels {
    explicit Labels(const ImportContext& ctx)
    {
        if (!ctx.separateSizes)
            marked.Build(ctx.store->primitives, RuleTextCells::AtCentre);
    }
    std::vector<std::unique_ptr<ImportPrimitive>> added;  // go to the front of the list
    RuleTextCells marked;
};

void add_mirrored_label(ImportContext& ctx, const ImportPrimitive& label, double x, double y,
                        const MirrorLine& m, const ImportPrimitive& owner, Labels& out)
{
    if (label.text.size() > 45 || label.text.find('$') != std::string::npos)
        return;
    const int direction = static_cast<int>(Degrees(m.x2 - m.x1, m.y2 - m.y1) + 0.45);
    auto t = std::make_unique<ImportPrimitive>();
    t->kind = PrimText;
    t->text = label.text + "$" + std::to_string(direction);
    t->x1 = t->cx = x;
    t->y1 = t->cy = y;
    t->arcValue = 0.5;
    t->layer = owner.layer;
    t->code = 2;
    t->pen = -1;
    out.added.push_back(std::move(t));
    ++ctx.primitiveCount;
}

// One segment or simple primitive reflected in place, with the images of its labels.
void ReflectRecord(ImportContext& ctx, ImportPrimitive& c, const ImportPrimitive& original,
                   const MirrorLine& m, Labels& labels)
{
    auto point = [&](double& x, double& y) {
        const ImportPrimitive* label = labels.marked.Near(x, y);
        m.Reflect(x, y);
        if (label)
            add_mirrored_label(ctx, *label, x, y, m, original, labels);
    };
    const bool hadCentreApart = !Near(c.cx, c.cy, c.x1, c.y1);
    point(c.x1, c.y1);
    const int k = c.kind;
    if (k == PrimLine || k == PrimArc || k == PrimCurve || k == PrimJoined || k == PrimPolyline ||
        k == PrimPointMarker || k == PrimNotchLine)
        point(c.x2, c.y2);
    if ((k == PrimCircle || k == PrimArc) && c.code != 4) {
        if (hadCentreApart)
            point(c.cx, c.cy);
        else
            m.Reflect(c.cx, c.cy);
    }
    if (k == PrimArc) {
        std::swap(c.x1, c.x2);
        std::swap(c.y1, c.y2);
        double s = Degrees(c.x1 - c.cx, c.y1 - c.cy);
        if (s < 0)
            s += 360;
        double e = Degrees(c.x2 - c.cx, c.y2 - c.cy);
        if (e < s)
            e += 360;
        c.startAngle = s;
        c.endAngle = e;
    }
}

// The reflected segment of a chain, in the chain's own direction.
std::unique_ptr<ImportPrimitive> MirroredVertex(ImportContext& ctx, const ImportPrimitive& v,
                                                const MirrorLine& m, Labels& labels, bool reverse)
{
    auto c = Clone(v);
    ReflectRecord(ctx, *c, v, m, labels);
    if (c->kind == PrimArc && !reverse) {
        // Kept in the chain's direction: the reflection turns the arc the other way.
        std::swap(c->x1, c->x2);
        std::swap(c->y1, c->y2);
        std::swap(c->startAngle, c->endAngle);
        c->arcValue = -c->arcValue;
    } else if (c->kind != PrimArc && reverse) {
        std::swap(c->x1, c->x2);
        std::swap(c->y1, c->y2);
    }
    return c;
}

std::unique_ptr<ImportPrimitive> mirror_primitive(ImportContext& ctx, const ImportPrimitive& p,
                                                  const MirrorLine& m, Labels& labels)
{
    if (p.kind == PrimBeginOutline || p.kind == PrimEndOutline)
        return nullptr;
    if (p.kind == PrimJoined) {
        auto c = Clone(p);
        c->segments.clear();
        for (const auto& v : p.segments)
            c->segments.push_back(MirroredVertex(ctx, *v, m, labels, false));
        m.Reflect(c->x1, c->y1);
        m.Reflect(c->x2, c->y2);
        return c;
    }
    auto c = Clone(p);
    ReflectRecord(ctx, *c, p, m, labels);
    return c;
}

std::unique_ptr<ImportPrimitive> Marker(int kind, const ImportPrimitive& like)
{
    auto c = std::make_unique<ImportPrimitive>();
    c->kind = kind;
    c->code = like.code;
    c->pen = -1;
    return c;
}

// Step 1: a closed outline that runs along the mirror line is opened onto its ends.
void OpenAtMirror(ImportContext& ctx, std::vector<std::unique_ptr<ImportPrimitive>>& list, size_t i,
                  const MirrorLine& m)
{
    ImportPrimitive& c = *list[i];
    if (c.kind != PrimJoined || !Mirrored(c) || c.segments.size() <= 1 || !Near(c.x1, c.y1, c.x2, c.y2) ||
        !(Near(c.x1, c.y1, m.x1, m.y1, ctx.tolerance) || Near(c.x1, c.y1, m.x2, m.y2, ctx.tolerance)))
        return;
    std::unique_ptr<ImportPrimitive> taken;
    const ImportPrimitive& first = *c.segments.front();
    const ImportPrimitive& last = *c.segments.back();
    if (m.Holds(first.x1, first.y1, first.x2, first.y2, ctx.tolerance)) {
        taken = std::move(c.segments.front());
        c.segments.erase(c.segments.begin());
        c.x1 = taken->x2;
        c.y1 = taken->y2;
    } else if (m.Holds(last.x1, last.y1, last.x2, last.y2, ctx.tolerance)) {
        taken = std::move(c.segments.back());
        c.segments.pop_back();
        c.x2 = taken->x1;
        c.y2 = taken->y1;
    } else {
        return;
    }
    --c.segmentCount;
    taken->used = 1;
    ImportPrimitive& head = *c.segments.front();
    ImportPrimitive& tail = *c.segments.back();
    const bool endAtSecond = !Near(c.x2, c.y2, m.x2, m.y2, ctx.tolerance);
    const double sx = endAtSecond ? m.x2 : m.x1, sy = endAtSecond ? m.y2 : m.y1;
    const double ex = endAtSecond ? m.x1 : m.x2, ey = endAtSecond ? m.y1 : m.y2;
    c.x1 = head.x1 = sx;
    c.y1 = head.y1 = sy;
    c.x2 = tail.x2 = ex;
    c.y2 = tail.y2 = ey;
    list.insert(list.begin() + static_cast<long>(i) + 1, std::move(taken));
}

void UnfoldAtMirror(ImportContext& ctx, std::vector<std::unique_ptr<ImportPrimitive>>& list, size_t mIndex)
{
    const ImportPrimitive& M = *list[mIndex];
    const MirrorLine m{M.x1, M.y1, M.x2, M.y2};
    const bool longEnough = std::hypot(m.x2 - m.x1, m.y2 - m.y1) > Tol;
    if (longEnough)
        for (size_t i = 0; i < list.size(); ++i)
            OpenAtMirror(ctx, list, i, m);
    Labels labels(ctx);
    if (longEnough) {
        for (size_t i = 0; i < list.size(); ++i) {
            ImportPrimitive& p = *list[i];
            if (&p == &M || !Mirrored(p) || p.used)
                continue;
            const int k = p.kind;
            std::vector<std::unique_ptr<ImportPrimitive>> images;
            if (k == PrimLine || k == PrimArc || k == PrimPointMarker) {
                if (!m.Holds(p.x1, p.y1, p.x2, p.y2, Tol))
                    images.push_back(mirror_primitive(ctx, p, m, labels));
            } else if (k == PrimCircle || k == PrimPoint) {
                if (!Near(p.x1, p.y1, m.x1, m.y1) && !Near(p.x1, p.y1, m.x2, m.y2))
                    images.push_back(mirror_primitive(ctx, p, m, labels));
            } else if (k == PrimJoined && !p.segments.empty() &&
                       m.Holds(p.segments.back()->x1, p.segments.back()->y1, p.segments.back()->x2,
                               p.segments.back()->y2, Tol)) {
                // Unfolded in place: the images of the vertices before the last, backwards.
                for (size_t v = p.segments.size() - 1; v-- > 1;) {
                    p.segments.push_back(MirroredVertex(ctx, *p.segments[v], m, labels, true));
                    ++p.segmentCount;
                }
                p.x2 = p.segments.back()->x2;
                p.y2 = p.segments.back()->y2;
            } else if (k == PrimJoined) {
                images.push_back(Marker(PrimEndOutline, p));
                images.push_back(Marker(PrimBeginOutline, p));
                images.push_back(mirror_primitive(ctx, p, m, labels));
            }
            size_t at = i + 1;
            for (auto& img : images)
                if (img)
                    list.insert(list.begin() + static_cast<long>(at++), std::move(img));
            i = at - 1;  // the images are not visited again
        }
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &M) {
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    for (auto& t : labels.added)
        list.insert(list.begin(), std::move(t));
}

// The points of a pass (curve points, then turn points): a hash of cells of the matching
// distance, so that any number of them is looked up in constant time.
class PointTable {
public:
    void Clear()
    {
        m_cells.clear();
        m_count = 0;
    }
    void Add(double x, double y)
    {
        m_cells[Key(Cell(x), Cell(y))].emplace_back(x, y);
        ++m_count;
    }
    bool Near(double x, double y) const
    {
        const long cx = Cell(x), cy = Cell(y);
        for (long i = cx - 1; i <= cx + 1; ++i)
            for (long j = cy - 1; j <= cy + 1; ++j) {
                const auto it = m_cells.find(Key(i, j));
                if (it == m_cells.end())
                    continue;
                for (const auto& [px, py] : it->second)
                    if (std::hypot(px - x, py - y) < Tol)
                        return true;
            }
        return false;
    }
    int Count() const { return m_count; }
    template <class F>
    void ForEach(F f) const
    {
        for (const auto& [k, pts] : m_cells)
            for (const auto& [x, y] : pts)
                f(x, y);
    }

private:
    static long Cell(double v) { return PlaceCell(v, Tol); }
    static uint64_t Key(long i, long j) { return PlaceCellKey(i, j); }
    std::unordered_map<uint64_t, std::vector<std::pair<double, double>>> m_cells;
    int m_count = 0;
};

void PairNotchLines(std::vector<std::unique_ptr<ImportPrimitive>>& list)
{
    auto notchLine = [](const ImportPrimitive& p) {
        return p.kind == PrimNotchLine && p.code == 4 && p.attribute == 0;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        ImportPrimitive& a = *list[i];
        if (!notchLine(a))
            continue;
        a.attribute = 12;
        if (i + 1 >= list.size() || !notchLine(*list[i + 1]))
            continue;
        ImportPrimitive& b = *list[i + 1];
        // The shared point, and the free ends of A and B.
        double *ax, *ay, bx, by;
        double fx, fy;
        if (Near(a.x2, a.y2, b.x1, b.y1)) {
            ax = &a.x1, ay = &a.y1, fx = a.x1, fy = a.y1, bx = b.x2, by = b.y2;
        } else if (Near(a.x2, a.y2, b.x2, b.y2)) {
            ax = &a.x1, ay = &a.y1, fx = a.x1, fy = a.y1, bx = b.x1, by = b.y1;
        } else if (Near(a.x1, a.y1, b.x2, b.y2)) {
            ax = &a.x2, ay = &a.y2, fx = a.x2, fy = a.y2, bx = b.x1, by = b.y1;
        } else if (Near(a.x1, a.y1, b.x1, b.y1)) {
            ax = &a.x2, ay = &a.y2, fx = a.x2, fy = a.y2, bx = b.x2, by = b.y2;
        } else {
            continue;
        }
        a.attribute = 11;
        *ax = (fx + bx) / 2;
        *ay = (fy + by) / 2;
        a.arcValue = std::hypot(bx - fx, by - fy);
        b.used = 1;
        b.kind = PrimLine;
        b.code = OutOfUse;
        ++i;
    }
}

}  // namespace

void finish_aama_primitives(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    auto& list = s.primitives;
    // A. The half piece unfolded at its mirror line: the last one of the pass that is long
    // enough counts, as for the grain line. Every mirror line leaves the list. (Unfolding at
    // each of them would copy the whole pass once per line, twice as much at every line.)
    const ImportPrimitive* mirror = nullptr;
    for (const auto& p : list)
        if (p->kind == PrimLine && p->code == 6 && std::hypot(p->x2 - p->x1, p->y2 - p->y1) > Tol)
            mirror = p.get();
    std::erase_if(list, [mirror](const std::unique_ptr<ImportPrimitive>& p) {
        return p->kind == PrimLine && p->code == 6 && p.get() != mirror;
    });
    for (size_t i = 0; mirror && i < list.size(); ++i)
        if (list[i].get() == mirror) {
            UnfoldAtMirror(ctx, list, i);
            break;
        }
    // B. Curve points into the table; notch lines and points take their kinds.
    PointTable table;
    std::erase_if(list, [&](const std::unique_ptr<ImportPrimitive>& p) {
        if (p->kind == PrimPoint && p->code == 3) {
            table.Add(p->x1, p->y1);
            return true;
        }
        if (p->code == 4 && p->kind == PrimLine)
            p->kind = PrimNotchLine;
        else if (p->code == 4 && p->kind == PrimPoint)
            p->kind = PrimNotchPoint;
        return false;
    });
    // C. Boundary lines between two curve points become curved segments.
    auto curveLine = [&](ImportPrimitive& p) {
        if (p.kind == PrimLine && (p.code == 1 || p.code == 11) && table.Near(p.x1, p.y1) &&
            table.Near(p.x2, p.y2)) {
            p.kind = PrimPointMarker;
            p.arcValue = -0.002;
        }
    };
    if (table.Count() > 0)
        for (auto& p : list) {
            curveLine(*p);
            if (p->kind == PrimJoined && (p->code == 1 || p->code == 11))
                for (auto& v : p->segments)
                    if (v->code == 1 || v->code == 11)
                        curveLine(*v);
        }
    // D. Turn points, and the points of rule labels.
    table.Clear();
    std::erase_if(list, [&](const std::unique_ptr<ImportPrimitive>& p) {
        if (p->kind == PrimPoint && (p->code == 2 || p->code == 5)) {
            table.Add(p->x1, p->y1);
            s.aamaMarkedPoints = 1;
            return true;
        }
        return false;
    });
    if (!ctx.separateSizes)
        for (const auto& p : list) {
            const int c = p->code;
            const bool coded =
                c == 1 || c == 2 || c == 3 || c == 4 || c == 8 || c == 11 || c == 13 || c == 14 || c == 15;
            if (p->kind == PrimText && coded && !p->text.empty() && p->text[0] == '#' &&
                !table.Near(p->cx, p->cy)) {
                table.Add(p->cx, p->cy);
                s.aamaMarkedPoints = 1;
            }
        }
    // E. Corners at the table's points.
    auto corner = [&](ImportPrimitive& p) {
        if (table.Near(p.x1, p.y1))
            p.startFlags |= 1;
        else if (table.Near(p.x2, p.y2))
            p.endFlags |= 1;
    };
    if (table.Count() > 0)
        for (auto& p : list) {
            const int k = p->kind;
            if ((p->code == 1 || p->code == 11) &&
                (k == PrimLine || k == PrimArc || k == PrimCurve || k == PrimPointMarker))
                corner(*p);
            if (k == PrimJoined)
                for (auto& v : p->segments)
                    corner(*v);
        }
    // F. Notch lines paired into V notches.
    PairNotchLines(list);
}
