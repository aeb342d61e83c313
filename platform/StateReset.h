#pragma once
// A program's state as a whole goes back to its start with one call. Each global, state
// struct and hook table registers its reset where it is defined, so the program's reset
// is no hand-kept list:
//
//     VELMORA_STATE_RESET(Tools, ResetZoom);            // a reset function of the file
//     VELMORA_STATE_STRUCT(Shell, MeasureLabelFont);    // Accessor() back to a fresh value
//
// and VELMORA_HOOK_TABLE (HookSlots.h) registers its table's reset itself. Only what a
// program links is registered, and only that has state to reset.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// The order in which resets run: by stage, and by name within a stage.
enum class ResetStage {
    Hooks,     // hook tables and call-up services: first, so that objects of the last run
               // that call up while they die find nothing of that run
    Tools,     // the view, the tools and their previews, ports
    Document,  // the document with its undo history and defaults
    Drawing,   // streams, drawing switches and caches
    Shell,     // the program shell: windows, bars, commands
};

// Adds a reset; always true (the result initialises the registering static). A name
// registered twice keeps both resets.
bool RegisterStateReset(ResetStage stage, std::string name, std::function<void()> reset);
// Runs every registered reset in stage order.
void ResetRegisteredState();
// The registered resets in the order they run, as "Stage.name".
std::vector<std::string> RegisteredStateResets();

}  // namespace platform

#define VELMORA_SR_CONCAT2(a, b) a##b
#define VELMORA_SR_CONCAT(a, b) VELMORA_SR_CONCAT2(a, b)

// Registers a reset function (a name the file can call without qualification).
#define VELMORA_STATE_RESET(Stage, Function)                                             \
    [[maybe_unused]] static const bool VELMORA_SR_CONCAT(velmoraStateReset_, Function) = \
        ::platform::RegisterStateReset(::platform::ResetStage::Stage, #Function, [] { Function(); })

// Registers the state reached by Accessor(): reset to a value-initialised one.
#define VELMORA_STATE_STRUCT(Stage, Accessor)                                             \
    [[maybe_unused]] static const bool VELMORA_SR_CONCAT(velmoraStateStruct_, Accessor) = \
        ::platform::RegisterStateReset(::platform::ResetStage::Stage, #Accessor,          \
                                       [] { Accessor() = std::remove_cvref_t<decltype(Accessor())>{}; })
