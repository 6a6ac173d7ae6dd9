#pragma once
// Characters that an address must not carry because they are invisible or
// change how the text around them reads: control characters (C0, DEL, C1 such
// as U+0085), format characters (the soft hyphen, zero-width and bidirectional
// controls such as U+202E), line and paragraph separators, and bytes that are
// not UTF-8 (an overlong form could hide any of these). Shown, such an address
// reads as one place and leads to another.
#include <string>

namespace qel {

bool has_hidden_char(const std::string& text);

}  // namespace qel
