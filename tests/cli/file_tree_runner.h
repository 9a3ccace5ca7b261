// Whole-program cases that work on a tree of files: the real vesk runs a line
// in a fresh case directory built from a fixture (directories, files, links,
// sparse files, read-only files), with its own drive table and home directory,
// and the whole tree it leaves is compared with the tree expected.
//
// Fixture and tree entries are paths inside the case directory:
//   "dir/"           a directory
//   "path=text"      a file holding text
//   "path->target"   a symbolic link
//   "path@size"      a sparse file of size bytes (the tree lists every file
//                    larger than 4096 bytes this way)
// An "@" that begins a drive mapping, the home directory or an expected text
// stands for the case directory itself.
//
// Lines that remove files run in a sandbox: a mount namespace in which every
// file system but the case's own is read-only, so a faulty removal can harm
// nothing outside the case. Directories named in lockedDirectories are
// read-only inside it, so that even root cannot remove what they hold. Without
// the sandbox (no user namespaces) such cases are skipped.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct TreeCase {
    std::string name;
    std::string line;
    std::vector<std::string> fixture = {};
    // The whole case directory afterwards; empty: as it was before the run.
    std::vector<std::string> expectedTree = {};
    std::string expectedOut = {};
    std::string expectedErr = {};
    int expectedStatus = 0;
    std::string directory = "work";                  // where vesk runs
    std::vector<std::string> drives = {};            // "D=@/work/d"
    std::string home = {};                           // "@/work/user"; else outside the case
    std::vector<std::string> readOnlyFiles = {};     // the owner may not write them
    std::vector<std::string> lockedDirectories = {}; // nothing in them can be removed
    bool sandboxed = true;
};

inline void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

void RunTreeCase(const TreeCase& c);
