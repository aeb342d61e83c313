/*
 * Keeps the default sizes, angles and current selection of the notch kinds in one settings object
 * shared by the whole program. Lookups go through kKinds, whose row order is also the index into
 * the settings table. Built-in values apply until LoadNotchDefaults reads the profile file.
 * Operation and cut time are not kept in that object: they are read from the profile on each call,
 * and NewNotchModeCode packs them into one number.
 */
#include "patrona/notches/NotchKinds.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "patrona/piece/DesignContext.h"
#include "platform/profile.h"

namespace {

// The box kind uses both names in its keys: its sizes sit under Box-NotchWidth and the like, its
// operation and cut time under NotchModeP and NotchCutTimeP.
struct KindInfo {
    int kind;
    char letter;
    const char* keyWord;  // prefix of the width, length and angle keys
};

// Table order.
constexpr KindInfo kKinds[NotchKindCount] = {
    {NotchKindT, 'T', "T"}, {NotchKindV, 'V', "V"}, {NotchKindI, 'I', "I"},
    {NotchKindL, 'L', "L"}, {NotchKindU, 'U', "U"}, {NotchKindBox, 'P', "Box"},
};

void SetBuiltIns(CNotchDefaultSettings& s)
{
    for (int i = 0; i < NotchKindCount; ++i)
        s.Table[i] = CNotchKindDefaults{};
    s.Table[2].Width = 0.0;  // I
}

CNotchDefaultSettings& Settings()
{
    static CNotchDefaultSettings settings = [] {
        CNotchDefaultSettings s;
        SetBuiltIns(s);
        return s;
    }();
    return settings;
}

// A value only when the whole text is a number not within Tolerance of 0.
bool ParseSetting(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    // strtod reports a range error through errno, so it is cleared first. A text of 0.75 passes;
    // "2 mm" fails on its trailing text and 0.0 on the tolerance, and then value stays as it was.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != 0 || errno == ERANGE || !std::isfinite(v))
        return false;
    if (std::fabs(v) <= Design().Tolerance)
        return false;
    value = v;
    return true;
}

std::string KeyWithLetter(const char* prefix, int kind)
{
    // An unknown kind would append a null character, so callers check IsNotchKind first.
    return std::string(prefix) + NotchKindLetter(kind);
}

}  // namespace

CNotchDefaultSettings& NotchDefaults() { return Settings(); }

void ResetNotchDefaults()
{
    CNotchDefaultSettings& s = Settings();
    s = CNotchDefaultSettings{};
    SetBuiltIns(s);
    SelectCurrentNotchKind(NotchKindT);
}

int NotchKindIndex(int kind)
{
    for (int i = 0; i < NotchKindCount; ++i)
        if (kKinds[i].kind == kind)
            return i;
    return -1;
}

bool IsNotchKind(int kind) { return NotchKindIndex(kind) >= 0; }

char NotchKindLetter(int kind)
{
    const int i = NotchKindIndex(kind);
    return i < 0 ? 0 : kKinds[i].letter;
}

int NotchKindFromLetter(char letter)
{
    for (const KindInfo& k : kKinds)
        if (k.letter == letter)
            return k.kind;
    return 0;
}

CNotchKindDefaults& NotchKindDefaults(int kind)
{
    const int i = NotchKindIndex(kind);
    // An unknown kind gets the T row, so writing through the reference would then change T.
    // Changing a row does not touch the Current fields; SelectCurrentNotchKind copies it there.
    return Settings().Table[i < 0 ? 0 : i];
}

void SelectCurrentNotchKind(int kind)
{
    if (!IsNotchKind(kind))
        kind = NotchKindT;
    CNotchDefaultSettings& s = Settings();
    const CNotchKindDefaults& d = NotchKindDefaults(kind);
    s.CurrentNotchType = NotchKindLetter(kind);
    s.CurrentNotchLength = d.Length;
    s.CurrentNotchWidth = kind == NotchKindI ? 0.0 : d.Width;
    s.CurrentNotchAngle = d.Angle;
}

std::string NotchSettingsSection()
{
    // The application title; the program is Patrona.
    return "Patrona";
}

void LoadNotchDefaults()
{
    CNotchDefaultSettings& s = Settings();
    // A key with unusable text falls back to these built-ins, not to values from an earlier load.
    SetBuiltIns(s);
    const std::string file = platform::kVelmoraIni;
    const std::string section = NotchSettingsSection();
    // Read in the order T, V, L, I, U, Box.
    static constexpr int kReadOrder[NotchKindCount] = {NotchKindT, NotchKindV, NotchKindL,
                                                       NotchKindI, NotchKindU, NotchKindBox};
    for (int kind : kReadOrder) {
        const std::string word = kKinds[NotchKindIndex(kind)].keyWord;
        CNotchKindDefaults& d = NotchKindDefaults(kind);
        double v = 0;
        if (kind != NotchKindI &&
            ParseSetting(platform::GetProfileString(file, section, word + "-NotchWidth", "0.75", 100), v))
            d.Width = v;
        if (ParseSetting(platform::GetProfileString(file, section, word + "-NotchLength", "1", 100), v))
            d.Length = v;
        // ParseSetting refuses the fallback text 0.0, so a missing angle key leaves the built-in
        // angle.
        if (ParseSetting(platform::GetProfileString(file, section, word + "-NotchAngle", "0.0", 100), v))
            d.Angle = v;
    }
    const std::string type = platform::GetProfileString(file, section, "NotchType", "T");
    // Only the first character counts, and it must be upper case; one that matches no kind selects
    // T and writes T back to the file.
    int kind = type.empty() ? 0 : NotchKindFromLetter(type[0]);
    if (kind == 0) {
        kind = NotchKindT;
        platform::WriteProfileString(file, section, "NotchType", "T");
    }
    SelectCurrentNotchKind(kind);
}

int GetNotchKindOperation(int kind)
{
    if (!IsNotchKind(kind))
        return 0;
    return platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(),
                                   KeyWithLetter("NotchMode", kind), 0);
}

int GetNotchKindCutTime(int kind)
{
    if (!IsNotchKind(kind))
        return 2;
    return platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(),
                                   KeyWithLetter("NotchCutTime", kind), 2);
}

void WriteNotchKindOperation(int kind, int operation)
{
    // The value is stored unchecked; NewNotchModeCode replaces what does not fit when it reads it.
    if (IsNotchKind(kind))
        platform::WriteProfileInt(platform::kVelmoraIni, NotchSettingsSection(),
                                  KeyWithLetter("NotchMode", kind), operation);
}

void WriteNotchKindCutTime(int kind, int cutTime)
{
    if (IsNotchKind(kind))
        platform::WriteProfileInt(platform::kVelmoraIni, NotchSettingsSection(),
                                  KeyWithLetter("NotchCutTime", kind), cutTime);
}

int NewNotchModeCode(int kind)
{
    // Only single digits fit into the packed code.
    const int op = GetNotchKindOperation(kind);
    const int cut = GetNotchKindCutTime(kind);
    // Cut time fills the ten-thousands digit and operation the tens: 2 and 3 give 20030. An
    // operation of 12 would spill into the hundreds, so it counts as 0.
    return (cut >= 0 && cut <= 9 ? cut : 2) * 10000 + (op >= 0 && op <= 9 ? op : 0) * 10;
}

int GetNotchDefaultGrading()
{
    const int mode =
        platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(), "NotchDefaultGrading", 1);
    return mode >= 1 && mode <= 3 ? mode : 1;
}
