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

// The results file as an output stream of the standard library, opened on a
// name in the current directory without ever following a symbolic link to
// somewhere else, on regular files only, and closed to the other processes'
// reads and writes in no way. The report writes to it as to the console.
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
