// Times lines of 60 characters written with Printf into a shown independent
// output window (offscreen, repainting as it goes) against the same lines
// written with the same formatter (fprintf) to a file. The best of three runs
// of each counts; the ratio is window time over file time.
//
// Usage: output_printf_bench [LINES]   (default 1000000)
#include "output/wstdio.h"
#include "platform/core/system.h"
#include "platform/host/temp_dir.h"
#include "platform/core/window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kRepeats = 3;
constexpr WORD kBufferSize = 16384;
// 8 digits, a space and 51 letters.
constexpr const char* kLineFormat = "%08ld %.51s\n";
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyz"
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

const char* LettersOf(long line) {
    return kLetters + line % 26;
}

double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double WindowRun(long lines) {
    std::unique_ptr<WStdIO> output =
        WStdIO::Create(GetProgramInstance(), "output_printf_bench", kBufferSize,
                       WStdIO::kIndependentStyle, CW_USEDEFAULT, SW_SHOWNORMAL, CW_USEDEFAULT, 0,
                       nullptr);
    if (!output || !output->Created()) {
        std::fprintf(stderr, "no output window\n");
        std::exit(1);
    }
    WStdIO::PumpMessages();
    return Seconds([&] {
        for (long i = 0; i < lines; ++i)
            output->Printf(kLineFormat, i, LettersOf(i));
        WStdIO::PumpMessages();
    });
}

double FileRun(const std::string& path, long lines) {
    return Seconds([&] {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        for (long i = 0; i < lines; ++i)
            std::fprintf(file, kLineFormat, i, LettersOf(i));
        std::fclose(file);
    });
}

} // namespace

int main(int argc, char** argv) {
    long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!PlatformStartup(argc, argv, DisplayMode::Headless))
        return 2;
    auto dir = PrivateTempDir::Create("vesk-output-bench");
    if (!dir) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    std::string path = dir->FilePath("lines.txt");
    double window = 1e30;
    double file = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        window = std::min(window, WindowRun(lines));
        file = std::min(file, FileRun(path, lines));
    }
    std::printf("%ld lines of 60 characters\n", lines);
    std::printf("output window (Printf): %7.3f s\n", window);
    std::printf("file (fprintf):         %7.3f s\n", file);
    std::printf("ratio window / file:    %7.2fx\n", window / file);
    PlatformShutdown();
    return 0;
}
