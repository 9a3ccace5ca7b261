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
#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/window.h"
#include "utilities/stage_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr long long kDefaultCount = 10;
constexpr int kLinesBox = 510;

// The number after the first word that begins with "-" (0 when none follows);
// none, after a message, when the number does not fit.
std::optional<long long> CountOf(FileArgScanner& scanner) {
    scanner.Restart();
    while (const char* token = scanner.NextRawToken()) {
        if (token[0] != '-')
            continue;
        errno = 0;
        long long count = std::strtoll(token + 1, nullptr, 10);
        if (errno == ERANGE) {
            ShowError(MessageOwner(), "Line count too large: %s", token);
            return std::nullopt;
        }
        return count;
    }
    return kDefaultCount;
}

// Copies the lines in pieces of as many as the reader holds, a long line in
// pieces of its own; answers false when the output can take no more.
bool CopyLines(StageInput& input, long long count, StageOutput& output) {
    auto left = static_cast<std::size_t>(std::max(0LL, count));
    while (left > 0) {
        std::size_t taken = 0;
        std::optional<std::string_view> lines = input.NextPiece(left, taken);
        if (!lines)
            return true;
        if (!output.Write(*lines))
            return false;
        left -= taken;
    }
    return true;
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
        std::string lines = WindowText(Item(kLinesBox));
        if (!lines.empty() && !IsAllDigits(lines)) {
            // Its own change brings the count option back as "-10".
            SetDlgItemText(Dialog(), kLinesBox, "10");
            return false;
        }
        m_options = lines.empty() ? "" : "-" + lines;
        return true;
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
    std::optional<long long> count = CountOf(scanner);
    if (!count)
        return 0;
    Stage stage;
    if (!stage.Open(scanner))
        return 0;
    stage.ForEachInput(nullptr, "", [&](StageInput& input) {
        return CopyLines(input, *count, stage.Output());
    });
    return stage.Finish();
}

BOOL HEADDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static HeadDialog head;
    return head.Handle(dialog, message, wParam, lParam);
}
