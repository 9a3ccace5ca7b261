// The whole-program harness: runs the real vesk executable on a command line in
// a fresh directory of its own, with given input files, and compares its
// standard output, standard error, exit status and the files it leaves.
#pragma once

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
