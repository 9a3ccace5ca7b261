// The frame of the filter utilities (grep, diff, sort): a job that reads its
// stage's input files, filters or compares them and writes text.
//
// A job holds the stage's command text and the file-name scanner over it, the
// "<" input or the named files, the ">" file or the current output window, and
// the progress dialog. Setup makes them ready, in this order:
//   1. CreateScanner, then CheckArguments (the scanner's error is shown);
//   2. OpenInput: the "<" file ("Unable to open input file NAME");
//   3. ReadArguments: the job reads its options and the arguments that are
//      not file names (grep's search string); skipped when step 2 failed;
//   4. the remaining arguments, wildcards expanded, become the named files
//      (none are taken when the input is redirected);
//   5. OpenOutput: an output that is one of the inputs is refused before
//      anything is truncated, then the ">" file is created ("Unable to open
//      output file NAME"), or the current output window is taken; also done
//      when step 2 failed, so that both messages are shown;
//   6. the progress dialog, captioned with the utility's name.
// A failure in step 1 or 3 leaves every file untouched.
//
//   class TeeJob : public FilterJob { ... };
//   int TeeRun(const char* stageText) {
//       TeeJob job(stageText);           // FilterJob(stageText, "-ab")
//       if (!job.Setup("tee"))
//           return 0;
//       job.ForEachInput("Reading %s", [&](StageInput& input) { ... });
//       return job.Finish();
//   }
#pragma once

#include "output/progress_dialog.h"
#include "utilities/stage_io.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileArgScanner;

class FilterJob {
  public:
    FilterJob(std::string_view commandText, std::string_view optionLetters);
    virtual ~FilterJob();
    FilterJob(const FilterJob&) = delete;
    FilterJob& operator=(const FilterJob&) = delete;

    // Makes the job ready (see above); false, after its messages, when the job
    // cannot run.
    bool Setup(const char* caption);

    // Hands each input to read in turn: the "<" file, or each named file that
    // can be opened ("Can't read NAME" for one that cannot). Before a named
    // file the progress text becomes progressFormat with the name for its %s;
    // a cancel (or a stop) ends the loop, and so does read answering false.
    void ForEachInput(const char* progressFormat,
                      const std::function<bool(StageInput& input)>& read);

    // Writes the text as it stands to the ">" file or the current output
    // window; false once the output can take no more (a write failed and was
    // reported, or the run was told to stop).
    bool WriteText(std::string_view text);

    // Closes the output and answers the run function's result: 1 when the
    // job ran, read every input and wrote every byte; 0 after a failure that
    // was reported (Setup, an input, the output, or Fail).
    int Finish();
    // The job failed on its own account, after its own message.
    void Fail() { m_failed = true; }

  protected:
    // Creates the file-name scanner over the command text and option letters
    // (plain files only for wildcards). A job whose scanner counts other
    // tokens as options replaces it.
    virtual std::unique_ptr<FileArgScanner> CreateScanner();
    // True when the command text is valid; otherwise shows the scanner's error.
    virtual bool CheckArguments();
    // Opens the "<" file, if one is named; false after the message.
    virtual bool OpenInput();
    // The job reads its options and leading arguments from Scanner() (options
    // first: the option and argument loops each start from the beginning);
    // false after its own message. By default there is nothing to read.
    virtual bool ReadArguments() { return true; }
    // Refuses an output onto an input and opens the ">" file or takes the
    // current output window; false after a message, or without one when there
    // is nowhere to write.
    virtual bool OpenOutput();

    FileArgScanner& Scanner() { return *m_scanner; }
    // The "<" file's name and the ">" file's name; empty when there is none.
    const std::string& InputName() const { return m_inputName; }
    const std::string& OutputName() const { return m_outputName; }
    bool InputRedirected() const { return m_stage.InputRedirected(); }
    // The named files, wildcards expanded (empty when the input is redirected).
    const std::vector<std::string>& Names() const { return m_stage.Names(); }
    // The progress dialog; none before Setup succeeded.
    CancelDlg* Progress() { return m_progress.get(); }
    StageOutput& Output() { return m_stage.Output(); }

  private:
    std::string m_commandText;
    std::string m_optionLetters;
    std::unique_ptr<FileArgScanner> m_scanner;
    std::string m_inputName;
    std::string m_outputName;
    Stage m_stage;
    std::unique_ptr<CancelDlgProfile> m_progress;
    bool m_ready = false;
    bool m_failed = false;
};
