// The command executor.
#include "command/executor.h"

#include "command/clipboard_files.h"
#include "command/stage_parser.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "output/run_control.h"
#include "output/wstdio.h"
#include "platform/core/clipboard.h"
#include "platform/host/dos_files.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window.h"

#include <memory>
#include <optional>
#include <string>

namespace {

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
        DosDeleteFile(name);
    name.clear();
}

// A temporary file's name as the argument scanner reads it back whole: in the
// kind of quotes it does not hold when it holds a space, a quote or an
// operator. None when it holds a space and both kinds of quote.
std::optional<std::string> ScannableName(const std::string& name) {
    if (name.find_first_of(" '\"<>|") == std::string::npos)
        return name;
    for (char quote : {'"', '\''})
        if (name.find(quote) == std::string::npos)
            return quote + name + quote;
    if (name.find(' ') == std::string::npos && name[0] != '"' && name[0] != '\'')
        return name;
    return std::nullopt;
}

// A new temporary file for a pipe or the clipboard's text, with a name the run
// text can carry; reported when none can be made.
bool NewTemporaryFile(HWND owner, std::string& name) {
    if (GetTempFileName(0, "CMD", 0, name) != 0) {
        if (ScannableName(name))
            return true;
        RemoveFile(name);
    }
    ShowError(owner, "Cannot create a temporary file in %s", TemporaryDirectory().c_str());
    return false;
}

// The run text: the stage text and its redirections, temporary names quoted
// as the scanner needs them (typed names stay as typed).
std::string ComposeRunText(const Stage& stage, bool inputTemporary) {
    std::string text = stage.text;
    if (stage.inputRedirected)
        text += " < " + (inputTemporary ? *ScannableName(stage.inputName) : stage.inputName);
    if (stage.outputRedirected || stage.pipe) {
        bool outputTemporary = stage.pipe || stage.clipboardOutput;
        text += " > " + (outputTemporary ? *ScannableName(stage.outputName) : stage.outputName);
    }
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
    if (text == nullptr && StopRequested()) {
        // The run was told to stop: no later stage runs.
        if (e.pipePending)
            RemoveFile(e.pipeFile);
        e.pipePending = false;
        return 0;
    }
    if (text != nullptr) {
        // A new line replaces whatever line was held, with its unread pipe.
        ClearStopRequest();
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
    bool namesClipboard = (stage.inputRedirected && !readsPipe && stage.inputName == kClipboardOperand) ||
                          (stage.outputRedirected && stage.outputName == kClipboardOperand);
    if (namesClipboard && !HostClipboardAvailable()) {
        ShowError(mainWindow, "No clipboard: no display");
        Abandon(e, stage);
        return 0;
    }
    if (stage.pipe) {
        if (!NewTemporaryFile(mainWindow, e.pipeFile)) {
            Abandon(e, stage);
            return 0;
        }
        stage.outputName = e.pipeFile;
        e.pipePending = true;
    }
    if (stage.outputRedirected && stage.outputName == kClipboardOperand) {
        if (!NewTemporaryFile(mainWindow, stage.outputName)) {
            Abandon(e, stage);
            return 0;
        }
        stage.clipboardOutput = true;
    }
    if (stage.inputRedirected && !readsPipe && stage.inputName == kClipboardOperand) {
        if (std::optional<std::string> file = ClipboardToFile(mainWindow)) {
            stage.inputName = *file;
            stage.clipboardInput = true;
            e.clipboardInput = *file;
        } else {
            stage.inputRedirected = false;
        }
    }
    const Utility* utility = FindUtility(CommandWord(stage.text));
    if (utility == nullptr) {
        Abandon(e, stage);
        return 0;
    }
    std::string runText = ComposeRunText(stage, readsPipe || stage.clipboardInput);

    bool toScreen = utility->writesOutput == 1 && !stage.outputRedirected && !e.pipePending;
    std::unique_ptr<WStdIO> ownWindow;
    if (toScreen && e.newWindow)
        ownWindow = NewOutputWindow(mainWindow, stage.text.substr(0, kTitleLength));
    e.current = ownWindow ? ownWindow.get() : e.main;

    int result = utility->run(runText.c_str());

    if (ownWindow) {
        if (ownWindow->Received())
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
