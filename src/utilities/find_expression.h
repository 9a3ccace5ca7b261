// find's expression: the directories to search and the tests that a file must
// pass, read from a command line that begins with "find". The run function and
// the find dialog read it the same way; the dialog also edits it.
//
// The directories are the words before the first word that begins with "-" or
// "(". The expression holds at most two tests of each kind (-name, -size,
// -mtime, -newer), the operators -a and -o and parentheses, at most 17 items
// in all. The tests are not ordinary boolean operands: each operator binds
// only its two neighbours and every operator must hold (see Passes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FindItemKind { Name, Size, Mtime, Newer, Open, Close, And, Or };

struct FindItem {
    FindItemKind kind;
    int slot; // which of the two tests of its kind (0 for operators)
};

// A -size or -mtime argument: an optional sign and a number.
struct FindComparison {
    char sign = 0; // '+', '-' or 0
    std::int64_t number = 0;
    // "+N": greater, "-N": less, "N": equal.
    bool Holds(std::int64_t value) const;
};

class FindExpression {
  public:
    static constexpr std::size_t kMaxItems = 17;
    static constexpr int kTestsPerKind = 2;

    // Reads a command line that begins with "find"; what was there before is
    // cleared. The limits are reported with their messages and the offending
    // words ignored; a number that does not fit is reported and makes the
    // expression refused.
    void Parse(std::string_view commandLine);
    void Clear();

    const std::vector<std::string>& Directories() const { return m_directories; }
    const std::vector<FindItem>& Items() const { return m_items; }
    bool Refused() const { return m_refused; }
    // The first test word that had no argument after it ("-size" at the end of
    // the line, "-name -a"); empty when every test had one. The parse itself
    // says nothing of it (the dialog parses while the user types).
    const std::string& MissingArgument() const { return m_missingArgument; }

    // The argument of a test, none when that test is not in the expression
    // ("*.c" for "-name *.c", "+100" for "-size +100").
    const std::optional<std::string>& Argument(FindItemKind kind, int slot) const;
    // The words of an item as typed: "-name *.c", "-a", "(".
    std::string ItemText(const FindItem& item) const;

    // The comparison of a -size or -mtime test; none when its argument is
    // empty (the test then fails for every file).
    std::optional<FindComparison> Comparison(FindItemKind kind, int slot) const;

    // Sets the argument of a test, adding its item at the end when it was not
    // in the expression (none when the items are full); none removes it.
    void SetArgument(FindItemKind kind, int slot, std::optional<std::string> argument);
    // The first free slot of a test kind; none when both are in use.
    std::optional<int> FreeSlot(FindItemKind kind) const;

  private:
    void AddToken(std::string token);
    bool AddItem(FindItem item);
    void AddTest(FindItemKind kind, std::string argument, const std::string& token);
    std::optional<std::string>& ArgumentSlot(FindItemKind kind, int slot);

    std::vector<std::string> m_directories;
    std::vector<FindItem> m_items;
    std::array<std::optional<std::string>, 2> m_names, m_sizes, m_mtimes, m_newers;
    bool m_refused = false;
    bool m_tooManyShown = false;
    std::string m_missingArgument;
};

// The values of a file's row: each -size and -mtime test (a -newer test counts
// as an -mtime test) 1 when it passed and 0 when not, the operators and
// parentheses as themselves; -name items take no place in it.
enum FindValue {
    kFindFailed = 0,
    kFindPassed = 1,
    kFindAnd = 10,
    kFindOr = 11,
    kFindOpen = 12,
    kFindClose = 13
};

// Whether a row lists its file. Groups are reduced first: a group runs from "("
// to the next ")" (or the end) and passes when no operator in it fails and it
// holds a passed test; it must not hold another "(". Then every operator is
// checked against its neighbours: AND needs both to be passed tests, OR one of
// them; an operator first in its group or row, or in the 17th place, fails.
// The row lists its file when no operator fails and it holds a passed test.
bool FindRowPasses(std::vector<int> row);

// Days from a date to another, counted on the calendar (leap years included).
std::int64_t FindDayNumber(int year, int month, int day);
