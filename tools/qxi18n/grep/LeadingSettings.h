// The settings PCRE2 takes only at the front of a pattern, such as (*UCP) or
// (*LIMIT_MATCH=10); (*ACCEPT) and the other verbs are not among them.
#pragma once

#include <cstddef>
#include <string>

namespace qx::tool {

// The offset just after the run of leading settings at the front of
// `pattern` (0 when there is none); `limits` is set when one of them is a
// match, depth or heap limit.
size_t leadingSettingsEnd(const std::string& pattern, bool& limits);

}  // namespace qx::tool
