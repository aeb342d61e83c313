#include "patrona/designfile/ReadFixups.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {

std::vector<std::pair<double, double>> BasePositions(const Celement& piece)
{
    std::vector<CPointPosition*> positions;
    const_cast<Celement&>(piece).CollectPositions(positions, 0, 0);
    std::vector<std::pair<double, double>> xy;
    xy.reserve(positions.size());
    for (const CPointPosition* p : positions)
        xy.emplace_back(p->GetX(), p->GetY());
    return xy;
}

std::vector<Cnotch*> NotchesOf(const Celement& piece)
{
    std::vector<Cnotch*> notches;
    for (Ccont* contour : const_cast<Celement&>(piece).NotchContours())
        for (int i = 0; i < contour->GetPointCount(); ++i)
            for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
                if (notch)
                    notches.push_back(notch);
    return notches;
}

// The values a record's notches were read with: a record is read at the base size.
std::vector<CSizeRecordNotch> RecordNotches(const Celement& record)
{
    const int slot = Design().BaseSizeIndex;
    std::vector<CSizeRecordNotch> values;
    for (const Cnotch* notch : NotchesOf(record)) {
        const CNotchShape& s = notch->FirstSetShape;
        values.push_back({notch->Id.GetId(), s.GetModeAt(slot), s.PointDistance.GetAt(slot),
                          s.BaseX.GetAt(slot), s.BaseY.GetAt(slot), s.EndX.GetAt(slot), s.EndY.GetAt(slot)});
    }
    return values;
}

// The runs of the piece's positions as Celement::CollectPositions gives them: the outline's,
// the darts', then each internal element's.
std::vector<CSizeRecordGroup> PositionGroups(const Celement& piece)
{
    Celement& p = const_cast<Celement&>(piece);
    std::vector<CPointPosition*> all;
    p.CollectPositions(all, 0, 0);
    std::vector<CSizeRecordGroup> groups;
    std::vector<CSizeRecordGroup> internals;
    size_t inside = 0;
    for (Cspecial_list* s = p.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        std::vector<CPointPosition*> own;
        s->CollectPositions(own, 0);
        internals.push_back({s->GetSpecialKind(), s->GetCode(), 0, own.size()});
        inside += own.size();
    }
    const size_t outline = std::min(static_cast<size_t>(std::max(p.GetPointCount(), 0)), all.size());
    if (outline + inside > all.size())
        return {};
    groups.push_back({-1, 0, 0, outline});
    groups.push_back({-2, 0, outline, all.size() - outline - inside});
    size_t at = all.size() - inside;
    for (CSizeRecordGroup& g : internals) {
        g.first = at;
        at += g.count;
        groups.push_back(g);
    }
    return groups;
}

void TakeRecord(CSizeRecords::Piece& entry, const Celement& record, int size)
{
    entry.sizes[size] = BasePositions(record);
    entry.notches[size] = RecordNotches(record);
    entry.outlinePoints[size] = record.GetPointCount();
    entry.groups[size] = PositionGroups(record);
}

// The middle of a run's values.
std::pair<double, double> RunMiddle(const CSizeRecordGroup& run,
                                    const std::vector<std::pair<double, double>>& values)
{
    double x = 0, y = 0;
    size_t n = 0;
    for (size_t k = run.first; k < run.first + run.count && k < values.size(); ++k, ++n) {
        x += values[k].first;
        y += values[k].second;
    }
    return n ? std::pair(x / double(n), y / double(n)) : std::pair(0.0, 0.0);
}

// For each of the piece's runs, the index of the record's run it is (-1: none). Runs of one
// kind (and, for an internal element, one code) pair up in their order; where the record
// holds fewer or more of them than the piece, as few as must be are left out, the pairs
// kept in their order and nearest each other. So an element one size lacks or has more of
// moves no other element's place.
std::vector<long> PairRuns(const std::vector<CSizeRecordGroup>& own,
                           const std::vector<std::pair<double, double>>& ownValues,
                           const std::vector<CSizeRecordGroup>& record,
                           const std::vector<std::pair<double, double>>& recordValues)
{
    std::vector<long> pairs(own.size(), -1);
    auto key = [](const CSizeRecordGroup& g) { return std::pair(g.kind, g.kind < 0 ? 0 : g.code); };
    std::map<std::pair<int, int>, std::vector<size_t>> ownByKey, recordByKey;
    for (size_t i = 0; i < own.size(); ++i)
        ownByKey[key(own[i])].push_back(i);
    for (size_t j = 0; j < record.size(); ++j)
        recordByKey[key(record[j])].push_back(j);
    for (const auto& [k, mine] : ownByKey) {
        const auto found = recordByKey.find(k);
        if (found == recordByKey.end())
            continue;
        const std::vector<size_t>& theirs = found->second;
        const size_t n = mine.size(), m = theirs.size();
        if (n == m) {
            for (size_t i = 0; i < n; ++i)
                pairs[mine[i]] = static_cast<long>(theirs[i]);
            continue;
        }
        // An alignment in order: a run left out costs more than any pair's distance.
        const double leftOut = 1e12;
        std::vector<double> total((n + 1) * (m + 1));
        std::vector<char> move((n + 1) * (m + 1));
        auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
        for (size_t i = 0; i <= n; ++i)
            for (size_t j = 0; j <= m; ++j) {
                if (i == 0 && j == 0)
                    continue;
                double t = 0;
                char mv = 0;
                if (i > 0 && j > 0) {
                    const auto a = RunMiddle(own[mine[i - 1]], ownValues);
                    const auto b = RunMiddle(record[theirs[j - 1]], recordValues);
                    t = total[at(i - 1, j - 1)] + std::hypot(a.first - b.first, a.second - b.second);
                    mv = 'm';
                }
                if (i > 0 && (!mv || total[at(i - 1, j)] + leftOut < t)) {
                    t = total[at(i - 1, j)] + leftOut;
                    mv = 'p';
                }
                if (j > 0 && (!mv || total[at(i, j - 1)] + leftOut < t)) {
                    t = total[at(i, j - 1)] + leftOut;
                    mv = 'r';
                }
                total[at(i, j)] = t;
                move[at(i, j)] = mv;
            }
        for (size_t i = n, j = m; i > 0 || j > 0;) {
            const char mv = move[at(i, j)];
            if (mv == 'm') {
                --i;
                --j;
                pairs[mine[i]] = static_cast<long>(theirs[j]);
            } else if (mv == 'p') {
                --i;
            } else {
                --j;
            }
        }
    }
    return pairs;
}

// Where position k of the piece (in its runs `own`, paired by PairRuns) stands among a
// record's positions (in its runs `record`); -1 when the record holds no such point.
long RecordIndex(const std::vector<CSizeRecordGroup>& own, const std::vector<long>& pairs,
                 const std::vector<CSizeRecordGroup>& record, size_t k)
{
    for (size_t g = 0; g < own.size(); ++g) {
        if (k < own[g].first || k >= own[g].first + own[g].count)
            continue;
        const long r = g < pairs.size() ? pairs[g] : -1;
        const size_t offset = k - own[g].first;
        return r >= 0 && offset < record[size_t(r)].count
                   ? static_cast<long>(record[size_t(r)].first + offset)
                   : -1;
    }
    return -1;
}

// The record's values of notch k of the piece (id `id`): by id when the piece's ids tell
// its notches apart, else by place when the record holds as many notches.
const CSizeRecordNotch* FindRecordNotch(const std::vector<CSizeRecordNotch>& record, size_t k, int id,
                                        bool byId, size_t count)
{
    if (byId) {
        for (const CSizeRecordNotch& n : record)
            if (n.id == id)
                return &n;
        return nullptr;
    }
    return record.size() == count ? &record[k] : nullptr;
}

void NormalizeNotches(const CSizeRecords::Piece& entry, int count, int base)
{
    // The piece's notches are those of its own record, in the same order; the read may
    // have renumbered them since, so the file's ids come from that record.
    const std::vector<Cnotch*> notches = NotchesOf(*entry.piece);
    const auto own = entry.notches.find(entry.firstSize);
    if (own == entry.notches.end() || own->second.size() != notches.size())
        return;
    std::vector<int> ids;
    for (const CSizeRecordNotch& n : own->second)
        ids.push_back(n.id);
    std::sort(ids.begin(), ids.end());
    const bool byId = std::adjacent_find(ids.begin(), ids.end()) == ids.end() &&
                      std::find(ids.begin(), ids.end(), 0) == ids.end();
    const auto baseRecord = entry.notches.find(base);
    for (size_t k = 0; k < notches.size(); ++k) {
        const int id = own->second[k].id;
        // The base record first: the others fall back on its values.
        const CSizeRecordNotch* atBase =
            baseRecord == entry.notches.end()
                ? nullptr
                : FindRecordNotch(baseRecord->second, k, id, byId, notches.size());
        CNotchShape& shape = notches[k]->FirstSetShape;
        for (int q = 0; q < count; ++q) {
            const auto size = entry.notches.find(q);
            const CSizeRecordNotch* v = size == entry.notches.end()
                                            ? nullptr
                                            : FindRecordNotch(size->second, k, id, byId, notches.size());
            if (!v)
                v = atBase;
            if (!v)
                continue;
            shape.SetAt(q, v->mode);
            shape.PointDistance.SetAt(q, v->distance);
            shape.BaseX.SetAt(q, v->baseX);
            shape.BaseY.SetAt(q, v->baseY);
            shape.EndX.SetAt(q, v->endX);
            shape.EndY.SetAt(q, v->endY);
        }
    }
}

using Ring = std::vector<std::pair<double, double>>;

// The points of a ring about the middle of its bounds, with the diagonal of those bounds.
Ring AboutMiddle(const Ring& ring, double& diagonal)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto [x, y] = ring[i];
        x0 = i ? std::min(x0, x) : x;
        y0 = i ? std::min(y0, y) : y;
        x1 = i ? std::max(x1, x) : x;
        y1 = i ? std::max(y1, y) : y;
    }
    diagonal = std::hypot(x1 - x0, y1 - y0);
    Ring out;
    for (const auto& [x, y] : ring)
        out.emplace_back(x - (x0 + x1) / 2, y - (y0 + y1) / 2);
    return out;
}

// The directions of the outline into and out of each point (an open outline's ends take the
// one direction they have).
std::vector<std::pair<double, double>> Directions(const Ring& ring, bool closed)
{
    const size_t n = ring.size();
    auto towards = [&](size_t a, size_t b) {
        return std::atan2(ring[b].second - ring[a].second, ring[b].first - ring[a].first);
    };
    std::vector<std::pair<double, double>> out(n, {0.0, 0.0});
    if (n < 2)
        return out;
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrevious = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        const double in = hasPrevious ? towards((i + n - 1) % n, i) : towards(i, i + 1);
        const double outward = hasNext ? towards(i, (i + 1) % n) : in;
        out[i] = {in, outward};
    }
    return out;
}

double AngleApart(double a, double b) { return std::fabs(std::remainder(a - b, 2 * std::numbers::pi)); }

// The length along a ring from point a forward to point b.
double LengthAlong(const Ring& ring, size_t a, size_t b)
{
    double length = 0;
    for (size_t i = a; i != b; i = (i + 1) % ring.size()) {
        const size_t j = (i + 1) % ring.size();
        length += std::hypot(ring[j].first - ring[i].first, ring[j].second - ring[i].second);
    }
    return length;
}

// The place at `length` along a ring forward from point a, no further than point b.
std::pair<double, double> PlaceAlong(const Ring& ring, size_t a, size_t b, double length)
{
    for (size_t i = a; i != b; i = (i + 1) % ring.size()) {
        const size_t j = (i + 1) % ring.size();
        const double step = std::hypot(ring[j].first - ring[i].first, ring[j].second - ring[i].second);
        if (length <= step && step > 0) {
            const double t = length / step;
            return {ring[i].first + t * (ring[j].first - ring[i].first),
                    ring[i].second + t * (ring[j].second - ring[i].second)};
        }
        length -= step;
    }
    return ring[b];
}

// A size's outline in the piece's points: each matched point at its record point, each point
// without one on the record's outline between the neighbours that have one, as far along it
// (in proportion) as the point lies along the piece's own outline between them.
Ring OutlineInPiecePoints(const Ring& piece, const Ring& record, const std::vector<int>& match, bool closed)
{
    const size_t n = piece.size();
    Ring out(n);
    std::vector<size_t> matched;
    for (size_t i = 0; i < n; ++i)
        if (match[i] >= 0) {
            out[i] = record[match[i]];
            matched.push_back(i);
        }
    if (matched.empty())
        return piece;
    for (size_t i = 0; i < n; ++i) {
        if (match[i] >= 0)
            continue;
        // The matched neighbours before and after; an open outline's end takes its one neighbour.
        const auto next = std::upper_bound(matched.begin(), matched.end(), i);
        const bool hasNext = next != matched.end() || closed;
        const bool hasPrevious = next != matched.begin() || closed;
        if (!hasNext || !hasPrevious) {
            out[i] = record[match[hasNext ? *next : *(next - 1)]];
            continue;
        }
        const size_t b = next != matched.end() ? *next : matched.front();
        const size_t a = next != matched.begin() ? *(next - 1) : matched.back();
        const double whole = LengthAlong(piece, a, b);
        const double t = whole > 0 ? LengthAlong(piece, a, i) / whole : 0.5;
        const size_t ra = match[a], rb = match[b];
        out[i] = PlaceAlong(record, ra, rb, t * LengthAlong(record, ra, rb));
    }
    return out;
}

}  // namespace

std::vector<int> MatchOutlinePoints(const Ring& piece, const Ring& record, bool closed)
{
    const size_t n = piece.size(), m = record.size();
    std::vector<int> best(n, -1);
    if (n == 0 || m == 0)
        return best;
    double pieceDiagonal = 0, recordDiagonal = 0;
    const Ring a = AboutMiddle(piece, pieceDiagonal);
    const Ring b = AboutMiddle(record, recordDiagonal);
    const double scale = std::max({pieceDiagonal, recordDiagonal, 1e-9});
    const auto da = Directions(piece, closed);
    const auto db = Directions(record, closed);
    auto cost = [&](size_t i, size_t j) {
        const double apart = std::hypot(a[i].first - b[j].first, a[i].second - b[j].second) / scale;
        const double turned = AngleApart(da[i].first, db[j].first) + AngleApart(da[i].second, db[j].second);
        return apart + turned / (2 * std::numbers::pi);
    };
    // A point left without a partner costs more than any pair: as few as the counts allow.
    const double unmatched = 2.0;
    // A closed outline may start anywhere: the record's start is tried at the few points
    // nearest the piece's first and at their neighbours.
    std::vector<size_t> starts = {0};
    if (closed) {
        std::vector<size_t> order(m);
        for (size_t j = 0; j < m; ++j)
            order[j] = j;
        const size_t nearest = std::min<size_t>(3, m);
        std::partial_sort(order.begin(), order.begin() + nearest, order.end(),
                          [&](size_t x, size_t y) { return cost(0, x) < cost(0, y); });
        starts.clear();
        for (size_t k = 0; k < nearest; ++k)
            for (size_t step : {m - 1, size_t(0), size_t(1)})
                starts.push_back((order[k] + step) % m);
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    }
    double bestTotal = 0;
    bool found = false;
    std::vector<double> total((n + 1) * (m + 1));
    std::vector<char> move((n + 1) * (m + 1));
    auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    for (size_t start : starts) {
        auto rec = [&](size_t j) { return (start + j) % m; };
        for (size_t i = 0; i <= n; ++i)
            for (size_t j = 0; j <= m; ++j) {
                if (i == 0 && j == 0) {
                    total[0] = 0;
                    continue;
                }
                double t = 0;
                char mv = 0;
                if (i > 0 && j > 0) {
                    t = total[at(i - 1, j - 1)] + cost(i - 1, rec(j - 1));
                    mv = 'm';
                }
                if (i > 0 && (!mv || total[at(i - 1, j)] + unmatched < t)) {
                    t = total[at(i - 1, j)] + unmatched;
                    mv = 'p';
                }
                if (j > 0 && (!mv || total[at(i, j - 1)] + unmatched < t)) {
                    t = total[at(i, j - 1)] + unmatched;
                    mv = 'r';
                }
                total[at(i, j)] = t;
                move[at(i, j)] = mv;
            }
        if (found && total[at(n, m)] >= bestTotal)
            continue;
        found = true;
        bestTotal = total[at(n, m)];
        std::fill(best.begin(), best.end(), -1);
        for (size_t i = n, j = m; i > 0 || j > 0;) {
            const char mv = move[at(i, j)];
            if (mv == 'm')
                best[--i] = static_cast<int>(rec(--j));
            else if (mv == 'p')
                --i;
            else
                --j;
        }
    }
    return best;
}

void NoteSizeRecordPiece(CSizeRecords& records, Celement& piece, int index, int size)
{
    CSizeRecords::Piece& entry = records.pieces[index];
    entry.piece = &piece;
    entry.firstSize = size;
    TakeRecord(entry, piece, size);
}

int MergeSizeRecord(CSizeRecords& records, const Celement& record, int index, int size)
{
    const auto it = records.pieces.find(index);
    if (it == records.pieces.end())
        return 0;
    TakeRecord(it->second, record, size);
    // A drawing labels a piece with its code, material and quantity in the sample size; a
    // drawing in blocks (a pass of the import each) leaves them out of the other sizes.
    if (Celement* piece = it->second.piece;
        piece && size == Design().BaseSizeIndex && size != it->second.firstSize) {
        if (!record.GetCode().empty())
            piece->SetCode(record.GetCode());
        if (!record.GetMaterial().empty())
            piece->SetMaterial(record.GetMaterial());
        piece->SetQuantity(record.GetQuantity());
    }
    return 1;
}

void KeepWholeSizeRecord(CSizeRecords& records, std::unique_ptr<Celement> record, int index, int size)
{
    const auto it = records.pieces.find(index);
    if (it != records.pieces.end() && record)
        it->second.whole[size] = std::move(record);
}

void TakeBaseSizeRecords(CSizeRecords& records)
{
    const int base = Design().BaseSizeIndex;
    CPieceArray& pieces = *Design().PieceArray;
    for (auto& [index, entry] : records.pieces) {
        (void)index;
        const auto it = entry.whole.find(base);
        if (it == entry.whole.end() || entry.firstSize == base || !entry.piece)
            continue;
        Celement* first = entry.piece;
        if (first->GetLinkedPiece() || first->GetSeamPartner())
            continue;
        const int at = pieces.IndexOfExact(first);
        if (at < 0)
            continue;
        // The first record stays one size's positions and notches, already noted.
        Celement* piece = it->second.release();
        entry.whole.erase(it);
        pieces.ElementAt(at) = piece;
        delete first;
        entry.piece = piece;
        entry.firstSize = base;
        piece->UpdatePreviewPath();
    }
}

void NormalizeDesignGrading(const CSizeRecords& records)
{
    const CDesignContext& d = Design();
    const int count = std::max(1, d.SizeCount);
    for (const auto& [index, entry] : records.pieces) {
        (void)index;
        if (entry.sizes.size() < 2)
            continue;
        std::vector<CPointPosition*> positions;
        entry.piece->CollectPositions(positions, 0, 0);
        const auto baseRecord = entry.sizes.find(d.BaseSizeIndex);
        // An imported drawing may give a size more or fewer outline points than the piece:
        // that size's points are matched to the piece's, the positions after the outline's
        // follow in their order.
        const size_t outline = static_cast<size_t>(entry.piece->GetPointCount());
        std::map<int, std::vector<std::pair<double, double>>> matched;
        if (ImportReadMode() && outline <= positions.size()) {
            const Ring own = BasePositions(*entry.piece);
            const Ring pieceOutline(own.begin(), own.begin() + outline);
            for (const auto& [q, values] : entry.sizes) {
                const auto count = entry.outlinePoints.find(q);
                if (count == entry.outlinePoints.end() || static_cast<size_t>(count->second) == outline ||
                    static_cast<size_t>(count->second) > values.size())
                    continue;
                const size_t points = static_cast<size_t>(count->second);
                const Ring recordOutline(values.begin(), values.begin() + points);
                const bool closed = entry.piece->IsClosed() != 0;
                Ring in =
                    OutlineInPiecePoints(pieceOutline, recordOutline,
                                         MatchOutlinePoints(pieceOutline, recordOutline, closed), closed);
                in.insert(in.end(), values.begin() + points, values.end());
                matched[q] = std::move(in);
            }
        }
        const std::vector<CSizeRecordGroup> own = PositionGroups(*entry.piece);
        std::vector<std::pair<double, double>> ownValues;
        for (const CPointPosition* p : positions)
            ownValues.emplace_back(p->GetX(), p->GetY());
        std::map<int, std::vector<long>> pairs;
        for (const auto& [q, runs] : entry.groups)
            if (const auto values = entry.sizes.find(q); values != entry.sizes.end())
                pairs[q] = PairRuns(own, ownValues, runs, values->second);
        // The value of position k in a size's record: its outline points as matched to the
        // piece's, its other positions found by what they belong to.
        auto valueAt = [&](int q, size_t k, std::pair<double, double>& xy) {
            const auto size = entry.sizes.find(q);
            if (size == entry.sizes.end())
                return false;
            const auto rematched = matched.find(q);
            const auto& values = rematched != matched.end() ? rematched->second : size->second;
            if (k < outline)
                return k < values.size() && (xy = values[k], true);
            // Without the runs of both (a record that did not add up) the positions pair up
            // in their order.
            const auto groups = entry.groups.find(q);
            long at = static_cast<long>(k);
            if (!own.empty() && groups != entry.groups.end() && !groups->second.empty()) {
                at = RecordIndex(own, pairs[q], groups->second, k);
                if (at < 0)
                    return false;
                // A rematched outline stands in the piece's points: the rest follows it.
                const auto points = entry.outlinePoints.find(q);
                if (rematched != matched.end() && points != entry.outlinePoints.end())
                    at += static_cast<long>(outline) - points->second;
            }
            if (at < 0 || static_cast<size_t>(at) >= values.size())
                return false;
            xy = values[static_cast<size_t>(at)];
            return true;
        };
        for (size_t k = 0; k < positions.size(); ++k) {
            CGradedValueArray xs;
            CGradedValueArray ys;
            for (int q = 0; q < count; ++q) {
                std::pair<double, double> xy(positions[k]->GetX(), positions[k]->GetY());
                // A size without a record of its own, or whose record lacks the point, takes
                // the base size's.
                if (!valueAt(q, k, xy) && baseRecord != entry.sizes.end())
                    valueAt(baseRecord->first, k, xy);
                xs[q] = xy.first;
                ys[q] = xy.second;
            }
            positions[k]->SetPositionsPerSize(xs, ys);
        }
        NormalizeNotches(entry, count, d.BaseSizeIndex);
    }
}

void ApplyAllNonCurvePointsGrade(Celement& piece)
{
    const int all = platform::GetProfileInt(platform::kVelmoraIni, "Patrona", "AllNonCurvePointsGrade", 1);
    bool any = false;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (p && !p->IsCurve()) {
            p->SetGradePoint(1);
            any = true;
            if (!all)
                break;
        }
    }
    if (!any && piece.GetPointCount() > 0)
        piece.GetPointAt(0)->SetGradePoint(1);
}

void FixUpReadPieces(int first, int last)
{
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = first; i <= last; ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || piece->GetPointCount() < 1)
            continue;
        bool hasGradePoint = false;
        for (int k = 0; k < piece->GetPointCount(); ++k)
            hasGradePoint = hasGradePoint || piece->GetPointAt(k)->IsGradePoint();
        if (!piece->GetPointAt(0)->IsCurve() && !hasGradePoint)
            ApplyAllNonCurvePointsGrade(*piece);
        FixInternalContoursAfterRead(*piece);
        // The notches go onto the contours as read, at every size from their distances: the
        // per-size places a file carries may be stale.
        InvalidatePiecePaths(*piece);
        ReplacePieceNotches(*piece, 1, 0);
        RebuildDartsAfterRead(*piece);
    }
    // Quantity groups: a 0 outside a materialised group means no quantity.
    int counter = 1;
    for (int i = first; i <= last; ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece)
            continue;
        if (piece->GetQuantity() != 0) {
            counter = piece->GetQuantity();
        } else if (counter >= -1) {
            piece->SetQuantity(-1);
        } else {
            ++counter;
        }
    }
}

void NameReadSizes()
{
    CDesignContext& d = Design();
    for (int i = 0; i < d.SizeCount; ++i) {
        CSizeRecord& size = d.SizeTable[i];
        if (size.name[0])
            continue;
        std::string name;
        if (d.SizeCount == 1) {
            name = LoadResText(FirstSizeNameStringId, "");
            if (name.empty())
                name = "Base";
        } else {
            name = "S" + std::to_string(i);
        }
        size.SetName(name.c_str());
    }
    for (int i = 1; i < d.SizeCount; ++i) {
        // A name equal to another: to every other name, or with earlierOnly to the names
        // before size i.
        auto taken = [&](const char* name, bool earlierOnly) {
            for (int k = 0; k < (earlierOnly ? i : d.SizeCount); ++k)
                if (k != i && strcasecmp(d.SizeTable[k].GetName(), name) == 0)
                    return true;
            return false;
        };
        if (!taken(d.SizeTable[i].GetName(), true))
            continue;
        for (int n = i;; ++n) {
            const std::string name = "S" + std::to_string(n);
            if (!taken(name.c_str(), false)) {
                d.SizeTable[i].SetName(name.c_str());
                break;
            }
        }
    }
}

void ArcCentre(double r, double x1, double y1, double x2, double y2, double& cx, double& cy)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double c = std::hypot(dx, dy);
    const double h = std::sqrt(std::max(0.0, r * r - c * c / 4.0)) / c * (r > 0.0 ? 1.0 : -1.0);
    cx = (x1 + x2) / 2.0 + dy * h;
    cy = (y1 + y2) / 2.0 - dx * h;
}

void ArcToPoints(double r, double x1, double y1, double x2, double y2, double out[3][2])
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double c = std::hypot(dx, dy);
    const double m = std::fabs(r);
    const double fractions[3] = {1.0 / 6.0, 0.5, 5.0 / 6.0};
    if (m < 0.001 || 2.0 * m < c || c <= 0.0) {
        for (int i = 0; i < 3; ++i) {
            out[i][0] = x1 + fractions[i] * dx;
            out[i][1] = y1 + fractions[i] * dy;
        }
        return;
    }
    double cx = 0.0;
    double cy = 0.0;
    ArcCentre(r, x1, y1, x2, y2, cx, cy);
    double a1 = std::atan2(y1 - cy, x1 - cx);
    double a2 = std::atan2(y2 - cy, x2 - cx);
    if (a2 - a1 > std::numbers::pi)
        a1 += 2.0 * std::numbers::pi;
    else if (a2 - a1 < -std::numbers::pi)
        a2 += 2.0 * std::numbers::pi;
    for (int i = 0; i < 3; ++i) {
        const double a = (1.0 - fractions[i]) * a1 + fractions[i] * a2;
        out[i][0] = cx + m * std::cos(a);
        out[i][1] = cy + m * std::sin(a);
    }
}

int UpgradeAttributeCode(int code, int otherCutTime)
{
    if (code < 0 || (code / 10000) % 10 != 0)
        return code;
    const int hundreds = (code / 100) % 10;
    int newHundreds = hundreds;
    int cutTime = otherCutTime;
    switch (hundreds) {
    case 3:
        newHundreds = 8;
        cutTime = 1;
        break;
    case 4:
        newHundreds = 8;
        cutTime = 3;
        break;
    case 1:
        newHundreds = 9;
        cutTime = 1;
        break;
    case 2:
        newHundreds = 9;
        cutTime = 3;
        break;
    default: break;
    }
    return code - hundreds * 100 + newHundreds * 100 + cutTime * 10000;
}

namespace {

void UpgradeNotchCodes(Ccont& contour)
{
    for (int k = 0; k < contour.GetPointCount(); ++k) {
        CNotchArray& notches = contour.GetPointAt(k)->GetNotches();
        for (int i = 0; i < notches.GetSize(); ++i)
            if (Cnotch* notch = notches.GetAt(i))
                notch->ModeCode = UpgradeAttributeCode(notch->ModeCode, 2);
    }
}

}  // namespace

void FixInternalContoursAfterRead(Celement& piece)
{
    const double tolerance = Design().Tolerance;
    for (Celement* p : {&piece, piece.GetLinkedPiece(), piece.GetSeamPartner()})
        if (p)
            UpgradeNotchCodes(*p);
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const int code = s->GetCode();
        switch (s->GetSpecialKind()) {
        case SpecialKindButton: s->SetAttributeCode(UpgradeAttributeCode(code, 1)); break;
        case SpecialKindLine:
        case SpecialKindArc:
        case SpecialKindCircle:
        case SpecialKindContour:
            if (code >= 0 && (code / 10000) % 10 == 0)
                s->SetAttributeCode(code + 10000);
            break;
        default: break;
        }
        auto* special = dynamic_cast<CspContour*>(s);
        if (!special)
            continue;
        Ccont* contour = &special->Contour();
        UpgradeNotchCodes(*contour);
        const int n = contour->GetPointCount();
        if (n > 2) {
            const CContourPoint* first = contour->GetFirstPoint();
            CContourPoint* last = contour->GetLastPoint();
            if (std::hypot(first->GetX() - last->GetX(), first->GetY() - last->GetY()) < tolerance) {
                contour->RemoveAt(n - 1);
                delete last;
                contour->SetClosed(1);
                contour->InvalidatePaths();
            }
        }
        // A closed contour runs clockwise, as the piece's own does; its notches turn with it.
        // A memory stream (undo snapshot, clipboard) gives the contour back as it was.
        if (!DesignStreamState().CurrentDesignMemoryStream && contour->IsClosed() && !contour->IsClockwise())
            special->ReverseDirection();
    }
}

int& ImportReadMode()
{
    static int mode = 0;
    return mode;
}
VELMORA_STATE_STRUCT(Document, ImportReadMode);

int PlaceReadNotch(Ccont& contour, std::unique_ptr<Cnotch> notch, int size, int pointIndex)
{
    const int n = contour.GetPointCount();
    if (!notch || n == 0)
        return 0;
    if (notch->Kind == NotchKindI)
        notch->Width = 0.0;
    CContourPoint* point = nullptr;
    if (pointIndex >= 0) {
        if (pointIndex >= n)
            return 0;
        point = contour.GetPointAt(pointIndex);
    } else {
        // Given by its geometry: the segment of the contour nearest the base point (a base
        // point at a segment's end belongs to the next segment).
        CNotchShape& shape = notch->FirstSetShape;
        const double bx = shape.BaseX.GetAt(size), by = shape.BaseY.GetAt(size);
        const int segments = contour.IsClosed() ? n : n - 1;
        if (segments < 1)
            return 0;
        int best = -1;
        double bestDistance = 0, footX = 0, footY = 0;
        for (int i = 0; i < segments; ++i) {
            const CContourPoint* a = contour.GetPointAt(i);
            const CContourPoint* b = contour.GetPointAt((i + 1) % n);
            double fx = 0, fy = 0;
            const double d = NearestOnSegment(a->GetXAtSize(size), a->GetYAtSize(size), b->GetXAtSize(size),
                                              b->GetYAtSize(size), bx, by, &fx, &fy);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
                footX = fx;
                footY = fy;
            }
        }
        const CContourPoint* end = contour.GetPointAt((best + 1) % n);
        if (std::hypot(footX - end->GetXAtSize(size), footY - end->GetYAtSize(size)) < 0.001 &&
            (contour.IsClosed() || best + 1 < segments))
            best = (best + 1) % n;
        point = contour.GetPointAt(best);
        const CContourPoint* next = contour.GetNextPoint(point);
        const double sx = point->GetXAtSize(size), sy = point->GetYAtSize(size);
        const double ex = next->GetXAtSize(size), ey = next->GetYAtSize(size);
        NearestOnSegment(sx, sy, ex, ey, bx, by, &footX, &footY);
        // The tip follows the base onto the outline.
        const double dx = footX - bx, dy = footY - by;
        shape.BaseX.SetAt(size, footX);
        shape.BaseY.SetAt(size, footY);
        shape.EndX.SetAt(size, shape.EndX.GetAt(size) + dx);
        shape.EndY.SetAt(size, shape.EndY.GetAt(size) + dy);
        const double along = std::hypot(footX - sx, footY - sy);
        shape.PointDistance.SetAt(size, along);
        // The direction the notch is placed against: the segment's, or at a vertex (within the
        // tolerance of either end) the bisector of the segments there, as the placement takes it.
        const auto unit = [size](const CContourPoint* a, const CContourPoint* b) {
            const double vx = b->GetXAtSize(size) - a->GetXAtSize(size),
                         vy = b->GetYAtSize(size) - a->GetYAtSize(size);
            const double l = std::hypot(vx, vy);
            return l < 0.001 ? std::pair{0.0, 0.0} : std::pair{vx / l, vy / l};
        };
        auto [ux, uy] = unit(point, next);
        const double tolerance = CurrentTolerance();
        const double length = std::hypot(ex - sx, ey - sy);
        const bool last = !contour.IsClosed() && next->GetIndex() == n - 1;
        std::pair<double, double> other{0.0, 0.0};
        if (NotchAngleDirectionOn()) {
            if (along < tolerance && (contour.IsClosed() || point->GetIndex() > 0))
                other = unit(contour.GetPrevPoint(point), point);
            else if (along > length - tolerance && !last)
                other = unit(next, contour.GetNextPoint(next));
        }
        // Segments running back on each other keep the segment's own direction.
        if (std::hypot(ux + other.first, uy + other.second) > 0.001)
            ux += other.first, uy += other.second;
        // The angle of the notch's direction (tip to base) against the normal of that direction.
        double angle =
            std::atan2(footY - shape.EndY.GetAt(size), footX - shape.EndX.GetAt(size)) - std::atan2(uy, ux);
        angle = angle * 180 / std::numbers::pi - 90;
        if (contour.IsClosed() && !contour.IsClockwise())
            angle += 180;
        angle = std::remainder(angle, 360.0);
        if (ImportReadMode() && std::fabs(angle) < 5)
            angle = 0;
        notch->Angle = angle;
    }
    notch->IndexInPoint = point->GetNotches().GetSize();
    point->GetNotches().Add(notch.release());
    return 1;
}
