#pragma once
// Hook tables name their slots here, so that a test can walk every slot of a running
// program and find the ones nobody installed. A table registers once, in the file that
// defines its accessor:
//
//     VELMORA_HOOK_TABLE(CModelHooks, ModelHooks, NotchesBeforePointRemoval, RebuildBaseLine, ...)
//
// names each member once ("ModelHooks.RebuildBaseLine"); a lone std::function reached by
// an accessor registers with VELMORA_HOOK_FUNCTION(MainWindowDestroyed). Each slot keeps
// its place in the table, so a member added to the struct but left out of the list (or
// listed twice) shows as a table whose slots do not cover it (MisregisteredHookTables).

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/StateReset.h"
#include "platform/ToolRoutes.h"

namespace platform {

struct HookSlot {
    std::string name;  // "Table.Member", "Table.member[2]" for an array element
    bool installed = false;
    bool data = false;  // a plain data member, or an entry of a dispatch array: never an empty slot
    std::size_t offset = 0, size = 0;
};

struct HookTable {
    std::string name;
    std::size_t size = 0;  // sizeof the table
    // The members as they are now (walked lazily: tables are function-local statics).
    std::function<std::vector<HookSlot>()> members;
};

// Adds a table; always true (the result initialises the registering static).
bool RegisterHookTable(HookTable table);
// The registered tables in name order.
std::vector<HookTable> HookTables();
// Every function slot of every table, in table order.
std::vector<HookSlot> AllHookSlots();
// The function slots nobody installed.
std::vector<std::string> EmptyHookSlots();
// Tables whose members do not cover their bytes exactly once, with the reason.
std::vector<std::string> MisregisteredHookTables();

namespace hookslots {

template <class T>
struct IsFunction : std::false_type {};
template <class F>
struct IsFunction<std::function<F>> : std::true_type {};

inline std::size_t OffsetIn(const void* table, const void* member)
{
    return static_cast<std::size_t>(static_cast<const char*>(member) - static_cast<const char*>(table));
}

// An array of slots is a dispatch table by mode: a mode without an entry ignores that event,
// so its entries are listed (for the coverage check) but never counted as empty slots.
template <class T, class A>
void AddArray(std::vector<HookSlot>& out, const char* table, T& t, const char* name, A& m)
{
    using E = std::remove_all_extents_t<A>;
    static_assert(std::rank_v<A> == 1, "one-dimensional arrays only");
    for (std::size_t i = 0; i < std::extent_v<A>; ++i) {
        HookSlot s{std::string(table) + "." + name + "[" + std::to_string(i) + "]", false, true,
                   OffsetIn(&t, &m[i]), sizeof(E)};
        if constexpr (IsFunction<E>::value)
            s.installed = static_cast<bool>(m[i]);
        out.push_back(std::move(s));
    }
}

template <class T, class M>
void Add(std::vector<HookSlot>& out, const char* table, T& t, const char* name, M T::*member)
{
    M& m = t.*member;
    if constexpr (IsToolRoutes<M>::value) {
        AddArray(out, table, t, name, m.by);
    } else if constexpr (std::is_array_v<M>) {
        AddArray(out, table, t, name, m);
    } else {
        HookSlot s{std::string(table) + "." + name, false, !IsFunction<M>::value, OffsetIn(&t, &m),
                   sizeof(M)};
        if constexpr (IsFunction<M>::value)
            s.installed = static_cast<bool>(m);
        out.push_back(std::move(s));
    }
}

}  // namespace hookslots
}  // namespace platform

// A for-each over the members (C++20 __VA_OPT__; up to 256 names).
#define VELMORA_HS_PARENS ()
#define VELMORA_HS_EXPAND(...) \
    VELMORA_HS_EXPAND4(VELMORA_HS_EXPAND4(VELMORA_HS_EXPAND4(VELMORA_HS_EXPAND4(__VA_ARGS__))))
#define VELMORA_HS_EXPAND4(...) \
    VELMORA_HS_EXPAND3(VELMORA_HS_EXPAND3(VELMORA_HS_EXPAND3(VELMORA_HS_EXPAND3(__VA_ARGS__))))
#define VELMORA_HS_EXPAND3(...) \
    VELMORA_HS_EXPAND2(VELMORA_HS_EXPAND2(VELMORA_HS_EXPAND2(VELMORA_HS_EXPAND2(__VA_ARGS__))))
#define VELMORA_HS_EXPAND2(...) \
    VELMORA_HS_EXPAND1(VELMORA_HS_EXPAND1(VELMORA_HS_EXPAND1(VELMORA_HS_EXPAND1(__VA_ARGS__))))
#define VELMORA_HS_EXPAND1(...) __VA_ARGS__
#define VELMORA_HS_FOR_EACH(T, Accessor, ...) \
    __VA_OPT__(VELMORA_HS_EXPAND(VELMORA_HS_FOR_EACH_HELPER(T, Accessor, __VA_ARGS__)))
#define VELMORA_HS_FOR_EACH_HELPER(T, Accessor, m, ...)       \
    ::platform::hookslots::Add(out, #Accessor, t, #m, &T::m); \
    __VA_OPT__(VELMORA_HS_FOR_EACH_AGAIN VELMORA_HS_PARENS(T, Accessor, __VA_ARGS__))
#define VELMORA_HS_FOR_EACH_AGAIN() VELMORA_HS_FOR_EACH_HELPER

// Registers the table Accessor() of type T with its members, each named once, and its
// reset (a table of empty slots) with the program's state.
#define VELMORA_HOOK_TABLE(T, Accessor, ...) \
    VELMORA_HOOK_TABLE_AS(T, Accessor, Accessor __VA_OPT__(, ) __VA_ARGS__)
// The same for a table reached by a qualified accessor (a namespace's): it is registered
// under Name.
#define VELMORA_HOOK_TABLE_AS(T, Name, Accessor, ...)                                \
    [[maybe_unused]] static const bool velmoraHookTable_##Name =                     \
        ::platform::RegisterHookTable({#Name, sizeof(T),                             \
                                       [] {                                          \
                                           std::vector<::platform::HookSlot> out;    \
                                           T& t = Accessor();                        \
                                           VELMORA_HS_FOR_EACH(T, Name, __VA_ARGS__) \
                                           return out;                               \
                                       }}) &&                                        \
        ::platform::RegisterStateReset(::platform::ResetStage::Hooks, #Name, [] { Accessor() = T(); })

// Registers a lone std::function slot reached by Accessor(), and its reset.
#define VELMORA_HOOK_FUNCTION(Accessor)                                                         \
    [[maybe_unused]] static const bool velmoraHookTable_##Accessor =                            \
        ::platform::RegisterHookTable(                                                          \
            {#Accessor, sizeof(Accessor()),                                                     \
             [] {                                                                               \
                 return std::vector<::platform::HookSlot>{                                      \
                     {#Accessor, static_cast<bool>(Accessor()), false, 0, sizeof(Accessor())}}; \
             }}) &&                                                                             \
        ::platform::RegisterStateReset(::platform::ResetStage::Hooks, #Accessor,                \
                                       [] { Accessor() = nullptr; })
