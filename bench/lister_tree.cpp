// Walks a generated tree of 100 000 files in 10 000 directories with a
// TreeLister and with "find DIR -type f", both writing every name to
// /dev/null, and prints the two best times and their ratio.
#include "command/dir_lister.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kTopDirectories = 100;
constexpr int kSubdirectories = 100; // per top directory: 10 000 in all
constexpr int kFilesPerDirectory = 10;
constexpr int kRuns = 5;

// A name of a prefix and a number.
std::string Numbered(const char* prefix, long number, const char* suffix = "") {
    // 64 bytes hold every name made here: a prefix of at most 11 characters, the number's digits
    // and the suffix, and snprintf truncates rather than overflows.
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld%s", prefix, number, suffix);
    return name;
}

fs::path MakeTree() {
    // The random number in the name keeps two runs from sharing a root, and create_directories
    // below makes the root along with the first directory.
    fs::path root = fs::temp_directory_path() /
                    Numbered("vesk-bench-", static_cast<long>(std::random_device{}()));
    for (int top = 0; top < kTopDirectories; ++top) {
        for (int sub = 0; sub < kSubdirectories; ++sub) {
            fs::path directory = root / Numbered("d", top) / Numbered("e", sub);
            fs::create_directories(directory);
            // Each ofstream is built and destroyed at once, which creates an empty file, so only
            // the walk is timed and not reading any content.
            for (int file = 0; file < kFilesPerDirectory; ++file)
                std::ofstream(directory / Numbered("file", file, ".txt"));
        }
    }
    return root;
}

template <typename Work> double BestSeconds(Work work) {
    // The starting value is far above any real time, so the first run replaces it, and the minimum
    // over kRuns runs drops runs slowed by other work.
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

long WalkWithTreeLister(const std::string& root) {
    std::FILE* out = std::fopen("/dev/null", "w");
    long count = 0;
    TreeLister lister("*", 0x21, root, true);
    // NextInTree yields names until it returns null, and each name is written with a line feed so
    // the output work matches find's.
    while (const char* name = lister.NextInTree()) {
        std::fputs(name, out);
        std::fputc('\n', out);
        ++count;
    }
    std::fclose(out);
    return count;
}

} // namespace

int main() {
    std::printf("generating %d files in %d directories...\n",
                kTopDirectories * kSubdirectories * kFilesPerDirectory,
                kTopDirectories * kSubdirectories);
    fs::path root = MakeTree();
    std::string command = "find '" + root.string() + "' -type f > /dev/null";

    long found = WalkWithTreeLister(root.string()); // warms the caches for both
    int status = std::system(command.c_str());
    double lister = BestSeconds([&] { WalkWithTreeLister(root.string()); });
    // The exit statuses are combined with bitwise OR, so a nonzero status from any find run stays
    // visible in the report.
    double find = BestSeconds([&] { status |= std::system(command.c_str()); });

    std::printf("TreeLister: %ld files, best of %d: %.3f s\n", found, kRuns, lister);
    std::printf("find -type f (status %d), best of %d: %.3f s\n", status, kRuns, find);
    std::printf("ratio TreeLister / find: %.2f\n", lister / find);
    fs::remove_all(root);
    // The exit code is 0 only when exactly 100 × 100 × 10 = 100 000 files were listed.
    return found == kTopDirectories * kSubdirectories * kFilesPerDirectory ? 0 : 1;
}
