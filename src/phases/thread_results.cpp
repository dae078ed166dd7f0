/*
 * Static storage holding one slot of figures and failures per possible thread.
 */
#include "phases/thread_results.hpp"

namespace strovane {

thread_results team_results[max_thread_slots];

}  // namespace strovane
