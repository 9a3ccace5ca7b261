// lpr from the command line, printing to the PDF printer in the row's folder.
#include "cli/cli_harness.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

// Ini text for a printer whose Folder lies under {work}; rows expect one PDF there per input,
// named after the input plus .pdf, and "standard input.pdf" for piped text.
const std::string kPdfFolder = "[Printer PDF]\nFolder={work}/pdf\n";

class LprTable : public testing::TestWithParam<CliCase> {};

TEST_P(LprTable, Runs) {
    RunCliCase(GetParam());
}

// An unknown printer fails before anything is written, so no pdf folder appears. A missing operand
// is reported with status 1 while a.txt is still printed.
INSTANTIATE_TEST_SUITE_P(
    Cli, LprTable,
    testing::Values(
        CliCase{.name = "lpr_to_pdf",
                .line = "lpr a.txt",
                .files = {{"a.txt", "a\n"}},
                .ini = kPdfFolder,
                .expectedTree = std::vector<std::string>{"a.txt", "pdf/", "pdf/a.txt.pdf"},
                .prints = true},
        CliCase{.name = "pr_piped_to_lpr",
                .line = "pr -l 20 a.txt | lpr",
                .files = {{"a.txt", "a\n"}},
                .ini = kPdfFolder,
                .expectedTree = std::vector<std::string>{"a.txt", "pdf/", "pdf/standard input.pdf"},
                .prints = true},
        CliCase{.name = "lpr_unknown_printer",
                .line = "lpr -P nosuch a.txt",
                .files = {{"a.txt", "a\n"}},
                .expectedStatus = 1,
                .expectedErr = "vesk: Printer not found\n",
                .ini = kPdfFolder,
                .expectedAbsent = {"pdf"},
                .prints = true},
        CliCase{.name = "lpr_missing_file",
                .line = "lpr nosuch a.txt",
                .files = {{"a.txt", "a\n"}},
                .expectedStatus = 1,
                .expectedErr = "vesk: Can't print nosuch\n",
                .ini = kPdfFolder,
                .expectedTree = std::vector<std::string>{"a.txt", "pdf/", "pdf/a.txt.pdf"},
                .prints = true}),
                         RowName());

} // namespace
