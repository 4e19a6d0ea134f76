#pragma once
// The rows of a document that its window shows and its save writes back whole, for the write
// guard's LoadedRows: the header's columns the writer writes, the lines, and an order's repairers,
// services and old-parts receipt lines.
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"

// The sets of a stored document (none for a new one).
std::vector<LoadedSet> documentLoadedSets(std::string_view documentId);

// Takes rows as the document with this ID stands now, named by its stored number; a new document
// holds nothing. "" or the read's failure.
std::string takeLoadedDocument(LoadedRows& rows, std::string_view documentId);

// The same, for a money document whose rows under the header are in the given tables (postings,
// settlement rows), by their DJID.
std::string takeLoadedMoneyDocument(LoadedRows& rows, std::string_view documentId,
                                    const std::vector<std::string>& lineTables);

// The same, for a window that writes only these header columns of the document (the 服务进度 note):
// a change elsewhere to the others is no reason to refuse.
std::string takeLoadedHeaderColumns(LoadedRows& rows, std::string_view documentId, const std::vector<std::string>& columns);

// After a window saved the document: the operation log's entry that names who saved it and when, which
// another workstation's refusal of a stale save then names; marked in rows, so that this window's next
// save names nobody for its own entry. text "" logs the save by the document's number ("修改：{号}", or
// "新增：{号}" for one that was new). "" or the log's failure, which leaves the save as it is.
std::string noteDocumentSave(LoadedRows& rows, std::string_view documentId, bool wasStored, std::string_view text = {});

// Under the write lock, for a save from a document window: the stored document's refusals in their
// own words first (deleted, audited, its settlement changed), then rows.check(). "" when the
// document is new or still stands as loaded. stored, when given, receives the stored header as read
// (left empty for a new document).
std::string checkLoadedDocument(LoadedRows& rows, const RecordRow& loadedHeader, RecordRow* stored = nullptr);
