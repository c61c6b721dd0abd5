// Pasted text in the page as typed keys, as a paste reaches the terminal host: each character the
// PC keyboard types as its code page 865 key word, line breaks as Return, the rest left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/web/web_keys.h"

// The keys that type `utf8`: a line break (CR LF, CR or LF) is one Return, Tab is Tab, and each
// code page 865 character is its key; other control characters (Esc, Backspace, Ctrl-C among
// them), characters outside code page 865 and stray bytes type nothing. At most `limit` + 1
// words, enough for the caller to see that the text had more than `limit`.
std::vector<uint16_t> pastedKeyWords(std::string_view utf8, std::size_t limit);
