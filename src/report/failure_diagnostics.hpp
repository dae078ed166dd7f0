#pragma once

#include <string>

#include "report/failure_tally.hpp"

namespace strovane {

// One line on standard error, for instance
//   strovane: small-access write: cannot open data-windows-mac-mx.tmp for
//   writing (25165824 failed puts): Permission denied
// and the run is marked as failed. Nothing is written when `tally` is empty.
// `what_failed` names what the count counts ("failed puts").
void diagnose(const char* test, const char* action, const std::string& file, const failure_tally& tally,
              const char* what_failed);

// For failures that are not counted: one line, "strovane: " and `message`.
void diagnose(const std::string& message, int error);

std::string failure_reason(int error);

// True once anything has been diagnosed; the run then ends with status 1.
bool run_has_failed();

}  // namespace strovane
