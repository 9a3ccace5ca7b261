/*
 * Registers each shared control id under its resource-script name, before resources are read.
 */
#include "command/control_ids.h"

#include "platform/core/resources.h"

void DefineControlSymbols() {
    DefineResourceSymbol("IDC_PARAMETERS", kParametersBox);
    DefineResourceSymbol("IDC_FILES", kFileList);
    DefineResourceSymbol("IDC_DIRECTORY", kFileListDirectory);
    DefineResourceSymbol("IDC_HELP", kHelpButton);
}
