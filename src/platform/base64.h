#pragma once
// Base64 as the Windows crypto functions give it (standard alphabet, "=" padding), for the
// blob requests of the data layer and the texts that carry bytes.
#include <string>
#include <string_view>

// The Base64 form of data on one line (no line breaks); empty for empty data.
std::string base64Encode(std::string_view data);
// The bytes of a Base64 text. Blanks, tabs and line breaks anywhere are skipped, as the system's
// decoder does with the lines it writes; the closing "=" may be missing. Any other character, a
// "=" before the end or a length that no bytes give (4n + 1) makes the result empty.
std::string base64Decode(std::string_view text);
