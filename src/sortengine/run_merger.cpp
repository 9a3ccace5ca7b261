/*
 * Merges sorted runs by keeping one reader per run, with the prefix of that run's current record,
 * and a heap of the indices of runs that still have a record. Next fills the heap on its first
 * call and afterwards advances only the run whose record it handed out last.
 */
#include "sortengine/run_merger.h"

#include <algorithm>

RunMerger::RunMerger(const RecordOrder& order, WorkFile& file, const std::vector<RunExtent>& runs,
                     std::size_t bufferSize)
    : m_order(order) {
    m_heads.reserve(runs.size());
    for (const RunExtent& run : runs)
        m_heads.push_back(Head{RunReader(file, run, bufferSize)});
}

bool RunMerger::After(std::size_t a, std::size_t b) const {
    int result = m_order.ComparePrefixed(m_heads[a].prefix, m_heads[a].reader.Record(),
                                         m_heads[b].prefix, m_heads[b].reader.Record());
    // Equal records go to the lower run: with runs 0 and 1 both at "x", After(1, 0) is true, so
    // run 0's record comes out first.
    return result != 0 ? result > 0 : a > b;
}

// Reads the run's next record; true when it has one.
bool RunMerger::Load(std::size_t run) {
    Head& head = m_heads[run];
    if (!head.reader.Advance()) {
        // A read error, unlike a run's end, stays set and stops Next from handing out more
        // records.
        m_failed = m_failed || head.reader.Failed();
        return false;
    }
    head.prefix = m_order.Prefix(head.reader.Record());
    return true;
}

std::optional<std::string_view> RunMerger::Next() {
    auto after = [this](std::size_t a, std::size_t b) { return After(a, b); };
    if (!m_started) {
        m_started = true;
        for (std::size_t run = 0; run < m_heads.size(); ++run) {
            if (Load(run))
                m_heap.push_back(run);
        }
        std::make_heap(m_heap.begin(), m_heap.end(), after);
    } else if (!m_heap.empty()) {
        // The record handed out last is replaced by its run's next one only now,
        // so that it stayed valid until this call.
        std::pop_heap(m_heap.begin(), m_heap.end(), after);
        if (Load(m_heap.back()))
            std::push_heap(m_heap.begin(), m_heap.end(), after);
        else
            m_heap.pop_back();
    }
    if (m_failed || m_heap.empty())
        return std::nullopt;
    return m_heads[m_heap.front()].reader.Record();
}
