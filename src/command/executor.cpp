// The command executor.
#include "command/executor.h"

#include "command/clipboard_files.h"
#include "command/stage_parser.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/dos_files.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/window.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const kClipboardOperand = "&c";
constexpr std::size_t kTitleLength = 63;

struct Executor {
    std::string line;
    std::size_t cursor = 0;
    bool pipePending = false;
    std::string pipeFile;     // the pipe file the last stage wrote
    std::string pipeToDelete; // the pipe file the stage now running reads
    bool completed = false;
    bool newWindow = false;
    WORD bufferSize = 16384;
    std::string clipboardInput; // the clipboard file the stage now running reads
    WStdIO* current = nullptr;
    WStdIO* main = nullptr;
    HWND owner = nullptr;
};

Executor& State() {
    static Executor executor;
    return executor;
}

// What one stage is made of.
struct Stage : ParsedStage {
    bool clipboardInput = false;
    bool clipboardOutput = false;
};

void RemoveFile(std::string& name) {
    if (!name.empty())
        std::remove(name.c_str());
    name.clear();
}

std::string ComposeRunText(const Executor& e, const Stage& stage) {
    std::string text = stage.text;
    if (stage.inputRedirected)
        text += " < " + stage.inputName;
    if (stage.outputRedirected || e.pipePending)
        text += " > " + stage.outputName;
    return text;
}

std::unique_ptr<WStdIO> NewOutputWindow(HWND mainWindow, const std::string& title) {
    std::unique_ptr<WStdIO> window = WStdIO::Create(
        GetProgramInstance(), title.c_str(), State().bufferSize, WStdIO::kIndependentStyle,
        CW_USEDEFAULT, SW_SHOWNORMAL, CW_USEDEFAULT, 0, nullptr);
    if (window && window->Created()) {
        SetClassWord(window->Window(), GCW_HICON,
                     reinterpret_cast<LONG_PTR>(LoadIcon(GetProgramInstance(), "VeskIcon")));
        return window;
    }
    window.reset();
    ShowError(
        mainWindow,
        "Not enough memory to create a new window.\nClose a Vesk output window and try again.");
    return nullptr;
}

// Files a stage made for itself go with it when it cannot run.
void Abandon(Executor& e, Stage& stage) {
    if (e.pipePending) {
        RemoveFile(e.pipeFile);
        e.pipePending = false;
    }
    if (stage.clipboardInput) {
        RemoveFile(stage.inputName);
        e.clipboardInput.clear();
    }
    if (stage.clipboardOutput)
        RemoveFile(stage.outputName);
}

} // namespace

int ExecuteCommandLine(HWND mainWindow, const char* text) {
    Executor& e = State();
    e.owner = mainWindow;
    if (text != nullptr) {
        // A new line replaces whatever line was held, with its unread pipe.
        if (e.pipePending)
            RemoveFile(e.pipeFile);
        e.line = text;
        e.cursor = 0;
        e.pipePending = false;
        e.completed = false;
    }
    bool readsPipe = e.pipePending;
    Stage stage{ParseStage(e.line, e.cursor, readsPipe)};
    e.cursor = stage.next;
    if (readsPipe) {
        stage.inputRedirected = true;
        stage.inputName = e.pipeFile;
        e.pipeToDelete = e.pipeFile;
        e.pipePending = false;
    }
    if (stage.text.empty()) {
        e.completed = text == nullptr && e.cursor >= e.line.size();
        return 0;
    }
    if (stage.error != nullptr) {
        ShowError(mainWindow, "%s", stage.error);
        e.cursor = 0;
        Abandon(e, stage);
        return 0;
    }
    if (stage.pipe) {
        GetTempFileName(0, "CMD", 0, e.pipeFile);
        stage.outputName = e.pipeFile;
        e.pipePending = true;
    }
    if (stage.inputRedirected && stage.inputName == kClipboardOperand) {
        if (std::optional<std::string> file = ClipboardToFile(mainWindow)) {
            stage.inputName = *file;
            stage.clipboardInput = true;
            e.clipboardInput = *file;
        } else {
            stage.inputRedirected = false;
        }
    }
    if (stage.outputRedirected && stage.outputName == kClipboardOperand) {
        GetTempFileName(0, "CMD", 0, stage.outputName);
        stage.clipboardOutput = true;
    }
    std::string runText = ComposeRunText(e, stage);
    const Utility* utility = FindUtility(CommandWord(stage.text));
    if (utility == nullptr) {
        Abandon(e, stage);
        return 0;
    }

    bool toScreen = utility->writesOutput == 1 && !stage.outputRedirected && !e.pipePending;
    std::unique_ptr<WStdIO> ownWindow;
    if (toScreen && e.newWindow)
        ownWindow = NewOutputWindow(mainWindow, stage.text.substr(0, kTitleLength));
    e.current = ownWindow ? ownWindow.get() : e.main;

    int result = utility->run(runText.c_str());

    if (ownWindow) {
        if (ownWindow->LineCount() > 0)
            WStdIO::StayOpen(std::move(ownWindow));
        ownWindow.reset();
    } else if (toScreen && e.main != nullptr) {
        e.main->WriteSeparator();
    }
    e.current = e.main;
    if (stage.clipboardInput) {
        RemoveFile(stage.inputName);
        e.clipboardInput.clear();
    }
    if (stage.clipboardOutput) {
        FileToClipboard(mainWindow, stage.outputName);
        RemoveFile(stage.outputName);
    }
    if (result == 0) {
        // No later stage will read this stage's pipe.
        if (e.pipePending) {
            RemoveFile(e.pipeFile);
            e.pipePending = false;
        }
        return 0;
    }
    WStdIO::PumpMessages();
    PostMessage(mainWindow, kExecuteMessage, 0, 0);
    return result;
}

void DeletePipeFile() {
    RemoveFile(State().pipeToDelete);
}

bool IsPipeFile(std::string_view name) {
    return !name.empty() && name == State().pipeToDelete;
}

bool IsClipboardFile(std::string_view name) {
    return !name.empty() && name == State().clipboardInput;
}

bool CommandLineCompleted() {
    return State().completed;
}

void SetNewWindow(bool on) {
    State().newWindow = on;
}

bool NewWindow() {
    return State().newWindow;
}

void SetWindowBufferSize(WORD bytes) {
    State().bufferSize = bytes;
}

WORD WindowBufferSize() {
    return State().bufferSize;
}

WStdIO* CurrentOutputWindow() {
    return State().current;
}

WStdIO* MainOutputWindow() {
    return State().main;
}

HWND MessageOwner() {
    return State().owner;
}

void SetMainOutputWindow(WStdIO* window) {
    Executor& e = State();
    if (e.current == e.main)
        e.current = window;
    e.main = window;
}
