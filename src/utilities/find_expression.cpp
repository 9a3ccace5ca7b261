/*
 * Parses a find command line into leading directories and a flat list of items: parentheses, -a,
 * -o, and tests whose argument text sits in numbered slots, up to kTestsPerKind per kind. Parse
 * clears all state and sends each token through AddToken, AddTest and AddItem, which cap the list
 * at kMaxItems and report surplus tests and overflowing numbers. The dialog edits the same state
 * through SetArgument, FreeSlot and ItemText. FindRowPasses collapses the parenthesised groups in
 * a row of marks and results, then checks each operator against its neighbours.
 */
#include "utilities/find_expression.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "output/messages.h"

#include <algorithm>
#include <limits>

namespace {

// The words that start an expression item; a word is read as the first of
// these that it begins with ("-and" as "-a", "-or" as "-o").
constexpr std::string_view kKeywords[] = {"-name", "-size", "-mtime", "-newer",
                                          "-a",    "-o",    "(",      ")"};

// Matches by prefix in table order, so "-abc" reads as "-a"; an empty result means the word is no
// keyword.
std::string_view KeywordOf(std::string_view word) {
    for (std::string_view keyword : kKeywords) {
        if (word.substr(0, keyword.size()) == keyword)
            return keyword;
    }
    return {};
}

// A "(" glued to more text, such as "(-name", also takes the next word.
bool TakesArgument(std::string_view keyword, std::string_view word) {
    return keyword == "-name" || keyword == "-size" || keyword == "-mtime" || keyword == "-newer" ||
           (keyword == "(" && word.size() > 1);
}

// The words of the line after the command word, without redirection
// operators and the names after them.
std::vector<std::string> WordsOf(std::string_view commandLine) {
    ArgScanner scanner(commandLine);
    scanner.Restart();
    std::vector<std::string> words;
    while (const char* token = scanner.NextRawToken()) {
        if (scanner.IsOperator(token)) {
            scanner.NextRawToken();
            continue;
        }
        words.emplace_back(token);
    }
    return words;
}

struct TestKind {
    FindItemKind kind;
    std::string_view prefix; // the token's start, with its space
    const char* tooMany;
};

// The trailing space in each prefix keeps AddToken from matching "-names" as "-name ".
constexpr TestKind kTestKinds[] = {
    {FindItemKind::Name, "-name ", "FIND:  More than two filenames\n specified.  Ignoring extras."},
    {FindItemKind::Mtime, "-mtime ", "FIND:  More than two mtime's\n specified.  Ignoring extras."},
    {FindItemKind::Newer, "-newer ",
     "FIND:  More than two 'newer'\nparameters specified.  Ignoring extras."},
    {FindItemKind::Size, "-size ", "FIND:  More than two sizes\n specified.  Ignoring extras."},
};

const TestKind* TestKindOf(FindItemKind kind) {
    for (const TestKind& test : kTestKinds) {
        if (test.kind == kind)
            return &test;
    }
    return nullptr;
}

// A sign and the leading digits after it (none gives 0); none when the number
// does not fit in 64 bits.
std::optional<FindComparison> ReadComparison(std::string_view text) {
    FindComparison comparison;
    std::size_t at = 0;
    // Only the first character may be a sign, and reading stops at the first non-digit: "+12k"
    // gives '+' and 12.
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        comparison.sign = text[at++];
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        int digit = text[at] - '0';
        // Overflow is caught before multiplying: after 922337203685477580, digit 7 passes because
        // (kMax-7)/10 equals it and yields kMax, while digit 8 returns none.
        if (comparison.number > (kMax - digit) / 10)
            return std::nullopt;
        comparison.number = comparison.number * 10 + digit;
    }
    return comparison;
}

bool IsOperator(int value) {
    return value == kFindAnd || value == kFindOr;
}

// An operator at a place of the row holds against its neighbours.
bool OperatorHolds(const std::vector<int>& row, std::size_t at, std::size_t firstPlace) {
    // An operator first in its row or group has no left operand and fails, as does one at place
    // kMaxItems - 1; otherwise only the immediate neighbours count, and a Close or operator beside
    // it is not passed.
    if (at == firstPlace || at + 1 >= FindExpression::kMaxItems)
        return false;
    bool left = row[at - 1] == kFindPassed;
    bool right = at + 1 < row.size() && row[at + 1] == kFindPassed;
    return row[at] == kFindAnd ? left && right : left || right;
}

// Reduces the group that opens at a place to one passed or failed test.
void ReduceGroup(std::vector<int>& row, std::size_t open) {
    std::size_t end = open + 1;
    while (end < row.size() && row[end] != kFindClose)
        ++end;
    bool passes = false;
    bool fails = false;
    for (std::size_t at = open + 1; at < end; ++at) {
        // Groups do not nest: a group ends at the first Close or at the row's end. A nested Open
        // or a failing operator fails the group; otherwise one passed test suffices, so tests side
        // by side with no operator act as OR.
        if (row[at] == kFindOpen || (IsOperator(row[at]) && !OperatorHolds(row, at, open + 1)))
            fails = true;
        passes = passes || row[at] == kFindPassed;
    }
    // The Open takes the result and everything through the Close is erased, so "( )" leaves one
    // failed mark.
    std::size_t last = end < row.size() ? end : row.size() - 1;
    row[open] = passes && !fails ? kFindPassed : kFindFailed;
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(open) + 1,
              row.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

} // namespace

bool FindComparison::Holds(std::int64_t value) const {
    if (sign == '+')
        return value > number;
    if (sign == '-')
        return value < number;
    return value == number;
}

void FindExpression::Clear() {
    m_directories.clear();
    m_items.clear();
    m_names = m_sizes = m_mtimes = m_newers = {};
    m_refused = false;
    m_tooManyShown = false;
    m_missingArgument.clear();
}

void FindExpression::Parse(std::string_view commandLine) {
    Clear();
    std::vector<std::string> words = WordsOf(commandLine);
    for (const std::string& word : words) {
        if (word[0] == '-' || word[0] == '(')
            break;
        m_directories.push_back(word);
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "-")
            break;
        std::string_view keyword = KeywordOf(word);
        if (keyword.empty())
            continue; // directories and words find does not know
        std::string token = word;
        if (TakesArgument(keyword, word)) {
            token += ' ';
            // The next word is the argument unless it is a keyword: "-mtime -3" keeps "-3", while
            // "-name -o" records "-name" as missing and leaves "-o" an operator. Only the first
            // missing one is kept.
            if (i + 1 < words.size() && KeywordOf(words[i + 1]).empty())
                token += words[++i];
            else if (m_missingArgument.empty())
                m_missingArgument = word;
        }
        AddToken(std::move(token));
    }
}

// One token becomes its items: an opening parenthesis, the test or operator,
// and a closing parenthesis before or after it.
void FindExpression::AddToken(std::string token) {
    if (token[0] == '(') {
        if (!AddItem({FindItemKind::Open, 0}))
            return;
        token.erase(0, 1);
    }
    if (!token.empty() && token[0] == ')') {
        if (!AddItem({FindItemKind::Close, 0}))
            return;
        token.erase(0, 1);
    }
    // A trailing ')' closes after the item: "-a)" yields And then Close, and "-size +5)" its test
    // then Close.
    bool closeAfter = token.size() > 1 && token[0] == '-' && token.back() == ')';
    if (closeAfter)
        token.pop_back();
    bool known = false;
    for (const TestKind& test : kTestKinds) {
        if (token.compare(0, test.prefix.size(), test.prefix) == 0) {
            AddTest(test.kind, token.substr(test.prefix.size()), token);
            known = true;
            break;
        }
    }
    // Operators match exactly; a token matching nothing adds only its parentheses.
    if (!known && token == "-a")
        AddItem({FindItemKind::And, 0});
    else if (!known && token == "-o")
        AddItem({FindItemKind::Or, 0});
    if (closeAfter)
        AddItem({FindItemKind::Close, 0});
}

bool FindExpression::AddItem(FindItem item) {
    if (m_items.size() < kMaxItems) {
        m_items.push_back(item);
        return true;
    }
    if (!m_tooManyShown) {
        m_tooManyShown = true;
        ShowError(MessageOwner(), "FIND: Too many command\nline options");
    }
    return false;
}

void FindExpression::AddTest(FindItemKind kind, std::string argument, const std::string& token) {
    std::optional<int> slot = FreeSlot(kind);
    // A full kind drops the test, but any parenthesis AddToken already added stays; the argument
    // is stored only with its item, so a dropped item leaves the slot free.
    if (!slot) {
        ShowError(MessageOwner(), "%s", TestKindOf(kind)->tooMany);
        return;
    }
    if ((kind == FindItemKind::Size || kind == FindItemKind::Mtime) && !ReadComparison(argument)) {
        ShowError(MessageOwner(), "FIND:  Number too large: %s", token.c_str());
        m_refused = true;
        return;
    }
    if (AddItem({kind, *slot}))
        ArgumentSlot(kind, *slot) = std::move(argument);
}

std::optional<std::string>& FindExpression::ArgumentSlot(FindItemKind kind, int slot) {
    switch (kind) {
    case FindItemKind::Name:
        return m_names[static_cast<std::size_t>(slot)];
    case FindItemKind::Size:
        return m_sizes[static_cast<std::size_t>(slot)];
    case FindItemKind::Mtime:
        return m_mtimes[static_cast<std::size_t>(slot)];
    default:
        return m_newers[static_cast<std::size_t>(slot)];
    }
}

const std::optional<std::string>& FindExpression::Argument(FindItemKind kind, int slot) const {
    return const_cast<FindExpression*>(this)->ArgumentSlot(kind, slot);
}

std::optional<int> FindExpression::FreeSlot(FindItemKind kind) const {
    for (int slot = 0; slot < kTestsPerKind; ++slot) {
        // A slot is free only when no argument is present; an empty one, as a missing argument
        // leaves, keeps it taken.
        if (!Argument(kind, slot))
            return slot;
    }
    return std::nullopt;
}

std::string FindExpression::ItemText(const FindItem& item) const {
    switch (item.kind) {
    case FindItemKind::Open:
        return "(";
    case FindItemKind::Close:
        return ")";
    case FindItemKind::And:
        return "-a";
    case FindItemKind::Or:
        return "-o";
    default:
        // Test items print as their prefix and quoted argument, letting the dialog's Rebuild write
        // the list back as command text.
        return std::string(TestKindOf(item.kind)->prefix) +
               QuoteArgument(Argument(item.kind, item.slot).value_or(""));
    }
}

std::optional<FindComparison> FindExpression::Comparison(FindItemKind kind, int slot) const {
    const std::optional<std::string>& argument = Argument(kind, slot);
    // An empty or missing argument gives no comparison, and TestPasses then fails that test for
    // every file.
    if (!argument || argument->empty())
        return std::nullopt;
    return ReadComparison(*argument);
}

void FindExpression::SetArgument(FindItemKind kind, int slot, std::optional<std::string> argument) {
    std::optional<std::string>& stored = ArgumentSlot(kind, slot);
    auto same = [&](const FindItem& item) { return item.kind == kind && item.slot == slot; };
    if (!argument) {
        // Clearing removes the items of this kind and slot but leaves the parentheses and
        // operators around them.
        stored.reset();
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(), same), m_items.end());
        return;
    }
    // A slot with no item gets one appended at the end; when the list is full nothing is stored.
    if (std::none_of(m_items.begin(), m_items.end(), same) && !AddItem({kind, slot}))
        return;
    stored = std::move(argument);
}

bool FindRowPasses(std::vector<int> row) {
    if (std::none_of(row.begin(), row.end(),
                     [](int value) { return value == kFindPassed || value == kFindFailed; }))
        return true; // no test: every file is listed
    for (std::size_t at = 0; at < row.size(); ++at) {
        // Each Open becomes one result at its place, worked on in the row taken by value; an Open
        // inside a group is erased with it and never reduced.
        if (row[at] == kFindOpen)
            ReduceGroup(row, at);
    }
    bool anyPassed = false;
    for (std::size_t at = 0; at < row.size(); ++at) {
        // No precedence: in passed -o failed -a passed, -o holds but -a sees failed on its left,
        // so the row fails. Tests side by side pass if any passed.
        if (IsOperator(row[at]) && !OperatorHolds(row, at, 0))
            return false;
        anyPassed = anyPassed || row[at] == kFindPassed;
    }
    return anyPassed;
}

std::int64_t FindDayNumber(int year, int month, int day) {
    // Days since 1 March of year 0 in the proleptic Gregorian calendar.
    std::int64_t y = month <= 2 ? year - 1 : year;
    // Floor division, so negative years fall into the right 400-year era.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yearOfEra = y - era * 400;
    // Counting months from March puts the leap day last; (153*m+2)/5 gives the days before month
    // m.
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 days per era. For 1 January 2000: y 1999, era 4, yearOfEra 399 and dayOfYear 306 give
    // 730425, sixty days before 1 March 2000 at 730485.
    return era * 146097 + dayOfEra;
}
