// SPDX-License-Identifier: MIT
// Files for a test: a fresh folder of its own under the platform's temporary
// folder, removed with everything in it at the end, and a guard that makes a
// folder the current one for a while.
#ifndef ORVEK_TESTS_SUPPORT_TEMP_DIR_H
#define ORVEK_TESTS_SUPPORT_TEMP_DIR_H

#include <filesystem>
#include <string>

/// A new folder std::filesystem::temp_directory_path()/orvek-<name>-XXXXXX
/// (made with mkdtemp, so that parallel runs never share one); removed with
/// its contents when the object goes.
class TempDir {
public:
    /// Throws std::filesystem::filesystem_error when the folder cannot be made.
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Makes `dir` the current folder; the one before comes back at the end.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

/// Writes `text` to `file` byte for byte, replacing what it held.
void writeFile(const std::filesystem::path& file, const std::string& text);
/// The bytes of `file`; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

#endif
