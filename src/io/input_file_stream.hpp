#pragma once

#include <cstdint>
#include "io/file_stream.hpp"

namespace strovane {

// A buffered binary input file stream: get serves bytes from a buffer that
// one read call refills, a block read goes to the system in one request, and
// the synchronise request keeps the buffer (there is nothing to write).
class input_file_stream : public file_stream {
public:
    enum class seek_from { beginning, end };

    input_file_stream() = default;
    ~input_file_stream();

    void open(const char* file_name, system_file::file_kind kind = system_file::file_kind::regular_only);
    void close();

    // The next byte, or -1 at the end of the file (end-of-file and fail flags)
    // or on a read error (bad flag).
    int get() {
        if (good() && next_ < end_) [[likely]] {
            gcount_ = 1;
            return static_cast<unsigned char>(buffer_[next_++]);
        }
        return get_slow();
    }

    // -1 and the fail flag on a stream that is not good, as the standard
    // streams do; otherwise 0, with the buffer kept.
    int sync() {
        if (!good()) {
            setstate(fail_bit);
            return -1;
        }
        return 0;
    }

    // Clears the end-of-file flag, then moves unless the stream has failed.
    input_file_stream& seekg(std::int64_t offset, seek_from from = seek_from::beginning);
    // The read position, or -1 when the stream has failed or cannot tell.
    std::int64_t tellg();
    input_file_stream& read(char* data, std::int64_t size);
    // Bytes delivered by the last get or read.
    std::int64_t gcount() const noexcept { return gcount_; }

private:
    int get_slow();
    bool refill();
    // False, with the fail flag, when the stream cannot give input.
    bool ready_for_input();
    std::int64_t next_ = 0;  // unread bytes are [next_, end_)
    std::int64_t end_ = 0;
    std::int64_t gcount_ = 0;
};

}  // namespace strovane
