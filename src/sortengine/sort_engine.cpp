#include "sortengine/sort_engine.h"

#include "platform/host/temp_dir.h"
#include "textio/line_reader.h"
#include "sortengine/run_merger.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>

namespace {

// The smallest read buffer a run gets in a merge; more runs than the work block
// has room for at this size are first merged in passes through a second file.
constexpr std::size_t kMinRunBuffer = 4096;
const char* const kValidationMessages[] = {
    "",
    "Invalid sort field start or end position",
    "Invalid sort order parameter",
    "Invalid fold paramter value",
    "Invalid ignore blanks parameter value",
    "Invalid delete unique lines parameter value",
};

// A run of digits, taken off the front of text; none when the number does not
// fit in 64 bits.
std::optional<std::uint64_t> ParseNumber(std::string_view& text) {
    std::uint64_t value = 0;
    bool fits = true;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        auto digit = static_cast<std::uint64_t>(text.front() - '0');
        fits = fits && value <= (UINT64_MAX - digit) / 10;
        value = value * 10 + digit;
        text.remove_prefix(1);
    }
    return fits ? std::optional<std::uint64_t>(value) : std::nullopt;
}

// "F" or "F.C" into a field count and a character offset; false when a number
// does not fit.
bool ParsePosition(std::string_view text, std::uint64_t& field, std::uint64_t& offset) {
    std::optional<std::uint64_t> fields = ParseNumber(text);
    std::optional<std::uint64_t> characters = std::uint64_t{0};
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        characters = ParseNumber(text);
    }
    field = fields.value_or(0);
    offset = characters.value_or(0);
    return fields && characters;
}

} // namespace

const char* SortValidationMessage(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(kValidationMessages)))
        return "";
    return kValidationMessages[code];
}

SortEngine::SortEngine(std::size_t workBlockSize)
    : m_blockSize(std::min(workBlockSize, kMaxWorkBlock)) {}

SortEngine::~SortEngine() = default;

int SortEngine::AddKey() {
    if (KeyCount() == RecordOrder::kMaxKeys)
        return -1;
    m_order.keys.emplace_back();
    return KeyCount() - 1;
}

void SortEngine::SetKeyStart(std::string_view position) {
    if (!m_order.keys.empty())
        m_positionTooLarge |= !ParsePosition(position, m_order.keys.back().startField,
                                             m_order.keys.back().startOffset);
}

void SortEngine::SetKeyEnd(std::string_view position) {
    if (!m_order.keys.empty())
        m_positionTooLarge |= !ParsePosition(position, m_order.keys.back().endField,
                                             m_order.keys.back().endOffset);
}

void SortEngine::SetKeyOrder(char order) {
    if (!m_order.keys.empty())
        m_order.keys.back().order = order;
}

void SortEngine::SetKeyFold(int fold) {
    if (!m_order.keys.empty())
        m_order.keys.back().fold = fold;
}

void SortEngine::SetKeyIgnoreBlanks(int ignoreBlanks) {
    if (!m_order.keys.empty())
        m_order.keys.back().ignoreBlanks = ignoreBlanks;
}

int SortEngine::ValidateSort() const {
    auto isFlag = [](int value) { return value == 0 || value == 1; };
    if (m_order.order != 'a' && m_order.order != 'd')
        return kSortBadOrder;
    if (!isFlag(m_order.fold))
        return kSortBadFold;
    if (!isFlag(m_order.ignoreBlanks))
        return kSortBadIgnoreBlanks;
    if (!isFlag(m_unique))
        return kSortBadUnique;
    if (m_positionTooLarge)
        return kSortBadPosition;
    for (const SortKey& key : m_order.keys) {
        if (key.endField == 0 && key.endOffset == 0)
            continue;
        if (key.endField < key.startField ||
            (key.startField == key.endField && key.startOffset >= key.endOffset))
            return kSortBadPosition;
    }
    return kSortValid;
}

bool SortEngine::AddRecord(std::string_view record) {
    if (m_stage != Stage::Collecting)
        return false;
    try {
        if (!m_slots.empty() && !Fits(record.size())) {
            SortBlock();
            if (!WriteRun())
                return Fail();
        }
        Keep(record);
    } catch (const std::bad_alloc&) {
        return Fail();
    }
    return true;
}

bool SortEngine::AddRecord() {
    if (m_stage != Stage::Collecting)
        return m_stage != Stage::Failed;
    try {
        return EndInput() || Fail();
    } catch (const std::bad_alloc&) {
        return Fail();
    }
}

std::optional<std::string_view> SortEngine::NextRecord() {
    if (m_stage == Stage::FromBlock) {
        if (m_nextSlot < m_slots.size())
            return Record(m_slots[m_nextSlot++]);
        m_stage = Stage::Done;
        std::vector<char>().swap(m_bytes);
        std::vector<Slot>().swap(m_slots);
    } else if (m_stage == Stage::FromRuns) {
        if (auto record = m_merger->Next())
            return record;
        if (m_merger->Failed())
            Fail();
        else
            m_stage = Stage::Done;
        CloseWorkFiles();
    }
    return std::nullopt;
}

bool SortEngine::NextRecord(std::string& record) {
    auto next = NextRecord();
    if (!next)
        return false;
    record.assign(*next);
    return true;
}

bool SortEngine::CheckSorted(std::FILE* stream) const {
    LineReader lines(stream);
    std::string previous;
    bool first = true;
    while (auto line = lines.Next()) {
        if (!first && CompareRecords(*line, previous) < 0)
            return false;
        previous.assign(*line);
        first = false;
    }
    return true;
}

bool SortEngine::Fits(std::size_t length) const {
    return length + kSlotCost <= m_blockSize - std::min(m_used, m_blockSize);
}

void SortEngine::Keep(std::string_view record) {
    // The block is reserved whole at once: a growing vector would copy itself
    // and, for a moment, take half as much again as the block. Pages that are
    // never written are never taken from the host.
    if (m_bytes.capacity() == 0) {
        m_bytes.reserve(m_blockSize);
        m_slots.reserve(m_blockSize / kSlotCost + 1);
    }
    // A record that does not fit the block's 32-bit fields came into an empty
    // block (see AddRecord): it starts at 0 and runs to the end.
    auto offset = static_cast<std::uint32_t>(m_bytes.size());
    auto length = record.size() < kToTheEnd ? static_cast<std::uint32_t>(record.size()) : kToTheEnd;
    m_slots.push_back(Slot{0, offset, length, 0, kNoUnit});
    m_bytes.insert(m_bytes.end(), record.begin(), record.end());
    m_used += record.size() + kSlotCost;
}

void SortEngine::SortBlock() {
    for (Slot& slot : m_slots) {
        std::string_view record = Record(slot);
        std::optional<std::string_view> unit = m_order.FirstUnit(record);
        slot.prefix = m_order.PrefixOfUnit(unit);
        if (unit && record.size() < kNoUnit) {
            slot.unitStart = static_cast<std::uint32_t>(unit->data() - record.data());
            slot.unitLength = static_cast<std::uint32_t>(unit->size());
        }
    }
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [this](const Slot& a, const Slot& b) { return Before(a, b); });
}

// Records with equal prefixes: most are told apart by the first units noted
// beside them, without looking for their fields again.
bool SortEngine::TiedBefore(const Slot& a, const Slot& b) const {
    if (a.unitLength == kNoUnit || b.unitLength == kNoUnit)
        return m_order.ComparePrefixed(a.prefix, Record(a), b.prefix, Record(b)) < 0;
    std::string_view recordA = Record(a);
    std::string_view recordB = Record(b);
    return m_order.CompareWithUnits(a.prefix, recordA.substr(a.unitStart, a.unitLength), recordA,
                                    b.prefix, recordB.substr(b.unitStart, b.unitLength),
                                    recordB) < 0;
}

// Writes the sorted block as the next run of the first work file and empties it.
bool SortEngine::WriteRun() {
    WorkFile* file = OpenWorkFile(m_runFile, "sortwork.001");
    if (file == nullptr)
        return false;
    RunExtent run{file->Size(), 0};
    for (const Slot& slot : m_slots) {
        if (!file->AppendRecord(Record(slot)))
            return false;
    }
    if (!file->Flush())
        return false;
    run.end = file->Size();
    m_runs.push_back(run);
    m_bytes.clear();
    m_slots.clear();
    m_used = 0;
    return true;
}

bool SortEngine::EndInput() {
    SortBlock();
    if (m_runs.empty()) {
        m_stage = Stage::FromBlock;
        return true;
    }
    if (!m_slots.empty() && !WriteRun())
        return false;
    // From here on the runs' read buffers take the block's place.
    std::vector<char>().swap(m_bytes);
    std::vector<Slot>().swap(m_slots);
    while (m_runs.size() > FanIn()) {
        if (!MergePass())
            return false;
    }
    m_merger =
        std::make_unique<RunMerger>(m_order, *m_runFile, m_runs, m_blockSize / m_runs.size());
    m_stage = Stage::FromRuns;
    return true;
}

// Merges groups of FanIn() neighbouring runs into one run each, into the spare
// work file, which then holds the runs.
bool SortEngine::MergePass() {
    WorkFile* target = OpenWorkFile(m_spareFile, "sortwork.002");
    if (target == nullptr)
        return false;
    target->Restart();
    std::vector<RunExtent> merged;
    for (std::size_t first = 0; first < m_runs.size(); first += FanIn()) {
        auto groupEnd = m_runs.begin() + std::min(first + FanIn(), m_runs.size());
        std::vector<RunExtent> group(m_runs.begin() + first, groupEnd);
        RunMerger merger(m_order, *m_runFile, group, m_blockSize / group.size());
        RunExtent run{target->Size(), 0};
        while (auto record = merger.Next()) {
            if (!target->AppendRecord(*record))
                return false;
        }
        if (merger.Failed() || !target->Flush())
            return false;
        run.end = target->Size();
        merged.push_back(run);
    }
    std::swap(m_runFile, m_spareFile);
    m_runs = std::move(merged);
    return true;
}

std::size_t SortEngine::FanIn() const {
    return std::max<std::size_t>(2, m_blockSize / kMinRunBuffer);
}

WorkFile* SortEngine::OpenWorkFile(std::unique_ptr<WorkFile>& file, const char* name) {
    if (!m_workDir)
        m_workDir = PrivateTempDir::Create("vesk-sort");
    if (m_workDir && !file)
        file = WorkFile::Create(m_workDir->FilePath(name));
    return file.get();
}

void SortEngine::CloseWorkFiles() {
    m_merger.reset();
    m_runFile.reset();
    m_spareFile.reset();
    m_workDir.reset();
    m_runs.clear();
}

bool SortEngine::Fail() {
    m_stage = Stage::Failed;
    // The reason stays for the caller's message: removing the work files
    // sets errno of its own.
    int reason = errno;
    CloseWorkFiles();
    errno = reason;
    std::vector<char>().swap(m_bytes);
    std::vector<Slot>().swap(m_slots);
    return false;
}
