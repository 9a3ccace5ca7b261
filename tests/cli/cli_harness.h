// The whole-program harness: runs the real vesk executable on a command line in
// a fresh directory of its own, with given input files, and compares its
// standard output, standard error, exit status and the files it leaves.
//
// Rows are written with designated initialisers. In the expected texts, the
// ini text, the link targets and the pattern, "{work}" stands for the row's
// working directory (the current directory of the run); in the expected
// standard error "{tmpdir}" stands for the run's $TMPDIR. The run has TZ=UTC, so
// file times written in a row and shown by a utility agree. In the ini text
// "{tmpdir}" stands for the run's $TMPDIR too.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct CliCase {
    std::string name;
    std::string line; // given to vesk as one argument
    std::vector<std::pair<std::string, std::string>> files = {};
    std::string expectedOut = {};
    std::vector<std::pair<std::string, std::string>> expectedFiles = {};
    int expectedStatus = 0;
    std::string expectedErr = {}; // standard error, exactly
    std::string clipboard = {}; // when set, the clipboard's text during the run (a real X display)
    // More fixtures, made after the files: empty directories, symbolic links
    // (name, target), permission bits (name, mode), modification times (name,
    // "YYYY-MM-DD HH:MM:SS" in UTC) and named pipes.
    std::vector<std::string> dirs = {};
    std::vector<std::pair<std::string, std::string>> links = {};
    std::vector<std::pair<std::string, unsigned>> modes = {};
    std::vector<std::pair<std::string, std::string>> mtimes = {};
    std::vector<std::string> fifos = {};
    std::string ini = {}; // the run's vesk.ini (drives, grep's file types)
    // Names that must not exist after the run.
    std::vector<std::string> expectedAbsent = {};
    // When set, every entry of the working directory after the run, sorted:
    // directories end in "/", links read "name -> target".
    std::optional<std::vector<std::string>> expectedTree = {};
    // When set, standard output must match this ECMAScript regular expression
    // whole (for dates and sizes) and expectedOut is not compared.
    std::string expectedOutPattern = {};
    // Standard output goes to this shell redirection target instead of being
    // captured ("/dev/full", "&-" for a closed output).
    std::string stdoutTo = {};
    // Standard output is read by this shell command ("head -c 10"); its output
    // is what expectedOut holds.
    std::string stdoutReader = {};
    // $TMPDIR is a directory of this name inside the run's temporary directory.
    std::string tmpdirName = {};
    // When set and the tests run as root, the run is the user nobody's, so
    // that permission bits hold (a directory of mode 0 cannot be read).
    bool unprivileged = false;
    // More variables for the run's environment, as the shell reads them
    // ("NAME=value ...").
    std::string environment = {};
    // When set, $TMPDIR is this text instead ("{work}" stands for the working
    // directory): a relative name, a plain file, a directory that is not there.
    std::string tmpdirValue = {};
    // When set, the run gets this signal once a temporary file of the line
    // exists (a named pipe fixture keeps the line waiting).
    int signal = 0;
    // Files extended to a size without writing it (sparse: a 10 GiB file
    // costs no disk), made after the files and before the times.
    std::vector<std::pair<std::string, unsigned long long>> sizes = {};
    // When set, the run's files may grow to this many blocks of the shell's
    // `ulimit -f` (512 bytes for /bin/sh); a write beyond fails with EFBIG.
    unsigned fileSizeLimit = 0;
    // The line prints: the run loads the display driver for its printers. Any
    // other line (the clipboard cases aside) must run without it, and the run
    // fails loudly if it loads it.
    bool prints = false;
    // When set, the run's address space is limited to this many MiB (ulimit
    // -v), so that an allocation that cannot be met fails. Such a case is
    // skipped under the address sanitizer, which needs far more.
    unsigned long long memoryLimitMiB = 0;
};

// Test names carry the case's name; the case itself is not printed.
inline void PrintTo(const CliCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs a case and reports every difference as a test failure (with a unified
// diff for texts, and a crash as a crash).
void RunCliCase(const CliCase& c);

// Lines of a given length, for the long-line cases.
std::string Repeat(char c, std::size_t count);

// The environment of a run that gets SIGTERM the moment it has made a file or
// directory whose path holds the marker (tests/faults): the signal lands at
// the same point of the run every time.
std::string SignalOnCreating(const std::string& marker);
