// head: copies the first lines of each file, or of its redirected input.
//
//   head [-COUNT] [FILE...] [< INPUT] [> OUTPUT]
//
// COUNT lines (10 by default) of each file; the first word that begins with
// "-" gives the count (so "head -n 5 a" reads 5 as a file name). Wildcards are
// expanded; nothing separates the files and no file name is written. A file
// that cannot be read is reported and skipped.
#include "utilities/head.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "sortengine/line_reader.h"
#include "utilities/stage_io.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned kPlainFiles = 0x21;
constexpr long long kDefaultCount = 10;
constexpr int kLinesBox = 510;

// The number after the first word that begins with "-" (0 when none follows).
long long CountOf(FileArgScanner& scanner) {
    scanner.Restart();
    while (const char* token = scanner.NextRawToken())
        if (token[0] == '-')
            return std::strtoll(token + 1, nullptr, 10);
    return kDefaultCount;
}

void CopyLines(std::FILE* file, long long count, StageOutput& output) {
    LineReader reader(file);
    for (long long written = 0; written < count; ++written) {
        std::optional<std::string_view> line = reader.Next();
        if (!line)
            return;
        output.Write(*line);
    }
}

std::string TextOf(HWND window) {
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The head dialog adds the Lines box: its count and the Parameters box's
// "-COUNT" follow each other.
class HeadDialog : public UtilityDialog {
  public:
    HeadDialog() : UtilityDialog("head", help::kHead) {}

  protected:
    void SetDefaults() override { SetDlgItemText(Dialog(), kLinesBox, "10"); }

    bool OptionCommand(int id, WORD code) override {
        if (id != kLinesBox || code != EN_CHANGE)
            return false;
        std::string lines = TextOf(Item(kLinesBox));
        if (!lines.empty() && !IsAllDigits(lines)) {
            // Its own change brings the count option back as "-10".
            SetDlgItemText(Dialog(), kLinesBox, "10");
            return false;
        }
        m_options = lines.empty() ? "" : "-" + lines;
        ShowParameters();
        FocusEnd(Item(kLinesBox));
        return false;
    }

    void ReadParameters(const std::string& command) override {
        FileArgScanner scanner(command, "", kPlainFiles);
        scanner.Restart();
        m_options.clear();
        SetDlgItemText(Dialog(), kLinesBox, "10");
        while (const char* token = scanner.NextRawToken()) {
            std::string word = token;
            if (word.size() < 2 || word[0] != '-')
                continue;
            if (IsAllDigits(word.substr(1))) {
                SetDlgItemText(Dialog(), kLinesBox, word.c_str() + 1);
                m_options = word;
                break;
            }
        }
        m_arguments.clear();
        FileArgScanner names(command, "", kPlainFiles);
        while (const char* name = names.NextFileName())
            m_arguments += QuoteArgument(name) + " ";
    }
};

} // namespace

const Utility kHeadUtility = {"head", "\tDisplay beginning of file", 1, HEADDLGPROC, HeadRun};

int HeadRun(const char* stageText) {
    FileArgScanner scanner(stageText, "", kPlainFiles);
    long long count = CountOf(scanner);
    StageFiles stage;
    if (!OpenStageFiles(scanner, stage))
        return 0;
    if (stage.input) {
        CopyLines(stage.input.get(), count, *stage.output);
        return 1;
    }
    for (const std::string& name : stage.names) {
        FilePtr file = DosOpenFile(name, "r");
        if (!file) {
            ShowError(MessageOwner(), "Can't read %s", name.c_str());
            continue;
        }
        CopyLines(file.get(), count, *stage.output);
    }
    return 1;
}

BOOL HEADDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static HeadDialog head;
    return head.Handle(dialog, message, wParam, lParam);
}
