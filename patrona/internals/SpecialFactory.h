#pragma once
// The flat description of one internal object as the design reader collects it, and
// the factory that builds the special of the right kind from it. The kinds register
// their builders; a kind without a builder yields no special.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "patrona/grading/RuleNames.h"

class Cspecial_list;

class CSpecialData {
public:
    CSpecialData();
    CSpecialData(const CSpecialData& other);
    CSpecialData& operator=(const CSpecialData& other);
    virtual ~CSpecialData();

    // Every value to its default; the ids and the rule links stay.
    void Reset();
    // Values, ids and both rule links.
    void CopyFrom(const CSpecialData& other);
    CPointRuleNames& FirstRuleLink() { return firstRuleLink; }
    CPointRuleNames& SecondRuleLink() { return secondRuleLink; }
    const CPointRuleNames& FirstRuleLink() const { return firstRuleLink; }
    const CPointRuleNames& SecondRuleLink() const { return secondRuleLink; }

    int32_t kind = 0;
    int32_t code = 0;
    double x = 0.0;
    double y = 0.0;
    double value3 = 0.0;  // second end x; text angle; arc start angle
    double value4 = 0.0;  // second end y; arc end angle
    double value5 = 0.0;  // text height; radius; button code as a real
    double value6 = 0.0;  // button size; dimension value
    double gradeAngle = 0.0;
    int32_t int1 = 0, int2 = 0, int3 = 0;
    std::string text;
    std::string firstObjectName;
    std::string secondObjectName;
    int32_t firstId = 0;  // stored object id of the position or first end, 0 none
    int32_t secondId = 0;
    std::vector<std::string> objectNames;
    std::string movieName;
    std::string name;
    int32_t int4 = 0;
    int32_t int5 = 0;
    int32_t layer = -1;

private:
    CPointRuleNames firstRuleLink;
    CPointRuleNames secondRuleLink;
};

// Kind numbers of the factory.
constexpr int SpecialDataButton = 1;
constexpr int SpecialDataLine = 2;
constexpr int SpecialDataText = 3;
constexpr int SpecialDataCircle = 4;
constexpr int SpecialDataArc = 5;
constexpr int SpecialDataBaseLine = 6;
constexpr int SpecialDataFixedDim = 17;
constexpr int SpecialDataBlockDim = 18;
bool IsSpecialDataKind(int kind);

// While set, objects built from records take the ids stored in the file.
int& KeepStoredIds();

// A builder makes a new special from a record (null on failure).
using SpecialBuilder = std::function<Cspecial_list*(const CSpecialData& record)>;
// Installs the builder of a factory kind; false for a number that is no factory kind.
bool RegisterSpecialBuilder(int kind, SpecialBuilder builder);
void ResetSpecialBuilders();

// The special of the record's kind, owned by the caller, or null. An unknown kind is
// reported in a message box ("Unrecognized Special code : %7hd").
Cspecial_list* CreateSpecialFromData(const CSpecialData& record);
// The message text for an unknown kind.
std::string UnrecognizedSpecialText(int kind);
