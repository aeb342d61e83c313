/*
 * Turns JSON text into validated nesting instances and results, and loads an instance into the
 * engine. Text goes through JsonReader into a Json tree, from which ParseNestInstance and
 * ParseNestResult pick their fields; the two path-taking readers only put ReadInstanceText in
 * front. Bad input throws std::runtime_error, while LoadNestInstance returns its refusal as text.
 * The turn mask links the steps: NestTurns builds it while an item is read, BaseTurn picks its
 * lowest turn, and LoadNestInstance re-counts it from there for the engine.
 */
#include "laymoralgo/cli/NestInput.h"

#include "laymoralgo/core/NWorld.h"
#include "platform/fileio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace {

// A small JSON reader: objects, arrays, numbers, strings, true, false, null.
struct Json {
    // Says which of the members below holds the value; the others keep their defaults. A boolean
    // is kept in `number` as 1 or 0, but its kind still stops it from passing as a number.
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // Gives null both for a missing key and for a value that is no object, so a root of the wrong
    // type ends in the ordinary "missing" errors. The pointer leads into this value and lasts only
    // as long as it does.
    const Json* Get(const std::string& key) const
    {
        if (kind != kObject)
            return nullptr;
        auto it = fields.find(key);
        return it != fields.end() ? &it->second : nullptr;
    }
};

// Recursive descent over one text, with m_i as the only cursor. The text is held by reference and
// must outlive the reader; the tree it returns owns copies of its strings.
class JsonReader {
public:
    explicit JsonReader(const std::string& s) : m_s(s) {}
    Json Read()
    {
        Json v = Value(0);
        Space();
        // Only white space may follow the root value, so two values in one text are refused.
        if (m_i != m_s.size())
            Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const char* what) const
    {
        throw std::runtime_error(std::string(what) + " at byte " + std::to_string(m_i));
    }
    void Space()
    {
        while (m_i < m_s.size() &&
               (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\r' || m_s[m_i] == '\n'))
            ++m_i;
    }
    // Skips white space first, and moves past c only when it is there; on false the cursor rests
    // on the next other character or the end.
    bool Take(char c)
    {
        Space();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    Json Value(int depth)
    {
        // The recursion uses the call stack, so a long run of opening brackets must be stopped
        // here. The root is depth 0, and a value at depth 65 is refused.
        if (depth > 64)
            Fail("nesting too deep");
        Space();
        if (m_i >= m_s.size())
            Fail("unexpected end");
        Json v;
        const char c = m_s[m_i];
        if (c == '{') {
            ++m_i;
            v.kind = Json::kObject;
            if (Take('}'))
                return v;
            do {
                Space();
                if (m_i >= m_s.size() || m_s[m_i] != '"')
                    Fail("expected a key");
                const std::string key = String();
                if (!Take(':'))
                    Fail("expected ':'");
                // A key given twice keeps its last value.
                v.fields[key] = Value(depth + 1);
            } while (Take(','));
            if (!Take('}'))
                Fail("expected '}'");
        } else if (c == '[') {
            ++m_i;
            v.kind = Json::kArray;
            if (Take(']'))
                return v;
            do
                v.items.push_back(Value(depth + 1));
            while (Take(','));
            if (!Take(']'))
                Fail("expected ']'");
        } else if (c == '"') {
            v.kind = Json::kString;
            v.text = String();
        } else if (m_s.compare(m_i, 4, "true") == 0 || m_s.compare(m_i, 5, "false") == 0) {
            v.kind = Json::kBool;
            v.number = c == 't';
            m_i += c == 't' ? 4 : 5;
        } else if (m_s.compare(m_i, 4, "null") == 0) {
            // The kind is already kNull by default, so only the cursor has to move.
            m_i += 4;
        } else {
            Number(v);
        }
        return v;
    }
    // JSON's number form only (strtod alone would take hex, "inf" and "nan").
    void Number(Json& v)
    {
        // Scans ahead with k and leaves m_i at the number's start until it is accepted, so a
        // failure reports the byte where the number began. Digits are required before the point,
        // after it and in the exponent: "-.5", "1." and "2e+" are all refused.
        size_t k = m_i;
        auto digits = [&] {
            const size_t from = k;
            while (k < m_s.size() && m_s[k] >= '0' && m_s[k] <= '9')
                ++k;
            return k > from;
        };
        if (k < m_s.size() && m_s[k] == '-')
            ++k;
        bool ok = digits();
        if (ok && k < m_s.size() && m_s[k] == '.')
            ++k, ok = digits();
        if (ok && k < m_s.size() && (m_s[k] == 'e' || m_s[k] == 'E')) {
            ++k;
            if (k < m_s.size() && (m_s[k] == '+' || m_s[k] == '-'))
                ++k;
            ok = digits();
        }
        if (!ok)
            Fail("bad number");
        // Only the scanned characters are converted: for "0x10" that is "0", and the "x" is left
        // for the caller to refuse.
        v.number = std::strtod(m_s.substr(m_i, k - m_i).c_str(), nullptr);
        // A well-formed number can still overflow: 1e999 converts to infinity and is refused, so
        // later code sees finite numbers only.
        if (!std::isfinite(v.number))
            Fail("number out of range");
        v.kind = Json::kNumber;
        m_i = k;
    }
    std::string String()
    {
        // The caller has already seen the opening quote, which is skipped here.
        ++m_i;
        std::string out;
        while (m_i < m_s.size() && m_s[m_i] != '"') {
            // The character after a backslash is taken without being looked at, so an escaped
            // quote does not end the string.
            if (m_s[m_i] == '\\' && m_i + 1 < m_s.size())
                ++m_i;
            out += m_s[m_i++];
        }
        if (m_i >= m_s.size())
            Fail("unterminated string");
        ++m_i;
        return out;
    }

    const std::string& m_s;
    size_t m_i = 0;
};

std::string Num(double v)
{
    char buf[32];
    // Fifteen significant digits print 0.1 as 0.1 and whole int values in full, and the longest
    // such text fits the buffer.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

double Number(const Json* v, const std::string& what)
{
    if (!v || v->kind != Json::kNumber)
        throw std::runtime_error("missing or bad " + what);
    return v->number;
}

// A whole number within lo..hi, refused rather than cast when it is not.
int WholeNumber(const Json* v, const std::string& what, double lo, double hi)
{
    const double d = Number(v, what);
    // The range is tested before the cast because converting a double outside int's range is
    // undefined. With 0..10, both 2.5 and 11 are refused and 10 is taken.
    if (d != std::floor(d) || d < lo || d > hi)
        throw std::runtime_error(what + " " + Num(d) + " is not a whole number in " + Num(lo) + ".." +
                                 Num(hi));
    return static_cast<int>(d);
}

NestItem ReadItem(const Json& j, size_t index)
{
    NestItem it;
    const std::string at = "item at index " + std::to_string(index);
    // The id is read first so that every later message can name the item by it; until then only
    // the index in the list is known.
    it.id = WholeNumber(j.Get("id"), at + ": id", -2147483648.0, 2147483647.0);
    const std::string name = "item " + std::to_string(it.id);
    it.demand = WholeNumber(j.Get("demand"), name + ": demand", 0, NWorld::kMaxInsts);
    const Json* angles = j.Get("allowed_orientations");
    // The nested orientation form is consulted only when "allowed_orientations" is absent
    // altogether.
    if (!angles)
        if (const Json* o = j.Get("orientation"))
            if (const Json* r = o->Get("rotation"))
                angles = r->Get("angles");
    if (angles && angles->kind == Json::kArray)
        for (const Json& a : angles->items)
            it.angles.push_back(Number(&a, name + ": orientation"));
    if (it.angles.empty())
        it.angles.push_back(0);
    it.turns = NestTurns(it.angles, name);
    const Json* shape = j.Get("shape");
    const Json* data = shape ? shape->Get("data") : nullptr;
    const Json* type = shape ? shape->Get("type") : nullptr;
    // A shape without a type is accepted. The type only filters here; the form of the data decides
    // below how the rings are read.
    const std::string kind = type && type->kind == Json::kString ? type->text : "";
    if (!kind.empty() && kind != "simple_polygon" && kind != "polygon")
        throw std::runtime_error(
            name + ": its shape type \"" + kind +
            "\" is not supported (simple_polygon, or polygon with outer and inner rings)");
    const auto points = [&](const Json& ring, const std::string& what) {
        if (ring.kind != Json::kArray)
            throw std::runtime_error(name + " has no " + what);
        std::vector<NPoint> out;
        for (const Json& p : ring.items) {
            // Coordinates beyond the first two are ignored.
            if (p.kind != Json::kArray || p.items.size() < 2)
                throw std::runtime_error(name + ": bad point");
            out.push_back({Number(&p.items[0], name + ": x"), Number(&p.items[1], name + ": y")});
        }
        return out;
    };
    // A polygon with holes is laid by its outer ring: no piece is put into a hole, which
    // the marker made from the layout would not show as one.
    const Json* outer = data && data->kind == Json::kObject ? data->Get("outer") : nullptr;
    if (outer) {
        it.ring = points(*outer, "outer ring");
        if (const Json* inner = data->Get("inner")) {
            if (inner->kind != Json::kArray)
                throw std::runtime_error(name + ": its inner rings are not a list");
            // Inner rings are checked point by point like the outer one, but only counted, and
            // those with fewer than 3 points are not.
            for (const Json& hole : inner->items)
                if (points(hole, "inner ring").size() >= 3)
                    ++it.holes;
        }
    } else if (data && data->kind == Json::kArray) {
        it.ring = points(*data, "shape data");
    } else {
        throw std::runtime_error(name + " has no shape data");
    }
    // A ring may be listed closed. (0,0), (4,0), (4,4), (0,0) loses its last point and keeps
    // three. This has to come before the size test, or a closed ring of two distinct points would
    // pass as a polygon.
    if (it.ring.size() > 1 && it.ring.front().x == it.ring.back().x && it.ring.front().y == it.ring.back().y)
        it.ring.pop_back();
    if (it.ring.size() < 3)
        throw std::runtime_error(name + " has fewer than 3 points");
    // The absolute value makes the area the same for either direction of the ring. Holes are not
    // taken off.
    it.area = std::fabs(TwiceSignedArea(it.ring)) / 2;
    return it;
}

}  // namespace

int NestInstance::Pieces() const
{
    int n = 0;
    for (const NestItem& it : items)
        n += it.demand;
    return n;
}

// Sums outer-ring areas times demand, so the area of a hole counts as piece: an outer area of 10
// with demand 3 gives 30, whatever its holes.
double NestInstance::PieceArea() const
{
    double a = 0;
    for (const NestItem& it : items)
        a += it.area * it.demand;
    return a;
}

NestInstance ParseNestInstance(const std::string& text)
{
    const Json root = JsonReader(text).Read();
    NestInstance inst;
    if (const Json* n = root.Get("name"); n && n->kind == Json::kString)
        inst.name = n->text;
    inst.height = Number(root.Get("strip_height"), "strip_height");
    // Zero is refused along with negative heights.
    if (!(inst.height > 0))
        throw std::runtime_error("strip_height must be positive");
    const Json* items = root.Get("items");
    if (!items || items->kind != Json::kArray || items->items.empty())
        throw std::runtime_error("missing items");
    std::set<int> ids;
    for (size_t i = 0; i < items->items.size(); ++i) {
        NestItem it = ReadItem(items->items[i], i);
        // Ids must be distinct because the output side looks items up by id, where a second item
        // of the same id would replace the first.
        if (!ids.insert(it.id).second)
            throw std::runtime_error("item " + std::to_string(it.id) + ": the id is used twice");
        inst.items.push_back(std::move(it));
    }
    return inst;
}

namespace {

// A whole file of text, or why not, as the reasons a person reads.
std::string ReadInstanceText(const std::string& path)
{
    // Far beyond any instance the engine can hold (2,048 pieces of 100,000 points).
    constexpr std::size_t kMaxBytes = std::size_t(1) << 28;
    platform::ReadProblem problem = platform::ReadProblem::None;
    const std::optional<std::string> text = platform::ReadWholeFile(path, kMaxBytes, problem);
    // Each case throws, so the text is dereferenced below only when there is one. The messages
    // leave out the path, which is the caller's to add.
    if (!text)
        switch (problem) {
        case platform::ReadProblem::Missing: throw std::runtime_error("no such file");
        case platform::ReadProblem::Folder:
            throw std::runtime_error("this is a folder, not an instance file");
        case platform::ReadProblem::NotRegular:
            throw std::runtime_error(
                "this is not a regular file (a pipe, socket or device): it was not read");
        // The figure restates kMaxBytes (2^28 bytes), so the two have to change together.
        case platform::ReadProblem::TooLarge: throw std::runtime_error("it is larger than 256 MB");
        default: throw std::runtime_error("cannot read it");
        }
    return *text;
}

}  // namespace

NestInstance ReadNestInstance(const std::string& path) { return ParseNestInstance(ReadInstanceText(path)); }

NestResult ParseNestResult(const std::string& text)
{
    const Json root = JsonReader(text).Read();
    NestResult r;
    if (const Json* n = root.Get("name"); n && n->kind == Json::kString)
        r.name = n->text;
    r.height = Number(root.Get("strip_height"), "strip_height");
    r.length = Number(root.Get("length"), "length");
    // Density is optional and stays 0 when it is not a number, as when JsonNumber has written null
    // for it. Height and length are required.
    if (const Json* d = root.Get("density"); d && d->kind == Json::kNumber)
        r.density = d->number;
    const Json* list = root.Get("placements");
    if (!list || list->kind != Json::kArray)
        throw std::runtime_error("missing placements");
    // One entry stands for one placed piece, so an item id may repeat here, unlike in an instance.
    // An empty list is accepted.
    for (const Json& p : list->items) {
        NestPlacement placed;
        placed.itemId = WholeNumber(p.Get("item_id"), "item_id", 0, 1e9);
        placed.rotation = Number(p.Get("rotation"), "rotation");
        const Json* t = p.Get("translation");
        if (!t || t->kind != Json::kArray || t->items.size() != 2)
            throw std::runtime_error("item " + std::to_string(placed.itemId) +
                                     ": missing or bad translation");
        placed.x = Number(&t->items[0], "translation");
        placed.y = Number(&t->items[1], "translation");
        r.placements.push_back(placed);
    }
    return r;
}

NestResult ReadNestResult(const std::string& path) { return ParseNestResult(ReadInstanceText(path)); }

int NestRotations(const std::vector<double>& angles)
{
    bool half = false, quarter = false;
    for (double a : angles) {
        // The double fmod brings negative angles into 0..360: -90 becomes 270, hence 3. The final
        // % 4 folds an angle that rounds up to 360 back to 0. Other angles count as their nearest
        // quarter turn and are not refused.
        const long q = std::lround(std::fmod(std::fmod(a, 360) + 360, 360) / 90) % 4;
        half = half || q == 2;
        quarter = quarter || q == 1 || q == 3;
    }
    return quarter ? 4 : half ? 2 : 1;
}

NPoint QuarterTurn(const NPoint& p, int q)
{
    // Masking wraps any count, negative ones too: -1 acts as 3. Swaps and sign changes do not
    // round; (3, 1) becomes (-1, 3), (-3, -1) and (1, -3) for one, two and three turns.
    switch (q & 3) {
    case 1: return {-p.y, p.x};
    case 2: return {-p.x, -p.y};
    case 3: return {p.y, -p.x};
    default: return p;
    }
}

int NestTurns(const std::vector<double>& angles, const std::string& what)
{
    int turns = 0;
    for (double a : angles) {
        const double q = std::fmod(std::fmod(a, 360) + 360, 360) / 90;
        const double whole = std::round(q);
        // The tolerance is in quarter turns, so it lets through about 9e-8 degrees of rounding in
        // the input.
        if (std::fabs(q - whole) > 1e-9)
            throw std::runtime_error(what + ": the turn of " + Num(a) +
                                     " degrees is not a multiple of 90: the engine turns pieces by 0, 90, "
                                     "180 or 270 degrees only");
        // 0 and 180 give 1 | 4 = 5, and -90 gives bit 3. A repeated angle sets the same bit again.
        turns |= 1 << (static_cast<int>(whole) % 4);
    }
    return turns ? turns : 1;
}

int NestItem::BaseTurn() const
{
    // For 90 and 270 the mask is 0b1010, and the answer is 1.
    for (int q = 0; q < 4; ++q)
        if ((turns >> q) & 1)
            return q;
    return 0;
}

std::string LoadNestInstance(const NestInstance& inst)
{
    // A strip long enough for every piece; the run reports the length it used.
    if (!NInit(1.0, inst.height, 1, 2))
        return "strip_height " + Num(inst.height) + ": " + NRefusal();
    // No hair around the pieces: one makes the tight fits of straight-edged pieces (a piece
    // in a notch of just its width, two triangles making a square) overlaps. The roundings
    // of the written placements are the checker's to find (CheckerTakes, SeparateTouching).
    long long pieces = 0;
    for (const NestItem& it : inst.items) {
        // An item with no demand gets no component, so engine indexes need not match positions in
        // `items`.
        if (it.demand == 0)
            continue;
        const std::string name = "item " + std::to_string(it.id);
        // The engine would keep to its limit by leaving whole components out; say so instead.
        pieces += it.demand;
        // Checked before the item is added. Items already added are not taken back by this
        // function when a later one is refused.
        if (pieces > NWorld::kMaxInsts)
            return name + ": the engine holds at most " + std::to_string(NWorld::kMaxInsts) +
                   " instances (the demands so far come to " + std::to_string(pieces) + ")";
        // Handed over in its lowest listed turn (quarter turns are exact in doubles), so
        // that the engine's own unturned code is always one of the listed turns.
        const int base = it.BaseTurn();
        // Turned in a copy: the instance keeps the item's own coordinates, to which the written
        // placements refer.
        std::vector<NPoint> ring = it.ring;
        for (NPoint& p : ring)
            p = QuarterTurn(p, base);
        // Rotates the 4-bit mask so that bit 0 stands for the base turn. Turns of 90 and 180
        // degrees are 0b0110 with base 1, which becomes 0b0011: the base itself and one quarter
        // further.
        const int rel = ((it.turns >> base) | (it.turns << (4 - base))) & 0xF;
        // The smallest class of turns that covers the mask: 4 if a quarter or three-quarter turn
        // is in it, 2 if only the half turn is, else 1.
        const int rotations = (rel & 0xA) ? 4 : (rel & 4) ? 2 : 1;
        NPoint* contours[1] = {ring.data()};
        int counts[1] = {static_cast<int>(ring.size())};
        const int index = NAddComp(it.id, contours, counts, 1, it.demand, -1, 1, rotations, 0, 0, 0, 0, 0);
        if (index < 0)
            return name + ": " + NRefusal();
        // The class alone is too wide: 0b0011 also yields 4 rotations. The mask records which of
        // them were listed, counted from the base turn.
        LaymorWorld()->GetComp(index)->turnMask = rel;
    }
    // Else every method would come back empty and the run end as if it had failed.
    if (pieces == 0)
        return "nothing to place: every item's demand is 0";
    return {};
}
