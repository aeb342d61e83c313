#pragma once
// The internal features of a piece counted and measured in one pass before the piece is
// described in a report: notches (on the outline and on internal contours), darts, axes,
// buttons, circles, internal lines, arcs, internal contours and texts. Each feature falls
// into a class taken from a digit of its code, its length at the base size is added to
// per-kind and per-class sums, and equal features (within a tolerance) are gathered into
// groups with a count each. Lengths are world centimetres at the base size.

class Celement;
class Cnotch;

// A node of a group list, kept in ascending order of key1, then key2.
struct FeatureGroup {
    int count = 0;
    double key1 = 0.0, key2 = 0.0;
    FeatureGroup* next = nullptr;
};

struct PieceFeatureStats {
    // [0] every notch seen (tens digit 9 included); [k] notches of kind k (1 T, 2 V, 3 I,
    // 4 L, 5 U, 6 box) not of tens digit 9.
    int notchCount[7];
    int notchCount1[7], notchCount0[7], notchCount4[7];
    int buttonCount, buttonCount1, buttonCount0, buttonCount2, buttonCount3;
    int dartCount, textCount, axisCount;
    int circleCount, circleCount1, circleCount0;
    int lineCount, lineCount1, lineCount0;
    int arcCount, arcCount1, arcCount0;
    int contourCount, contourCount1, contourCount0;
    int circleCount8, lineCount8, arcCount8, contourCount8;
    double arcLength, arcLength1, arcLength0, lineLength, lineLength1, lineLength0, contourLength,
        contourLength1, contourLength0, arcLength8, lineLength8, contourLength8;
    double notchLength[7], notchLength1[7], notchLength0[7], notchLength4[7];
    double axisLength, dartLength;
    double total1, total8, total0, total4;
    double circleLength1, circleLength8, circleLength0;
    double buttonLength1, buttonLength0;
    FeatureGroup *circleGroups0, *circleGroups1, *lineGroups0, *lineGroups1, *arcGroups0, *arcGroups1,
        *contourGroups0, *contourGroups1, *circleGroups8, *lineGroups8, *arcGroups8, *contourGroups8,
        *buttonGroups0, *buttonGroups1, *buttonGroups2, *buttonGroups3;
    FeatureGroup *notchGroups1[7], *notchGroups0[7], *notchGroups4[7];
};

// Every count, length and list head 0 (free the lists of a used record first).
void InitFeatureStats(PieceFeatureStats& stats);
// Adds the piece's features, then its class totals to the total fields.
void CollectFeatureStats(PieceFeatureStats& stats, Celement& piece);
void AddNotchToStats(PieceFeatureStats& stats, const Cnotch& notch);
// Counts one feature into a sorted group list; keys within the tolerance are equal.
void AddToGroupList(FeatureGroup** head, double key1, double key2, double tolerance);
// Deletes every node of the lists; the counts and lengths stay.
void FreeFeatureStats(PieceFeatureStats& stats);
// The notch kind's index 1..6 (T for any kind code not listed).
int FeatureNotchIndex(int kindCode);
// The cutting length of a notch of that index, depth d and width w.
double NotchCuttingLength(int index, double d, double w);
