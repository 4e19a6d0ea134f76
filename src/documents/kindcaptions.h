#pragma once
// The caption template of document-kind definitions: the same shape as a definition, where each
// member carries its caption "c", the choices "val" (comma-separated, in index order) where a
// choice applies, and a proposed value "v". The kind settings window and the unit-price chooser
// read it; the document windows do not.
#include <string>

const std::string& definitionCaptionTemplate();
