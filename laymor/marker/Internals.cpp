/*
 * Packs five settings of an internal into the decimal digits of one mode code and answers
 * questions about that code together with the internal's kind. The small predicates build on the
 * digit readers, and the display, cutting and normalizing functions build on those predicates.
 * NormalizeInternalModeCode brings a code into line with its kind, and SetInternalParameters runs
 * it on each internal after changing settings. Negative kinds mark hidden internals:
 * IsInternalHidden reports them as hidden and ShowAllInternals makes them positive again.
 */
#include "laymor/marker/Internals.h"

#include <cstdlib>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"

namespace laymor {

namespace {

int Digit(std::int32_t code, int place)
{
    // Widened before taking the absolute value, since the lowest 32-bit integer has no positive
    // counterpart in 32 bits.
    long long v = std::llabs(static_cast<long long>(code));
    for (int i = 0; i < place; ++i)
        v /= 10;
    return static_cast<int>(v % 10);
}

// Keeps an out-of-range argument from spilling into the neighbouring digit: 13 gives 3 and -4
// gives 4.
int LastDigit(int value) { return std::abs(value % 10); }

}  // namespace

// Digits are counted from the right and the sign is ignored. Code 31204 reads as stripe number 4,
// operation 0, stop 2, method 1 and cut time 3.
int GetStripeAdjustNumber(std::int32_t code) { return Digit(code, 0); }
int GetOperationMode(std::int32_t code) { return Digit(code, 1); }
int GetStopMode(std::int32_t code) { return Digit(code, 2); }
int GetStripeAdjustMethod(std::int32_t code) { return Digit(code, 3); }
int GetCutTime(std::int32_t code) { return Digit(code, 4); }

// The arguments are not in digit order: method comes second here but sits in the thousands. The
// result is never negative and holds five digits at most, so repacking a code drops its sign and
// any higher digits.
std::int32_t MakeInternalModeCode(int stripeNumber, int method, int operationMode, int stopMode, int cutTime)
{
    return LastDigit(stripeNumber) + 10 * LastDigit(operationMode) + 100 * LastDigit(stopMode) +
           1000 * LastDigit(method) + 10000 * LastDigit(cutTime);
}

// Relies on the notch kinds being numbered without a gap from NotchT to NotchBox; a kind inserted
// between them counts as a notch everywhere.
int IsNotchType(int kind) { return kind >= NotchT && kind <= NotchBox; }
int IsLineNotch(int kind) { return kind == NotchT || kind == NotchI; }
int IsShapedNotch(int kind) { return IsNotchType(kind) && !IsLineNotch(kind); }
int IsDrawOnlyKind(int kind)
{
    return kind == InternalText || kind == InternalBaseLine || kind == InternalDartPoint ||
           kind == InternalPleat;
}
int IsPathKind(int kind)
{
    return kind == InternalLine || kind == InternalText || kind == InternalCircle || kind == InternalArc ||
           kind == InternalContour;
}
int HasStripeAdjust(int kind) { return kind == InternalButton || IsNotchType(kind); }
int IsToolKind(int kind)
{
    return HasStripeAdjust(kind) || kind == InternalLine || kind == InternalCircle || kind == InternalArc ||
           kind == InternalDartPoint || kind == InternalPleat || kind == InternalContour;
}

int HasStop(std::int32_t code) { return GetStopMode(code) != 0; }
int IsDrillMode(std::int32_t code)
{
    int o = GetOperationMode(code);
    return o == OpDrill || o == OpAuxDrill;
}

// Looks at the operation digit alone. Sewing and quality modes share the default bit here, while
// IsInternalHidden gives them bits of their own.
int IsModeVisible(std::int32_t code, std::int32_t displayFlags)
{
    std::uint32_t flags = static_cast<std::uint32_t>(displayFlags);
    switch (GetOperationMode(code)) {
    case OpCut: return (flags & 0x200000u) != 0;
    case OpDrill:
    case OpAuxDrill: return (flags & 0x400000u) != 0;
    case OpNone: return 0;
    default: return (flags & 0x100000u) != 0;
    }
}

int IsSewnContour(const InternalObject& object)
{
    return object.kind == InternalContour && GetOperationMode(object.modeCode) == OpSew;
}

int IsDrawOnlyInternal(const InternalObject& object)
{
    return IsDrawOnlyKind(object.kind) || IsSewnContour(object) ||
           GetOperationMode(object.modeCode) == OpDraw;
}

int IsQualityLine(const InternalObject& object)
{
    return IsPathKind(object.kind) && GetOperationMode(object.modeCode) == OpQuality;
}

// A dart point without an operation still counts as active, so IsInternalHidden classes it as
// draw-only instead.
int IsInactiveInternal(const InternalObject& object)
{
    return GetOperationMode(object.modeCode) == OpNone && object.kind != InternalDartPoint;
}

int HasStripeAdjustNumber(const InternalObject& object)
{
    return HasStripeAdjust(object.kind) && GetStripeAdjustNumber(object.modeCode) > 0;
}

int IsNotchCutWithOutline(const InternalObject& object, int includeDrawOnly)
{
    if (!IsNotchType(object.kind) || IsInactiveInternal(object))
        return 0;
    if (!includeDrawOnly && IsDrawOnlyInternal(object))
        return 0;
    // Cut time 0 is accepted beside 2 because a code may not be normalized yet; normalizing turns
    // 0 into 2 for a notch in cut mode.
    int t = GetCutTime(object.modeCode);
    return t == 0 || t == 2;
}

int HasInternalData(const InternalObject& object)
{
    if (object.kind == InternalText)
        return object.text != nullptr;
    if (object.kind == InternalContour)
        return object.contour != nullptr;
    return object.value != 0;
}

// Rewrites the object's code in place and returns it. All digits are read first, because later
// steps derive one digit from the old value of another.
std::int32_t NormalizeInternalModeCode(InternalObject& object)
{
    const int kind = object.kind;
    const std::int32_t old = object.modeCode;
    int a = GetStripeAdjustNumber(old);
    int m = GetStripeAdjustMethod(old);
    int o = GetOperationMode(old);
    int s = GetStopMode(old);
    int t = GetCutTime(old);
    const bool stripe = HasStripeAdjust(kind) != 0;

    // Stop digits 1 to 4 also carry a cut time, which overrides the stored one. It must be taken
    // before the stop digit becomes 8 or 9 below: stop 4 with cut time 0 ends as stop 8 with cut
    // time 3.
    if (s == 1 || s == 3)
        t = 1;
    else if (s == 2 || s == 4)
        t = 3;

    // Kinds without stripe adjustment may carry the operation in the ones digit. A line with code
    // 3 starts with operation 3, and the ones digit is cleared further down.
    if (o == 0 && m == 0 && !stripe)
        o = a;

    // Draw and none are allowed for every kind, quality for path kinds. Otherwise each branch
    // keeps the operations its kind permits and replaces the rest with that kind's default, so a
    // notch set to sew becomes cut.
    if (o == OpDraw || o == OpNone) {
        // stays
    } else if (o == OpQuality && IsPathKind(kind)) {
        // stays
    } else if (kind == InternalDartPoint) {
        if (o != OpCut && o != OpDrill && o != OpAuxDrill)
            o = OpNone;
    } else if (kind == InternalButton) {
        if (o != OpCut && o != OpAuxDrill)
            o = OpDrill;
    } else if (IsNotchType(kind)) {
        if (o != OpPunch)
            o = OpCut;
    } else if (kind == InternalCircle) {
        if (o != OpDrill && o != OpAuxDrill)
            o = OpCut;
    } else if (kind == InternalContour) {
        if (o != OpSew)
            o = OpCut;
    } else {
        o = IsDrawOnlyKind(kind) ? OpDraw : OpCut;
    }

    // Cut times 1 and 3 stand. Otherwise a cut notch gets 2, a punched notch keeps 2 only if it
    // had it, and everything else gets 1.
    if (t != 1 && t != 3) {
        const int oldT = t;
        bool withOutline = IsNotchType(kind) && (o == OpCut || (o == OpPunch && oldT == 2));
        t = withOutline ? 2 : 1;
    }

    if (stripe) {
        if (s == 1 || s == 2)
            s = 9;
        else if (s == 3 || s == 4)
            s = 8;
        else if (s != 8 && s != 9)
            s = 0;
    } else {
        a = 0;
        m = 0;
        s = 0;
    }
    object.modeCode = MakeInternalModeCode(a, m, o, s, t);
    return object.modeCode;
}

// An internal is shown only if it passes every test in turn: its operation class bit, its kind bit
// and, for text and contours, having data.
int IsInternalHidden(const PieceRecord* piece, const InternalObject& object, std::int32_t displayFlagsValue)
{
    const std::uint32_t flags = static_cast<std::uint32_t>(displayFlagsValue);
    const int kind = object.kind;
    if (kind >= 5000 || kind < 0)
        return 1;
    const bool notch = IsNotchType(kind) != 0;
    if (notch || kind == InternalDartPoint || kind == InternalPleat) {
        // Either of the two low bits lets these marks through, but with only 0x2 set they are
        // hidden on a piece whose bufferCode is not DirNone.
        if ((flags & 0x3u) == 0)
            return 1;
        if (piece != nullptr && piece->bufferCode != DirNone && (flags & 0x1u) == 0)
            return 1;
    }
    // The order of the tests decides the class when several fit: a text in quality mode counts as
    // a quality line, although its kind is draw-only.
    std::uint32_t classBit;
    if (IsInactiveInternal(object))
        classBit = 0x80000u;
    else if (IsQualityLine(object))
        classBit = 0x800000u;
    else if (IsSewnContour(object))
        classBit = 0x40000u;
    else if (IsDrawOnlyInternal(object))
        classBit = 0x100000u;
    else if (IsDrillMode(object.modeCode))
        classBit = 0x400000u;
    else
        classBit = 0x200000u;
    if ((flags & classBit) == 0)
        return 1;
    if (notch && (flags & 0x100u) == 0)
        return 1;
    switch (kind) {
    case InternalButton:
        if ((flags & 0x200u) == 0)
            return 1;
        break;
    case InternalContour:
    case InternalLine:
    case InternalCircle:
    case InternalArc:
        if ((flags & 0x2000u) == 0)
            return 1;
        break;
    case InternalBaseLine:
        if ((flags & 0x1000u) == 0)
            return 1;
        break;
    case InternalPleat:
        if ((flags & 0x4000u) == 0)
            return 1;
        break;
    case InternalDartPoint:
        if ((flags & 0x8000u) == 0)
            return 1;
        break;
    case InternalText:
        if ((flags & 0x10000u) == 0)
            return 1;
        break;
    default: break;
    }
    if ((kind == InternalText || kind == InternalContour) && !HasInternalData(object))
        return 1;
    return 0;
}

int IsInternalHidden(const PieceRecord* piece, const InternalObject& object)
{
    return IsInternalHidden(piece, object, Marker().MarkerDisplayFlags);
}

// A negative kind or mode, or a tool of 0 or less, leaves that setting alone. If at least one is
// given, every internal's code is normalized, including those the settings do not apply to.
void SetInternalParameters(PieceRecord* piece, int tool, int notchKind, int notchMode, int buttonMode)
{
    if (piece == nullptr || !HasEntries(piece->internals) || piece->internalCount <= 0)
        return;
    if (tool <= 0 && notchKind < 0 && notchMode < 0 && buttonMode < 0)
        return;
    for (InternalObject& object : *piece->internals) {
        // Remembered before the kind is replaced, so the notch mode still applies to the object
        // that was a notch on entry.
        const bool notch = IsNotchType(object.kind) != 0;
        if (notch && notchKind >= 0)
            object.kind = notchKind;
        if (notch && notchMode >= 0)
            object.modeCode = MakeInternalModeCode(GetStripeAdjustNumber(object.modeCode),
                                                   GetStripeAdjustMethod(object.modeCode), notchMode,
                                                   GetStopMode(object.modeCode), GetCutTime(object.modeCode));
        if (object.kind == InternalButton && buttonMode >= 0)
            object.modeCode = MakeInternalModeCode(GetStripeAdjustNumber(object.modeCode),
                                                   GetStripeAdjustMethod(object.modeCode), buttonMode,
                                                   GetStopMode(object.modeCode), GetCutTime(object.modeCode));
        if (tool > 0) {
            object.toolLayer = tool;
            // A contour holds a piece record with internals of its own, so the tool goes to its
            // outline and the call recurses into them.
            if (object.kind == InternalContour && object.contour != nullptr) {
                SetPieceToolLayer(object.contour, tool, 0);
                SetInternalParameters(object.contour, tool, notchKind, notchMode, buttonMode);
            }
        }
        NormalizeInternalModeCode(object);
    }
}

// A limit of 0.001 or less means no limit. The maximum is applied last and wins if the two
// conflict: with minimum 5 and maximum 3, a height of 4 becomes 5 and then 3.
void ClampTextHeights(PieceRecord* piece, double minHeight, double maxHeight)
{
    if (piece == nullptr || !HasEntries(piece->internals))
        return;
    for (InternalObject& object : *piece->internals) {
        if (object.kind != InternalText)
            continue;
        if (minHeight > 0.001 && minHeight > object.size)
            object.size = minHeight;
        if (maxHeight > 0.001 && maxHeight < object.size)
            object.size = maxHeight;
    }
}

void ShowAllInternals(PieceRecord* piece, InternalBlock* array)
{
    // A given array takes precedence over the piece's own internals, and the piece may then be
    // null.
    InternalBlock* block = array != nullptr ? array : (piece != nullptr ? piece->internals : nullptr);
    if (block == nullptr)
        return;
    for (InternalObject& object : *block)
        if (object.kind < 0)
            object.kind = -object.kind;
}

std::int32_t MirroredStripeAdjustCode(std::int32_t code, int mode)
{
    if (mode <= 0)
        return code;
    const int method = GetStripeAdjustMethod(code);
    // Method digit after a mirror about a vertical line (mode 1) or a horizontal one.
    static constexpr int kVertical[10] = {6, 8, 9, 3, 4, 7, 0, 5, 1, 2};
    // Both tables are their own inverse, so mirroring twice in the same mode restores the code.
    // Methods 3 and 4 stay unchanged in either.
    static constexpr int kHorizontal[10] = {5, 8, 9, 3, 4, 0, 7, 6, 1, 2};
    const int turned = mode == 1 ? kVertical[method] : kHorizontal[method];
    const std::int32_t sign = code < 0 ? -1 : 1;
    const std::int32_t magnitude = code < 0 ? -code : code;
    // Only the thousands digit changes, with no carry into the others, and the sign is kept: in
    // mode 1, 2013 becomes 9013 and -2013 becomes -9013.
    return sign * (magnitude + (turned - method) * 1000);
}

}  // namespace laymor
