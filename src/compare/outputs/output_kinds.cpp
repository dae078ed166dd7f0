#include "compare/outputs/output_kinds.hpp"

#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"

namespace strovane::compare {

const std::vector<output_kind>& output_kinds() {
    static const std::vector<output_kind> kinds = {
        {"--html", "page", {page_start, is_own_page}, html_page},
        {"--csv", "CSV export", {csv_header, is_own_csv}, csv_export},
        {"--json", "JSON export", {json_start, is_own_json}, json_export},
    };
    return kinds;
}

const output_kind& page_kind() { return output_kinds().front(); }

}  // namespace strovane::compare
