#pragma once
// A table of drawing functions by kind: the type of the model's object, so that the model
// keeps its geometry and the output layer says how each kind shows itself.

#include <initializer_list>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

template <class Entry>
class CKindTable {
public:
    CKindTable(std::initializer_list<std::pair<const std::type_index, Entry>> entries) : table(entries) {}

    void Set(const std::type_info& kind, const Entry& entry) { table[std::type_index(kind)] = entry; }
    // The entry of the object's own type; null when that kind has none.
    template <class Object>
    const Entry* Find(const Object& object) const
    {
        const auto found = table.find(std::type_index(typeid(object)));
        return found == table.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<std::type_index, Entry> table;
};
