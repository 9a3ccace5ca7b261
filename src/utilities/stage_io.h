// What the utilities share for their input and output: the output of a stage
// (its ">" file, else the current output window), and the guard that keeps a
// stage from writing over a file it reads.
#pragma once

#include "platform/dos_files.h"
#include "platform/win_types.h"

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
