// The change channel: a document's model tells what changed, every view of it hears. A
// notice names a kind of change (the program's own numbers) and what changed (an id, 0 for
// the whole); the notices of one piece of work reach the listeners together, in one pass
// run when the event loop is idle, each notice once however often it was told.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

struct Change {
    int kind = 0;
    int id = 0;
    bool operator==(const Change&) const = default;
};

using ChangeListener = std::function<void(const std::vector<Change>& changes)>;

// Whether the notices of a pass told the change.
inline bool Told(const std::vector<Change>& changes, int kind, int id = 0)
{
    for (const Change& c : changes)
        if (c.kind == kind && c.id == id)
            return true;
    return false;
}

class ChangeChannel {
public:
    // The listener hears every pass from now on; the number unsubscribes it.
    int Subscribe(ChangeListener listener);
    void Unsubscribe(int subscription);
    // A view installed again: its listener in place of the one it had.
    void Resubscribe(int& subscription, ChangeListener listener)
    {
        Unsubscribe(subscription);
        subscription = Subscribe(std::move(listener));
    }
    // The first notice since the last pass arms one pass at idle.
    void Notify(int kind, int id = 0);
    // The pass now: the listeners hear the notices gathered since the last pass, in the
    // order first told. Notices told during the pass go to the next one.
    void Deliver();
    bool Pending() const { return !m_pending.empty(); }
    // The notices told since the last pass.
    const std::vector<Change>& PendingChanges() const { return m_pending; }
    // What a view shows of held work as it goes: the count of notices told so far, and
    // those gathered for the pass that were told (again) after the count stood at `count`.
    // The pass when the work is done hears them all again.
    std::size_t ToldCount() const { return m_told; }
    std::vector<Change> ToldSince(std::size_t count) const;
    // While held (a long piece of work that pumps the event loop as it goes) the notices
    // wait; the last release arms their one pass.
    void Hold() { ++m_holds; }
    void Release();
    // A modal dialog's own event loop inside held work: the views stay live while it is up,
    // and the holds taken away come back after it.
    int SuspendHolds();
    void RestoreHolds(int holds) { m_holds += holds; }
    // A view's own work through the model's calls (a picture of the document in a
    // transform of its own, put back after): what it tells while quiet is no change.
    void Quiet() { ++m_quiet; }
    void Unquiet()
    {
        if (m_quiet > 0)
            --m_quiet;
    }
    bool IsQuiet() const { return m_quiet > 0; }
    // How a pass is put off until the event loop is idle (the window backend's posted
    // task). Without one the pass waits for Deliver.
    void SetIdlePoster(std::function<void(std::function<void()> pass)> poster)
    {
        m_poster = std::move(poster);
    }
    // Back to no listeners and no notices (the poster stays with its backend).
    void Reset();

private:
    struct Subscription {
        int number = 0;
        ChangeListener listener;
    };
    std::vector<Subscription> m_listeners;
    std::vector<Change> m_pending;
    std::vector<std::size_t> m_toldAt;  // beside m_pending: the count when last told
    std::size_t m_told = 0;
    std::function<void(std::function<void()>)> m_poster;
    int m_nextNumber = 1;
    // Counts the passes armed, so that a pass posted before a Deliver or a Reset runs empty.
    std::size_t m_round = 0;
    bool m_armed = false;
    int m_holds = 0;
    int m_quiet = 0;
    void Arm();
};

// The channel every model and view of the program shares.
ChangeChannel& Changes();

// Keeps the shared channel quiet for a scope.
class QuietChanges {
public:
    QuietChanges() { Changes().Quiet(); }
    ~QuietChanges() { Changes().Unquiet(); }
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;
};

// Holds the shared channel for a scope: a command's notices are heard once it is done.
class HeldChanges {
public:
    HeldChanges() { Changes().Hold(); }
    ~HeldChanges() { Changes().Release(); }
    HeldChanges(const HeldChanges&) = delete;
    HeldChanges& operator=(const HeldChanges&) = delete;
};

}  // namespace platform
