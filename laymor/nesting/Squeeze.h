// Squeeze: the placed pieces pushed together by the compaction library, one displacement
// per piece. The parameters of its dialog ("Compact Arrangement"), their settings string,
// the run with its progress callback (time limit, Stop, memory floor) and its log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compact/compaction/CompactionTypes.h"
#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The settings string's place: key "squeeze2" of section "Settings".
inline constexpr const char* kSqueezeSection = "Settings";
inline constexpr const char* kSqueezeKey = "squeeze2";
inline constexpr int kMaxConvertorCodes = 10;
// The page file may not fall below this many bytes while a squeeze runs.
inline constexpr long long kSqueezeMemoryFloor = 1024000;

struct SqueezeParameters {
    int m_Loops = 25;
    float m_MaxOverlapTol = 2.0f;
    float m_MinDistTol = 0.01f;
    int m_NoProgressLoopsLimit = 5;
    int m_TimeLimit = 30;  // minutes
    float m_Gap = 1.0f;
    bool m_Log = false;
    bool m_Strict = false;
    bool m_MinkLog = false;
    int m_ConvertorCodes[kMaxConvertorCodes] = {};
    int m_ConvertorCodeCount = 4;
    bool m_CompactView = true;
};

// The settings string of the parameters (twenty values).
std::string FormatSqueezeSettings(const SqueezeParameters& p);
// Reads a settings string into the parameters as far as it parses; true when all twenty
// values were read (an empty string reads nothing).
bool ParseSqueezeSettings(const std::string& text, SqueezeParameters* p);
bool LoadSqueezeSettings(SqueezeParameters* p);
void SaveSqueezeSettings(const SqueezeParameters& p);
// The caption of a code button (codes 1 to 5), empty for others.
const char* ConvertorCodeCaption(int code);
// A code button: the code is listed only while fewer than m_ConvertorCodeCount are.
bool AddConvertorCode(SqueezeParameters* p, int* listed, int code);
// The text of a compaction result.
std::string SqueezeResultText(int result);

struct SqueezeHooks {
    // A message box with the program's title.
    std::function<void(const std::string& text)> ShowMessage;
};
SqueezeHooks& SqueezeSlots();

// The available memory the callback compares with the floor: MemAvailable plus SwapFree.
long long SqueezeAvailableMemory();
// Called by the library: writes the stop code (8 no memory, 5 user stop, 4 time limit,
// a later rule overriding an earlier one) into the block and returns it.
int32_t SqueezeProgressCallback(CompactionProgress* block);

// The squeeze's input: the placed pieces the library compacts (items), each by its
// counter-clockwise polygon (from the nesting window's start corner), and one more fixed
// flag than there are of them (the unselected pieces when any is selected, and every
// piece with a folded piece in it, which keeps its fold; a fixed piece by its part on
// the marker); a piece inside another (of a block, in a hole) is not compacted itself and
// moves with the outermost piece it lies in (movesWith: for every placed item, the
// polygon whose move it takes); the width; false, naming the piece, when a placed piece
// has no outline.
struct SqueezeInput {
    std::vector<std::vector<InterfacePoint>> polygons;
    std::vector<int32_t> fixed;
    std::vector<int> items;
    std::vector<int> movesWith;
    double width = 0.0;
    std::string missing;
};
bool CollectSqueezeInput(SqueezeInput* in);

// OK of the dialog: removes the pieces outside an active window, compacts the rest and
// moves them (only the selected ones when any are selected). The compaction result, or
// -1 when nothing was placed or a placed piece has no outline (the squeeze is refused,
// with a message naming it, and nothing changes).
// The log names the marker by its file's path.
int RunSqueeze(const SqueezeParameters& p, const std::string& markerPath = std::string());
void ResetSqueezeClock();

}  // namespace laymor
