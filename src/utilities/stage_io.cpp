/*
 * Gives the filter utilities their input and output. A stage takes either its one redirected input
 * or the scanned names, then opens its output, reads each input through a StageInput and writes
 * through a StageOutput, which goes to a buffered file or to the current output window. An output
 * that replaces an existing file is written into a replacement file, and only Close puts that file
 * in the name's place, when everything was written and no stop was requested. A read failure is
 * reported once, when the reader runs dry. Finish turns the output's close and any failure into
 * the stage's 1 or 0.
 */
#include "utilities/stage_io.h"

#include "command/arg_scanner.h"
#include "command/executor.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "output/run_control.h"
#include "output/wstdio.h"
#include "platform/host/dos_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

// Output files are written in large pieces, not the C library's 4 KiB; a
// piece at least this large goes straight to the file.
constexpr std::size_t kOutputBufferSize = 256 * 1024;
// Pieces of at least this size skip the stdio buffer. For example, a 100 KiB block goes through
// DosWriteThrough, while a 10 KiB block is buffered by fwrite.
constexpr std::size_t kWriteThroughSize = 64 * 1024;
// A copy inside the host polls between pieces of this size.
constexpr std::size_t kHostCopyPiece = 1024 * 1024;

// ": reason" for the error the last call left in errno, or nothing.
std::string Reason(int error) {
    // The caller passes errno saved right after the failing call. A zero gives an empty string, so
    // the message ends with no colon.
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

} // namespace

// A null name writes to the current output window and opens no file. Otherwise, replace chooses
// between truncating the file in place and writing a replacement beside it. A read-only file is
// refused with EACCES so that its message carries a reason.
StageOutput::StageOutput(const char* outputName, const char* failureFormat, bool replace) {
    if (outputName == nullptr) {
        m_window = CurrentOutputWindow();
        return;
    }
    m_name = outputName;
    // Cleared so that a failure which sets no errno gives no stale reason.
    errno = 0;
    if (!replace) {
        m_file = DosOpenFile(m_name, "w");
    } else if (DosIsReadOnlyFile(m_name)) {
        errno = EACCES;
    } else if (std::optional<std::string> replacement = DosCreateReplacement(m_name)) {
        m_replacement = *replacement;
        m_file = DosOpenFile(m_replacement, "w");
    }
    if (!m_file) {
        // Saved before Discard, whose deletion of a replacement that was created but could not be
        // opened may change errno.
        int error = errno;
        Discard();
        ShowError(MessageOwner(), failureFormat, m_name.c_str(), Reason(error).c_str());
        m_failed = true;
        return;
    }
    // Set before any write, as setvbuf requires.
    std::setvbuf(m_file.get(), nullptr, _IOFBF, kOutputBufferSize);
}

// An output that was never closed still flushes here and, if whole, replaces its file. To avoid
// that, call Discard first: it empties m_file, so this Close only answers the failure flag.
StageOutput::~StageOutput() {
    Close();
}

// Only the first write error is shown. Later ones just keep the output failed, so a full disk
// gives one message rather than one per line.
void StageOutput::ReportWriteError() {
    if (!m_failed)
        ShowError(MessageOwner(), "Can't write %s%s", m_name.c_str(), Reason(errno).c_str());
    m_failed = true;
}

// Answers false after a failure, or once a stop is requested before or after this text; callers
// end their loops on false.
bool StageOutput::Write(std::string_view text) {
    if (m_failed || StopRequested())
        return false;
    if (m_file) {
        // Cleared so that ReportWriteError's reason belongs to this write.
        errno = 0;
        bool written = text.size() >= kWriteThroughSize
                           ? DosWriteThrough(m_file.get(), text)
                           : std::fwrite(text.data(), 1, text.size(), m_file.get()) == text.size();
        if (!written) {
            ReportWriteError();
            return false;
        }
    } else if (m_window != nullptr) {
        m_window->Write(text);
    }
    return !StopRequested();
}

// The size is measured with a copy of the arguments, since the first vsnprintf uses up its list.
// For example, "%d\n" with 42 measures 3, and text then holds "42\n". A negative length writes
// empty text, which still checks for a stop.
bool StageOutput::Printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return Write(text);
}

bool StageOutput::Flush() {
    errno = 0;
    // For a file, this flushes the stdio buffer and answers whether the output is still unfailed.
    if (m_file) {
        if (std::fflush(m_file.get()) != 0)
            ReportWriteError();
        return !m_failed;
    }
    // An empty text has the command-line run's window pass on what it holds
    // (a failure there is reported, or is the reader that went away, and
    // stops the run); a window on screen shows everything at once anyway.
    if (m_window != nullptr)
        m_window->Write({});
    return !m_failed && !StopRequested();
}

// Without a file (a window output, or after Discard), this only answers the failure flag. The
// order is flush, close, then rename, so the name is only ever replaced by a file that was
// completely written and closed.
bool StageOutput::Close() {
    if (!m_file)
        return !m_failed;
    // errno is only meaningful for the call that failed.
    errno = 0;
    // ferror also catches a buffered write that failed earlier.
    bool flushed = std::fflush(m_file.get()) == 0 && std::ferror(m_file.get()) == 0;
    if (!flushed)
        ReportWriteError();
    errno = 0;
    if (std::fclose(m_file.release()) != 0)
        ReportWriteError();
    // A failure or a stop request leaves the replacement unrenamed, and Discard below deletes it.
    if (!m_replacement.empty() && !m_failed && !StopRequested()) {
        errno = 0;
        // Cleared on success so that Discard has nothing to delete.
        if (DosReplaceFile(m_replacement, m_name))
            m_replacement.clear();
        else
            ReportWriteError();
    }
    Discard();
    return !m_failed;
}

// Releases the open file and deletes any replacement not yet renamed. It is used by the
// constructor's failure path and by Close, and callers use it to drop output that is not whole.
void StageOutput::Discard() {
    m_file.reset();
    if (!m_replacement.empty())
        DosDeleteFile(m_replacement);
    m_replacement.clear();
}

// The host copies the input's bytes straight into the output stream. NotPossible sends the caller
// back to reading blocks, and Stopped ends the copy.
HostCopy StageOutput::CopyInHost(StageInput& input, const std::function<bool()>& goOn) {
    // Bytes the line reader holds already would be skipped.
    if (m_failed || input.Started())
        return HostCopy::NotPossible;
    if (m_file) {
        errno = 0;
        // Flushing first keeps the text already passed to fwrite ahead of the copied bytes.
        if (std::fflush(m_file.get()) != 0) {
            ReportWriteError();
            return HostCopy::Stopped;
        }
        return DosCopyFileData(input.Stream(), m_file.get(), kHostCopyPiece, goOn);
    }
    // The command-line run's window writes to standard output: a file copied
    // there whole goes inside the host too (an error there is met and
    // reported by the window's own writes).
    std::FILE* stream = m_window != nullptr ? m_window->DivertedStream() : nullptr;
    // Without a diverted stream, the caller copies block by block. The flush keeps the window's
    // earlier text ahead of the copy.
    if (stream == nullptr || std::fflush(stream) != 0)
        return HostCopy::NotPossible;
    return DosCopyFileData(input.Stream(), stream, kHostCopyPiece, goOn);
}

HWND StageOutput::Window() const {
    WStdIO* window = CurrentOutputWindow();
    return window ? window->Window() : nullptr;
}

StageInput::StageInput(std::string name, FilePtr file)
    : m_name(std::move(name)), m_file(std::move(file)), m_reader(m_file.get()) {}

// failureFormat gets the name as its %s. A null format leaves the message to the caller.
std::unique_ptr<StageInput> StageInput::Open(const std::string& name, const char* failureFormat) {
    FilePtr file = DosOpenFile(name, "r");
    if (!file) {
        if (failureFormat != nullptr)
            ShowError(MessageOwner(), failureFormat, name.c_str());
        return nullptr;
    }
    return std::unique_ptr<StageInput>(new StageInput(name, std::move(file)));
}

// Runs once a reader call yields nothing. A reader that failed, rather than reached its end, is
// reported once and leaves Failed() true.
void StageInput::CheckEnd() {
    if (m_reader.Failed() && !m_failed) {
        ShowError(MessageOwner(),
                  m_reader.OutOfMemory() ? "Can't read %s: a line is too long to hold in memory"
                                         : "Can't read %s",
                  m_name.c_str());
        m_failed = true;
    }
}

std::optional<std::string_view> StageInput::NextLine() {
    std::optional<std::string_view> line = m_reader.Next();
    if (!line)
        CheckEnd();
    return line;
}

std::optional<std::string_view> StageInput::NextLines(std::size_t most, std::size_t& taken) {
    std::optional<std::string_view> lines = m_reader.NextLines(most, taken);
    if (!lines)
        CheckEnd();
    return lines;
}

std::optional<std::string_view> StageInput::NextLines() {
    std::size_t taken = 0;
    // SIZE_MAX puts no limit on the number of lines taken.
    return NextLines(SIZE_MAX, taken);
}

std::optional<std::string_view> StageInput::NextPiece(std::size_t most, std::size_t& taken) {
    std::optional<std::string_view> piece = m_reader.NextPiece(most, taken);
    if (!piece)
        CheckEnd();
    return piece;
}

std::optional<std::string_view> StageInput::NextBlock() {
    std::optional<std::string_view> block = m_reader.NextBlock();
    if (!block)
        CheckEnd();
    return block;
}

// Answers true, after its message, when the text would land in one of the inputs. A named output
// is compared with each input; without a name, the window's diverted stream is compared.
bool OutputIsAnInput(const char* outputName, const std::vector<std::string>& inputs) {
    // Without an output file the text goes to the output window, which in the
    // command-line run writes standard output: that may be an input too.
    std::FILE* windowStream = nullptr;
    if (outputName == nullptr && CurrentOutputWindow() != nullptr)
        windowStream = CurrentOutputWindow()->DivertedStream();
    for (const std::string& input : inputs) {
        bool same = outputName != nullptr ? DosSameRegularFile(outputName, input)
                                          : DosStreamWritesFile(windowStream, input);
        if (same) {
            ShowError(MessageOwner(), "Cannot write %s: it is also an input",
                      outputName != nullptr ? outputName : input.c_str());
            return true;
        }
    }
    return false;
}

// The output is opened last, because OpenOutput checks it against the inputs gathered here. A name
// that names nothing is reported, but Open goes on.
bool Stage::Open(FileArgScanner& scanner) {
    const char* inputName = scanner.InputName();
    if (inputName != nullptr) {
        if (!OpenInput(inputName))
            return false;
    } else {
        while (const char* name = scanner.NextFileName())
            AddScannedName(scanner, name);
    }
    const char* output = scanner.OutputName();
    std::string outputName = output ? output : "";
    return OpenOutput(output ? outputName.c_str() : nullptr);
}

void Stage::AddScannedName(const FileArgScanner& scanner, const char* name) {
    if (!scanner.NamesNothing()) {
        AddName(name);
        return;
    }
    ShowError(MessageOwner(), m_nameFailureFormat, name);
    m_failed = true;
}

bool Stage::OpenInput(const std::string& name, const char* failureFormat) {
    m_input = StageInput::Open(name, failureFormat);
    return m_input != nullptr;
}

// When the output is an input, no StageOutput is made, so Finish answers 0.
bool Stage::OpenOutput(const char* outputName, const char* failureFormat) {
    if (OutputIsAnInput(outputName,
                        m_input ? std::vector<std::string>{m_input->Name()} : m_names))
        return false;
    m_output = std::make_unique<StageOutput>(outputName, failureFormat);
    return m_output->Available();
}

// Hands each input to read in turn, either the redirected one alone or each name, opened just
// before it is read. A false answer from read stops at that input. A cancel or stop ends the loop
// before the next name. The first %s of progressFormat becomes the name: "Reading %s" with "a.txt"
// gives "Reading a.txt".
void Stage::ForEachInput(CancelDlg* progress, const char* progressFormat,
                         const std::function<bool(StageInput& input)>& read) {
    if (m_input) {
        // Nothing follows the redirected input, so read's answer is not needed.
        read(*m_input);
        m_failed = m_failed || m_input->Failed();
        return;
    }
    for (const std::string& name : m_names) {
        if (progress != nullptr) {
            if (progress->Poll())
                return;
            std::string text = progressFormat;
            std::size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, name);
            progress->SetText(text.c_str());
        } else if (StopRequested()) {
            return;
        }
        std::unique_ptr<StageInput> input = StageInput::Open(name, m_nameFailureFormat);
        if (!input) {
            m_failed = true; // reported; the other names are still read
            continue;
        }
        bool goOn = read(*input);
        m_failed = m_failed || input->Failed();
        if (!goOn)
            return;
    }
}

// Answers 1 only when the output closed (and so replaced its file) without failure and no input
// failed. A stage whose output was never opened answers 0.
int Stage::Finish() {
    bool written = m_output != nullptr && m_output->Close();
    return written && !m_failed ? 1 : 0;
}

bool CopyBlocks(StageInput& input, StageOutput& output, CancelDlg* progress) {
    // Polls the progress dialog when there is one; otherwise it checks the stop request.
    auto goOn = [progress] { return progress != nullptr ? progress->Poll() == 0 : !StopRequested(); };
    switch (output.CopyInHost(input, goOn)) {
    case HostCopy::Done:
        return true;
    case HostCopy::Stopped:
        return false;
    case HostCopy::NotPossible:
        break;
    }
    // The copy through the reader. It answers false on a cancel or an output failure; a read
    // failure shows only in input.Failed().
    while (std::optional<std::string_view> block = input.NextBlock()) {
        if (progress != nullptr && progress->Poll())
            return false;
        if (!output.Write(*block))
            return false;
    }
    return true;
}
