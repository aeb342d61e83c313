/*
 * Keeps the reset functions in one multimap keyed by stage and then name, so running and listing
 * follow the same order, whatever order the registrations came in. Registration is meant for
 * static initialisers spread over many source files.
 */
#include "platform/StateReset.h"

#include <map>
#include <utility>

namespace platform {
namespace {

using Key = std::pair<ResetStage, std::string>;

std::multimap<Key, std::function<void()>>& Resets()
{
    // Built on the first call, so a registering static in another source file can use it before
    // this file's own statics are set up.
    static std::multimap<Key, std::function<void()>> resets;
    return resets;
}

const char* StageName(ResetStage stage)
{
    switch (stage) {
    case ResetStage::Hooks: return "Hooks";
    case ResetStage::Tools: return "Tools";
    case ResetStage::Document: return "Document";
    case ResetStage::Drawing: return "Drawing";
    case ResetStage::Shell: return "Shell";
    }
    return "?";
}

}  // namespace

bool RegisterStateReset(ResetStage stage, std::string name, std::function<void()> reset)
{
    Resets().emplace(Key{stage, std::move(name)}, std::move(reset));
    return true;
}

void ResetRegisteredState()
{
    for (const auto& [key, reset] : Resets())
        reset();
}

std::vector<std::string> RegisteredStateResets()
{
    std::vector<std::string> out;
    for (const auto& [key, reset] : Resets())
        out.push_back(std::string(StageName(key.first)) + "." + key.second);
    return out;
}

}  // namespace platform
