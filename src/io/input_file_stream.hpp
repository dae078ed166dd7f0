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

    void open(const char* file_name, system_file::file_kind kind = system_file::file_kind::regular_only) {
        if (may_open() && take_handle(system_file::open_for_reading(file_name, kind))) {
            next_ = end_ = 0;
        }
    }
    void close() {
        if (!is_open()) [[unlikely]] {
            setstate(fail_bit);
            return;
        }
        next_ = end_ = 0;
        if (!release_handle()) [[unlikely]] {
            setstate(fail_bit);
        }
    }

    // The next byte, or -1 at the end of the file (end-of-file and fail flags)
    // or on a read error (bad flag).
    int get() {
        if (good() && next_ < end_) [[likely]] {
            gcount_ = 1;
            return static_cast<unsigned char>(buffer_[next_++]);
        }
        return get_slow();
    }

    // `count` gets in turn, each followed by a synchronise request, as get
    // and sync make them, without their checks around every byte. Stops
    // after the first that fails, leaving the stream as get and sync would;
    // returns how many were made, the failed one included.
    std::uint64_t get_synced(std::uint64_t count) {
        std::uint64_t made = 0;
        while (made < count) {
            if (good()) [[likely]] {
                // The buffered bytes, a get each, with the positions kept
                // in registers rather than in the stream.
                const char* const buffer = buffer_.get();
                std::int64_t next = next_;
                const std::int64_t end = end_;
                while (made < count && next < end) {
                    // Each byte taken into a register, though nothing looks
                    // at it: an optimiser would otherwise leave the reads out.
                    keep_in_register(buffer[next++]);
                    ++made;
                }
                next_ = next;
                if (made == count) {
                    gcount_ = 1;
                    return made;
                }
            }
            ++made;
            if (get_slow() < 0) {
                sync();
                return made;
            }
        }
        return made;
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
    input_file_stream& seekg(std::int64_t offset, seek_from from = seek_from::beginning) {
        const unsigned kept = rdstate() & ~eof_bit;
        clear();
        setstate(kept);
        if (fail()) {
            return *this;
        }
        next_ = end_ = 0;
        const auto origin = from == seek_from::end ? system_file::origin::end : system_file::origin::beginning;
        if (!is_open() || system_file::seek(handle_, offset, origin) < 0) [[unlikely]] {
            setstate(fail_bit);
        }
        return *this;
    }
    // The read position, or -1 when the stream has failed or cannot tell.
    std::int64_t tellg() {
        if (fail() || !is_open()) [[unlikely]] {
            return -1;
        }
        const std::int64_t position = system_file::seek(handle_, 0, system_file::origin::current);
        return position < 0 ? -1 : position - (end_ - next_);
    }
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
