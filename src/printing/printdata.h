#pragma once
// Filling a print template loaded into a print grid with one saved document: placeholders, header
// fields, and the body row repeated once per line.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/datasrc.h"

// The number in capital numerals with a decimal-point word (1234.5 -> 壹仟贰佰叁拾肆点伍), two
// decimals at most; "溢出" beyond thirteen integer digits.
std::string toCapitalNumerals(double value);

// Inserts a row at row and makes it a copy of the row below it (the former row): height, texts,
// formats and the merges within that row.
void insertRowCopy(platform::DataSrc& grid, int row);

// Copies a row's height and every cell (text, formats, picture) into a row of another grid, or of
// the same one; merges are the caller's.
void copyGridRow(const platform::DataSrc& from, int fromRow, platform::DataSrc& to, int toRow);

// Fills the grid in place from the document; 1 when filled, 0 when a database error stopped it
// (shown to the operator; the grid keeps what was filled). bodyRow 0: no body row. kind is the
// template's klb ID. A field reference is queried only as table.column of identifier characters
// on a table its query joins; any other prints empty.
int fillDocumentPrintData(const std::string& templateId, const std::string& documentId, platform::DataSrc& grid,
                          int bodyRow, const std::string& kind);

// True for table.column of identifier characters whose table is one of tables.
bool isQueryableReference(std::string_view reference, std::initializer_list<std::string_view> tables);
