// Internal objects of marker pieces: their kinds, the five-digit cutter code (stripe
// adjust number, operation, stop, stripe adjust method, cut time), the rules that keep a
// code consistent with its kind, and which objects the board shows.
#pragma once

#include <cstdint>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

enum InternalType : std::int32_t {
    InternalButton = 1,
    InternalLine = 2,
    InternalText = 3,
    InternalCircle = 4,
    InternalArc = 5,
    InternalBaseLine = 6,
    InternalDartPoint = 7,
    InternalPleat = 8,
    InternalContour = 9,
    NotchT = 10,
    NotchV = 11,
    NotchI = 12,
    NotchL = 13,
    NotchPlain = 14,
    NotchU = 15,
    NotchBox = 16,
    InternalUnknownKind = -5001,
};

// Operation modes (the tens digit).
enum OperationMode : int {
    OpCut = 0,
    OpDraw = 1,
    OpDrill = 2,
    OpAuxDrill = 3,
    OpPunch = 4,
    OpSew = 6,
    OpQuality = 8,
    OpNone = 9,
};

int GetStripeAdjustNumber(std::int32_t code);
int GetOperationMode(std::int32_t code);
int GetStopMode(std::int32_t code);
int GetStripeAdjustMethod(std::int32_t code);
int GetCutTime(std::int32_t code);
std::int32_t MakeInternalModeCode(int stripeNumber, int method, int operationMode, int stopMode, int cutTime);

int IsNotchType(int kind);
int IsLineNotch(int kind);
int IsShapedNotch(int kind);
int IsDrawOnlyKind(int kind);
int IsPathKind(int kind);
int HasStripeAdjust(int kind);
int IsToolKind(int kind);

int HasStop(std::int32_t code);
int IsDrillMode(std::int32_t code);
int IsModeVisible(std::int32_t code, std::int32_t displayFlags);
int IsDrawOnlyInternal(const InternalObject& object);
int IsQualityLine(const InternalObject& object);
int IsSewnContour(const InternalObject& object);
int IsInactiveInternal(const InternalObject& object);
int HasStripeAdjustNumber(const InternalObject& object);
int IsNotchCutWithOutline(const InternalObject& object, int includeDrawOnly);
// The object has what its kind needs: a text's text, a contour's record.
int HasInternalData(const InternalObject& object);

std::int32_t NormalizeInternalModeCode(InternalObject& object);
int IsInternalHidden(const PieceRecord* piece, const InternalObject& object);
int IsInternalHidden(const PieceRecord* piece, const InternalObject& object, std::int32_t displayFlags);
void SetInternalParameters(PieceRecord* piece, int tool, int notchKind, int notchMode, int buttonMode);
void ClampTextHeights(PieceRecord* piece, double minHeight, double maxHeight);
void ShowAllInternals(PieceRecord* piece, InternalBlock* array);

// The code of a mirrored piece's internal: the stripe adjust method after a mirror about a
// vertical line (mode 1) or a horizontal one (other positive modes); 0 keeps the code.
std::int32_t MirroredStripeAdjustCode(std::int32_t code, int mode);

}  // namespace laymor
