// Merges sorted runs into one sorted sequence. The next record is chosen from a
// heap of the runs' current records, so each costs O(log runs) comparisons; among
// equal records the one of the lower-numbered run comes first, which keeps a
// merge of runs written in input order stable.
#pragma once

#include "sortengine/record_order.h"
#include "sortengine/work_file.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class RunMerger {
  public:
    // Merges the given runs of file, each read through a buffer of bufferSize bytes.
    RunMerger(const RecordOrder& order, WorkFile& file, const std::vector<RunExtent>& runs,
              std::size_t bufferSize);

    // The next record in order, valid until the next call; none at the end or
    // when the work file could not be read (see Failed).
    std::optional<std::string_view> Next();
    bool Failed() const { return m_failed; }

  private:
    struct Head {
        RunReader reader;
        std::uint64_t prefix = 0;
    };

    bool Load(std::size_t run);
    // The heap's order: true when run a's record comes after run b's.
    bool After(std::size_t a, std::size_t b) const;

    const RecordOrder& m_order;
    std::vector<Head> m_heads;
    std::vector<std::size_t> m_heap;
    bool m_started = false;
    bool m_failed = false;
};
