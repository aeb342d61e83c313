// laymor-nest: nests a strip-packing instance through the engine's flat entry and
// prints the strip length used and the density (piece area / strip area used).
//
//   laymor-nest FILE.json [--time SECONDS] [--seed N] [--svg OUT.svg] [--json OUT.json]
//
// Input: {"name": ..., "strip_height": H, "items": [{"id": i, "demand": n,
// "allowed_orientations": [0, 180, ...], "shape": {"type": "simple_polygon",
// "data": [[x, y], ...]}}]}; angles in degrees ("orientation": {"rotation": {"angles":
// [...]}} is read too). The strip's height is the marker's width.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A small JSON reader: objects, arrays, numbers, strings, true, false, null.
struct Json {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json* Get(const std::string& key) const
    {
        auto it = fields.find(key);
        return kind == kObject && it != fields.end() ? &it->second : nullptr;
    }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& s) : m_s(s) {}
    Json Read()
    {
        Json v = Value(0);
        Space();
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
        while (m_i < m_s.size() && std::strchr(" \t\r\n", m_s[m_i]))
            ++m_i;
    }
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
            m_i += 4;
        } else {
            const char* start = m_s.c_str() + m_i;
            char* end = nullptr;
            v.number = std::strtod(start, &end);
            if (end == start || !std::isfinite(v.number))
                Fail("bad number");
            v.kind = Json::kNumber;
            m_i += static_cast<size_t>(end - start);
        }
        return v;
    }
    std::string String()
    {
        ++m_i;
        std::string out;
        while (m_i < m_s.size() && m_s[m_i] != '"') {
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

struct Item {
    int id = 0;
    int demand = 0;
    std::vector<double> angles;
    std::vector<NPoint> ring;
    double area = 0;
};

struct Instance {
    std::string name;
    double height = 0;
    std::vector<Item> items;
};

double Number(const Json* v, const char* what)
{
    if (!v || v->kind != Json::kNumber)
        throw std::runtime_error(std::string("missing or bad ") + what);
    return v->number;
}

Instance ReadInstance(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const Json root = JsonReader(text).Read();
    Instance inst;
    if (const Json* n = root.Get("name"); n && n->kind == Json::kString)
        inst.name = n->text;
    inst.height = Number(root.Get("strip_height"), "strip_height");
    if (!(inst.height > 0))
        throw std::runtime_error("strip_height must be positive");
    const Json* items = root.Get("items");
    if (!items || items->kind != Json::kArray || items->items.empty())
        throw std::runtime_error("missing items");
    for (const Json& j : items->items) {
        Item it;
        it.id = static_cast<int>(Number(j.Get("id"), "item id"));
        it.demand = static_cast<int>(Number(j.Get("demand"), "item demand"));
        if (it.demand < 0 || it.demand > 4096)
            throw std::runtime_error("item demand out of range");
        const Json* angles = j.Get("allowed_orientations");
        if (!angles)
            if (const Json* o = j.Get("orientation"))
                if (const Json* r = o->Get("rotation"))
                    angles = r->Get("angles");
        if (angles && angles->kind == Json::kArray)
            for (const Json& a : angles->items)
                it.angles.push_back(Number(&a, "orientation"));
        if (it.angles.empty())
            it.angles.push_back(0);
        const Json* shape = j.Get("shape");
        const Json* data = shape ? shape->Get("data") : nullptr;
        if (!data || data->kind != Json::kArray)
            throw std::runtime_error("item " + std::to_string(it.id) + " has no shape data");
        for (const Json& p : data->items) {
            if (p.kind != Json::kArray || p.items.size() < 2)
                throw std::runtime_error("bad point in item " + std::to_string(it.id));
            it.ring.push_back({Number(&p.items[0], "x"), Number(&p.items[1], "y")});
        }
        if (it.ring.size() > 1 && it.ring.front().x == it.ring.back().x &&
            it.ring.front().y == it.ring.back().y)
            it.ring.pop_back();
        if (it.ring.size() < 3)
            throw std::runtime_error("item " + std::to_string(it.id) + " has fewer than 3 points");
        for (size_t k = 0; k < it.ring.size(); ++k) {
            const NPoint& a = it.ring[k];
            const NPoint& b = it.ring[(k + 1) % it.ring.size()];
            it.area += a.x * b.y - b.x * a.y;
        }
        it.area = std::fabs(it.area) / 2;
        inst.items.push_back(std::move(it));
    }
    return inst;
}

// The engine's turning allowance from the allowed angles: the half turn, the quarter
// turns; other angles are not offered by the engine.
int Rotations(const std::vector<double>& angles)
{
    bool half = false, quarter = false;
    for (double a : angles) {
        const long q = std::lround(std::fmod(std::fmod(a, 360) + 360, 360) / 90) % 4;
        half = half || q == 2;
        quarter = quarter || q == 1 || q == 3;
    }
    return quarter ? 4 : half ? 2 : 1;
}

struct Progress {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int markers = 0;
    double best = -1;
};
Progress g_progress;
double g_height = 0;
double g_area = 0;

int OnUpdate(int*, NPoint*, double*, int*, int*, int count, double length)
{
    if (count >= 0 && length > 0) {
        ++g_progress.markers;
        if (g_progress.best < 0 || length < g_progress.best)
            g_progress.best = length;
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_progress.start).count();
        std::fprintf(stderr, "\r%7.1f s  markers %5d  length %10.3f  density %6.2f %%", s, g_progress.markers,
                     g_progress.best, 100 * g_area / (g_progress.best * g_height));
    }
    return 1;
}

void WriteSvg(const std::string& path, const NWorld& w, double length, double height)
{
    std::ofstream out(path);
    const double scale = 1000.0 / std::max(length, 1e-9);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << length * scale + 20 << "\" height=\""
        << height * scale + 20 << "\">\n";
    out << "<g transform=\"translate(10," << height * scale + 10 << ") scale(" << scale << "," << -scale
        << ")\">\n";
    out << "<rect x=\"0\" y=\"0\" width=\"" << length << "\" height=\"" << height
        << "\" fill=\"none\" stroke=\"black\" stroke-width=\"" << 1 / scale << "\"/>\n";
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NPolygon& p = w.GetInst(i)->GetPlacedOutline().Outer();
        out << "<polygon fill=\"#8cb4d8\" stroke=\"#234\" stroke-width=\"" << 0.5 / scale << "\" points=\"";
        for (int k = 0; k < p.Count(); ++k)
            out << p[k].x << "," << p[k].y << " ";
        out << "\"/>\n";
    }
    out << "</g>\n</svg>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file, svg, json;
    int seconds = 60;
    int seed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "laymor-nest: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--time")
            seconds = std::atoi(next().c_str());
        else if (a == "--seed")
            seed = std::atoi(next().c_str());
        else if (a == "--svg")
            svg = next();
        else if (a == "--json")
            json = next();
        else if (file.empty() && a.rfind("--", 0) != 0)
            file = a;
        else {
            std::fprintf(stderr, "usage: laymor-nest FILE.json [--time SECONDS] [--seed N] [--svg OUT.svg] "
                                 "[--json OUT.json]\n");
            return 2;
        }
    }
    if (file.empty() || seconds < 1 || seconds >= 60000) {
        std::fprintf(stderr,
                     "usage: laymor-nest FILE.json [--time SECONDS(1..59999)] [--seed N] [--svg OUT.svg] "
                     "[--json OUT.json]\n");
        return 2;
    }
    Instance inst;
    try {
        inst = ReadInstance(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "laymor-nest: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
    g_height = inst.height;
    int pieces = 0;
    for (const Item& it : inst.items) {
        g_area += it.area * it.demand;
        pieces += it.demand;
    }
    // A strip long enough for every piece; the run reports the length it used.
    NInit(1.0, inst.height, 1, 2);
    for (const Item& it : inst.items) {
        if (it.demand == 0)
            continue;
        std::vector<NPoint> ring = it.ring;
        NPoint* contours[1] = {ring.data()};
        int counts[1] = {static_cast<int>(ring.size())};
        if (NAddComp(it.id, contours, counts, 1, it.demand, -1, 1, Rotations(it.angles), 0, 0, 0, 0, 0) < 0) {
            std::fprintf(stderr, "laymor-nest: item %d refused by the engine\n", it.id);
            return 1;
        }
    }
    NSetUpdateCB(OnUpdate);
    NSetSeed(seed);
    const int n = pieces;
    std::vector<int> ids(n + 1), flips(n + 1), folds(n + 1);
    std::vector<NPoint> centres(n + 1);
    std::vector<double> angles(n + 1);
    double length = 0;
    int count = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int ok = NAutoNest(0, seconds, 100.0, 1, &length, ids.data(), centres.data(), angles.data(),
                             flips.data(), folds.data(), &count);
    const double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "\n");
    const NWorld* w = LaymorWorld();
    if (!ok || !w) {
        std::fprintf(stderr, "laymor-nest: the engine found no marker\n");
        return 1;
    }
    const bool complete = w->IsAllPlaced();
    length = w->GetLength(-1);
    const double density = length > 0 ? w->GetPlacedArea() / (length * inst.height) : 0;
    std::printf("%s: length %.4f  density %.2f %%  pieces %d of %d  time %.1f s%s\n",
                inst.name.empty() ? file.c_str() : inst.name.c_str(), length, 100 * density, count, pieces,
                used, complete ? "" : "  (incomplete)");
    if (!svg.empty())
        WriteSvg(svg, *w, length, inst.height);
    if (!json.empty()) {
        std::ofstream out(json);
        out << "{\"name\": \"" << inst.name << "\", \"strip_height\": " << inst.height
            << ", \"length\": " << length << ", \"density\": " << density << ", \"placements\": [\n";
        for (int i = 0; i < count; ++i) {
            const NInst* p = w->GetInst(i);
            const NBox& b = p->GetComponent()->GetRect();
            // Translation of the item's own coordinates: its box centre went to centres[i].
            const double a = angles[i];
            const double cx = b.minx + b.Width() / 2, cy = b.miny + b.Height() / 2;
            const double tx = centres[i].x - (std::cos(a) * cx - std::sin(a) * cy);
            const double ty = centres[i].y - (std::sin(a) * cx + std::cos(a) * cy);
            out << "  {\"item_id\": " << ids[i] << ", \"rotation\": " << a * 180 / std::acos(-1.0)
                << ", \"translation\": [" << tx << ", " << ty << "]}" << (i + 1 < count ? "," : "") << "\n";
        }
        out << "]}\n";
    }
    NInit(0, 0, 1, 0);
    return complete ? 0 : 1;
}
