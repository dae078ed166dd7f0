#pragma once

#include <cerrno>
#include <cstdint>
#include <ios>

#include "report/failure_tally.hpp"

namespace strovane {

// Stream operations that count their own failures. A stream that has failed
// ignores later operations; those are not counted again.

template <typename Stream>
void open_counted(Stream& stream, const char* file_name, std::ios::openmode mode, failure_tally& failed_opens) {
    stream.open(file_name, mode);
    if (!stream.is_open()) {
        failed_opens.count(errno);
    }
}

// Does what close() does, but tells the close's own failure apart from an
// earlier one and from a stream that never opened.
template <typename Stream>
void close_counted(Stream& stream, failure_tally& failed_closes) {
    const bool was_open = stream.is_open();
    if (stream.rdbuf()->close() == nullptr) {
        stream.setstate(std::ios::failbit);
        if (was_open) {
            failed_closes.count(errno);
        }
    }
}

template <typename Stream>
void seek_counted(Stream& stream, std::streamoff position, std::ios::seekdir from, failure_tally& failed_seeks) {
    const bool was_failing = stream.fail();
    if constexpr (requires { stream.seekg(position, from); }) {
        stream.seekg(position, from);
    } else {
        stream.seekp(position, from);
    }
    if (!was_failing && stream.fail()) {
        failed_seeks.count(errno);
    }
}

}  // namespace strovane
