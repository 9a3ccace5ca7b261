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
#include "command/utility_dialog.h"
#include "output/progress_dialog.h"
#include "utilities/stage_io.h"


namespace {

class CatDialog : public UtilityDialog {
  public:
    CatDialog() : UtilityDialog("cat", help::kCat) {}
};

} // namespace

const Utility kCatUtility = {"cat", "\tConcatenate files", 1, CATDLGPROC, CatRun};

// cat needs no line logic: it copies in large blocks, polling per block, so
// its memory stays bounded whatever the length of a line.
int CatRun(const char* stageText) {
    FileArgScanner scanner(stageText, "", kPlainFiles);
    Stage stage;
    if (!stage.Open(scanner))
        return 0;
    StageOutput& output = stage.Output();
    if (stage.InputRedirected()) {
        stage.ForEachInput(nullptr, "", [&](StageInput& input) {
            return CopyBlocks(input, output, nullptr);
        });
        return stage.Finish();
    }
    CancelDlgProfile progress(output.Window(), "cat", "");
    stage.ForEachInput(&progress, "Processing %s", [&](StageInput& input) {
        return CopyBlocks(input, output, &progress);
    });
    return stage.Finish();
}

BOOL CATDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static CatDialog cat;
    return cat.Handle(dialog, message, wParam, lParam);
}
