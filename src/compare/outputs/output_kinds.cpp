#include "compare/outputs/output_kinds.hpp"

#include <algorithm>
#include <iterator>

#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/fleet_page.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"
#include "compare/renderers/markdown_export.hpp"
#include "compare/renderers/output_seal.hpp"

namespace strovane::compare {
namespace {

// Only an output that this program wrote and nobody changed since is ever
// written over: its start, and a seal whose digest holds. One edited in any
// way, or written by an earlier version, which had no seal, is the user's.
bool is_own_page(const std::string& content) { return seal_holds(content, page_start, page_seal); }

bool is_own_json(const std::string& content) { return seal_holds(content, json_start, json_seal); }

// A CSV's seal is its last row, so that its header stays the first line.
// One an earlier version wrote, with fewer fields, is as much its own.
bool is_own_csv(const std::string& content) {
    if (content.rfind(std::string(csv_header) + "\r\n", 0) == 0 && end_seal_holds(content, csv_seal)) {
        return true;
    }
    if (content.rfind(std::string(fleet_csv_header) + "\r\n", 0) == 0 && end_seal_holds(content, fleet_csv_seal)) {
        return true;
    }
    return std::any_of(std::begin(earlier_csv_forms), std::end(earlier_csv_forms), [&](const csv_form& form) {
        return content.rfind(std::string(form.header) + "\r\n", 0) == 0 && end_seal_holds(content, form.seal);
    });
}

}  // namespace

const std::vector<output_kind>& output_kinds() {
    static const std::vector<output_kind> kinds = {
        {"--html", "PAGE", "page", {page_start, is_own_page}, html_page, fleet_page},
        // Every header, a fleet's too, starts with the same fields.
        {"--csv", "FILE", "CSV export", {csv_start, is_own_csv}, csv_export, fleet_csv_export},
        {"--json", "FILE", "JSON export", {json_start, is_own_json}, json_export, fleet_json_export},
        {"--markdown", nullptr, "Markdown table", {"", nullptr}, markdown_export, fleet_markdown_export},
    };
    return kinds;
}

const output_kind& page_kind() { return output_kinds().front(); }

std::string output_options_text() {
    std::string text;
    for (const output_kind& kind : output_kinds()) {
        text.append(text.empty() ? "[" : " [").append(kind.option);
        if (kind.file_argument != nullptr) {
            text.append(" ").append(kind.file_argument);
        }
        text.append("]");
    }
    return text;
}

}  // namespace strovane::compare
