#pragma once
// GBK text helpers and folder creation shared by the windows.
#include <string>
#include <string_view>

// Characters of a GBK text: every byte above 0x7F starts a two-byte character (a lone lead byte at
// the end counts as one).
int countTextChars(std::string_view text);
// The shortest run of whole characters from the start that covers byte n (so n or n + 1 bytes; a
// byte above 0x80 starts a two-byte character). A text that is blank gives the empty text.
std::string leftTextChars(std::string_view text, int n);
// The search code of a name: ASCII and full-width ASCII as typed (half width), each GB2312 hanzi
// the lower-case first letter of its pinyin, "α" and "β" kept, "☆"/"★" as "*", everything else
// dropped. 张三ABc1 gives zsABc1.
std::string makePinyinInitials(std::string_view name);
// Single quotes become double quotes, then every double quote becomes backslash + double quote.
std::string escapeQuotesForJson(std::string_view text);
// Stored or typed text as it goes into the program's hypertext (balloons, link strips): "<", ">"
// and "&" written as entities, so a name shows as typed and never adds a tag or a link. GBK trail
// bytes never take those values.
std::string escapeHtmlText(std::string_view text);
// Display name of a goods kind: 备件/1 配件, 材料/2 货品, 工具/3 工具, 其它/4 其它; else "".
std::string normalizeGoodsKind(std::string_view kind);
// Makes every level of a GBK "\" folder path exist. True only when at least one level was created
// and none failed; false when all existed already or a creation failed (it stops there). The
// first piece (the drive, or the empty root of "\work\x") is taken as it is.
bool ensureDirectoryPath(std::string_view path);
