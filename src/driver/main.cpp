#include "driver/run_sequence.hpp"

// Arguments, if any, change nothing: a run is always the same work.
int main() { return strovane::run_sequence(); }
