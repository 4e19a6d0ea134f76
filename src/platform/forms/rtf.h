#pragma once
// The RTF that the rich-edit box keeps in the database, read into and written from a text
// document. Only the subset the box writes is understood: the code page 936 header, the font and
// colour tables, font, size, bold, italic, underline, strikeout and colour, paragraph alignment,
// indents and bullets, paragraph and line breaks, tabs, GBK bytes as \'xx and other characters
// as \uN. Everything else (unknown words, {\*...} destinations, pictures, objects) is skipped.
#include <string>

class QTextDocument;

namespace forms::rtf {

// True when the text starts as RTF does ("{\rtf", after blanks).
bool looksLikeRtf(const std::string& text);

// Replaces the document's content by the RTF text (GBK bytes). Text that is not RTF is taken as
// plain text; a broken RTF keeps what was read up to the break. A text past its bound is not read:
// the document is left empty and the bound's message returned ("" when read).
std::string read(const std::string& rtf, QTextDocument& document);

// The document as RTF text (ASCII bytes: GBK characters as \'xx pairs).
std::string write(const QTextDocument& document);

}  // namespace forms::rtf
