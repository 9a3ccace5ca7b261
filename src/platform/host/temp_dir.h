// Temporary files and directories of a run.
//
// A private temporary directory: made under $TMPDIR (else /tmp) with a fresh
// name and room for its owner only, and removed with everything in it when the
// object goes, whichever way its user's work ended.
//
// Every temporary file and directory the layer makes is noted until it is
// removed: a noted file is only ever opened without following links, and a
// signal that ends a command-line run removes everything noted. A name is
// noted before its file exists, and only a file the run made is ever noted.
#pragma once

#include <memory>
#include <optional>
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

enum class TemporaryKind { File, Directory };

// Makes a new, empty file (with the mode given, less the umask) or a new
// directory (mode 0700) at an absolute path, exclusively and never through a
// symbolic link. The path is noted before it exists and forgotten again when
// it cannot be made; the signals that end the run wait meanwhile, so that no
// signal finds the file made but not noted, nor removes a file of that name
// that the run did not make. False (errno set) when the path exists already
// or cannot be made or noted.
bool CreateNotedPath(const std::string& path, TemporaryKind kind, unsigned fileMode = 0600);
// The same under a new name: the prefix followed by six random characters.
// The path made; none (errno set) when nothing could be made.
std::optional<std::string> CreateNotedPathLike(std::string_view prefix, TemporaryKind kind,
                                               unsigned fileMode = 0600);

// Forgets a noted path once it is gone (or no longer the run's to remove).
void ForgetTemporaryPath(std::string_view path);
bool IsTemporaryPath(std::string_view path);

// From now on SIGINT, SIGTERM and SIGHUP remove every noted path (a directory
// with its files) and end the program with status 128 + the signal.
void RemoveTemporaryPathsOnSignals();
