// What the utilities share for their input and output: the output of a stage
// (its ">" file, else the current output window), and the guard that keeps a
// stage from writing over a file it reads.
#pragma once

#include "platform/dos_files.h"
#include "platform/win_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class WStdIO;

class StageOutput {
  public:
    // Opens the ">" file (created or emptied), if one is named; a file that
    // cannot be opened leaves the output to the current output window.
    explicit StageOutput(const char* outputName);

    // There is somewhere to write.
    bool Available() const { return m_file != nullptr || m_window != nullptr; }
    // Writes the text as it is.
    void Write(std::string_view text);
    // The current output window when there is no file (owner of progress dialogs).
    HWND Window() const;

  private:
    FilePtr m_file;
    WStdIO* m_window = nullptr;
};

// True, after telling the user, when the output file is one of the inputs: a
// stage never empties a file it is about to read.
bool OutputIsAnInput(const char* outputName, const std::vector<std::string>& inputs);

class FileArgScanner;

// The files of a stage that reads its "<" file (when it can be opened; the
// named files are then not read) or else its named files, wildcards expanded.
struct StageFiles {
    FilePtr input;
    std::vector<std::string> names;
    std::unique_ptr<StageOutput> output;
};

// Opens a stage's files; answers false, with nothing written, when the output
// would overwrite an input or there is nowhere to write.
bool OpenStageFiles(FileArgScanner& scanner, StageFiles& stage);
