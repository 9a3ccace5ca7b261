// What every utility shares for its input and output.
//
// A stage reads its "<" file, or else its named files (wildcards expanded),
// and writes to its ">" file, or else to the current output window. The
// rules are the same for all: a "<" or ">" file that cannot be opened is
// reported and fails the stage; an output that is also an input is refused
// before anything is truncated; a named file that cannot be opened (one that
// does not exist, a wildcard that matched nothing) says "Can't read NAME" and
// fails the stage, which goes on with the next name; a read error and a write
// error are reported once, naming the file, and fail the stage.
//
//   FileArgScanner scanner(stageText, "", kPlainFiles);
//   Stage stage;
//   if (!stage.Open(scanner))
//       return 0;
//   stage.ForEachInput(&progress, [&](StageInput& input) { ... });
//   return stage.Finish();
#pragma once

#include "platform/host/dos_files.h"
#include "platform/host/dos_find.h"
#include "platform/win_types.h"
#include "textio/line_reader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CancelDlg;
class FileArgScanner;
class StageInput;
class WStdIO;

// The attribute mask of plain files for the file-name scanners (archive and
// read-only files: no directories, no hidden or system files).
constexpr unsigned kPlainFiles = FA_ARCH | FA_RDONLY;

// Where a stage writes: its ">" file or the current output window.
class StageOutput {
  public:
    // Opens the ">" file (created or emptied) when one is named, else takes the
    // current output window. A file that cannot be created is reported with
    // failureFormat (the name, then ": reason" or nothing). With replace the
    // named file exists and keeps every byte until Close finds the output
    // whole: the text goes to a new file beside it that then takes its place
    // (for an output onto the input it was read from); Discard, a failed
    // write and a stop leave the old file as it was.
    explicit StageOutput(const char* outputName, const char* failureFormat = "Can't create %s%s",
                         bool replace = false);
    StageOutput(const StageOutput&) = delete;
    StageOutput& operator=(const StageOutput&) = delete;
    ~StageOutput();

    // There is somewhere to write: the file opened, or a window exists.
    bool Available() const { return m_file != nullptr || m_window != nullptr; }
    bool ToFile() const { return m_file != nullptr; }
    // Writes the text as it is. Answers false once the output can take no more:
    // a write failed (reported once) or the run was told to stop.
    bool Write(std::string_view text);
    [[gnu::format(printf, 2, 3)]] bool Printf(const char* format, ...);
    // Hands what was written so far on to the file (or to the standard output
    // of a command-line run), so that a reader sees it at once: for a loop that
    // runs until it is stopped. False after a write error (reported once) or
    // once the run was told to stop.
    bool Flush();
    // Flushes and closes the file, reporting an error the close brings; answers
    // whether every byte reached its place. Later writes go nowhere.
    bool Close();
    // Closes the output without keeping it: a replacement never takes the
    // file's place (a plain file keeps what was written).
    void Discard();
    bool Failed() const { return m_failed; }
    // Copies the rest of an input that nothing was read from into the output
    // file inside the host, asking goOn between pieces; NotPossible when the
    // two are not plain files or nothing can be copied this way (the caller
    // copies blocks), Stopped when goOn said so or a write failed (reported).
    HostCopy CopyInHost(StageInput& input, const std::function<bool()>& goOn);
    // The current output window's window (owner of progress dialogs); none
    // when there is no output window.
    HWND Window() const;

  private:
    void ReportWriteError();

    std::string m_name;
    std::string m_replacement; // the file that takes m_name's place, if any
    FilePtr m_file;
    WStdIO* m_window = nullptr;
    bool m_failed = false;
};

// One input of a stage, read by lines or by blocks.
class StageInput {
  public:
    // Opens a file for reading; none, after the failure message with the name
    // ("Can't read NAME"; no message for a null format), when it cannot be
    // opened.
    static std::unique_ptr<StageInput> Open(const std::string& name,
                                            const char* failureFormat = "Can't read %s");

    const std::string& Name() const { return m_name; }
    // The stream, for utilities that seek (read through this object otherwise).
    std::FILE* Stream() const { return m_file.get(); }
    // The next whole line with its line end (the last line may have none);
    // none at the end, or after a read error (reported once).
    std::optional<std::string_view> NextLine();
    // The next piece of the file, 256 KiB or what is left of a block that lines
    // were taken from; none at the end or after a read error (reported once).
    std::optional<std::string_view> NextBlock();
    // Up to `most` whole lines in one piece (see LineReader::NextLines).
    std::optional<std::string_view> NextLines(std::size_t most, std::size_t& taken);
    // Every whole line waiting, or those of the next block, in one piece: for a
    // search that runs over many lines at once.
    std::optional<std::string_view> NextLines();
    // Up to `most` lines as they stand in the buffer, the last of them perhaps
    // unfinished: a line longer than a block comes in pieces and is never
    // held whole (see LineReader::NextPiece).
    std::optional<std::string_view> NextPiece(std::size_t most, std::size_t& taken);
    bool Failed() const { return m_failed; }
    // Something was read already.
    bool Started() const { return m_reader.Started(); }

  private:
    StageInput(std::string name, FilePtr file);
    void CheckEnd();

    std::string m_name;
    FilePtr m_file;
    LineReader m_reader;
    bool m_failed = false;
};

class Stage {
  public:
    Stage() = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Takes the scanner's "<" name or its file names (wildcards expanded) and
    // opens the output. False, after a message, when the "<" file cannot be
    // read, the output cannot be created, the output is one of the inputs, or
    // there is nowhere to write (no file and no output window; no message).
    bool Open(FileArgScanner& scanner);

    // The steps of Open, for jobs that take their arguments in an order of
    // their own (see FilterJob). OpenInput opens the "<" file, AddName adds a
    // named file, and OpenOutput, called after them, refuses an output that
    // is one of the inputs and opens the output; each answers false as Open
    // does. The failure formats are those of StageInput::Open and StageOutput.
    bool OpenInput(const std::string& name, const char* failureFormat = "Can't read %s");
    void AddName(std::string name) { m_names.push_back(std::move(name)); }
    // Adds the name a file-name scanner gave last; a wildcard that matched
    // nothing is reported at once (with the name-failure format) and fails
    // the stage instead.
    void AddScannedName(const FileArgScanner& scanner, const char* name);
    bool OpenOutput(const char* outputName, const char* failureFormat = "Can't create %s%s");

    bool InputRedirected() const { return m_input != nullptr; }
    // The named files, expanded (empty when the input is redirected).
    const std::vector<std::string>& Names() const { return m_names; }
    StageOutput& Output() { return *m_output; }

    // Hands each input in turn to read: the "<" file, or each named file that
    // can be opened. With a progress dialog, its text becomes the format with
    // the file's name (for example "Processing %s") before each named file,
    // and a cancel (or a stop) ends the loop. read answers false to end it.
    void ForEachInput(CancelDlg* progress, const char* progressFormat,
                      const std::function<bool(StageInput& input)>& read);
    // The message ForEachInput gives a named file that cannot be opened, when
    // the utility has one of its own ("Can't format %s"); "Can't read %s" else.
    // Set before the names are added.
    void SetNameFailureFormat(const char* format) { m_nameFailureFormat = format; }

    // Closes the output and answers the stage's result: 1 when every input was
    // read and every byte written, 0 after a read or write failure (already
    // reported) or when the stage never had an output.
    int Finish();
    // The stage failed on its own account (a utility's own error, reported).
    void Fail() { m_failed = true; }

  private:
    std::unique_ptr<StageInput> m_input;
    std::vector<std::string> m_names;
    std::unique_ptr<StageOutput> m_output;
    const char* m_nameFailureFormat = "Can't read %s";
    bool m_failed = false;
};

// True, after telling the user, when the output file is one of the inputs (the
// same regular file, through links or other spellings): a stage never empties
// a file it is about to read. Without an output file, the same holds for the
// standard output that the command-line run writes (`vesk 'cat a' >> a`
// would read its own output forever).
bool OutputIsAnInput(const char* outputName, const std::vector<std::string>& inputs);

// Copies an input to the output block by block, polling the progress dialog
// (if any) per block; false when the work must end (cancel, stop, or a failed
// output). A read error ends only this input (it is reported and fails the
// stage). A plain file copied into an output file is copied inside the host.
bool CopyBlocks(StageInput& input, StageOutput& output, CancelDlg* progress);
