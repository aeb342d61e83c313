// Random graded contours with random signed widths, corner types, curve flags and notches
// into the full seam: no crash or hang, and a contour of finite places gives a line, and
// notches, of finite places.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "basix/base/Contour.h"
#include "basix/seam/Seam.h"
#include "basix/seam/SeamNotches.h"

namespace {

// Reads past the end give 0 instead of failing, so a short input still describes a whole contour.
// Signed turns that 0 into -range, not 0: once the bytes run out, Signed(3) is -3. Byte 128 gives
// exactly 0, and 255 stops just short of +range.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
    // -range .. range in 1/32 steps.
    double Signed(double range) { return (static_cast<int>(Next()) - 128) / 128.0 * range; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The four choices below take one byte each, hence the lower bound.
    if (size < 4 || size > 4096)
        return 0;
    Bytes in{data, size};
    const int points = 3 + in.Next() % 40;
    // sizes / 2 serves as the base size index throughout: 0 for one size, 2 for four.
    const int sizes = 1 + in.Next() % 4, parSizes = 1 + in.Next() % 3;
    const int baseOnly = in.Next() & 1;
    CBaseCont base;
    for (int i = 0; i < points; ++i) {
        CBasePoint p(sizes, sizes / 2, parSizes, 0);
        // Around a circle, each point pushed in or out, so most contours are near simple.
        const double a = -2 * M_PI * i / points, r = 20 + in.Signed(12);
        p.set_xy(r * std::cos(a), r * std::sin(a));
        const uint8_t flags = in.Next();
        p.set_splined(flags & 1);
        p.set_grade((flags >> 1) & 1);
        p.set_seam_var((flags >> 2) & 1);
        p.set_seam_var_nx((flags >> 3) & 1);
        // Both bits 4 and 5 set force a width of exactly 0 and take no byte, so later fields then
        // start one byte earlier.
        p.set_seam((flags & 0x30) == 0x30 ? 0.0 : in.Signed(3));
        p.set_seam_nx(in.Signed(3));
        p.set_seam_type(100 + in.Next() % 11);
        p.set_seam_mit(in.Signed(2));
        base.append_point(&p, 0, 0);
    }
    // The other sizes are moved up to 2 units from the base size's place, so this waits until that
    // place is set.
    for (int i = 0; i < points; ++i)
        for (int s = 0; s < sizes; ++s)
            if (s != sizes / 2)
                base[i]->set_one_point(s, base[i]->get_x() + in.Signed(2), base[i]->get_y() + in.Signed(2));
    for (int i = 0; i < points; ++i) {
        const uint8_t n = in.Next();
        if (!(n & 1))
            continue;
        CBasePoint* p = base[i];
        CBasePoint* q = base.get_next_point(p);
        // An odd byte makes a notch and its upper seven bits place it: 129 gives 64 / 128, the
        // middle of the segment. The fraction stays below 1, so the next point itself is never
        // hit.
        const double f = (n >> 1) / 128.0;
        CBaseNotch* notch =
            add_notch_to_segment(p, p->get_x() + (q->get_x() - p->get_x()) * f,
                                 p->get_y() + (q->get_y() - p->get_y()) * f, base, 0.5, 0.1, 0);
        if (notch) {
            notch->angle = in.Signed(180);
            notch->fixed = in.Next() & 1;
        }
    }
    init_all_notches_con(&base, 0, sizes, sizes / 2, parSizes, 0, 0);
    CBaseCont seam(base);
    // The two point indexes are drawn independently and may be equal.
    BaseFullSeam(base, seam, 0, in.Next() % points, in.Next() % points, baseOnly, nullptr);
    for (int i = 0; i < seam.GetSize(); ++i) {
        for (int s = 0; s < seam[i]->GetSizesNum(); ++s)
            if (!std::isfinite(seam[i]->Get_x(s, 0)) || !std::isfinite(seam[i]->Get_y(s, 0)))
                __builtin_trap();
        for (int j = 0; j < seam[i]->notches.GetSize(); ++j) {
            CBaseNotchData& d = seam[i]->notches[j]->GetCurrNotchData();
            for (int s = 0; s < sizes; ++s)
                if (!std::isfinite(d.N_x1[s]) || !std::isfinite(d.N_y2[s]))
                    __builtin_trap();
        }
    }
    return 0;
}
