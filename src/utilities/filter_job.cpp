/*
 * Runs the filter job's frame: Setup builds and validates the scanner, takes the redirection
 * names, opens the input, reads the job's own arguments and named files, opens the output and
 * creates the progress dialog. ForEachInput, WriteText and Finish pass their work to the stage.
 */
#include "utilities/filter_job.h"

#include "command/arg_scanner.h"
#include "command/executor.h"
#include "output/messages.h"

FilterJob::FilterJob(std::string_view commandText, std::string_view optionLetters)
    : m_commandText(commandText), m_optionLetters(optionLetters) {}

FilterJob::~FilterJob() = default;

std::unique_ptr<FileArgScanner> FilterJob::CreateScanner() {
    return std::make_unique<FileArgScanner>(m_commandText, m_optionLetters, kPlainFiles);
}

bool FilterJob::CheckArguments() {
    if (m_scanner->Validate())
        return true;
    std::string message;
    ArgScanner::ErrorRange range;
    m_scanner->GetError(message, range);
    ShowError(MessageOwner(), "%s", message.c_str());
    return false;
}

bool FilterJob::OpenInput() {
    // With no "<" name there is nothing to open, so the job goes on to read its named files.
    return m_inputName.empty() || m_stage.OpenInput(m_inputName, "Unable to open input file %s");
}

bool FilterJob::OpenOutput() {
    // An empty ">" name is passed as null, so the stage takes the current output window.
    return m_stage.OpenOutput(m_outputName.empty() ? nullptr : m_outputName.c_str(),
                              "Unable to open output file %s%s");
}

bool FilterJob::Setup(const char* caption) {
    m_scanner = CreateScanner();
    if (!CheckArguments())
        return false;
    // The redirection names move the scanner's cursor, so they are read before
    // the options and arguments.
    const char* input = m_scanner->InputName();
    m_inputName = input ? input : "";
    const char* output = m_scanner->OutputName();
    m_outputName = output ? output : "";

    const bool inputOpened = OpenInput();
    if (inputOpened) {
        if (!ReadArguments())
            return false;
        if (!InputRedirected())
            while (const char* name = m_scanner->NextFileName())
                m_stage.AddScannedName(*m_scanner, name);
    }
    const bool outputOpened = OpenOutput();
    // Both opens have run by this point; the job stays not ready, so Finish answers 0.
    if (!inputOpened || !outputOpened)
        return false;
    // The dialog starts with empty text; ForEachInput sets it before each named file.
    m_progress = std::make_unique<CancelDlgProfile>(Output().Window(), caption, "");
    m_ready = true;
    return true;
}

void FilterJob::ForEachInput(const char* progressFormat,
                             const std::function<bool(StageInput& input)>& read) {
    m_stage.ForEachInput(m_progress.get(), progressFormat, read);
}

bool FilterJob::WriteText(std::string_view text) {
    return m_stage.Output().Write(text);
}

int FilterJob::Finish() {
    // The stage is finished even after a failed Setup or a Fail, but the result is then 0,
    // whatever the stage answered.
    const int result = m_stage.Finish();
    return m_ready && !m_failed ? result : 0;
}
