/*
 * Makes a freshly named directory under TMPDIR, or /tmp when that is unset or empty, through
 * mkdtemp, and removes it with its contents when the owning object goes; Create is the only way to
 * get one.
 */
#include "platform/temp_dir.h"

#include <filesystem>
#include <stdlib.h>
#include <system_error>
#include <vector>

namespace {

std::string TempRoot() {
    const char* root = std::getenv("TMPDIR");
    return root != nullptr && *root != '\0' ? root : "/tmp";
}

} // namespace

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(std::string_view prefix) {
    std::string pattern = TempRoot() + "/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the directory with mode 0700 and fails rather than reuse a name.
    if (mkdtemp(name.data()) == nullptr)
        return nullptr;
    return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(name.data()));
}

PrivateTempDir::~PrivateTempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string PrivateTempDir::FilePath(std::string_view name) const {
    return m_path + "/" + std::string(name);
}
