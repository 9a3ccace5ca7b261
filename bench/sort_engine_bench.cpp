// Times the sort engine against the system's sort on the same generated input:
// whole lines and a key of the second space-separated field, in memory and with
// a 4 MiB work block that spills to work files. Each case runs in a process of
// its own, so that its peak memory can be read; the best of three runs counts.
//
// Usage: sort_engine_bench [LINES]   (default 1000000)
#include "platform/host/temp_dir.h"
#include "textio/line_reader.h"
#include "sortengine/sort_engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// 1 GiB is far above the input at the default line count, so those runs sort in memory.
constexpr std::size_t kInMemoryBlock = std::size_t{1} << 30;
// 4 MiB matches sort -S 4M, the budget the spilling runs are compared against.
constexpr std::size_t kSpillBlock = std::size_t{4} << 20;
constexpr int kRepeats = 3;

// Lines of 10 to 100 characters: words of letters and digits, one space apart.
void WriteInput(const std::string& path, long lines) {
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The fixed seed gives every case and every run the same input.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> lengths(10, 100);
    std::uniform_int_distribution<int> words(1, 12);
    // sizeof includes the terminating null, so subtracting 2 gives the last letter's index, 61 of
    // 62 letters.
    std::uniform_int_distribution<int> letters(0, sizeof alphabet - 2);
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::string line;
    for (long i = 0; i < lines; ++i) {
        line.clear();
        std::size_t length = lengths(random);
        // Words of 1 to 12 characters are added until the target length is reached, then resize
        // trims the line to exactly 10–100 characters, so it may end in a cut word or a space.
        while (line.size() < length) {
            if (!line.empty())
                line += ' ';
            for (int k = words(random); k > 0; --k)
                line += alphabet[letters(random)];
        }
        line.resize(length);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
}

struct Measure {
    double seconds;
    long peakKiB;
};

// Runs work in a child process; its wall time and peak resident memory.
Measure InChild(const std::function<int()>& work) {
    // The clock starts before fork, so every case, including the copy baseline, pays for process
    // creation and exit.
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    // _exit skips atexit handlers and the flushing of stdio buffers copied from the parent, so the
    // child writes nothing twice.
    if (child == 0)
        _exit(work());
    int status = 0;
    rusage usage{};
    // wait4 collects the child's own resource use, and on Linux ru_maxrss is in KiB.
    wait4(child, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed child ends the whole benchmark, so no numbers are printed for incomplete output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a benchmark run failed\n");
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

Measure Best(const std::function<int()>& work) {
    // The fastest of kRepeats runs is kept together with its own peak memory, not the lowest peak
    // that was seen.
    Measure best = InChild(work);
    for (int i = 1; i < kRepeats; ++i) {
        Measure next = InChild(work);
        if (next.seconds < best.seconds)
            best = next;
    }
    return best;
}

// The vector is taken by value so that data() yields the mutable char* execvp takes, and it ends
// with the null that execvp needs.
int RunSystemSort(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // LC_ALL=C makes sort compare bytes, so its output can be checked byte for byte against the
    // engine's.
    setenv("LC_ALL", "C", 1);
    execvp("sort", argv.data());
    // This is reached only if execvp fails, and its nonzero value makes InChild treat the run as
    // failed.
    return 127;
}

// Reads the input through the engine and writes the sorted lines to output.
int RunEngine(const std::string& input, const std::string& output, std::size_t block, bool keyed) {
    SortEngine engine(block);
    if (keyed) {
        // Start 1 and end 2 form the key that main reports as "+1 -2" against sort -k2,2, the
        // second field.
        engine.AddKey();
        engine.SetKeyStart("1");
        engine.SetKeyEnd("2");
    }
    std::FILE* in = std::fopen(input.c_str(), "r");
    std::FILE* out = std::fopen(output.c_str(), "w");
    if (in == nullptr || out == nullptr)
        return 1;
    LineReader lines(in);
    while (auto line = lines.Next()) {
        if (!engine.AddRecord(*line))
            return 1;
    }
    // The call with no argument comes after the last line and before the first NextRecord, and if
    // it fails the run fails.
    if (!engine.AddRecord())
        return 1;
    while (auto record = engine.NextRecord())
        std::fwrite(record->data(), 1, record->size(), out);
    std::fclose(in);
    // The run succeeds only if the output closes without error and the engine reports no failure.
    return std::fclose(out) == 0 && !engine.Failed() ? 0 : 1;
}

// Copies the input through the same reader and writer: the part of time and
// memory that is not the engine's.
int RunCopy(const std::string& input, const std::string& output) {
    std::FILE* in = std::fopen(input.c_str(), "r");
    std::FILE* out = std::fopen(output.c_str(), "w");
    LineReader lines(in);
    while (auto line = lines.Next())
        std::fwrite(line->data(), 1, line->size(), out);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
}

// cmp -s prints nothing and exits 0 only when the two files are identical.
bool SameFiles(const std::string& a, const std::string& b) {
    std::string command = "cmp -s '" + a + "' '" + b + "'";
    return std::system(command.c_str()) == 0;
}

void Report(const char* name, Measure engine, Measure reference, long baselineKiB) {
    // For example, an engine peak of 60 000 KiB against a copy peak of 4 000 KiB prints 56 000 KiB
    // over copy, and the ratio is engine seconds over sort seconds.
    std::printf("%-34s %7.3f s %7.3f s %6.2fx %8ld KiB %8ld KiB %8ld KiB\n", name, engine.seconds,
                reference.seconds, engine.seconds / reference.seconds, engine.peakKiB,
                engine.peakKiB - baselineKiB, reference.peakKiB);
}

} // namespace

int main(int argc, char** argv) {
    long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    auto dir = PrivateTempDir::Create("vesk-sort-bench");
    if (!dir) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    std::string input = dir->FilePath("input.txt");
    std::string ours = dir->FilePath("engine.out");
    std::string theirs = dir->FilePath("sort.out");
    WriteInput(input, lines);

    // All cases write to the same two files, so each comparison has to follow the engine run it
    // checks, before ours is overwritten.
    Measure copy = Best([&] { return RunCopy(input, ours); });
    Measure sortWhole = Best([&] { return RunSystemSort({"sort", input, "-o", theirs}); });
    Measure whole = Best([&] { return RunEngine(input, ours, kInMemoryBlock, false); });
    // At this point theirs still holds the unlimited whole-line sort output from the run above.
    bool wholeSame = SameFiles(ours, theirs);
    Measure wholeSpill = Best([&] { return RunEngine(input, ours, kSpillBlock, false); });
    // The spilled engine output is compared with that same unlimited sort output, because theirs
    // is overwritten only by the next case.
    bool spillSame = SameFiles(ours, theirs);
    Measure sortSpill = Best([&] {
        return RunSystemSort({"sort", "-S", "4M", input, "-o", theirs});
    });
    Measure sortKey = Best([&] { return RunSystemSort({"sort", "-k2,2", input, "-o", theirs}); });
    Measure key = Best([&] { return RunEngine(input, ours, kInMemoryBlock, true); });
    Measure keySpill = Best([&] { return RunEngine(input, ours, kSpillBlock, true); });

    std::printf("%ld lines; copy through reader and writer: %.3f s, %ld KiB peak\n", lines,
                copy.seconds, copy.peakKiB);
    std::printf("%-34s %9s %9s %7s %12s %12s %12s\n", "case", "engine", "sort", "ratio",
                "engine peak", "over copy", "sort peak");
    Report("whole lines, in memory", whole, sortWhole, copy.peakKiB);
    Report("whole lines, 4 MiB block", wholeSpill, sortWhole, copy.peakKiB);
    Report("whole lines, 4 MiB vs sort -S 4M", wholeSpill, sortSpill, copy.peakKiB);
    Report("+1 -2 vs -k2,2, in memory", key, sortKey, copy.peakKiB);
    Report("+1 -2 vs -k2,2, 4 MiB block", keySpill, sortKey, copy.peakKiB);
    std::printf("whole-line output identical to sort's: in memory %s, spilled %s\n",
                wholeSame ? "yes" : "NO", spillSame ? "yes" : "NO");
    // Status 0 requires both whole-line outputs to match sort's, while the keyed runs affect only
    // the printed table.
    return wholeSame && spillSame ? 0 : 1;
}
