// The drawing of printed PDF pages as numbers: the points of each page's stroked and
// filled paths in points from the page's lower left corner (a small Python reader of the
// content streams), the page count (pdfinfo), and the box round a set of points.
#pragma once
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace platform::testing {

// The points of the stroked and filled paths (m, l, re) of each page of a PDF, in points from
// the page's lower left corner, the content streams inflated and their matrices applied;
// clip paths (ended by n) left out.
constexpr const char* kPdfPoints = R"(import re, sys, zlib
data = open(sys.argv[1], 'rb').read()
# Objects read in order, each stream by its /Length (an embedded font's bytes may hold
# "endobj" or "endstream" anywhere): objs maps a number to its dictionary, raws to its bytes.
def length(d):
    m = re.search(rb'/Length\s+(\d+)(\s+0\s+R)?', d)
    if not m.group(2):
        return int(m.group(1))
    return int(re.search(rb'(?<!\d)' + m.group(1) + rb'\s+0\s+obj\s*(\d+)', data).group(1))
objs, raws, at = {}, {}, 0
head = re.compile(rb'(\d+)\s+0\s+obj')
while True:
    m = head.search(data, at)
    if not m:
        break
    s = re.compile(rb'stream\r?\n').search(data, m.end())
    e = data.find(b'endobj', m.end())
    if s and (e < 0 or s.start() < e):
        d = data[m.end():s.start()]
        n = length(d)
        objs[int(m.group(1))], raws[int(m.group(1))] = d, data[s.end():s.end() + n]
        at = s.end() + n
    else:
        objs[int(m.group(1))] = data[m.end():e]
        at = e + 6
def stream(num):
    return zlib.decompress(raws[num]) if b'FlateDecode' in objs[num] else raws[num]
root = [b for b in objs.values() if re.search(rb'/Type\s*/Pages', b)][0]
kids = [int(k) for k in re.findall(rb'(\d+) 0 R', re.search(rb'/Kids\s*\[(.*?)\]', root, re.S).group(1))]
for page, kid in enumerate(kids):
    refs = re.search(rb'/Contents\s*(\[.*?\]|\d+ 0 R)', objs[kid], re.S).group(1)
    text = b''.join(stream(int(r)) for r in re.findall(rb'(\d+) 0 R', refs))
    ctm, stack, args, path = [1, 0, 0, 1, 0, 0], [], [], []
    for tok in re.findall(rb'[-+]?\d*\.?\d+|[A-Za-z*\x27"]+|\S', text):
        if re.match(rb'[-+]?\d*\.?\d+$', tok):
            args.append(float(tok)); continue
        op = tok.decode('latin1')
        if op == 'q': stack.append(list(ctm))
        elif op == 'Q' and stack: ctm = stack.pop()
        elif op == 'cm' and len(args) >= 6:
            a, b, c, d, e, f = args[-6:]
            A, B, C, D, E, F = ctm
            ctm = [a*A + b*C, a*B + b*D, c*A + d*C, c*B + d*D, e*A + f*C + E, e*B + f*D + F]
        elif op in ('m', 'l') and len(args) >= 2:
            x, y = args[-2:]
            A, B, C, D, E, F = ctm
            path.append((x*A + y*C + E, x*B + y*D + F))
        elif op in ('S', 's', 'f', 'F', 'f*', 'B', 'B*', 'b', 'b*'):
            for x, y in path:
                print(page, x, y)
            path = []
        elif op == 're' and len(args) >= 4:
            x, y, w, h = args[-4:]
            A, B, C, D, E, F = ctm
            for px, py in ((x, y), (x + w, y), (x, y + h), (x + w, y + h)):
                path.append((px*A + py*C + E, px*B + py*D + F))
        elif op == 'n':
            path = []
        args = []
)";

struct PagePoint {
    int page;
    double x, y;
};

inline std::vector<PagePoint> PdfPoints(const std::string& pdf, const std::string& folder)
{
    const std::string script = folder + "/pdfpoints.py", out = folder + "/points.txt";
    std::ofstream(script) << kPdfPoints;
    std::vector<PagePoint> points;
    if (platform::RunAndWait({"sh", "-c", "python3 '" + script + "' '" + pdf + "' > '" + out + "'"}) != 0)
        return points;
    std::ifstream in(out);
    PagePoint p{};
    while (in >> p.page >> p.x >> p.y)
        points.push_back(p);
    return points;
}

inline int PdfPageCount(const std::string& pdf, const std::string& folder)
{
    const std::string out = folder + "/info.txt";
    if (platform::RunAndWait({"sh", "-c", "pdfinfo '" + pdf + "' > '" + out + "'"}) != 0)
        return -1;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    return -1;
}

// The size of one page (from 1) in points, as its media box gives it; 0 x 0 when unknown.
struct PageSize {
    double width = 0, height = 0;
};
inline PageSize PdfPageSize(const std::string& pdf, int page, const std::string& folder)
{
    const std::string out = folder + "/pagesize.txt", n = std::to_string(page);
    PageSize size;
    if (platform::RunAndWait(
            {"sh", "-c", "pdfinfo -f " + n + " -l " + n + " '" + pdf + "' > '" + out + "'"}) != 0)
        return size;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(" size:");
        if (line.rfind("Page", 0) == 0 && at != std::string::npos &&
            line.find(" " + n + " size:") != std::string::npos)
            std::sscanf(line.c_str() + at + 6, " %lf x %lf", &size.width, &size.height);
    }
    return size;
}

struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void Add(double x, double y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
};

}  // namespace platform::testing
