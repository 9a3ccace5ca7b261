// Looks for the slowest match of a short pattern on a 512-character line: known
// hard patterns (repetitions of repetitions, alternatives that overlap, empty
// iterations) and many random ones of up to 20 characters, each on several
// lines. Prints the slowest cases; the goal is that none takes over 10 ms.
#include "pattern/pattern_compiler.h"
#include "pattern/pattern_matcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLineLength = 512;
constexpr std::size_t kMaxPatternLength = 20;
constexpr int kRandomPatterns = 100000;
constexpr double kGoalMs = 10.0;

struct Line {
    const char* name;
    std::string text;
};

struct Timing {
    double ms;
    std::string pattern;
    const char* line;
};

std::string Repeat(const std::string& piece) {
    std::string text;
    while (text.size() < kLineLength)
        text += piece;
    text.resize(kLineLength);
    return text;
}

std::string Random(std::mt19937& random, const std::string& alphabet, std::size_t length) {
    std::string text(length, ' ');
    for (char& c : text)
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

// The best of a few runs: the machine is shared, and a single run may include
// time the process spent waiting for a processor.
double TimeMatch(CompiledPattern& compiled, const std::string& text) {
    constexpr int kRuns = 3;
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto started = std::chrono::steady_clock::now();
        MatchPattern(compiled, text.data(), text.size());
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count());
    }
    return best;
}

} // namespace

int main() {
    std::mt19937 random(512);
    const std::vector<Line> lines = {
        {"a*512", std::string(kLineLength, 'a')},
        {"a*511 b", std::string(kLineLength - 1, 'a') + "b"},
        {"ab*256", Repeat("ab")},
        {"a*256 b*256", std::string(kLineLength / 2, 'a') + std::string(kLineLength / 2, 'b')},
        {"random ab", Random(random, "aaab", kLineLength)},
        {"random text", Random(random, "abcdefghij klmnopqrstuvwxyz.,ABC012\t", kLineLength)},
    };
    std::vector<std::string> patterns = {
        "{a#}#b",
        "{a@}@b",
        "(a!a)@b",
        "(a!aa)@b",
        "(a!ab!b)#c",
        "{a@}@{a@}@b",
        "?@?@?@?@?@?@?@?@?@x",
        "?*?*?*?*?*?*?*?*?*x",
        "{?@}@{?@}@x",
        "{a*}*x",
        "{a@}*x",
        "(!a)*b",
        "((a!)@)@b",
        "(!)(!)(!)(!)(!)(!)x",
        "{(!)(!)(!)(!)}@x",
        "((!)@(!)@(!)@)@x",
        "{{{{a@}@}@}@}@b",
        "(a@!a@!a@)@b",
        "((a!a)@(a!a)@)@b",
        "{a*}*{a*}*{a*}*b",
        "{{a@}@}@{a#}#b",
        "{(a!b)@}@c",
        "{a+}@{a*}#c",
        "[ab]@[ab]@[ab]@c",
        "(a@!b@)@(a!b)@c",
        "(?!a!?a)@b",
        "{?*}*{?*}*{?*}*x",
        "(a+!a*)@(a#!a@)@b",
    };
    // Random strings over the engine's own characters; only those that compile
    // are timed, until there are enough of them.
    const std::string alphabet = "aabbc??**++@@##{}{}(!)(!)[~a]^$";
    const std::size_t wanted = patterns.size() + kRandomPatterns;
    while (patterns.size() < wanted) {
        const std::string pattern =
            Random(random, alphabet,
                   std::uniform_int_distribution<std::size_t>(1, kMaxPatternLength)(random));
        std::unique_ptr<PatternProgram> program;
        if (CompilePattern(program, pattern.c_str()) == PAT_OK)
            patterns.push_back(pattern);
    }

    std::vector<Timing> slowest;
    std::size_t compiled = 0, matches = 0;
    for (const std::string& pattern : patterns) {
        CompiledPattern program;
        if (CompilePattern(program.program, pattern.c_str()) != PAT_OK)
            continue;
        ++compiled;
        for (const Line& line : lines) {
            const double ms = TimeMatch(program, line.text);
            ++matches;
            slowest.push_back(Timing{ms, pattern, line.name});
            if (slowest.size() > 64) {
                std::sort(slowest.begin(), slowest.end(),
                          [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
                slowest.resize(10);
            }
        }
    }
    std::sort(slowest.begin(), slowest.end(),
              [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
    std::printf("%zu patterns of up to %zu characters, %zu matches on %zu-character lines\n",
                compiled, kMaxPatternLength, matches, kLineLength);
    std::printf("slowest:\n");
    for (std::size_t i = 0; i < slowest.size() && i < 10; ++i)
        std::printf("  %8.3f ms  %-22s on %s\n", slowest[i].ms, slowest[i].pattern.c_str(),
                    slowest[i].line);
    const double worst = slowest.empty() ? 0 : slowest.front().ms;
    std::printf("worst %.3f ms (goal: at most %.0f ms)\n", worst, kGoalMs);
    return worst <= kGoalMs ? 0 : 1;
}
