#include "scratch_directory.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace strovane::testing {

scratch_directory::scratch_directory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/strovane-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
    }
    path_ = pattern;
}

scratch_directory::~scratch_directory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> scratch_directory::entries_of(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

current_directory::current_directory(const std::string& directory) {
    previous_ = std::filesystem::current_path().string();
    if (chdir(directory.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << directory;
    }
}

current_directory::~current_directory() {
    if (chdir(previous_.c_str()) != 0) {
        ADD_FAILURE() << "cannot go back to " << previous_;
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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

}  // namespace strovane::testing
