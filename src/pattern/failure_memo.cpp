/*
 * Keeps failed states in an open-addressing table with linear probing, each slot pointing at a run
 * of SpanEffects in one shared vector. A slot counts as full only while its generation equals the
 * current one, so Clear empties the table by bumping the generation. Record grows the table before
 * it is half full, which keeps an empty slot for every probe to stop at.
 */
#include "pattern/failure_memo.h"

#include <algorithm>

void FailureMemo::Clear() {
    m_effects.clear();
    m_used = 0;
    if (++m_generation == 0) { // after four billion texts: empty the slots for real
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_generation = 1;
    }
}

std::size_t FailureMemo::Home(std::uint64_t state) const {
    // The mask needs a power-of-two size, which Grow keeps: 64 slots, then doublings.
    return static_cast<std::size_t>((state * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

bool FailureMemo::Find(std::uint64_t state, std::span<const SpanEffect>& effects) const {
    if (m_used == 0)
        return false;
    for (std::size_t i = Home(state);; i = (i + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[i];
        // A slot of another generation is empty, so the state is absent.
        if (slot.generation != m_generation)
            return false;
        if (slot.state == state) {
            effects =
                std::span<const SpanEffect>(m_effects).subspan(slot.firstEffect, slot.effectCount);
            return true;
        }
    }
}

void FailureMemo::Record(std::uint64_t state, const std::vector<SpanEffect>& effects) {
    // An empty table gets 64 slots on its first record; a 64-slot table grows on its 33rd.
    if (2 * (m_used + 1) > m_slots.size())
        Grow();
    // The effects are stored before the slot that points at them, so a failed
    // allocation leaves no slot behind.
    const std::size_t first = m_effects.size();
    m_effects.insert(m_effects.end(), effects.begin(), effects.end());
    std::size_t i = Home(state);
    while (m_slots[i].generation == m_generation)
        i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = Slot{state, first, static_cast<std::uint32_t>(effects.size()), m_generation};
    ++m_used;
}

void FailureMemo::Grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * m_slots.size()));
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.generation != m_generation)
            continue;
        std::size_t i = Home(slot.state);
        while (m_slots[i].generation == m_generation)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = slot;
    }
}
