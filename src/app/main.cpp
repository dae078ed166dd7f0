#include "app/run_process.hpp"

// Arguments, if any, change nothing: a run is always the same work.
int main() { return strovane::run_process(strovane::run_counts{}); }
