#pragma once

#include <ostream>
#include <streambuf>

#include "platform/system_file.hpp"

namespace strovane {

// The buffer under the results file: the whole report line waits here until
// the line's flush hands it to the system in one write call.
class results_file_buffer final : public std::streambuf {
public:
    results_file_buffer();
    ~results_file_buffer() override;
    results_file_buffer(const results_file_buffer&) = delete;
    results_file_buffer& operator=(const results_file_buffer&) = delete;

    // False, with errno, when the file cannot be made.
    bool open(const char* file_name);
    bool is_open() const noexcept { return handle_ != system_file::no_handle; }
    // Writes out what is buffered and closes; false, with errno, when either
    // fails.
    bool close();

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    bool write_out();

    static constexpr std::ptrdiff_t buffer_size = 4096;
    int handle_ = system_file::no_handle;
    char buffer_[buffer_size];
};

// Holds the buffer so that it is built before the stream that uses it.
struct results_file_storage {
    results_file_buffer buffer;
};

// The results file as an output stream of the standard library. It is only
// ever created new, in the current directory (an exclusive create): whatever
// already has the name (a file, a symbolic link, on Windows any reparse
// point) makes the open fail with EEXIST and is neither followed nor
// touched. Other processes may read and write it as they please. The report
// writes to it as to the console.
class results_file : private results_file_storage, public std::ostream {
public:
    results_file() : std::ostream(&buffer) {}

    // Sets the fail flag, with errno, when the file cannot be made.
    void open(const char* file_name);
    bool is_open() const noexcept { return buffer.is_open(); }
    // Sets the fail flag, with errno, when what is buffered cannot be written
    // out or the close fails.
    void close();
};

}  // namespace strovane
