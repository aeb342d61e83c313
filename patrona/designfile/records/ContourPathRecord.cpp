#include "patrona/designfile/records/ContourPathRecord.h"

#include <cmath>

#include "patrona/designfile/records/DesignStream.h"
#include "patrona/piece/ContourPath.h"

namespace {

constexpr int MaxNameChars = 127;

}  // namespace

void BulgeArcPoints(double bulge, const Cpoint_type& a, const Cpoint_type& b, Cpoint_type out[3])
{
    const double cx = b.x - a.x, cy = b.y - a.y;
    const double chord = std::hypot(cx, cy);
    if (chord <= 0.0 || bulge == 0.0) {
        for (int k = 0; k < 3; ++k)
            out[k] = Cpoint_type(a.x + cx * (k + 1) / 4.0, a.y + cy * (k + 1) / 4.0);
        return;
    }
    // The centre lies on the chord's left normal, c (1 - b^2) / (4 b) from its midpoint.
    const double nx = -cy / chord, ny = cx / chord;
    const double d = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
    const double ox = (a.x + b.x) / 2.0 + nx * d, oy = (a.y + b.y) / 2.0 + ny * d;
    const double radius = std::hypot(a.x - ox, a.y - oy);
    const double start = std::atan2(a.y - oy, a.x - ox);
    const double sweep = 4.0 * std::atan(bulge);
    for (int k = 0; k < 3; ++k) {
        const double t = start + sweep * (k + 1) / 4.0;
        out[k] = Cpoint_type(ox + radius * std::cos(t), oy + radius * std::sin(t));
    }
}

void CContourPath::Save(FILE* file, const CContourPathPointData& data) const
{
    const CContourPath& path = *this;
    const int n = path.GetCount();
    const bool oldFormat = DesignStreamState().OldPointFormat != 0;
    WriteDesignInt(n, file);
    WriteDesignInt(path.IsClosed() ? 1 : 0, file);
    const CPointRuleNames none;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int grade = k < data.gradeFlags.size() && data.gradeFlags[k] ? 2 : 0;
        WriteDesignReal(path.GetX(i), file);
        WriteDesignReal(path.GetY(i), file);
        WriteDesignInt((path.IsCurveAt(i) ? 1 : 0) | grade, file);
        WriteDesignReal(0.0, file);
        WriteDesignByte(ContourPathTagRuleLink, file);
        (k < data.ruleLinks.size() ? data.ruleLinks[k] : none).Save(file);
        WriteDesignLong(k < data.codes.size() ? data.codes[k] : 0, file);
        if (!oldFormat) {
            WriteDesignByte(ContourPathTagName, file);
            const std::string name =
                k < data.names.size() ? data.names[k].substr(0, MaxNameChars) : std::string();
            WriteDesignString(name, file);
        }
    }
}

std::unique_ptr<CContourPath> ReadContourPath(FILE* file, int tag, CContourPathPointData& data)
{
    data = {};
    const unsigned mark = DesignReadMark();
    const int n = ReadDesignInt(file);
    const int closed = ReadDesignInt(file);
    if (n < 0 || n > MaxContourPathRecordPoints || DesignReadFailedSince(mark))
        return nullptr;
    const bool links = tag == ContourPathTagJ || tag == ContourPathTagK || tag == ContourPathTagFull;
    const bool codes = tag == ContourPathTagK || tag == ContourPathTagFull;
    const bool names = tag == ContourPathTagFull;

    struct Stored {
        double x, y, bulge;
        int curve, grade;
        CPointRuleNames link;
        int32_t code = 0;
        std::string name;
    };
    std::vector<Stored> stored;
    for (int i = 0; i < n; ++i) {
        Stored s;
        s.x = ReadDesignReal(file);
        s.y = ReadDesignReal(file);
        const int flags = ReadDesignInt(file);
        s.curve = flags & 1;
        s.grade = (flags >> 1) & 1;
        s.bulge = ReadDesignReal(file);
        if (links) {
            ReadDesignByte(file);
            s.link.Load(file);
        }
        if (codes)
            s.code = ReadDesignLong(file);
        if (names) {
            ReadDesignByte(file);
            s.name = ReadDesignString(file, MaxNameChars);
        }
        // A truncated record stops here instead of reading zeros for the rest.
        if (DesignReadFailedSince(mark))
            return nullptr;
        stored.push_back(std::move(s));
    }

    // A corner whose segment bulges is followed by three points of its arc. Every
    // per-point array widens with them, so links, codes and names stay on their points.
    std::vector<double> xs, ys;
    std::vector<int> curve;
    for (int i = 0; i < n; ++i) {
        const Stored& s = stored[static_cast<size_t>(i)];
        xs.push_back(s.x);
        ys.push_back(s.y);
        curve.push_back(s.curve);
        data.gradeFlags.push_back(static_cast<uint8_t>(s.grade));
        data.ruleLinks.push_back(s.link);
        data.codes.push_back(s.code);
        data.names.push_back(s.name);
        if (s.curve || std::fabs(s.bulge) <= 0.001)
            continue;
        const Stored& next = stored[static_cast<size_t>((i + 1) % n)];
        Cpoint_type arc[3];
        BulgeArcPoints(s.bulge, Cpoint_type(s.x, s.y), Cpoint_type(next.x, next.y), arc);
        for (const Cpoint_type& p : arc) {
            xs.push_back(p.x);
            ys.push_back(p.y);
            curve.push_back(1);
            data.gradeFlags.push_back(1);
            data.ruleLinks.emplace_back();
            data.codes.push_back(0);
            data.names.emplace_back();
        }
    }
    if (!closed && !xs.empty()) {
        for (size_t k : {size_t(0), xs.size() - 1}) {
            curve[k] = 0;
            data.gradeFlags[k] = 0;
        }
    }
    CPathOptions options;
    options.drawEnabled = true;
    return CContourPath::FromWorld(xs, ys, closed ? 1 : 0, curve.data(), nullptr, options);
}
