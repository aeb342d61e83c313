// The ASTM reader's walk through the drawing: sections, piece blocks with their entities
// and texts, the check that keeps a block as a piece, and the run's steps after reading.
#include "import/formats/AstmReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "import/formats/DxfGroups.h"
#include "import/formats/DxfReader.h"
#include "import/formats/ExchangeLayout.h"
#include "import/pipeline/ImportProgress.h"
#include "platform/resources.h"
#include "resources/import_res/import_res.h"

namespace {

// Tested on coordinates as read, before astm_scale_to_cm, so this is a distance in the drawing's
// own units, be they inches or millimetres.
constexpr double Tol = ExchangeTolerance;

bool At(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1) < Tol; }

// Tests the value of the pair read last, whatever its group code; callers that may stand on a pair
// inside a record check readerCode for 0 first.
bool Is(const ImportContext& ctx, const char* name) { return equal_no_case(ctx.store->readerValue, name); }

// ASTM drawings keep the dense points of internal lines on a layer of their own, beside
// the validation curves of the boundary; they refine whichever line they follow.
const std::vector<std::string> InternalValidationLayer{"85"};

// Gives the layer's index in the exchange table, or 0 when the entity names no layer or one the
// table does not hold. Callers treat 0 as unknown: a polyline there becomes a boundary, other
// entities mostly fall through.
int LayerOf(const AstmReaderState& st, const DxfGroups& g)
{
    if (!g.Has(8))
        return 0;
    const int index = exchange_layer_index(st.layers, g.Text(8));
    // The loaded table goes first: the internal validation layer counts as validation curves only
    // when the table itself gives no index for that name.
    if (index == 0 && exchange_layer_index(InternalValidationLayer, g.Text(8)) != 0)
        return ExchangeLayerValidationCurves;
    return index;
}

bool NotchLayer(int l) { return l == 4 || (l >= 16 && l <= 19); }

// Valid only for layers NotchLayer accepts: 4 stays 4, and 16 to 19 become 80 to 83. TieNotch
// compares the link number of an attribute with this kind.
int NotchKindOfLayer(int l) { return l == 4 ? 4 : 80 + (l - 16); }

// The grade reference line of the name (an empty name: the first line without one).
const AstmGradeRefLine* FindGradeLine(const std::vector<AstmGradeRefLine>& lines, const std::string& name)
{
    // The first match wins. The pointer leads into the piece's vector, so it must be used before
    // another grade line is added.
    for (const AstmGradeRefLine& l : lines)
        if (name.empty() ? l.name.empty() : equal_no_case(l.name, name))
            return &l;
    return nullptr;
}

// Works on points, texts, vertices and notches alike, as they share these field names. Marking an
// item again replaces the earlier rule.
template <class Item>
void MarkRule(Item& item, int rule, const std::string& name, const AstmPiece& piece)
{
    item.hasRule = 1;
    item.rule = rule;
    item.referenceName = name;
    const AstmGradeRefLine* l = FindGradeLine(piece.gradeLines, name);
    // Set on both outcomes, so an item marked a second time with a name no line bears does not
    // keep the direction of its first rule. The rule number itself stays valid without a line.
    item.hasGradeDirection = l != nullptr;
    if (l)
        item.gradeDirection = l->direction;
}

// The file-wide texts; true when the text was one (or lies on a reference line layer).
bool astm_special_text(ImportContext& ctx, AstmReaderState& st, int layer, const std::string& text)
{
    if (layer == ExchangeLayerStripeReference || layer == ExchangeLayerPlaidReference)
        return true;
    // The labels below count only on the boundary layer; the same words on another layer go back
    // to the caller as ordinary text.
    if (layer != ExchangeLayerBoundary)
        return false;
    const std::string* dict = ctx.dictionary;
    std::string v;
    if (exchange_label_value(text, dict[DictBaseSizeName], &v)) {
        st.sampleSizeName = v;
        // Pieces already stored are marked now; those stored later are compared with the name in
        // astm_check_piece. Both are needed, as the text may come before or after the blocks.
        astm_mark_sample_pieces(st);
    } else if (exchange_label_value(text, dict[DictStyleName], &v)) {
        st.styleName = v;
    } else if (exchange_label_value(text, dict[DictUnits], &v)) {
        // Only the first letter counts, so "MM" and "metric" both mean millimetres. Any other
        // value, an empty one too, leaves the factor of 2.54 in astm_scale_to_cm.
        st.millimetres = !v.empty() && (v[0] == 'M' || v[0] == 'm');
    } else if (exchange_label_value(text, dict[DictGradeRuleTable], &v)) {
        // Cut to 31 characters. A name that is not empty makes astm_read_file load a rule table,
        // unless sizes are kept separate.
        ctx.store->gradeRuleName = v.substr(0, 31);
    } else if (!exchange_label_value(text, dict[DictCurveTolerance], &v)) {
        // The curve tolerance is recognised just so that the text counts as handled; its value is
        // not kept.
        return false;
    }
    return true;
}

bool astm_piece_label(const ImportContext& ctx, AstmPiece& p, const std::string& text)
{
    // The labels are tried in turn and the first that fits takes the text. Name and size return at
    // once, so they do not set pieceLabels; the remaining labels do.
    const std::string* dict = ctx.dictionary;
    std::string v;
    if (exchange_label_value(text, dict[DictPieceName], &v)) {
        p.pieceName = v;
        return true;
    }
    if (exchange_label_value(text, dict[DictSizeName], &v)) {
        p.sizeName = v;
        return true;
    }
    if (exchange_label_value(text, dict[DictPieceCode], &v))
        p.category = v;
    else if (exchange_label_value(text, dict[DictAnnotation], &v))
        p.annotation = v;
    else if (exchange_label_value(text, dict[DictMaterial], &v))
        p.material = v;
    else if (exchange_label_value(text, dict[DictQuantity], &v))
        parse_quantity_value(v, &p.quantity, &p.secondQuantity);
    else if (exchange_label_value(text, dict[DictRotation], &v))
        p.rotation = parse_rotation_value(v);
    else if (exchange_label_value(text, dict[DictFlip], &v))
        p.flip = parse_flip_value(v);
    else if (exchange_label_value(text, dict[DictTilt], &v))
        p.tilt = parse_tilt_value(v);
    else if (exchange_label_value(text, dict[DictFold], &v))
        p.fold = parse_fold_value(v);
    else
        return false;
    p.pieceLabels = 1;
    return true;
}

// Sorts one text by what it says first and by its layer second: rule reference, file-wide label,
// mirror exemption, then annotation, grade line name or piece label. It runs from ResolvePending,
// when all points, lines and notches of the block are known.
void PieceText(ImportContext& ctx, AstmReaderState& st, AstmPiece& p, const DxfGroups& g)
{
    const int layer = LayerOf(st, g);
    const std::string text = g.Text(1);
    const double x = g.Real(10), y = g.Real(20);
    int rule = 0;
    std::string name;
    // A rule reference is used up here even when nothing stands at its position, so it cannot end
    // up as an annotation.
    if (parse_rule_reference(text, &rule, &name)) {
        for (AstmPoint& q : p.points)
            if (q.layer == layer && At(q.x, q.y, x, y))
                MarkRule(q, rule, name, p);
        if (layer == ExchangeLayerAnnotation)
            for (AstmText& t : p.texts)
                if (At(t.x, t.y, x, y))
                    MarkRule(t, rule, name, p);
        // A rule on the turn point or curve point layer reaches vertices of every line at that
        // spot: at (3, 4) it marks the boundary and an internal line that meets it there. On other
        // layers only lines of the text's own layer are marked.
        const bool anyLine = layer == ExchangeLayerTurnPoints || layer == ExchangeLayerCurvePoints;
        for (AstmLine& l : p.lines) {
            if (!anyLine && l.layer != layer)
                continue;
            for (AstmVertex& v : l.vertices) {
                if (!At(v.x, v.y, x, y))
                    continue;
                MarkRule(v, rule, name, p);
                // Notches take the rule of the vertex they hang on, not one at their own position.
                // They must therefore be tied to their vertices before the texts are resolved.
                for (AstmNotch& n : v.notches)
                    MarkRule(n, rule, name, p);
            }
        }
        return;
    }
    if (astm_special_text(ctx, st, layer, text))
        return;
    const bool nmLayer = layer == 8 || layer == 11 || layer == 13 || layer == 14 || layer == 15;
    if (nmLayer && text == "NM") {
        // A point at the text's position takes the exemption; only without one does it go to lines
        // that start or end there. Unfold then leaves the marked item without a mirrored copy.
        bool point = false;
        for (AstmPoint& q : p.points)
            if (q.layer == layer && At(q.x, q.y, x, y)) {
                q.noMirror = 1;
                point = true;
            }
        if (!point)
            for (AstmLine& l : p.lines)
                if (l.layer == layer && !l.vertices.empty() &&
                    (At(l.vertices.front().x, l.vertices.front().y, x, y) ||
                     At(l.vertices.back().x, l.vertices.back().y, x, y)))
                    l.noMirror = 1;
        return;
    }
    if (layer == ExchangeLayerAnnotation) {
        // With this caller flag annotation texts are dropped, but the branch still returns, so
        // they are not tried as anything else.
        if (!(ctx.callerFlags & 2u)) {
            AstmText t;
            t.text = text;
            t.x = x;
            t.y = y;
            t.x2 = g.Real(11);
            t.y2 = g.Real(21);
            t.rotation = g.Real(50);
            t.height = g.Real(40) * (ctx.alignDxfText ? 1.5 : 1.0);
            t.layer = layer;
            p.texts.push_back(std::move(t));
        }
        return;
    }
    if (layer == ExchangeLayerGradeReference) {
        // A text at either end names the line; the first line that fits takes it. MarkRule finds
        // grade lines by this name.
        for (AstmGradeRefLine& l : p.gradeLines)
            if (At(l.x1, l.y1, x, y) || At(l.x2, l.y2, x, y)) {
                l.name = text;
                break;
            }
        return;
    }
    if (layer == ExchangeLayerBoundary)
        astm_piece_label(ctx, p, text);
}

// Moves a free notch onto the vertex its attribute names. Groups 10 and 20 give the vertex, 11 and
// 21 the notch. When no vertex lies there, the notch stays free and may still be tied by
// TieNotchesAtBoundaryVertices.
void TieNotch(AstmPiece& p, const DxfGroups& g)
{
    if (!equal_no_case(g.Text(2), "Dependency"))
        return;
    // Zero means any kind will do. "Link: 80" gives 80 and so accepts only a notch read from layer
    // 16; this tells apart notches that share one position.
    int link = 0;
    const std::string v = g.Text(1);
    if (v.size() >= 4 && equal_no_case(v.substr(0, 4), "Link")) {
        size_t i = 4;
        while (i < v.size() && (v[i] == ':' || v[i] == ' ' || v[i] == '\t'))
            ++i;
        link = dxf_whole(v.substr(i));
    }
    // An attribute without a second point stands on the notch itself.
    const double px = g.Real(10), py = g.Real(20);
    const double nx = g.Has(11) ? g.Real(11) : px, ny = g.Has(21) ? g.Real(21) : py;
    auto notch = p.freeNotches.end();
    for (auto it = p.freeNotches.begin(); it != p.freeNotches.end(); ++it)
        if (At(it->x, it->y, nx, ny) && (link <= 0 || it->kind == link)) {
            notch = it;
            break;
        }
    if (notch == p.freeNotches.end())
        return;
    for (AstmLine& l : p.lines)
        for (AstmVertex& vx : l.vertices)
            if (At(vx.x, vx.y, px, py)) {
                // The notch is moved out before the erase, which makes the iterator invalid. The
                // return right after it is part of this: neither the iterator nor the loops may go
                // on, and one attribute ties one notch.
                AstmNotch n = std::move(*notch);
                p.freeNotches.erase(notch);
                n.ownerLayer = l.layer;
                vx.notches.push_back(std::move(n));
                return;
            }
}

// A notch left without an attribute belongs to the boundary vertex at its mouth, as many
// programs place them by position only.
void TieNotchesAtBoundaryVertices(AstmPiece& p)
{
    // The iterator moves on by hand: the erase below already gives the next notch, and a step in
    // the loop head would skip one.
    for (auto it = p.freeNotches.begin(); it != p.freeNotches.end();) {
        AstmVertex* at = nullptr;
        for (AstmLine& l : p.lines) {
            if (l.layer != ExchangeLayerBoundary)
                continue;
            // The first boundary vertex in range is kept, even if a later one is nearer.
            for (AstmVertex& vx : l.vertices)
                if (!at && At(vx.x, vx.y, it->x, it->y))
                    at = &vx;
        }
        if (!at) {
            ++it;
            continue;
        }
        // The vertex pointer stays good over the erase, since it leads into p.lines and not into
        // freeNotches.
        AstmNotch n = std::move(*it);
        it = p.freeNotches.erase(it);
        n.ownerLayer = ExchangeLayerBoundary;
        at->notches.push_back(std::move(n));
    }
}

// What refers to other entities of the block by position (texts, notch attributes) is taken
// once the whole block is read, so that the order of the entities does not matter: the
// attributes first, then the notches at boundary vertices, then the texts in file order.
struct PendingEntity {
    // True for a TEXT, false for an ATTDEF. Entries are filled by position, as {true, g}, so the
    // order of these two fields matters.
    bool text = false;
    DxfGroups g;
};

void ResolvePending(ImportContext& ctx, AstmReaderState& st, AstmPiece& p,
                    std::vector<PendingEntity>& pending)
{
    for (const PendingEntity& e : pending)
        if (!e.text)
            TieNotch(p, e.g);
    // Must run before the texts: a rule text passes its rule to the notches already on a vertex,
    // and a notch tied later would go without.
    TieNotchesAtBoundaryVertices(p);
    for (const PendingEntity& e : pending)
        if (e.text)
            PieceText(ctx, st, p, e.g);
}

AstmVertex VertexAt(double x, double y, int layer)
{
    AstmVertex v;
    v.x = x;
    v.y = y;
    v.layer = layer;
    return v;
}

// Returns true on reaching the end of the block, section or file, with that marker left in
// readerValue for ReadBlocks to look at; false when the reading stopped early or was cancelled.
bool ReadPieceEntities(ImportContext& ctx, AstmReaderState& st, AstmPiece& p, FILE* in,
                       std::vector<PendingEntity>& pending);

// The entities of one piece block; false when the file ended inside it.
bool ReadPieceBlock(ImportContext& ctx, AstmReaderState& st, AstmPiece& p, FILE* in)
{
    std::vector<PendingEntity> pending;
    const bool more = ReadPieceEntities(ctx, st, p, in, pending);
    // Done even when the reading stopped early, so that the entities collected until then are
    // still tied together.
    ResolvePending(ctx, st, p, pending);
    return more;
}

bool ReadPieceEntities(ImportContext& ctx, AstmReaderState& st, AstmPiece& p, FILE* in,
                       std::vector<PendingEntity>& pending)
{
    DxfGroups g;
    if (!ReadDxfGroups(ctx, in, g))
        return false;
    // The groups just read are those of the BLOCK record itself, and group 2 is its name. From
    // here on readerValue holds the name of the next entity.
    p.blockName = g.Text(2);
    // The caller's flags leave parts out: 1 notches, 2 annotation texts, 4 points and lines other
    // than polyline boundaries.
    const bool noNotches = ctx.callerFlags & 1u;
    const bool noLines = ctx.callerFlags & 4u;
    // The polyline whose vertices follow, by its index (other entities may come between).
    long open = -1;
    // A polyline to be dropped is still collected until its SEQEND and removed there, so that its
    // vertices have a line to go to.
    bool dropOpen = false;
    for (;;) {
        if (IsImportCancelled(ctx))
            return false;
        if (Is(ctx, "ENDBLK") || Is(ctx, "ENDSEC") || Is(ctx, "EOF"))
            return true;
        // Copied first, because ReadDxfGroups moves readerValue on to the next entity's name.
        const std::string entity = ctx.store->readerValue;
        // A false result is acted on only at the foot of the loop, so the last entity before the
        // end of the file is still taken.
        const bool more = ReadDxfGroups(ctx, in, g);
        note_unread_dxf_entity(ctx, entity);
        const int layer = LayerOf(st, g);
        // These two flags decide on the notice in astm_read_file. An entity without a layer name
        // sets neither.
        if (layer != 0)
            st.knownLayerSeen = true;
        else if (g.Has(8) && !g.Text(8).empty())
            st.unknownLayerSeen = true;
        const bool isLine = equal_no_case(entity, "LINE");
        if (equal_no_case(entity, "TEXT")) {
            pending.push_back({true, g});
        } else if (equal_no_case(entity, "POINT") || equal_no_case(entity, "CIRCLE")) {
            const bool circle = equal_no_case(entity, "CIRCLE");
            const double x = g.Real(10), y = g.Real(20);
            if (!circle && NotchLayer(layer) && !noNotches) {
                AstmNotch n;
                n.kind = NotchKindOfLayer(layer);
                n.x = x;
                n.y = y;
                // The depth comes from the point's group 30 and the angle from group 50 in
                // degrees. A notch at (10, 5) with depth 0.25 and angle 90 ends at (10, 5.25).
                // Signs of depth and width are dropped.
                n.depth = std::fabs(g.Real(30));
                n.width = std::max(std::fabs(g.Real(39)), std::fabs(g.Real(230)));
                const double a = g.Real(50) * 3.141592653589793 / 180;
                n.endX = x + n.depth * std::cos(a);
                n.endY = y + n.depth * std::sin(a);
                p.freeNotches.push_back(std::move(n));
            } else if (!circle &&
                       (layer == ExchangeLayerStripeReference || layer == ExchangeLayerPlaidReference)) {
                (layer == ExchangeLayerStripeReference ? p.stripePoints : p.plaidPoints).push_back({x, y});
            } else if (!noLines && ((!circle && (layer == 8 || layer == 11 || layer == 13)) ||
                                    (circle && (layer == 8 || layer == 11 || layer == 13 || layer == 15)))) {
                AstmPoint q;
                q.x = x;
                q.y = y;
                q.circle = circle;
                q.layer = layer;
                if (circle) {
                    q.radius = g.Real(40);
                } else {
                    // Group 40 is the radius, or half of group 30 when that comes later.
                    for (const auto& [code, value] : g.g)
                        if (code == 40)
                            q.radius = dxf_real(value);
                        else if (code == 30)
                            q.radius = dxf_real(value) / 2;
                }
                p.points.push_back(std::move(q));
            }
        } else if (equal_no_case(entity, "ATTDEF")) {
            if (!noNotches)
                pending.push_back({false, g});
        } else if (isLine) {
            const double x1 = g.Real(10), y1 = g.Real(20), x2 = g.Real(11), y2 = g.Real(21);
            // A mirror, grain or grade line without length gives no direction, and Reflect would
            // divide by zero on such a mirror; these lines are skipped.
            const bool longer = std::hypot(x2 - x1, y2 - y1) > Tol;
            if (layer == ExchangeLayerNotches) {
                if (!noNotches) {
                    AstmNotch n;
                    n.x = x1;
                    n.y = y1;
                    n.endX = x2;
                    n.endY = y2;
                    // A notch drawn as a line runs from its mouth to its inner end, so its depth
                    // is the line's length.
                    n.depth = std::hypot(x2 - x1, y2 - y1);
                    p.freeNotches.push_back(std::move(n));
                }
            } else if (layer == ExchangeLayerGradeReference) {
                if (longer) {
                    AstmGradeRefLine l{g.Text(1), std::atan2(y2 - y1, x2 - x1), x1, y1, x2, y2};
                    p.gradeLines.push_back(std::move(l));
                }
            } else if (layer == ExchangeLayerMirror || layer == ExchangeLayerGrain) {
                if (longer) {
                    // Mirror and grain lines share the same four numbers, start then end. A later
                    // line on the layer replaces an earlier one.
                    double* e = layer == ExchangeLayerMirror ? p.mirror : p.grain;
                    (layer == ExchangeLayerMirror ? p.hasMirror : p.hasGrain) = 1;
                    e[0] = x1;
                    e[1] = y1;
                    e[2] = x2;
                    e[3] = y2;
                }
            } else if (layer == ExchangeLayerStripeReference || layer == ExchangeLayerPlaidReference) {
                (layer == ExchangeLayerStripeReference ? st.stripeLines : st.plaidLines)
                    .push_back({x1, y1, x2, y2});
            } else if (!noLines && (layer == 1 || layer == 8 || layer == 11 || layer == 14 || layer == 15)) {
                AstmLine l;
                l.layer = layer;
                l.vertices.push_back(VertexAt(x1, y1, layer));
                l.vertices.push_back(VertexAt(x2, y2, layer));
                p.lines.push_back(std::move(l));
            }
        } else if (equal_no_case(entity, "POLYLINE")) {
            AstmLine l;
            // A polyline on no known layer is a boundary.
            l.layer = layer == 0 ? ExchangeLayerBoundary : layer;
            // Without group 70 a POLYLINE counts as closed, while an LWPOLYLINE below counts as
            // open.
            l.closed = g.Has(70) ? (g.Int(70) & 1) : 1;
            dropOpen = noLines && l.layer != ExchangeLayerBoundary;
            p.lines.push_back(std::move(l));
            // An index and not a pointer, since lines read before the SEQEND can make p.lines move
            // in memory.
            open = static_cast<long>(p.lines.size()) - 1;
        } else if (equal_no_case(entity, "LWPOLYLINE")) {
            // The lightweight polyline of the later DXF versions, as a drawing program writing
            // an exchange drawing in them draws a boundary: its vertices are its own repeated
            // groups 10 and 20, each with its bulge (42) after it; open unless flag 1 says
            // closed. (The piece came in with no boundary, and the drawing held no piece.)
            AstmLine l;
            l.layer = layer == 0 ? ExchangeLayerBoundary : layer;
            l.closed = g.Int(70) & 1;
            // The groups are walked in file order: 10 starts a vertex, 20 and 42 complete the
            // latest one. The run 10=0, 20=0, 42=1, 10=4, 20=0 gives (0, 0) with bulge 1, then (4,
            // 0). A 20 or 42 before the first 10 is ignored.
            for (const auto& [code, value] : g.g)
                if (code == 10)
                    l.vertices.push_back(VertexAt(dxf_real(value), 0, l.layer));
                else if (code == 20 && !l.vertices.empty())
                    l.vertices.back().y = dxf_real(value);
                else if (code == 42 && !l.vertices.empty())
                    l.vertices.back().bulge = dxf_real(value);
            // A bulge bends the stretch to the next vertex. astm_arcs_from_bulges takes the first
            // vertex as next after the last, so a bulge left here would draw an arc back to the
            // start of an open line.
            if (!l.closed && !l.vertices.empty())
                l.vertices.back().bulge = 0;
            if (!(noLines && l.layer != ExchangeLayerBoundary))
                p.lines.push_back(std::move(l));
        } else if (equal_no_case(entity, "VERTEX")) {
            if (open >= 0) {
                AstmLine& l = p.lines[open];
                // The vertex takes the layer of its polyline, not the one in its own groups. A
                // VERTEX outside a polyline is ignored.
                AstmVertex v = VertexAt(g.Real(10), g.Real(20), l.layer);
                v.bulge = g.Real(42);
                v.curve = (g.Int(70) & 8) != 0;
                l.vertices.push_back(std::move(v));
            }
        } else if (equal_no_case(entity, "SEQEND")) {
            if (open >= 0) {
                AstmLine& l = p.lines[open];
                if (!l.closed && !l.vertices.empty()) {
                    // The ends of an open line are corners whatever their flags said. Refine asks
                    // for this mark when it decides whether a stretch already runs through curve
                    // points of its own.
                    l.vertices.front().curve = 0;
                    l.vertices.back().curve = 0;
                    l.vertices.back().bulge = 0;
                }
                if (dropOpen)
                    p.lines.erase(p.lines.begin() + open);
                open = -1;
            }
        }
        if (!more)
            return false;
    }
}

// Keeps a piece when it has a boundary of two vertices; links it into its size chain.
bool astm_check_piece(AstmReaderState& st, AstmPiece& p, AstmPiece** previousSize)
{
    *previousSize = nullptr;
    // Tested before any linking: ReadBlocks frees a refused piece, and a chain must not point to
    // it.
    bool boundary = false;
    for (const AstmLine& l : p.lines)
        if (l.layer == ExchangeLayerBoundary && l.vertices.size() >= 2)
            boundary = true;
    if (!boundary)
        return false;
    // p joins q's size chain when the chain has not got p's size yet.
    auto join = [&](AstmPiece& q) {
        // Walks back to the head first, so that every size of the chain is compared no matter
        // which of its pieces q is. The new piece goes to the tail.
        AstmPiece* head = &q;
        while (head->previousSize)
            head = head->previousSize;
        AstmPiece* tail = head;
        bool taken = false;
        for (AstmPiece* r = head; r; r = r->nextSize) {
            taken = taken || equal_no_case(r->sizeName, p.sizeName);
            tail = r;
        }
        // With S and M in the chain, a second M is refused and the search goes on; if no other
        // chain of that name takes it, it starts its own. An L coming later joins the first chain
        // that lacks it.
        if (taken)
            return false;
        // Chain links are bare pointers. They hold because st.pieces owns each piece through a
        // unique_ptr, so its address stays the same when the vector grows or is inserted into.
        tail->nextSize = &p;
        p.previousSize = tail;
        *previousSize = tail;
        return true;
    };
    if (!p.pieceName.empty() && !p.sizeName.empty()) {
        for (auto& q : st.pieces)
            if (equal_no_case(q->pieceName, p.pieceName) && join(*q))
                break;
    } else if (p.pieceName.empty() && !p.sizeName.empty() && st.lastNameless) {
        // The sizes of a piece without a name come one after another: they are one piece
        // until a size comes again or a named piece comes between.
        join(*st.lastNameless);
    }
    // Any kept piece with a name, or without a size, ends the run of nameless sizes.
    st.lastNameless = p.pieceName.empty() && !p.sizeName.empty() ? &p : nullptr;
    // Without a sample size name so far nothing is decided here; astm_mark_sample_pieces does it
    // when the name is read.
    if (!st.sampleSizeName.empty() && !p.sizeName.empty())
        p.sample = equal_no_case(st.sampleSizeName, p.sizeName);
    for (AstmLine& l : p.lines) {
        if (!l.closed && l.vertices.size() >= 2 &&
            At(l.vertices.front().x, l.vertices.front().y, l.vertices.back().x, l.vertices.back().y)) {
            // The repeated end point goes and the flag takes its place: (0,0), (4,0), (4,3), (0,0)
            // becomes a closed line of three vertices.
            l.vertices.pop_back();
            l.closed = 1;
        }
    }
    // Comes after the closing above, which can leave a line with a single vertex, as for two
    // vertices on one spot.
    std::erase_if(p.lines, [](const AstmLine& l) { return l.vertices.size() < 2; });
    // Boundaries first, closed ones before open ones; the order is kept otherwise.
    std::stable_sort(p.lines.begin(), p.lines.end(), [](const AstmLine& a, const AstmLine& b) {
        // Closed boundaries rank 0, open ones 1, everything else 2. Joining and unfolding rely on
        // this, as both take the front line for the boundary.
        auto rank = [](const AstmLine& l) { return l.layer != ExchangeLayerBoundary ? 2 : l.closed ? 0 : 1; };
        return rank(a) < rank(b);
    });
    // Once a closed outline leads, further boundary lines lie beside it as cuts. When the front
    // one is open they keep their layer, and astm_join_boundaries appends them to it.
    if (!p.lines.empty() && p.lines.front().closed)
        for (size_t i = 1; i < p.lines.size() && p.lines[i].layer == ExchangeLayerBoundary; ++i)
            p.lines[i].layer = ExchangeLayerInternalCuts;
    return true;
}

void ReadBlocks(ImportContext& ctx, AstmReaderState& st, FILE* in)
{
    DxfGroups g;
    while (read_group_pair(ctx, in)) {
        if (ctx.store->readerCode != 0)
            continue;
        // A BLOCK record read, the next one may follow right away.
        while (Is(ctx, "BLOCK")) {
            auto p = std::make_unique<AstmPiece>();
            const bool more = ReadPieceBlock(ctx, st, *p, in);
            AstmPiece* previous = nullptr;
            if (astm_check_piece(st, *p, &previous)) {
                // A further size goes right behind the chain's former tail, which keeps the sizes
                // of a piece together and in chain order. Without a chain, previous is null,
                // matches no entry, and the piece goes to the end.
                auto at = st.pieces.end();
                for (auto it = st.pieces.begin(); it != st.pieces.end(); ++it)
                    if (it->get() == previous)
                        at = it + 1;
                st.pieces.insert(at, std::move(p));
            }
            // Checked after the piece is stored, so a piece cut off by the end of the file is kept
            // if it has a boundary.
            if (!more)
                return;
            // ENDBLK has groups of its own; reading past them brings up the next record, which may
            // be another BLOCK.
            if (Is(ctx, "ENDBLK") && !ReadDxfGroups(ctx, in, g))
                return;
        }
        if (Is(ctx, "ENDSEC") || Is(ctx, "EOF"))
            return;
    }
}

// Takes file-wide texts and stripe or plaid reference lines only; pieces come from the blocks.
void ReadEntities(ImportContext& ctx, AstmReaderState& st, FILE* in)
{
    DxfGroups g;
    if (!read_group_pair(ctx, in))
        return;
    while (ctx.store->readerCode != 0 || !Is(ctx, "ENDSEC")) {
        // Pairs inside a record are stepped over until the next one with code 0 starts a record.
        if (ctx.store->readerCode != 0) {
            if (!read_group_pair(ctx, in))
                return;
            continue;
        }
        if (Is(ctx, "EOF"))
            return;
        const std::string entity = ctx.store->readerValue;
        const bool more = ReadDxfGroups(ctx, in, g);
        const int layer = LayerOf(st, g);
        if (equal_no_case(entity, "TEXT"))
            astm_special_text(ctx, st, layer, g.Text(1));
        else if (equal_no_case(entity, "LINE") &&
                 (layer == ExchangeLayerStripeReference || layer == ExchangeLayerPlaidReference))
            (layer == ExchangeLayerStripeReference ? st.stripeLines : st.plaidLines)
                .push_back({g.Real(10), g.Real(20), g.Real(11), g.Real(21)});
        if (!more || IsImportCancelled(ctx))
            return;
    }
}

}  // namespace

void astm_mark_sample_pieces(AstmReaderState& st)
{
    for (auto& p : st.pieces) {
        // A piece without a size is taken to be of the sample size. Marks are set here but not
        // cleared.
        if (p->sizeName.empty()) {
            p->sizeName = st.sampleSizeName;
            p->sample = 1;
        } else if (equal_no_case(p->sizeName, st.sampleSizeName)) {
            p->sample = 1;
        }
    }
}

void astm_read_drawing(ImportContext& ctx, AstmReaderState& st, FILE* in)
{
    ImportStore& s = *ctx.store;
    s.readerPushed = 0;
    while (read_group_pair(ctx, in)) {
        if (IsImportCancelled(ctx))
            return;
        // Group 2 after SECTION holds the section's name. Other sections are passed over pair by
        // pair.
        if (s.readerCode != 2)
            continue;
        if (equal_no_case(s.readerValue, "ENTITIES"))
            ReadEntities(ctx, st, in);
        else if (equal_no_case(s.readerValue, "BLOCKS"))
            ReadBlocks(ctx, st, in);
        else if (equal_no_case(s.readerValue, "EOF"))
            return;
    }
}

// The order of these steps matters, as each works on what the one before left in st.pieces.
void astm_finish_and_write(ImportContext& ctx, AstmReaderState& st, FILE* out)
{
    // First, as Refine clears the bulge of each stretch that takes validation points; with arcs
    // made earlier the same curve would get points from both.
    astm_merge_validation_curves(st);
    astm_scale_to_cm(ctx, st);
    astm_arcs_from_bulges(st);
    astm_expand_sizes(ctx, st);
    // Must come before the unfolding, which completes just the front line as the outline; boundary
    // parts still apart would be mirrored as separate lines.
    astm_join_boundaries(st);
    astm_share_sample_items(st);
    astm_unfold_mirrors(st);
    astm_write_design(ctx, st, out);
}

void astm_read_file(ImportContext& ctx, double, FILE* in, FILE* out, const std::string& inPath)
{
    AstmReaderState st;
    st.layers = load_exchange_layers("ASTM", ExchangeLayerCount);
    astm_read_drawing(ctx, st, in);
    // The reading functions return alike on a cancel and at the end of the file, so it is asked
    // again here, before anything is written.
    if (IsImportCancelled(ctx))
        return;
    // Pieces whose entities stand on layers the table does not know come in as their
    // outlines only: the user is told why their notches, lines and labels are missing.
    if (!st.pieces.empty() && st.unknownLayerSeen && !st.knownLayerSeen && !ctx.useFixedPieceKind)
        ImportNotice(ctx, platform::LoadResString(LoadImportRes(), IdsAstmLayersUnknown)
                              .value_or("None of the drawing's layers is an ASTM layer; only the piece "
                                        "outlines came in."));
    // Loaded before the finishing steps because the merging of validation curves already asks
    // whether there is a rule table.
    if (!ctx.separateSizes && !ctx.store->gradeRuleName.empty())
        load_rule_table(ctx, st, inPath);
    astm_finish_and_write(ctx, st, out);
}
