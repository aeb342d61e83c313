#pragma once
// Notch kinds, the per-kind defaults that new notches take, and the notch settings
// of velmora.ini. Every notch-creating part of the program reads the same table and
// current values through NotchDefaults().

#include <string>

// Kind codes of notches; 14 is no kind.
enum NotchKind {
    NotchKindT = 10,
    NotchKindV = 11,
    NotchKindI = 12,  // a slit: no width
    NotchKindL = 13,  // symbol on one side of the axis
    NotchKindU = 15,
    NotchKindBox = 16,  // letter P in settings keys
};
constexpr int NotchKindCount = 6;

// Grading modes of a notch, per size.
enum NotchGradingMode {
    NotchGradeProportional = 1,
    NotchGradeFromPrevious = 2,  // fixed distance from the previous grade point
    NotchGradeToNext = 3,        // fixed distance to the next grade point
};

struct CNotchKindDefaults {
    double Width = 0.75;
    double Length = 1.0;
    double Angle = 0.0;  // degrees
};

// The per-kind table and the current notch values.
struct CNotchDefaultSettings {
    CNotchKindDefaults Table[NotchKindCount];  // in kind order T, V, I, L, U, Box
    char CurrentNotchType = 'T';
    double CurrentNotchLength = 1.0;
    double CurrentNotchWidth = 0.75;
    double CurrentNotchAngle = 0.0;
};

CNotchDefaultSettings& NotchDefaults();
// Built-in values for the table, current kind T (what start-up has before loading).
void ResetNotchDefaults();

// 0..5 for a notch kind, -1 for any other code.
int NotchKindIndex(int kind);
bool IsNotchKind(int kind);
// The settings letter (T, V, I, L, U, P); 0 for no kind.
char NotchKindLetter(int kind);
// The kind of a letter; 0 for an unknown letter.
int NotchKindFromLetter(char letter);
// The table entry of a kind (T's entry for an unknown code).
CNotchKindDefaults& NotchKindDefaults(int kind);
// Makes the kind current: CurrentNotchType and the current values from its entry.
void SelectCurrentNotchKind(int kind);

// The main settings section (the application title).
std::string NotchSettingsSection();

// Reads the per-kind table and NotchType from the settings (start-up).
void LoadNotchDefaults();

// Per-kind mode settings of new notches.
int GetNotchKindOperation(int kind);  // NotchMode<letter>, default 0
int GetNotchKindCutTime(int kind);    // NotchCutTime<letter>, default 2
void WriteNotchKindOperation(int kind, int operation);
void WriteNotchKindCutTime(int kind, int cutTime);
// The mode code of a new notch of that kind (cut time and operation digits).
int NewNotchModeCode(int kind);
// NotchDefaultGrading: 1 to 3, anything else 1.
int GetNotchDefaultGrading();
