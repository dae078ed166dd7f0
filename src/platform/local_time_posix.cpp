/*
 * Converts through localtime_r, which fills a local result instead of shared static storage.
 */
#include "platform/local_time.hpp"

namespace strovane {

std::tm local_time(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

}  // namespace strovane
