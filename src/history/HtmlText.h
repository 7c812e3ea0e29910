#pragma once
// Text helpers of the HTML report.

#include <string>
#include <string_view>

// `text` with &, <, >, " and ' replaced by their character references, so
// that no inserted text can add markup to the report.
std::string HtmlEscape(std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);
