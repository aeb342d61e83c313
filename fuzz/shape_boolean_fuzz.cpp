// The shape booleans on arbitrary shapes: lines and arcs on a coarse integer grid
// (so that points coincide, edges touch and run together all the time), with
// bulges, open contours and empty contours from the bytes. Every call must come
// back with a code and leave nothing allocated; results are released at once.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "geomcore/boolean/ShapeFunctions.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool Done() const { return at >= size; }
};

InterfaceShape* ReadShape(Reader& r)
{
    auto* shape = new InterfaceShape;
    shape->simple = r.Byte() & 1;
    shape->tag = reinterpret_cast<void*>(static_cast<intptr_t>(r.Byte()));
    const int contours = 1 + r.Byte() % 3;
    for (int c = 0; c < contours && !r.Done(); ++c) {
        auto* contour = new InterfaceContour;
        const uint8_t flags = r.Byte();
        contour->closed = (flags & 0x80) ? 0 : 1;  // now and then an open one
        // Now and then a long one: a garment outline has fifty points and more.
        const int n = flags % 9 + ((flags & 0x40) ? 8 * (r.Byte() % 16) : 0);
        InterfacePoint first{static_cast<double>(r.Byte() % 16), static_cast<double>(r.Byte() % 16)};
        InterfacePoint prev = first;
        for (int i = 0; i < n; ++i) {
            auto* s = new InterfaceSegment;
            const uint8_t k = r.Byte();
            s->start = prev;
            s->end = i + 1 == n ? first
                                : InterfacePoint{static_cast<double>(r.Byte() % 16),
                                                 static_cast<double>(r.Byte() % 16)};
            if (k & 1) {
                s->kind = InterfaceKindArc;
                s->bulge = (static_cast<int>(k >> 1) - 64) / 32.0;
            }
            prev = s->end;
            contour->segments.push_back(s);
        }
        shape->contours.push_back(contour);
    }
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    std::deque<InterfaceShape*> in;
    const int shapes = 1 + r.Byte() % 4;
    for (int i = 0; i < shapes; ++i)
        in.push_back(ReadShape(r));
    std::deque<InterfaceShape*> out;
    ShapeOr(in, out, 0.001, nullptr, {});
    ShapeAnd(in, out, 0.001, -1, true, nullptr, {});
    ShapeCombine(in, out, 0.001, nullptr, {});
    ShapeSeparate(in, out, 0.001, nullptr, {});
    ZeroTrapWeld(in, out, 0.001);
    if (in.size() >= 2) {
        ShapePunch(*in[0], *in[1], out, 0.001, false, nullptr, {});
        ShapeStamp(*in[0], *in[1], out, 0.001, false, nullptr, {});
    }
    AlgoShapesDelete(out);
    AlgoShapesDelete(in);
    return 0;
}
