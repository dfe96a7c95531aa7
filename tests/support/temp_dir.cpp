// SPDX-License-Identifier: MIT
#include "temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("orvek-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so it needs a writable, 0-terminated copy; `pattern`
    // stays intact for the error below.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        throw fs::filesystem_error("mkdtemp", fs::path(pattern), std::error_code(errno, std::generic_category()));
    }
    path_ = buf.data();
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// `saved_` is initialized before the body changes the folder.
CurrentDirectory::CurrentDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }

CurrentDirectory::~CurrentDirectory() {
    std::error_code ignored;
    fs::current_path(saved_, ignored);
}

void writeFile(const fs::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // function returns.
    std::ofstream(file, std::ios::binary) << text;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
