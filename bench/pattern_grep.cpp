// Counts the matching lines of a generated 100 MB text with Vesk's pattern
// engine and with `grep -c` using the equivalent regular expression, and prints
// the time ratio of each pattern. The text lives in a temporary directory that
// is removed at the end.
#include "pattern/pattern_compiler.h"
#include "pattern/pattern_matcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 100 shifted left by 20 is 104 857 600 bytes, and WriteText stops only once it has written at
// least this much.
constexpr std::size_t kTextBytes = 100u << 20;
constexpr int kRuns = 3; // the best of these is reported

// One table row holds two expressions meant to select the same lines, and main compares their
// match counts as well as their times.
struct Case {
    const char* name;
    const char* pattern; // Vesk's syntax
    const char* regex;   // grep's basic regular expressions, same lines
};

// The generated words include terror and errors, so the literal case also matches inside longer
// words, just as grep does.
const Case kCases[] = {
    {"literal word", "error", "error"},
    {"line start", "^\\#include", "^#include"},
    {"class with @", "[0-9][0-9]@\\.[0-9]", "[0-9][0-9]*\\.[0-9]"},
    {"alternation", "(ERROR!WARN!FATAL)", "ERROR\\|WARN\\|FATAL"},
    {"groups", "{[a-z]#}\\@{[a-z]#}\\.org", "[a-z][a-z]*@[a-z][a-z]*\\.org"},
};

class ScratchDir {
  public:
    // A random number in the name keeps concurrent runs apart, and create_directories throws if it
    // cannot make the directory.
    ScratchDir() {
        std::random_device device;
        m_path = fs::temp_directory_path() / ("vesk-pattern-bench-" + std::to_string(device()));
        fs::create_directories(m_path);
    }
    ~ScratchDir() {
        // The error_code overload reports failure instead of throwing, which matters because this
        // runs in a destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // Copying is deleted so only one object ever removes the directory.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // This lets dir / "text.txt" build a path inside the scratch directory.
    fs::path operator/(const std::string& name) const { return m_path / name; }

  private:
    fs::path m_path;
};

// Prose, C source, log lines and numbers, roughly as grep meets them.
class TextMaker {
  public:
    std::string Line() {
        // Ten equal outcomes give 30 % prose (0–2), 30 % code (3–5), 30 % log lines (6–8) and 10 %
        // numbers (9).
        switch (Pick(10)) {
        case 0:
        case 1:
        case 2:
            return Prose();
        case 3:
        case 4:
        case 5:
            return Code();
        case 6:
        case 7:
        case 8:
            return Log();
        default:
            return Numbers();
        }
    }

  private:
    std::size_t Pick(std::size_t n) {
        // The result is uniform over 0 to n − 1 inclusive, so n must be at least 1.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }
    // N is deduced from the array, so the index stays within the word list.
    template <std::size_t N> const char* Any(const char* const (&words)[N]) {
        return words[Pick(N)];
    }

    const char* Word() {
        static const char* const kWords[] = {
            "the",    "of",      "and",    "to",     "in",      "is",     "that",   "for",
            "it",     "as",      "was",    "with",   "be",      "by",     "on",     "not",
            "he",     "this",    "are",    "or",     "his",     "from",   "at",     "which",
            "but",    "have",    "an",     "had",    "they",    "you",    "were",   "their",
            "one",    "all",     "we",     "can",    "her",     "has",    "there",  "been",
            "if",     "more",    "when",   "will",   "would",   "who",    "so",     "no",
            "file",   "line",    "value",  "server", "request", "buffer", "window", "pattern",
            "search", "string",  "number", "result", "program", "table",  "terror", "errors",
            "mirror", "include", "record", "system", "memory",  "process"};
        return Any(kWords);
    }

    std::string Prose() {
        std::string line = Word();
        // Every word in kWords begins with a lowercase letter, so subtracting 'a' and adding 'A'
        // capitalises it exactly.
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
        // Five to fourteen more words follow the first, each after a space.
        for (std::size_t n = 5 + Pick(10); n > 0; --n)
            line.append(" ").append(Word());
        return line + ".\n";
    }

    std::string Code() {
        // The longest case is three words of at most 7 letters plus fixed text, which fits in 160
        // bytes; snprintf would truncate rather than overflow.
        char buffer[160];
        switch (Pick(7)) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "#include <%s.h>\n", Word());
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "    int %s_%s = %s(%zu);\n", Word(), Word(),
                          Word(), Pick(1000));
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "    if (%s > %zu) {\n", Word(), Pick(100));
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "        return %s->%s;\n", Word(), Word());
            break;
        case 4:
            std::snprintf(buffer, sizeof buffer, "// %s %s %s\n", Word(), Word(), Word());
            break;
        case 5:
            std::snprintf(buffer, sizeof buffer, "static void %s_%s(void)\n", Word(), Word());
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "}\n");
            break;
        }
        return buffer;
    }

    std::string Log() {
        // Repeated entries weight the levels: INFO 5 in 10, DEBUG 3, WARN 1 and ERROR 1.
        static const char* const kLevels[] = {"INFO", "INFO",  "INFO", "DEBUG", "DEBUG",
                                              "INFO", "DEBUG", "INFO", "WARN",  "ERROR"};
        static const char* const kHosts[] = {"example", "mail", "vesk", "host"};
        char buffer[200];
        // Each log line carries word@host ending in .org one time in three and .com otherwise,
        // which gives the "groups" case its matches.
        std::snprintf(
            buffer, sizeof buffer,
            "2024-%02zu-%02zu %02zu:%02zu:%02zu %s %s: %s %s for %s@%s.%s took %zu.%zu ms\n",
            1 + Pick(12), 1 + Pick(28), Pick(24), Pick(60), Pick(60), Any(kLevels), Word(), Word(),
            Word(), Word(), Any(kHosts), Pick(3) == 0 ? "org" : "com", Pick(500), Pick(10));
        return buffer;
    }

    std::string Numbers() {
        char buffer[120];
        std::snprintf(buffer, sizeof buffer, "%zu,%zu,%zu.%zu,%s,%zu\n", Pick(100000), Pick(100),
                      Pick(1000), Pick(100), Word(), Pick(10));
        return buffer;
    }

    // The fixed seed produces the same text on every run, so both counts and timings can be
    // compared between runs.
    std::mt19937_64 m_random{42};
};

void WriteText(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    TextMaker maker;
    std::string block;
    // Blocks of whole lines, each at least 1 MiB, are written until kTextBytes is reached, so the
    // file ends slightly past it and every line ends with a line feed.
    for (std::size_t written = 0; written < kTextBytes; written += block.size()) {
        block.clear();
        while (block.size() < (1u << 20))
            block += maker.Line();
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads the file in large blocks and tests every line, its line feed included,
// as grep does.
long CountWithEngine(CompiledPattern& compiled, const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    std::vector<char> block(1u << 20);
    std::string carried; // a line cut by the end of a block
    long count = 0;
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        const char* at = block.data();
        const char* end = at + got;
        while (at < end) {
            // memchr looks for the next line feed in the unread bytes; if there is none, the rest
            // is a partial line that is carried into the next read.
            const char* feed = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (!feed) {
                carried.append(at, end);
                break;
            }
            const char* line = at;
            // The length includes the line feed, so the line "error" followed by '\n' is passed as
            // 6 bytes.
            std::size_t length = feed + 1 - at;
            // A head carried from the previous block is joined with this tail, and the joined copy
            // is matched instead of the block bytes.
            if (!carried.empty()) {
                carried.append(at, length);
                line = carried.data();
                length = carried.size();
            }
            if (MatchPattern(compiled, line, length) == PAT_MATCH)
                ++count;
            // The carry is cleared after every line, so a carried head is used only once.
            carried.clear();
            at = feed + 1;
        }
    }
    // A final line without a line feed is still tested, as grep counts it.
    if (!carried.empty() && MatchPattern(compiled, carried.data(), carried.size()) == PAT_MATCH)
        ++count;
    std::fclose(file);
    return count;
}

long CountWithGrep(const Case& c, const fs::path& text, const fs::path& out) {
    // The expression and paths are wrapped in single quotes for the shell, and LC_ALL=C makes grep
    // work in the C locale.
    const std::string command = "LC_ALL=C grep -c -e '" + std::string(c.regex) + "' '" +
                                text.string() + "' > '" + out.string() + "'";
    // Only a failure to start the shell returns -1; grep's exit status 1 for no matching lines is
    // ignored, since -c still writes the count.
    if (std::system(command.c_str()) == -1)
        return -1;
    std::ifstream in(out);
    long count = -1;
    in >> count;
    return count;
}

} // namespace

int main() {
    // The scratch directory and the text in it are removed when dir leaves scope, which also
    // covers the early return on a compile failure.
    ScratchDir dir;
    const fs::path text = dir / "text.txt";
    const fs::path out = dir / "grep.out";
    std::printf("generating %zu MB of text ...\n", kTextBytes >> 20);
    WriteText(text);

    std::printf("%-14s %-28s %10s %10s %9s %9s %7s\n", "case", "pattern", "lines", "grep", "vesk s",
                "grep s", "ratio");
    bool allAgree = true;
    double worstRatio = 0;
    for (const Case& c : kCases) {
        CompiledPattern compiled;
        // Each pattern is compiled once and reused across runs, and a pattern that fails to
        // compile ends the benchmark with status 1.
        if (CompilePattern(compiled.program, c.pattern) != PAT_OK) {
            std::printf("%s: pattern does not compile\n", c.name);
            return 1;
        }
        double ours = 1e9, theirs = 1e9;
        long ourCount = 0, grepCount = 0;
        // The engine and grep runs alternate, so both see similar cache state, and the counts kept
        // are those of the last run.
        for (int run = 0; run < kRuns; ++run) {
            auto started = std::chrono::steady_clock::now();
            ourCount = CountWithEngine(compiled, text);
            ours = std::min(ours, Seconds(started));
            started = std::chrono::steady_clock::now();
            grepCount = CountWithGrep(c, text, out);
            theirs = std::min(theirs, Seconds(started));
        }
        // A ratio above 1 means the engine is slower; for example 0.60 s against 0.30 s gives
        // 2.00, the printed limit.
        const double ratio = ours / theirs;
        worstRatio = std::max(worstRatio, ratio);
        // Any count mismatch makes the exit status 1, whatever the times.
        allAgree = allAgree && ourCount == grepCount;
        std::printf("%-14s %-28s %10ld %10ld %9.3f %9.3f %7.2f%s\n", c.name, c.pattern, ourCount,
                    grepCount, ours, theirs, ratio, ourCount == grepCount ? "" : "  COUNTS DIFFER");
    }
    std::printf("worst ratio %.2f (target: at most 2)\n", worstRatio);
    return allAgree ? 0 : 1;
}
