/*
 * Turns the flat CSpecialData record of an internal object into a live special.
 * CreateSpecialFromData checks the kind number, then prefers a builder registered for that kind
 * and otherwise constructs the program's own class. The builder table and the KeepStoredIds flag
 * are shared by the whole program, so a builder has to be registered before the records it is
 * meant for are read.
 */
#include "patrona/internals/SpecialFactory.h"

#include <cstdio>
#include <map>
#include <new>

#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/messagebox.h"
#include "platform/StateReset.h"

// The ids get their 0 from the member initialisers, as Reset does not touch them.
CSpecialData::CSpecialData() { Reset(); }

CSpecialData::CSpecialData(const CSpecialData& other) { CopyFrom(other); }

CSpecialData& CSpecialData::operator=(const CSpecialData& other)
{
    CopyFrom(other);
    return *this;
}

CSpecialData::~CSpecialData() { Reset(); }

void CSpecialData::Reset()
{
    kind = code = 0;
    x = y = value3 = value4 = value5 = value6 = gradeAngle = 0.0;
    int1 = int2 = int3 = int4 = int5 = 0;
    text.clear();
    firstObjectName.clear();
    secondObjectName.clear();
    objectNames.clear();
    movieName.clear();
    name.clear();
    // The layer is the one number whose default is not 0.
    layer = -1;
}

// Copies member by member, and the copy constructor and assignment both rely on it. A new field
// has to be added here, and in Reset, or copies would silently lose it.
void CSpecialData::CopyFrom(const CSpecialData& other)
{
    if (this == &other)
        return;
    kind = other.kind;
    code = other.code;
    x = other.x;
    y = other.y;
    value3 = other.value3;
    value4 = other.value4;
    value5 = other.value5;
    value6 = other.value6;
    gradeAngle = other.gradeAngle;
    int1 = other.int1;
    int2 = other.int2;
    int3 = other.int3;
    text = other.text;
    firstObjectName = other.firstObjectName;
    secondObjectName = other.secondObjectName;
    firstId = other.firstId;
    secondId = other.secondId;
    objectNames = other.objectNames;
    movieName = other.movieName;
    name = other.name;
    int4 = other.int4;
    int5 = other.int5;
    layer = other.layer;
    firstRuleLink.CopyFrom(other.firstRuleLink);
    secondRuleLink.CopyFrom(other.secondRuleLink);
}

bool IsSpecialDataKind(int kind)
{
    // The range test relies on the kinds from button to base line being numbered without a gap, 1
    // to 6. Of the rest only 17 and 18 pass; 7 to 16 are refused.
    return (kind >= SpecialDataButton && kind <= SpecialDataBaseLine) || kind == SpecialDataFixedDim ||
           kind == SpecialDataBlockDim;
}

int& KeepStoredIds()
{
    static int keep = 0;
    return keep;
}
VELMORA_STATE_STRUCT(Document, KeepStoredIds);

namespace {

// The kinds whose classes are part of the program; a kind without one yields no special.
Cspecial_list* BuildProgramSpecial(const CSpecialData& record)
{
    switch (record.kind) {
    case SpecialDataButton: return new CspButton(record);
    case SpecialDataText: return new CspText(record);
    case SpecialDataCircle: return new CspCircle(record);
    case SpecialDataLine: return new CspLine(record);
    case SpecialDataBaseLine: return new CspBaseLine(record);
    case SpecialDataArc: return new CspArc(record);
    case SpecialDataFixedDim: return new CspFixedDim(record);
    case SpecialDataBlockDim: return new CspBlockDim(record);
    // Each kind that IsSpecialDataKind accepts has a case above. A kind added there but not here
    // would yield null without a message.
    default: return nullptr;
    }
}

std::map<int, SpecialBuilder>& Builders()
{
    static std::map<int, SpecialBuilder> builders;
    return builders;
}

}  // namespace

bool RegisterSpecialBuilder(int kind, SpecialBuilder builder)
{
    if (!IsSpecialDataKind(kind))
        return false;
    // A later registration replaces an earlier one. An empty builder is stored too, but
    // CreateSpecialFromData then uses the program's own class.
    Builders()[kind] = std::move(builder);
    return true;
}

void ResetSpecialBuilders() { Builders().clear(); }
VELMORA_STATE_RESET(Hooks, ResetSpecialBuilders);

std::string UnrecognizedSpecialText(int kind)
{
    char text[64];
    // The number is cut to 16 bits and padded to seven places: 9 prints after six spaces, and
    // 70000 prints as 4464.
    std::snprintf(text, sizeof text, "Unrecognized Special code : %7hd", static_cast<short>(kind));
    return text;
}

Cspecial_list* CreateSpecialFromData(const CSpecialData& record)
{
    // Set before anything is built, because objects take their stored ids only while it is set. It
    // is still set on return.
    KeepStoredIds() = 1;
    if (!IsSpecialDataKind(record.kind)) {
        const std::string text = UnrecognizedSpecialText(record.kind);
        if (ModelHooks().AppMessageBox)
            ModelHooks().AppMessageBox(text, 0);
        else
            platform::ShowMessage(text, "", 0);
        return nullptr;
    }
    const auto it = Builders().find(record.kind);
    try {
        // A registered builder stands in for the program's own class of the kind.
        if (it != Builders().end() && it->second)
            return it->second(record);
        return BuildProgramSpecial(record);
    } catch (const std::bad_alloc&) {
        // Only running out of memory becomes a null result. Any other exception from a builder or
        // constructor reaches the caller.
        return nullptr;
    }
}
