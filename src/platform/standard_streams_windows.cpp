#include "platform/standard_streams.hpp"

#include <io.h>

namespace strovane {

// The C runtime keeps descriptors 0, 1 and 2 for the standard streams even
// when the process has no such handles, so no file the run opens lands on
// them; and Windows has no signal for a broken pipe: the write fails. A
// stream the process was started without has no operating-system handle.
missing_standard_streams prepare_standard_streams() noexcept {
    missing_standard_streams missing;
    missing.input = _get_osfhandle(0) < 0;
    missing.output = _get_osfhandle(1) < 0;
    missing.error = _get_osfhandle(2) < 0;
    return missing;
}

}  // namespace strovane
