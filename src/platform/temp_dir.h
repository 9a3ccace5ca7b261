// A private temporary directory: made under $TMPDIR (else /tmp) with a fresh
// name and room for its owner only, and removed with everything in it when the
// object goes, whichever way its user's work ended.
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
