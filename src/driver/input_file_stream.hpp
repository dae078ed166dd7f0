#pragma once

#include <cstdint>
#include <memory>

#include "driver/stream_state.hpp"
#include "driver/system_file.hpp"

namespace strovane {

// A buffered binary input file stream: get serves bytes from a buffer that
// one read call refills, a block read goes to the system in one request, and
// the synchronise request keeps the buffer (there is nothing to write).
//
// Built closed; the buffer is allocated at the first open and kept.
class alignas(stream_alignment) input_file_stream : public stream_state {
public:
    enum class seek_from { beginning, end };

    input_file_stream() = default;
    ~input_file_stream();
    input_file_stream(const input_file_stream&) = delete;
    input_file_stream& operator=(const input_file_stream&) = delete;

    void open(const char* file_name);
    bool is_open() const noexcept { return handle_ != system_file::no_handle; }
    void close();

    // The next byte, or -1 at the end of the file (end-of-file and fail flags)
    // or on a read error (bad flag).
    int get();
    // -1 and the fail flag on a stream that is not good, as the standard
    // streams do; otherwise 0, with the buffer kept.
    int sync();
    // Clears the end-of-file flag, then moves unless the stream has failed.
    input_file_stream& seekg(std::int64_t offset, seek_from from = seek_from::beginning);
    // The read position, or -1 when the stream has failed or cannot tell.
    std::int64_t tellg();
    input_file_stream& read(char* data, std::int64_t size);
    // Bytes delivered by the last get or read.
    std::int64_t gcount() const noexcept { return gcount_; }

private:
    bool refill();

    int handle_ = system_file::no_handle;
    std::unique_ptr<char[]> buffer_;
    std::int64_t next_ = 0;  // unread bytes are [next_, end_)
    std::int64_t end_ = 0;
    std::int64_t gcount_ = 0;
};

}  // namespace strovane
