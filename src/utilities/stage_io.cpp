#include "utilities/stage_io.h"

#include "command/executor.h"
#include "output/messages.h"
#include "output/wstdio.h"

#include <cstdio>

StageOutput::StageOutput(const char* outputName) {
    if (outputName != nullptr)
        m_file = DosOpenFile(outputName, "w");
    if (!m_file)
        m_window = CurrentOutputWindow();
}

void StageOutput::Write(std::string_view text) {
    if (m_file)
        std::fwrite(text.data(), 1, text.size(), m_file.get());
    else if (m_window != nullptr)
        m_window->Write(text);
}

HWND StageOutput::Window() const {
    WStdIO* window = CurrentOutputWindow();
    return window ? window->Window() : nullptr;
}

bool OutputIsAnInput(const char* outputName, const std::vector<std::string>& inputs) {
    if (outputName == nullptr)
        return false;
    for (const std::string& input : inputs) {
        if (DosSameFile(outputName, input)) {
            ShowError(MessageOwner(), "Cannot write %s: it is also an input", outputName);
            return true;
        }
    }
    return false;
}
