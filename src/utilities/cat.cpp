// cat: copies files, or its redirected input, to its output.
//
//   cat [FILE...] [< INPUT] [> OUTPUT]
//
// Wildcards in the names are expanded. With input redirection the named files
// are not read. A file that cannot be read is reported and skipped; nothing
// separates the files. A progress dialog shows the file being copied and can
// cancel the copy.
#include "utilities/cat.h"

#include "command/arg_scanner.h"
#include "command/dialog_support.h"
#include "command/executor.h"
#include "command/utility_dialog.h"
#include "output/messages.h"
#include "output/progress_dialog.h"
#include "sortengine/line_reader.h"
#include "utilities/stage_io.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned kPlainFiles = 0x21;

class CatDialog : public UtilityDialog {
  public:
    CatDialog() : UtilityDialog("cat", help::kCat) {}
};

} // namespace

const Utility kCatUtility = {"cat", "\tConcatenate files", 1, CATDLGPROC, CatRun};

int CatRun(const char* stageText) {
    FileArgScanner scanner(stageText, "", kPlainFiles);
    StageFiles stage;
    if (!OpenStageFiles(scanner, stage))
        return 0;
    StageOutput& output = *stage.output;
    if (stage.input) {
        LineReader reader(stage.input.get());
        while (std::optional<std::string_view> line = reader.Next())
            output.Write(*line);
        return 1;
    }
    CancelDlgProfile progress(output.Window(), "cat", "");
    for (const std::string& name : stage.names) {
        if (progress.Poll())
            break;
        progress.SetText(("Processing " + name).c_str());
        FilePtr file = DosOpenFile(name, "r");
        if (!file) {
            ShowError(MessageOwner(), "Can't read %s", name.c_str());
            continue;
        }
        LineReader reader(file.get());
        while (!progress.Poll()) {
            std::optional<std::string_view> line = reader.Next();
            if (!line)
                break;
            output.Write(*line);
        }
    }
    return 1;
}

BOOL CATDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static CatDialog cat;
    return cat.Handle(dialog, message, wParam, lParam);
}
