/*
 * Gathers notices in m_pending and hands them to the listeners in one pass. Notify, Release and
 * SuspendHolds arm that pass, and Deliver runs it, from the posted task or called directly.
 * m_toldAt runs parallel to m_pending, so the two must change together.
 */
#include "platform/changes.h"

#include <algorithm>

#include "platform/StateReset.h"

namespace platform {

int ChangeChannel::Subscribe(ChangeListener listener)
{
    const int number = m_nextNumber++;
    m_listeners.push_back({number, std::move(listener)});
    return number;
}

void ChangeChannel::Unsubscribe(int subscription)
{
    std::erase_if(m_listeners, [subscription](const Subscription& s) { return s.number == subscription; });
}

void ChangeChannel::Notify(int kind, int id)
{
    if (m_quiet > 0)
        return;
    const Change change{kind, id};
    ++m_told;
    const auto at = std::find(m_pending.begin(), m_pending.end(), change);
    if (at == m_pending.end()) {
        m_pending.push_back(change);
        m_toldAt.push_back(m_told);
    } else {
        // A repeat keeps its place but takes the newer count: on a new channel A, B, A leaves A, B
        // with counts 3, 2, so ToldSince(2) gives A alone.
        m_toldAt[static_cast<std::size_t>(at - m_pending.begin())] = m_told;
    }
    if (!m_armed && m_holds == 0)
        Arm();
}

std::vector<Change> ChangeChannel::ToldSince(std::size_t count) const
{
    std::vector<Change> told;
    for (std::size_t i = 0; i < m_pending.size(); ++i)
        if (m_toldAt[i] > count)
            told.push_back(m_pending[i]);
    return told;
}

void ChangeChannel::Release()
{
    if (m_holds > 0 && --m_holds == 0 && !m_pending.empty() && !m_armed)
        Arm();
}

int ChangeChannel::SuspendHolds()
{
    const int holds = m_holds;
    m_holds = 0;
    if (holds > 0 && !m_pending.empty() && !m_armed)
        Arm();
    return holds;
}

void ChangeChannel::Arm()
{
    m_armed = true;
    if (m_poster) {
        const std::size_t round = ++m_round;
        m_poster([this, round] {
            // Skips an outdated post: if round 1 is posted but Deliver is called first, m_round
            // becomes 2, and the old post stays idle even once round 3 is armed.
            if (m_armed && m_round == round)
                Deliver();
        });
    }
}

void ChangeChannel::Deliver()
{
    m_armed = false;
    ++m_round;
    if (m_pending.empty())
        return;
    // Emptied before a listener runs, so a Notify from inside one arms the next pass.
    const std::vector<Change> changes = std::move(m_pending);
    m_pending.clear();
    m_toldAt.clear();
    // A listener may subscribe or leave while it hears: the pass goes to those of its start.
    const std::vector<Subscription> listeners = m_listeners;
    for (const Subscription& s : listeners) {
        // Looks in the live list, so a listener unsubscribed earlier in this pass is not called.
        const bool still = std::any_of(m_listeners.begin(), m_listeners.end(),
                                       [&s](const Subscription& l) { return l.number == s.number; });
        if (still && s.listener)
            s.listener(changes);
    }
}

void ChangeChannel::Reset()
{
    m_listeners.clear();
    m_pending.clear();
    m_toldAt.clear();
    m_armed = false;
    m_holds = 0;
    m_quiet = 0;
    ++m_round;
}

ChangeChannel& Changes()
{
    static ChangeChannel channel;
    return channel;
}

namespace {
void ResetChanges() { Changes().Reset(); }
}  // namespace
VELMORA_STATE_RESET(Hooks, ResetChanges);

}  // namespace platform
