#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "workloads/work_counts.hpp"

namespace strovane::test_support {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of its scope.
class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> entries() const { return entries_of(path_); }
    static std::vector<std::string> entries_of(const std::string& directory);

private:
    std::string path_;
};

// Makes `directory` the current directory for its scope; the code under test
// works on names relative to it.
class current_directory {
public:
    explicit current_directory(const std::filesystem::path& directory);
    ~current_directory();
    current_directory(const current_directory&) = delete;
    current_directory& operator=(const current_directory&) = delete;

private:
    std::filesystem::path previous_;
};

// Removes `directory` while the process stands in it, leaving a current
// directory where nothing can be created. Windows does not allow that; the
// test calling this is then skipped.
void remove_current_directory(const scratch_directory& directory);

// The files a run of `threads` threads leaves besides its results file,
// and the bytes each holds after a run of `counts`: the run's own list.
struct scratch_file_left {
    std::string name;
    std::uint64_t bytes = 0;
    bool of_a_thread = false;  // a team thread's, not the single-thread phases'
};
std::vector<scratch_file_left> scratch_files_left(int threads, const run_counts& counts);

// Their names alone.
std::vector<std::string> scratch_file_names(int threads);

// The current directory as the benchmark takes it for its path line, or ""
// when the platform cannot tell it.
std::string taken_working_directory();

// Whether `part` occurs in `text`.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A UTF-8 name as a path on every system: Windows would take a narrow
// string in its code page.
inline std::filesystem::path utf8_path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The bytes of the file under the UTF-8 `path`.
std::string read_file(const std::string& path);
// In text mode, as the program writes the results file: CR LF on Windows
// comes back as LF.
std::string read_text_file(const std::string& path);
bool file_exists(const std::string& path);

// Size of the file and whether every byte of it is `value`.
struct file_fill {
    std::int64_t size = -1;
    bool all_equal = false;
};
file_fill inspect_fill(const std::string& path, unsigned char value);

}  // namespace strovane::test_support
