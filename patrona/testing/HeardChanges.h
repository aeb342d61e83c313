#pragma once
// A view of the test's own on the change channel: the passes it heard, and how many of them
// told a kind of change.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/changes.h"

class HeardChanges {
public:
    HeardChanges()
        : m_subscription(platform::Changes().Subscribe(
              [this](const std::vector<platform::Change>& changes) { m_passes.push_back(changes); }))
    {}
    ~HeardChanges() { platform::Changes().Unsubscribe(m_subscription); }
    HeardChanges(const HeardChanges&) = delete;
    HeardChanges& operator=(const HeardChanges&) = delete;

    // The passes heard so far that told the kind; the notices told since the last pass are
    // heard first.
    int Passes(int kind)
    {
        platform::Changes().Deliver();
        return static_cast<int>(std::count_if(m_passes.begin(), m_passes.end(), [kind](const auto& pass) {
            return std::any_of(pass.begin(), pass.end(),
                               [kind](const platform::Change& c) { return c.kind == kind; });
        }));
    }
    const std::vector<std::vector<platform::Change>>& Heard() const { return m_passes; }
    void Clear() { m_passes.clear(); }

private:
    int m_subscription;
    std::vector<std::vector<platform::Change>> m_passes;
};
