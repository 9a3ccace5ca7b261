/*
 * Makes and removes scratch directories, switches the working directory for a scope, and reads or
 * writes whole files in binary mode, throwing std::runtime_error when a file cannot be opened or
 * written.
 */
#include "support/test_env.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    // create_directory returns false when the name exists, so a clashing random suffix just tries
    // another, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
        if (fs::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Adding owner permissions first lets remove_all get into directories a test made read-only;
    // errors are swallowed so the destructor never throws.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

ChangeDir::ChangeDir(const fs::path& dir) : m_saved(fs::current_path()) { fs::current_path(dir); }

ChangeDir::~ChangeDir() {
    std::error_code ec;
    fs::current_path(m_saved, ec);
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
