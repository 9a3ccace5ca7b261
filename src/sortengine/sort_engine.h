// The sort engine: collects text records, sorts them by the whole record or by
// up to five key fields, and hands them back in order. Records are collected in
// a work block of a set size and sorted there (stable, O(n log n)); when the
// block is full it is written as a sorted run to a work file, and at the end the
// runs are merged, stably again. The work files live in a private temporary
// directory that goes away when the last record has been taken or the engine
// is destroyed, whichever comes first.
//
// The engine also compares records for its users (check mode, unique lines,
// uniq's neighbours) with the same rules.
#pragma once

#include "sortengine/record_order.h"
#include "sortengine/work_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PrivateTempDir;
class RunMerger;

// The results of ValidateSort.
enum SortValidation {
    kSortValid = 0,
    kSortBadPosition = 1,
    kSortBadOrder = 2,
    kSortBadFold = 3,
    kSortBadIgnoreBlanks = 4,
    kSortBadUnique = 5,
};

// The message for a ValidateSort result; empty for kSortValid.
const char* SortValidationMessage(int code);

class SortEngine {
  public:
    static constexpr std::size_t kDefaultWorkBlock = 64 * 1024 * 1024;
    // A larger work block is taken as this size.
    static constexpr std::size_t kMaxWorkBlock = UINT32_MAX;

    explicit SortEngine(std::size_t workBlockSize = kDefaultWorkBlock);
    ~SortEngine();
    SortEngine(const SortEngine&) = delete;
    SortEngine& operator=(const SortEngine&) = delete;

    // Settings of the whole engine: field separator (space), order ('a'
    // ascending or 'd' descending), fold (0 or 1), ignore blanks (0 or 1), and
    // unique (0 or 1), which only ValidateSort looks at: its user acts on it.
    void SetSeparator(char separator) { m_order.separator = separator; }
    void SetOrder(char order) { m_order.order = order; }
    void SetFold(int fold) { m_order.fold = fold; }
    void SetIgnoreBlanks(int ignoreBlanks) { m_order.ignoreBlanks = ignoreBlanks; }
    void SetUnique(int unique) { m_unique = unique; }

    // Adds a key with both positions at 0 and its settings following the
    // engine's; the key's index, or -1 when five keys are in use already.
    int AddKey();
    // Sets the start (end) of the last key from "F" or "F.C": skip F fields, then
    // C characters. Nothing happens when there is no key. A number that does not
    // fit in 64 bits fails the validation (an invalid position).
    void SetKeyStart(std::string_view position);
    void SetKeyEnd(std::string_view position);
    // Settings of the last key; nothing happens when there is no key.
    void SetKeyOrder(char order);
    void SetKeyFold(int fold);
    void SetKeyIgnoreBlanks(int ignoreBlanks);
    int KeyCount() const { return static_cast<int>(m_order.keys.size()); }
    // kSortValid, or the first problem found (SortValidation).
    int ValidateSort() const;

    // Adds one record (its line feed, if any, takes part in comparisons).
    // False when the record could not be kept: the work block could not be had or
    // a work file could not be written (Failed() then stays true).
    bool AddRecord(std::string_view record);
    // Without a record: the input is complete; the records can now be taken.
    bool AddRecord();

    // The next record in order, copied into record; false after the last one.
    bool NextRecord(std::string& record);
    // The next record in order, valid until the next call; none after the last one.
    std::optional<std::string_view> NextRecord();

    int CompareRecords(std::string_view a, std::string_view b) const {
        return m_order.Compare(a, b);
    }
    // True when the lines of stream are in order (equal neighbours are).
    bool CheckSorted(std::FILE* stream) const;

    // True once the engine lost records: memory or a work file failed it. It
    // then takes no more records and hands none out.
    bool Failed() const { return m_stage == Stage::Failed; }

  private:
    enum class Stage { Collecting, FromBlock, FromRuns, Done, Failed };

    // One record in the work block, with its prefix and where its first unit
    // (RecordOrder::FirstUnit) lies in it, once the block is sorted. Offsets
    // within the block fit 32 bits (the block is at most kMaxWorkBlock); a
    // record too long for its length field is alone in its block and runs to
    // the block's end.
    struct Slot {
        std::uint64_t prefix;
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t unitStart;
        std::uint32_t unitLength;
    };
    static constexpr std::uint32_t kToTheEnd = UINT32_MAX;
    // The unit of a record whose key is missing or too long to note.
    static constexpr std::uint32_t kNoUnit = UINT32_MAX;
    // What one record costs in the work block besides its bytes: its slot, and
    // room for the stable sort's merge buffer.
    static constexpr std::size_t kSlotCost = 2 * sizeof(Slot);

    bool Fits(std::size_t length) const;
    void Keep(std::string_view record);
    std::string_view Record(const Slot& slot) const {
        std::size_t length = slot.length == kToTheEnd ? m_bytes.size() - slot.offset : slot.length;
        return std::string_view(m_bytes.data() + slot.offset, length);
    }
    // Most comparisons of a sort are settled by the prefixes alone.
    bool Before(const Slot& a, const Slot& b) const {
        return a.prefix != b.prefix ? a.prefix < b.prefix : TiedBefore(a, b);
    }
    bool TiedBefore(const Slot& a, const Slot& b) const;
    void SortBlock();
    bool WriteRun();
    bool EndInput();
    bool MergePass();
    std::size_t FanIn() const;
    WorkFile* OpenWorkFile(std::unique_ptr<WorkFile>& file, const char* name);
    void CloseWorkFiles();
    bool Fail();

    RecordOrder m_order;
    int m_unique = 0;
    bool m_positionTooLarge = false; // a key position's number does not fit in 64 bits
    std::size_t m_blockSize;
    Stage m_stage = Stage::Collecting;

    // The work block: record bytes, their slots, and the bytes they account for.
    std::vector<char> m_bytes;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::size_t m_nextSlot = 0;

    // Declared before the files so that the files are closed before it goes.
    std::unique_ptr<PrivateTempDir> m_workDir;
    std::unique_ptr<WorkFile> m_runFile;
    std::unique_ptr<WorkFile> m_spareFile;
    std::vector<RunExtent> m_runs;
    std::unique_ptr<RunMerger> m_merger;
};
