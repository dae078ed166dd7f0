#include "scratch_directory.hpp"

#include "platform/process.hpp"
#include "workloads/scratch_file_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace strovane::test_support {

scratch_directory::scratch_directory() {
    // The standard library rather than mkdtemp, so that the same tests build
    // for Windows; create_directory fails on a name that exists, which makes
    // the pick as safe as mkdtemp's.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate = base / ("strovane-test-" + std::to_string(pick() % 1000000000000ULL));
        if (std::filesystem::create_directory(candidate, error)) {
            // Forward slashes on every system, to match the "/" that file() puts before a name.
            path_ = candidate.generic_string();
        }
    }
    if (path_.empty()) {
        ADD_FAILURE() << "cannot make a scratch directory under " << base << ": " << error.message();
    }
}

scratch_directory::~scratch_directory() {
    std::error_code ignored;
    // A test may have taken away the folder's permissions, and without them its entries could not
    // be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> scratch_directory::entries_of(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    // A directory that cannot be opened gives the end iterator, so the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified; sorted lists can be compared before and after a run.
    std::sort(names.begin(), names.end());
    return names;
}

current_directory::current_directory(const std::filesystem::path& directory) {
    previous_ = std::filesystem::current_path();
    std::error_code error;
    std::filesystem::current_path(directory, error);
    if (error) {
        ADD_FAILURE() << "cannot enter " << directory << ": " << error.message();
    }
}

current_directory::~current_directory() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (error) {
        ADD_FAILURE() << "cannot go back to " << previous_ << ": " << error.message();
    }
}

void remove_current_directory(const scratch_directory& directory) {
    std::error_code error;
    // Unlike remove_all, remove takes a directory only when it is empty, so call this before
    // anything is made in it.
    if (!std::filesystem::remove(directory.path(), error)) {
        GTEST_SKIP() << "this system does not remove the directory a process stands in: " << error.message();
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(utf8_path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

file_fill inspect_fill(const std::string& path, unsigned char value) {
    file_fill fill;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fill;
    }
    fill.size = 0;
    fill.all_equal = true;
    char block[65536];
    // The last, short block sets the fail state but still has a gcount. A file of 65537 bytes is
    // read as 65536, then 1, then 0, which ends the loop. An empty file gives size 0 and all_equal
    // true; one that cannot be opened keeps size -1.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        const std::streamsize got = in.gcount();
        for (std::streamsize index = 0; index < got; ++index) {
            if (static_cast<unsigned char>(block[index]) != value) {
                fill.all_equal = false;
            }
        }
        fill.size += got;
    }
    return fill;
}

std::string taken_working_directory() {
    // The returned buffer belongs to the caller and is released with free; null becomes "".
    const std::unique_ptr<char, decltype(&std::free)> taken(take_working_directory(), &std::free);
    return taken ? taken.get() : "";
}

std::vector<scratch_file_left> scratch_files_left(int threads, const run_counts& counts) {
    std::vector<scratch_file_left> files;
    for (const scratch_file_kind& kind : scratch_file_kinds) {
        const layout::measure_layout& made_by = layout::layout_of(kind.made_by);
        if (layout::on_one_thread(made_by)) {
            files.push_back({std::string(scratch_name_stem) + kind.ending, kind.bytes(counts)});
        }
        for (int thread = 0; layout::in_team(made_by) && thread < threads; ++thread) {
            char name[thread_file_name_size];
            format_thread_file_name(name, thread, kind.ending);
            files.push_back({name, kind.bytes(counts), true});
        }
    }
    return files;
}

std::vector<std::string> scratch_file_names(int threads) {
    std::vector<std::string> names;
    for (const scratch_file_left& file : scratch_files_left(threads, run_counts{})) {
        names.push_back(file.name);
    }
    return names;
}

}  // namespace strovane::test_support
