/*
 * Converts through localtime_s, whose Microsoft form takes the result before the time.
 */
#include "platform/local_time.hpp"

namespace strovane {

std::tm local_time(std::time_t moment) {
    std::tm local{};
    localtime_s(&local, &moment);
    return local;
}

}  // namespace strovane
