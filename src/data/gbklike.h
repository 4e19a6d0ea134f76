#pragma once
// LIKE over GBK text. The engine's own LIKE reads bytes as UTF-8, so a GBK trail byte can be taken
// for part of the character before it and a Chinese pattern misses text that holds it ("日常" in
// "日常费用"). This one reads GBK characters: "_" is one character (two bytes for a Chinese one),
// "%" any run of them, ASCII letters match without case, and ESCAPE works as in the engine.
#include <string_view>

struct sqlite3;

// Whether the text matches the pattern; escape 0 for none.
bool gbkLike(std::string_view pattern, std::string_view text, unsigned char escape = 0);

// Puts gbkLike in place of the engine's like() on the connection (both argument counts).
bool registerGbkLike(sqlite3* db);
