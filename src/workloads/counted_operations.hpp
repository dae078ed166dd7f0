#pragma once

#include <cerrno>
#include <cstdint>

#include "platform/system_file.hpp"
#include "workloads/failure_tally.hpp"

namespace strovane {

// Stream operations that count their own failures. A stream that has failed
// ignores later operations; those are not counted again.

template <typename Stream>
void open_counted(Stream& stream, const char* file_name, failure_tally& failed_opens,
                  system_file::file_kind kind = system_file::file_kind::regular_only) {
    stream.open(file_name, kind);
    if (!stream.is_open()) {
        failed_opens.count(errno);
    }
}

// A close that fails on its own, as opposed to one of a stream that never
// opened.
template <typename Stream>
void close_counted(Stream& stream, failure_tally& failed_closes) {
    const bool was_open = stream.is_open();
    const bool was_failing = stream.fail();
    stream.close();
    if (was_open && !was_failing && stream.fail()) {
        failed_closes.count(errno);
    }
}

template <typename Stream>
void seek_counted(Stream& stream, std::int64_t position, failure_tally& failed_seeks) {
    const bool was_failing = stream.fail();
    if constexpr (requires { stream.seekg(position); }) {
        stream.seekg(position);
    } else {
        stream.seekp(position);
    }
    if (!was_failing && stream.fail()) {
        failed_seeks.count(errno);
    }
}

}  // namespace strovane
