// The command executor, driven with utilities of the tests' own: stage and run
// texts, redirection, pipes and their files, errors, output windows and the
// clipboard operand.
#include "command/arg_scanner.h"
#include "command/executor.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/core/clipboard.h"
#include "platform/core/gdi.h"
#include "platform/core/system.h"
#include "platform/core/window.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/test_env.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// These three vectors are cleared in SetUp, and each stage that runs appends to them.
std::vector<std::string> g_runs;      // the run texts the utilities received
std::vector<std::string> g_messages;  // the error boxes shown
// A null entry means no output window was current during that run.
std::vector<HWND> g_windowsDuringRun; // the current output window of each run

// Writes to the stage's output: the > file, else the current output window.
void Write(const char* runText, const std::string& text) {
    // The output name is parsed from the run text; the file is opened for appending, and if it
    // cannot be opened the text is dropped.
    ArgScanner scanner(runText);
    if (const char* output = scanner.OutputName()) {
        std::FILE* file = std::fopen(output, "a");
        if (file != nullptr) {
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }
    } else if (WStdIO* window = CurrentOutputWindow()) {
        window->Printf("%s", text.c_str());
    }
}

// Gives the text of the < file named in the run text, or an empty string when there is no input
// redirection.
std::string InputOf(const char* runText) {
    ArgScanner scanner(runText);
    const char* input = scanner.InputName();
    return input ? ReadFile(input) : std::string();
}

// Records the run text and the output window current at that moment, so tests can see where each
// stage's screen output went.
void Note(const char* runText) {
    g_runs.emplace_back(runText);
    WStdIO* window = CurrentOutputWindow();
    g_windowsDuringRun.push_back(window ? window->Window() : nullptr);
}

// emit WORDS: writes its arguments, one line.
int EmitRun(const char* runText) {
    Note(runText);
    ArgScanner scanner(runText);
    std::string line;
    while (const char* word = scanner.NextArgument())
        line += std::string(line.empty() ? "" : " ") + word;
    Write(runText, line + "\n");
    return 1;
}

// partial: writes text without a line end.
int PartialRun(const char* runText) {
    Note(runText);
    Write(runText, "no line end");
    return 1;
}

// upper: copies its input in upper case.
int UpperRun(const char* runText) {
    Note(runText);
    std::string text = InputOf(runText);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Write(runText, text);
    return 1;
}

// silent: writes nothing.
int SilentRun(const char* runText) {
    Note(runText);
    return 1;
}

// Returns 0, which AFailedStageEndsTheLine shows stops the line before any later stage.
int FailRun(const char* runText) {
    Note(runText);
    return 0;
}

// Does the same as SilentRun, but its table entry carries 0 in the third field. The tests show
// that with this entry the main window gets no empty line afterwards, and no window of its own is
// made.
int QuietRun(const char* runText) {
    Note(runText);
    return 1;
}

// SetUtilityTable installs this table in SetUp, so only these six command words are known to the
// executor.
const Utility kTestUtilities[] = {
    {"emit", "\tEmit words", 1, nullptr, EmitRun},
    {"partial", "\tNo line end", 1, nullptr, PartialRun},
    {"upper", "\tUpper case", 1, nullptr, UpperRun},
    {"fail", "\tFails", 1, nullptr, FailRun},
    {"silent", "\tWrites nothing", 1, nullptr, SilentRun},
    {"quiet", "\tActs on files", 0, nullptr, QuietRun},
};

// kExecuteMessage runs the line in lParam and then deletes the pipe file; every other message goes
// to DefWindowProc.
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kExecuteMessage) {
        ExecuteCommandLine(hwnd, reinterpret_cast<const char*>(lParam));
        DeletePipeFile();
        return TRUE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ExecutorTest : public testing::Test {
  protected:
    // TMPDIR points into m_temp, so pipe and clipboard files land where TemporaryFiles can see
    // them. The message box hook records each text and answers IDOK, so no box waits for input.
    // Each test starts with screen output going to the embedded main output window, not to new
    // windows.
    void SetUp() override {
        g_runs.clear();
        g_messages.clear();
        g_windowsDuringRun.clear();
        SetUtilityTable(kTestUtilities);
        setenv("TMPDIR", m_temp.path().c_str(), 1);
        SetMessageBoxHook([](const MessageBoxCall& call) {
            g_messages.push_back(call.text);
            return IDOK;
        });
        WNDCLASS wc;
        wc.lpfnWndProc = MainProc;
        wc.hInstance = GetProgramInstance();
        wc.lpszClassName = "ExecutorMain";
        RegisterClass(&wc);
        m_main = CreateWindow("ExecutorMain", "Vesk", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr,
                              nullptr, GetProgramInstance(), nullptr);
        m_output = WStdIO::Create(GetProgramInstance(), "", 16384, WStdIO::kEmbeddedStyle, 0, 0,
                                  400, 200, m_main);
        SetMainOutputWindow(m_output.get());
        SetNewWindow(false);
    }

    // The main output window is detached from the executor before it is destroyed, and clipboard
    // serving is switched off before anything else.
    void TearDown() override {
        TestLetProcessClipboardServe(false);
        SetMainOutputWindow(nullptr);
        m_output.reset();
        DestroyWindow(m_main);
        FailOnUnexpectedMessageBoxes();
        unsetenv("TMPDIR");
    }

    // Runs a line to its end, as the command bar does.
    void Run(const std::string& line) {
        // SendMessage runs the whole line before it returns; pumping afterwards lets any posted
        // messages be handled before the checks.
        SendMessage(m_main, kExecuteMessage, 0, reinterpret_cast<LPARAM>(line.c_str()));
        TestPumpMessages();
    }

    // An empty result means every pipe and clipboard file was removed.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempDir m_temp{"vesk-tmp"};
    TempDir m_work;
    // Built after m_work, whose path it reads.
    ChangeDir m_into{m_work.path()};
    HWND m_main = nullptr;
    std::unique_ptr<WStdIO> m_output;
};

// Traces: the words of the line are kept as they were written, including the case of "EMIT" and
// quoted text holding | or >. The redirections are rewritten after them as " < name" then " >
// name", whatever order they had in the line, so "emit > out < in" gives "emit  < in > out", and
// ">out" becomes " > out".
TEST_F(ExecutorTest, ComposesTheRunTextOfAStage) {
    struct Case {
        const char* line;
        const char* runText;
    };
    for (Case c :
         {Case{"emit a b > out", "emit a b  > out"}, Case{"emit < in > out", "emit  < in > out"},
          Case{"emit > out < in", "emit  < in > out"}, Case{"EMIT x", "EMIT x"},
          Case{"emit 'a|b' \"c>d\"", "emit 'a|b' \"c>d\""}, Case{"emit x >out", "emit x  > out"}}) {
        g_runs.clear();
        WriteFile(m_work.file("in"), "");
        Run(c.line);
        ASSERT_EQ(g_runs.size(), 1u) << c.line;
        EXPECT_EQ(g_runs[0], c.runText);
        EXPECT_TRUE(CommandLineCompleted());
    }
    EXPECT_TRUE(g_messages.empty());
}

// Each malformed line shows exactly one box with the given text, runs no stage, and leaves no
// temporary file.
TEST_F(ExecutorTest, MalformedLinesAreReportedAndRunNothing) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (Case c :
         {Case{"emit < a < b", "Invalid redirection"}, Case{"emit > a > b", "Invalid redirection"},
          Case{"emit > f | upper", "Invalid redirection"},
          Case{"emit <", "File name not found for input redirection"},
          Case{"emit < | upper", "File name not found for input redirection"},
          Case{"emit < in extra", "Cannot redirect from multiple files"},
          Case{"emit >", "File name not found for output redirection"},
          Case{"emit > out extra", "Cannot redirect to multiple files"},
          Case{"emit |", "Program name not found for pipe"},
          Case{"emit | > f", "Program name not found for pipe"}}) {
        g_runs.clear();
        g_messages.clear();
        Run(c.line);
        EXPECT_TRUE(g_runs.empty()) << c.line;
        ASSERT_EQ(g_messages.size(), 1u) << c.line;
        EXPECT_EQ(g_messages[0], c.message) << c.line;
        EXPECT_FALSE(CommandLineCompleted());
    }
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The second stage's redirection is checked only when its turn comes, so emit has already run when
// the line is refused; the pipe file is still removed.
TEST_F(ExecutorTest, APipeThatReadsAndRedirectsIsRefusedAfterTheFirstStageRan) {
    Run("emit x | upper < f");
    ASSERT_EQ(g_runs.size(), 1u);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Invalid redirection");
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The first stage writes to a temporary file whose name contains "~CMD", and the next stage reads
// it back through " < ".
TEST_F(ExecutorTest, PipesRunStageAfterStageAndLeaveNoFiles) {
    Run("emit hello there | upper | upper > result");
    ASSERT_EQ(g_runs.size(), 3u);
    EXPECT_EQ(ReadFile(m_work.file("result")), "HELLO THERE\n");
    EXPECT_NE(g_runs[0].find(" > "), std::string::npos);
    EXPECT_NE(g_runs[0].find("~CMD"), std::string::npos);
    EXPECT_NE(g_runs[1].find(" < "), std::string::npos);
    EXPECT_TRUE(CommandLineCompleted());
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The failed stage stops the line, so "upper" never runs and "result" is never made. An unknown
// word runs nothing and shows no box.
TEST_F(ExecutorTest, AFailedStageEndsTheLine) {
    Run("emit x | fail | upper > result");
    EXPECT_EQ(g_runs.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(m_work.file("result")));
    EXPECT_FALSE(CommandLineCompleted());
    EXPECT_TRUE(TemporaryFiles().empty());

    g_runs.clear();
    Run("nosuch x | upper");
    EXPECT_TRUE(g_runs.empty());
    EXPECT_TRUE(g_messages.empty()); // an unknown word is not the executor's to report
    EXPECT_FALSE(CommandLineCompleted());
}

// "emit one" leaves its line plus an empty line, 2 in all. The redirected run and quiet add
// nothing, and "emit three" brings the count to 4.
TEST_F(ExecutorTest, TheMainOutputWindowGetsAnEmptyLineAfterEachCommand) {
    Run("emit one");
    EXPECT_EQ(m_output->LineCount(), 2u);
    Run("emit two > file");
    Run("quiet");
    EXPECT_EQ(m_output->LineCount(), 2u);
    Run("emit three");
    EXPECT_EQ(m_output->LineCount(), 4u);
}

// The six lines give seven runs, since the pipe has two stages. Index 0 gets a window of its own,
// titled with its stage text. A redirected stage and a first pipe stage stay on the main window,
// index 3 being upper > f2. partial's window is kept, silent's is closed once it ends. The main
// window's line count does not change, and the windows still open are destroyed at the end.
TEST_F(ExecutorTest, NewWindowGivesScreenOutputAWindowOfItsOwn) {
    SetNewWindow(true);
    std::size_t before = m_output->LineCount();
    Run("emit shown");
    Run("emit filed > f");
    Run("emit piped | upper > f2");
    Run("quiet");
    Run("partial");
    Run("silent");
    ASSERT_EQ(g_windowsDuringRun.size(), 7u);
    HWND own = g_windowsDuringRun[0];
    EXPECT_NE(own, m_output->Window());
    EXPECT_TRUE(IsWindow(own)); // it got a complete line: it stays open
    char title[64];
    GetWindowText(own, title, sizeof title);
    EXPECT_STREQ(title, "emit shown");
    EXPECT_EQ(g_windowsDuringRun[1], m_output->Window());
    EXPECT_EQ(g_windowsDuringRun[2], m_output->Window());
    EXPECT_EQ(g_windowsDuringRun[4], m_output->Window()); // quiet writes no output
    EXPECT_NE(g_windowsDuringRun[5], m_output->Window());
    EXPECT_TRUE(IsWindow(g_windowsDuringRun[5])); // a last line without its end is kept
    EXPECT_NE(g_windowsDuringRun[6], m_output->Window());
    EXPECT_FALSE(IsWindow(g_windowsDuringRun[6])); // nothing written: closed at once
    EXPECT_EQ(m_output->LineCount(), before);
    DestroyWindow(g_windowsDuringRun[5]);
    DestroyWindow(own);
}

TEST_F(ExecutorTest, ANewWindowsTitleIsTheStageTextCutAt63Characters) {
    SetNewWindow(true);
    struct Case {
        std::string line;
        std::string title;
    };
    // "emit " plus 57 characters is 62, so the first line is 63 characters and is kept whole,
    // while the second is 64 and loses its last character.
    std::string words62 = "emit " + std::string(57, 'w');
    for (const Case& c : {Case{words62 + "x", words62 + "x"}, Case{words62 + "xy", words62 + "x"}}) {
        g_windowsDuringRun.clear();
        Run(c.line);
        ASSERT_EQ(g_windowsDuringRun.size(), 1u);
        char title[128];
        GetWindowText(g_windowsDuringRun[0], title, sizeof title);
        EXPECT_EQ(title, c.title) << c.line;
        DestroyWindow(g_windowsDuringRun[0]);
    }
}

TEST_F(ExecutorTest, TheClipboardServesAsInputAndOutput) {
    // The host clipboard is made available, and the text "one\ntwo\n" is placed on it.
    TestLetProcessClipboardServe(true);
    ASSERT_TRUE(OpenClipboard(m_main));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GHND, 16);
    std::strcpy(static_cast<char*>(GlobalLock(block)), "one\ntwo\n");
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();

    // "< &c" becomes a temporary file holding the clipboard text, with "~CLP" in its name, and ">
    // &c" puts the stage's output on the clipboard.
    Run("upper < &c > result");
    EXPECT_EQ(ReadFile(m_work.file("result")), "ONE\nTWO\n");
    EXPECT_NE(g_runs[0].find("~CLP"), std::string::npos);

    Run("emit new text > &c");
    ASSERT_TRUE(OpenClipboard(m_main));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "new text\n");
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(TemporaryFiles().empty());

    // An empty clipboard: the stage runs without input redirection.
    g_runs.clear();
    // The clipboard was emptied just above, so "upper" runs with no input redirection at all.
    Run("upper < &c");
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0], "upper ");

    // Only "&c" itself is the clipboard.
    WriteFile(m_work.file("&C"), "file\n");
    // The file is named "&C" in upper case, so it is read as an ordinary file, not the clipboard.
    Run("upper < &C > result2");
    EXPECT_EQ(ReadFile(m_work.file("result2")), "FILE\n");
}

// Writing nothing to "&c" leaves the clipboard with no text or an empty text, and shows no box.
TEST_F(ExecutorTest, EmptyOutputEmptiesTheClipboard) {
    TestLetProcessClipboardServe(true);
    Run("emit old > &c");
    Run("silent > &c");
    EXPECT_TRUE(g_messages.empty());
    ASSERT_TRUE(OpenClipboard(m_main));
    HGLOBAL text = GetClipboardData(CF_TEXT);
    EXPECT_TRUE(text == nullptr || *static_cast<const char*>(GlobalLock(text)) == '\0');
    CloseClipboard();
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ExecutorTest, WithoutAHostClipboardTheOperandIsRefused) {
    struct Case {
        const char* line;
        std::size_t stagesRun;
    };
    // Without a host clipboard every use of "&c" is refused with the same box. In the pipe case,
    // the first stage runs before the last stage's "&c" is reached.
    for (Case c : {Case{"upper < &c", 0}, Case{"emit x > &c", 0}, Case{"emit x | upper > &c", 1}}) {
        const char* line = c.line;
        g_runs.clear();
        g_messages.clear();
        Run(line);
        EXPECT_EQ(g_runs.size(), c.stagesRun) << line;
        EXPECT_EQ(g_messages, std::vector<std::string>{"No clipboard: no display"}) << line;
        EXPECT_FALSE(CommandLineCompleted());
    }
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ExecutorTest, TemporaryNamesReadBackWholeWhateverTheFolderHolds) {
    // Each folder name holds spaces, quotes or redirection characters. The run text must still let
    // ArgScanner read the pipe file's whole path back, with the odd folder as its parent, and the
    // folder must be empty once the line ends.
    for (const char* folder : {"my tmp", "it's", "say \"hi\"", "a|b<c>d", "'lead"}) {
        std::filesystem::path odd = m_temp.path() / folder;
        std::filesystem::create_directory(odd);
        setenv("TMPDIR", odd.c_str(), 1);
        g_runs.clear();
        std::filesystem::remove(m_work.file("result"));
        Run("emit hello | upper | upper > result");
        EXPECT_EQ(ReadFile(m_work.file("result")), "HELLO\n") << folder;
        ASSERT_EQ(g_runs.size(), 3u) << folder;
        ArgScanner scanner(g_runs[1].c_str());
        const char* input = scanner.InputName();
        ASSERT_NE(input, nullptr) << g_runs[1];
        EXPECT_EQ(std::filesystem::path(input).parent_path(), odd) << g_runs[1];
        EXPECT_TRUE(std::filesystem::is_empty(odd)) << folder;
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ExecutorTest, APipeFileThatCannotBeMadeIsReportedAndNothingRuns) {
    // With no descriptor left, no temporary file can be created.
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    // dup returns the lowest free descriptor; after closing it, setting the soft limit to that
    // number leaves no descriptor free for the pipe file. The limit is restored before any check.
    int highest = dup(0);
    close(highest);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest);
    setrlimit(RLIMIT_NOFILE, &tight);
    Run("emit x | upper > result");
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(g_messages, std::vector<std::string>{"Cannot create a temporary file in " +
                                                   m_temp.path().string()});
    EXPECT_FALSE(std::filesystem::exists(m_work.file("result")));
    EXPECT_FALSE(CommandLineCompleted());
}

// A 400-character word passes whole through composing, redirection and the utility.
TEST_F(ExecutorTest, CommandLinesHaveNoLengthLimit) {
    std::string word(400, 'w');
    Run("emit " + word + " > long");
    EXPECT_EQ(ReadFile(m_work.file("long")), word + "\n");
}

} // namespace
