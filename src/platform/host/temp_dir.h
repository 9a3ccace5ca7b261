// Temporary files and directories of a run.
//
// A private temporary directory: made under $TMPDIR (else /tmp) with a fresh
// name and room for its owner only, and removed with everything in it when the
// object goes, whichever way its user's work ended.
//
// Every temporary file and directory the layer makes is noted until it is
// removed: a noted file is only ever opened without following links, and a
// signal that ends a command-line run removes everything noted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class PrivateTempDir {
  public:
    // Makes a new directory whose name starts with prefix; none when the host
    // refuses (no temporary directory, no space, no permission).
    static std::unique_ptr<PrivateTempDir> Create(std::string_view prefix);
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of a name inside the directory.
    std::string FilePath(std::string_view name) const;

  private:
    explicit PrivateTempDir(std::string path) : m_path(std::move(path)) {}

    std::string m_path;
};

// Notes a temporary file or directory (an absolute path) the layer made, and
// forgets it once it is gone.
void NoteTemporaryPath(std::string_view path);
void ForgetTemporaryPath(std::string_view path);
bool IsTemporaryPath(std::string_view path);

// From now on SIGINT, SIGTERM and SIGHUP remove every noted path (a directory
// with its files) and end the program with status 128 + the signal.
void RemoveTemporaryPathsOnSignals();
