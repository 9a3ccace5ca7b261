// Fuzzes the argument scanners with their option, quoting, redirection and
// wildcard rules. The first byte picks the option letters, the attribute mask
// and the switches; the rest is the text. Wildcards expand in a small fixed
// directory. Every loop must end and every error range must lie inside the
// text.
#include "command/arg_scanner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int kLoopLimit = 100000;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::array<const char*, 8> kOptionLetters = {
    "", "abc", "n ", "cd fs", "+-x", "lnr t o ", "iv e f ", "bcdfilnrtu"};

// A directory with a few entries of each kind, made once; the fuzzer runs in it.
void EnterFixture() {
    static bool made = false;
    if (made)
        return;
    made = true;
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("vesk-fuzz-scanner-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "sub" / "deeper");
    for (const char* name : {"a.txt", "b.c", "B.C", "[x]", ".hidden", "sub/inner.txt", "a b",
                             "it's", "sub/deeper/z"})
        std::ofstream(root / name) << name;
    std::filesystem::current_path(root);
}

void Exercise(ArgScanner& scanner, std::size_t textSize) {
    if (!scanner.Validate()) {
        std::string message;
        ArgScanner::ErrorRange range;
        Check(scanner.GetError(message, range));
        Check(!message.empty() && range.start <= range.end && range.end <= textSize);
    }
    int steps = 0;
    while (scanner.NextOption() != nullptr)
        Check(++steps < kLoopLimit);
    steps = 0;
    while (scanner.NextArgument() != nullptr)
        Check(++steps < kLoopLimit);
    scanner.InputName();
    scanner.OutputName();
    scanner.Restart();
    steps = 0;
    while (scanner.NextRawToken() != nullptr)
        Check(++steps < kLoopLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    EnterFixture();
    std::uint8_t choice = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* letters = kOptionLetters[choice & 7];
    unsigned mask = (choice & 8) != 0 ? 0x31 : 0x21;
    bool keepQuotes = (choice & 16) != 0;
    bool checkOptions = (choice & 32) == 0;

    ArgScanner plain(text, letters);
    plain.SetKeepQuotes(keepQuotes);
    plain.SetCheckOptions(checkOptions);
    Exercise(plain, text.size());

    LeadArgScanner lead(text, letters, "+");
    Exercise(lead, text.size());

    FileArgScanner files(text, letters, mask);
    int steps = 0;
    while (files.NextFileName() != nullptr)
        Check(++steps < kLoopLimit);
    LeadFileArgScanner leadFiles(text, letters, "+", mask);
    steps = 0;
    while (leadFiles.NextFileName() != nullptr)
        Check(++steps < kLoopLimit);
    return 0;
}
