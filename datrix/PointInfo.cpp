#include <bit>
#include <cstdint>

#include "datrix/PointType.h"

namespace {
constexpr double kTiny = 1e-5;
constexpr int kNotchTag = 21;

// Flag bits of a contour point in a compact stream.
constexpr uint16_t kBitGradePoint = 0x001;
constexpr uint16_t kBitGradeOff = 0x002;
constexpr uint16_t kBitCurvePoint = 0x100;

// A full-format body: the place, the name, then the id, three flags, two doubles, the
// seam code, the notch block and the end tag.
constexpr unsigned kFullPlace = 24;
constexpr unsigned kFullTail = 68;
constexpr unsigned kUnnamedBody = kFullPlace + 1 + kFullTail;

// The fields after the name in the form Store writes them.
bool TailInForm(const unsigned char* t)
{
    return genfile::GetLE<uint32_t>(t + 36) == kNotchTag && genfile::GetLE<uint32_t>(t + 64) == OBJ_END;
}

bool IsUnnamedBody(const unsigned char* b) { return b[kFullPlace] == 0 && TailInForm(b + kFullPlace + 1); }

int RecordInt(const unsigned char* b, unsigned at)
{
    return static_cast<int>(genfile::GetLE<uint32_t>(b + at));
}
double RecordReal(const unsigned char* b, unsigned at)
{
    return genfile::BitsDouble(genfile::GetLE<uint64_t>(b + at));
}
// Where an unnamed body's tail starts: after the place and the empty name.
constexpr unsigned kBodyTail = kFullPlace + 1;
// Where each field lies in a point record's tail (DecodeTail and the record
// constructor read it).
enum TailAt : unsigned {
    kTailId = 0,
    kTailCurvePoint = 4,
    kTailGradePoint = 8,
    kTailGradeOff = 12,
    kTailSeamValue = 16,
    kTailSecondValue = 24,
    kTailSeamCode = 32,
    kTailNotchReal1 = 40,
    kTailNotchInt1 = 48,
    kTailNotchInt2 = 52,
    kTailNotchReal2 = 56,
};
}  // namespace

static_assert(CPointInfo::kUnnamedRecord == 8 + kUnnamedBody);

// ---- CPointInfo ----

void CPointInfo::SetCompactBits(uint16_t bits)
{
    // The flags keep the bit values; they count only as zero or non-zero.
    m_gradePoint = bits & kBitGradePoint;
    m_gradeOff = bits & kBitGradeOff;
    m_curvePoint = bits & kBitCurvePoint;
}

CPointInfo::CPointInfo(double x_, double y_) : CPointType(x_, y_, 0.0) {}

CPointInfo& CPointInfo::operator=(const CPointInfo& s)
{
    if (this == &s)
        return *this;
    CPointType::operator=(s);
    m_name = s.m_name;
    m_curvePoint = s.m_curvePoint;
    m_gradePoint = s.m_gradePoint;
    m_gradeOff = s.m_gradeOff;
    m_sortKey = s.m_sortKey;
    m_selected = s.m_selected;
    m_secondValue = s.m_secondValue;
    m_seamValue = s.m_seamValue;
    m_seamCode = s.m_seamCode;
    CopyNotchSeamData(s);
    return *this;
}

CPointInfo& CPointInfo::operator=(const CPointType& s)
{
    CPointType::operator=(s);
    return *this;
}

void CPointInfo::CopyNotchSeamData(const CPointInfo& from)
{
    m_seamValue = from.m_seamValue;
    m_seamCode = from.m_seamCode;
    m_notchReal1 = from.m_notchReal1;
    m_notchInt1 = from.m_notchInt1;
    m_notchInt2 = from.m_notchInt2;
    m_notchReal2 = from.m_notchReal2;
}

int CPointInfo::PropertieChange(CGeometry* source)
{
    if (!source)
        return 0;
    const ObjectType type = source->GetType();
    if (type != OBJ_POINTINFO && type != OBJ_NOTCH)
        return 0;
    const auto* s = static_cast<const CPointInfo*>(source);
    const unsigned mask = s->GetPropertyMask();
    if (mask & PROP_GRADEPOINT)
        m_gradePoint = s->m_gradePoint;
    if (mask & PROP_CURVEPOINT)
        m_curvePoint = s->m_curvePoint;
    if (mask & (PROP_POSITION | PROP_POSITION_X))
        x = s->x;
    if (mask & (PROP_POSITION | PROP_POSITION_Y))
        y = s->y;
    if (mask & PROP_DISPLACEMENT) {
        x += s->dx;
        y += s->dy;
    }
    if ((mask & PROP_FIXED) && IsGrade())
        m_fixed = s->m_fixed;
    if (mask & PROP_NAME)
        m_name = s->m_name;
    if (mask & PROP_SEAMVALUE)
        m_seamValue = s->m_seamValue;
    return 1;
}

void CPointInfo::Store(CGenFile& f)
{
    if (f.CompactFrmt()) {
        uint16_t bits = 0;
        if (m_gradePoint)
            bits |= kBitGradePoint;
        if (m_gradeOff)
            bits |= kBitGradeOff;
        if (m_curvePoint)
            bits |= kBitCurvePoint;
        f << x << y << m_id << bits << OBJ_END;
        return;
    }
    f << x << y << z << m_name << m_id << m_curvePoint << m_gradePoint << m_gradeOff;
    f << m_seamValue << m_secondValue << m_seamCode;
    f << kNotchTag << m_notchReal1 << m_notchInt1 << m_notchInt2 << m_notchReal2;
    f << OBJ_END;
}

void CPointInfo::Load(CGenFile& f)
{
    if (f.CompactFrmt()) {
        // x, y (floats), id, flag bits (int16) and the end tag: decoded in place when
        // the stream holds them all, else read one by one.
        constexpr unsigned kCompactBody = 18;
        if (const unsigned char* b = f.Peek(kCompactBody)) {
            x = static_cast<double>(std::bit_cast<float>(genfile::GetLE<uint32_t>(b)));
            y = static_cast<double>(std::bit_cast<float>(genfile::GetLE<uint32_t>(b + 4)));
            m_id = static_cast<int>(genfile::GetLE<uint32_t>(b + 8));
            SetCompactBits(genfile::GetLE<uint16_t>(b + 12));
            f.Pass(kCompactBody);
            return;
        }
        uint16_t bits = 0;
        int end = 0;
        f >> x >> y >> m_id >> bits >> end;  // the end tag is not checked
        SetCompactBits(bits);
        if (f.Failed())
            ThrowStreamError(kGeometryReadError);
        return;
    }
    // Most points have no name: the whole record in one step.
    if (const unsigned char* b = f.Peek(kUnnamedBody); b && IsUnnamedBody(b)) {
        LoadUnnamedBody(b);
        f.Pass(kUnnamedBody);
        return;
    }
    // A named point: the place, and the fields after the name in the form Store
    // writes them, decoded in place when the stream holds them; a record cut by a
    // file block or the stream's end, or one of another form, is read field by field
    // from where this stopped, with the same checks.
    if (const unsigned char* b = f.Peek(kFullPlace)) {
        DecodePlace(b);
        f.Pass(kFullPlace);
    } else {
        f >> x >> y >> z;
    }
    f >> m_name;
    if (const unsigned char* t = f.Peek(kFullTail); t && TailInForm(t)) {
        DecodeTail(t);
        f.Pass(kFullTail);
        return;
    }
    f >> m_id >> m_curvePoint >> m_gradePoint >> m_gradeOff;
    f >> m_seamValue >> m_secondValue >> m_seamCode;
    for (int tag; ReadBlockTag(f, tag, kGeometryReadError);) {
        // Unknown tags carry nothing.
        if (tag == kNotchTag)
            f >> m_notchReal1 >> m_notchInt1 >> m_notchInt2 >> m_notchReal2;
    }
}

inline void CPointInfo::DecodePlace(const unsigned char* b)
{
    x = genfile::BitsDouble(genfile::GetLE<uint64_t>(b));
    y = genfile::BitsDouble(genfile::GetLE<uint64_t>(b + 8));
    z = genfile::BitsDouble(genfile::GetLE<uint64_t>(b + 16));
}

inline void CPointInfo::DecodeTail(const unsigned char* t)
{
    m_id = RecordInt(t, kTailId);
    m_curvePoint = RecordInt(t, kTailCurvePoint);
    m_gradePoint = RecordInt(t, kTailGradePoint);
    m_gradeOff = RecordInt(t, kTailGradeOff);
    m_seamValue = RecordReal(t, kTailSeamValue);
    m_secondValue = RecordReal(t, kTailSecondValue);
    m_seamCode = RecordInt(t, kTailSeamCode);
    m_notchReal1 = RecordReal(t, kTailNotchReal1);
    m_notchInt1 = RecordInt(t, kTailNotchInt1);
    m_notchInt2 = RecordInt(t, kTailNotchInt2);
    m_notchReal2 = RecordReal(t, kTailNotchReal2);
}

inline void CPointInfo::LoadUnnamedBody(const unsigned char* b)
{
    DecodePlace(b);
    // An empty name is kept as no text at all (which reads, copies and stores as the
    // empty text does), so such a point costs no allocation.
    m_name.Adopt(nullptr);
    DecodeTail(b + kFullPlace + 1);
}

// The fields as new CPointInfo(), the fixed flag's read and LoadUnnamedBody leave
// them: the body's place, its empty name (no text) and its tail.
inline CPointInfo::CPointInfo(UnnamedRecordBytes r)
    : CPointType(RecordInt(r.b, 0), RecordInt(r.body, kBodyTail + kTailId), RecordReal(r.body, 0),
                 RecordReal(r.body, 8), RecordReal(r.body, 16)),
      m_curvePoint(RecordInt(r.body, kBodyTail + kTailCurvePoint)),
      m_gradePoint(RecordInt(r.body, kBodyTail + kTailGradePoint)),
      m_gradeOff(RecordInt(r.body, kBodyTail + kTailGradeOff)),
      m_secondValue(RecordReal(r.body, kBodyTail + kTailSecondValue)),
      m_seamValue(RecordReal(r.body, kBodyTail + kTailSeamValue)),
      m_seamCode(RecordInt(r.body, kBodyTail + kTailSeamCode)),
      m_notchReal1(RecordReal(r.body, kBodyTail + kTailNotchReal1)),
      m_notchInt1(RecordInt(r.body, kBodyTail + kTailNotchInt1)),
      m_notchInt2(RecordInt(r.body, kBodyTail + kTailNotchInt2)),
      m_notchReal2(RecordReal(r.body, kBodyTail + kTailNotchReal2))
{}

CPointInfo* CPointInfo::NewFromUnnamedRecord(const unsigned char* b)
{
    if (genfile::GetLE<uint32_t>(b + 4) != OBJ_END || !IsUnnamedBody(b + 8))
        return nullptr;
    return NewFromUnnamedRecord(b, operator new(sizeof(CPointInfo)));
}

CPointInfo* CPointInfo::NewFromUnnamedRecord(const unsigned char* b, void* slot)
{
    if (genfile::GetLE<uint32_t>(b + 4) != OBJ_END || !IsUnnamedBody(b + 8))
        return nullptr;
    return ::new (slot) CPointInfo(UnnamedRecordBytes{b, b + 8});
}

unsigned CPointInfo::GradedUnnamedRecordBytes(const unsigned char* b, unsigned long left)
{
    // fixed flag, the group's tag, the grade array's record, the end of the groups, the body
    if (left < 8 || genfile::GetLE<uint32_t>(b + 4) != OBJ_GRADEARRAY)
        return 0;
    const unsigned array = CGradeArray::FullRecordBytes(b + 8, left - 8);
    const unsigned long bytes = 8ul + array + 4 + kUnnamedBody;
    if (array == 0 || left < bytes || genfile::GetLE<uint32_t>(b + 8 + array) != OBJ_END ||
        !IsUnnamedBody(b + 8 + array + 4))
        return 0;
    return static_cast<unsigned>(bytes);
}

CPointInfo* CPointInfo::NewFromGradedUnnamedRecord(const unsigned char* b, unsigned bytes, void* slot)
{
    return ::new (slot) CPointInfo(UnnamedRecordBytes{b, b + bytes - kUnnamedBody});
}

void CPointInfo::LoadGradeGroup(const unsigned char* b)
{
    SetGradeArray(new CGradeArray());
    m_pGrade->LoadFullRecord(b + 8);
}

// ---- CNotch ----

CNotch::CNotch(const CNotch* source)
{
    if (source)
        *this = *source;
    else
        m_gradeOff = 1;
}

CNotch::CNotch(const CNotch& s)
    : CPointInfo(s), CDrawObject(s), m_notchValue(s.m_notchValue), m_width(s.m_width), m_depth(s.m_depth),
      m_kind(s.m_kind), m_attr1(s.m_attr1), m_attr2(s.m_attr2), m_attr3(s.m_attr3), m_endPoint(s.m_endPoint)
{}

CNotch& CNotch::operator=(const CNotch& s)
{
    if (this == &s)
        return *this;
    CPointInfo::operator=(s);
    m_notchValue = s.m_notchValue;
    m_width = s.m_width;
    m_depth = s.m_depth;
    m_kind = s.m_kind;
    m_attr1 = s.m_attr1;
    m_attr2 = s.m_attr2;
    m_attr3 = s.m_attr3;
    m_endPoint = s.m_endPoint;
    return *this;
}

void CNotch::Store(CGenFile& f)
{
    CPointInfo::Store(f);
    // The stream keeps the third notch integer before the second.
    f << m_notchValue << m_width << m_depth << m_kind << m_attr1 << m_attr3 << m_attr2;
    m_endPoint.StoreGeometry(f);
    f << OBJ_END;
}

void CNotch::Load(CGenFile& f)
{
    CPointInfo::Load(f);
    f >> m_notchValue >> m_width >> m_depth >> m_kind >> m_attr1 >> m_attr3 >> m_attr2;
    if (f.Failed())
        ThrowStreamError(kGeometryReadError);
    m_endPoint.LoadGeometry(f);
    int end = 0;
    f >> end;  // not checked
    if (f.Failed())
        ThrowStreamError(kGeometryReadError);
}

CPointType CNotch::GetDir()
{
    CPointType a(Vpx, Vpy, 0.0);
    a.Normalize();
    if (m_curvePoint) {
        a.RotateHalfPI(1);
        return a;
    }
    CPointType b(Vmx, Vmy, 0.0);
    b.Normalize();
    a += b;
    if (a.Norm() < kTiny) {
        // Opposite handles: a smooth point, the cut stands square to the incoming one.
        b.RotateHalfPI(0);
        return b;
    }
    a.Normalize();
    if (Vmx * Vpy - Vpx * Vmy < 0.0)
        a = -a;
    return a;
}

CPointType CNotch::GetEndPoint()
{
    const CPointType d = GetDir();
    m_endPoint.Set(x + d.x * m_depth, y + d.y * m_depth, z + d.z * m_depth);
    return CPointType(m_endPoint.x, m_endPoint.y, m_endPoint.z);
}

int CNotch::GetNotchPoints()
{
    const CPointType d = GetDir();
    CPointType n(d.x, d.y, 0.0);
    n.RotateHalfPI(1);
    const double half = m_width / 2.0;
    const double length = m_kind == kRoundNotch ? m_depth - half : m_depth;
    m_points[0].Set(x - n.x * half, y - n.y * half, z);
    m_points[1].Set(x + n.x * half, y + n.y * half, z);
    m_points[2].Set(m_points[1].x + d.x * length, m_points[1].y + d.y * length, z);
    m_points[3].Set(m_points[0].x + d.x * length, m_points[0].y + d.y * length, z);
    return 1;
}
