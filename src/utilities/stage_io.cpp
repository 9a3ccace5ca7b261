#include "utilities/stage_io.h"

#include "command/arg_scanner.h"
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

bool OpenStageFiles(FileArgScanner& scanner, StageFiles& stage) {
    std::string inputName = scanner.InputName() ? scanner.InputName() : "";
    const char* output = scanner.OutputName();
    std::string outputName = output ? output : "";
    if (!inputName.empty())
        stage.input = DosOpenFile(inputName, "r");
    if (!stage.input)
        while (const char* name = scanner.NextFileName())
            stage.names.emplace_back(name);
    const char* outputFile = output ? outputName.c_str() : nullptr;
    if (OutputIsAnInput(outputFile,
                        stage.input ? std::vector<std::string>{inputName} : stage.names))
        return false;
    stage.output = std::make_unique<StageOutput>(outputFile);
    return stage.output->Available();
}
