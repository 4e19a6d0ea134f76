#pragma once
// The document engine's business operations on the document tables: the writers that save a goods
// document or work order, a receipt or payment document, an income or expense document, an account
// transfer and a manufacturer settlement; the audit that posts a document's money side, and that of
// a settlement with its orders; its cancellation; the deletion of a document; and the shipment's
// quantities and the batch insert of headers.
// Each builds one batch for the batch executor and answers with a text: "" when done, "取消" when
// the operator declined a question, otherwise the message for the operator. They read the rows
// they build from and run the batch inside one write transaction, so no other workstation writes
// in between, and a failed read stops the operation before anything is written.
//
// These operations belong with DocumentTables, but they work from a kind's DocumentKindRules,
// which live above the data layer; they are kept here, in one object that lives for the run.
#include "data/record.h"
#include "data/writeguard.h"
#include "documents/kindrules.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Called under the write lock of a save with the document's reference ("_invoiceid_" for a new
// one) and the lines it saves: refuses the save, or adds statements run last in the same batch.
using SourceMarks = std::function<std::string(const std::string& reference, const RecordList& lines,
                                              std::vector<std::string>& statements)>;

// What a window that shows a document hands the writer besides the document.
struct WindowSave {
    // The header as the window loaded it (or last saved it): a stored document whose manufacturer
    // settlement has changed since is refused, and only the header columns the window changed
    // are written, so that what another workstation wrote into the others stands.
    const RecordRow* loaded = nullptr;
    // Run first in the batch: the registration of a customer typed on the header.
    std::vector<std::string> firstStatements;
    // For a document filled from rows of another window (the lines of a count): refuses the save
    // when those rows were taken meanwhile, else marks them taken in the same batch.
    SourceMarks sourceMarks = nullptr;
    // The rows the window loaded, as they stood then: a stored document saved elsewhere since is
    // refused whole (its check tells it apart from other refusals), and taken again after the
    // write, inside the lock.
    LoadedRows* rows = nullptr;
    // The stored header as the window's own check (checkLoadedDocument) read it inside this same
    // lock, the rows found as loaded: the writer takes it instead of checking them all again.
    const RecordRow* checkedHeader = nullptr;
};

class DocumentEngine {
public:
    // Saves a document with lines: the header (new when its ID is not above 0; numbered in the
    // batch, and holding the new ID afterwards), its staff and service rows, its appointment
    // reminder, its lines with their stock movements and mirror lines into TOKFID, the returned
    // quantities they book, and the old-parts receipt (kind 37) of a work order. A stored document
    // has its rows replaced, the stock of its stored lines taken back first; it is read inside the
    // write transaction and refused when it was deleted or audited meanwhile. note is not read;
    // the extra statements run last, in the same batch.
    std::string writeDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules,
                              const RecordList& staff = {}, const RecordList& services = {}, std::string_view note = {},
                              const std::vector<std::string>& extraStatements = {}, const WindowSave& window = {});
    // The remark BZ of a stored document, all an audited document takes from its window, under the
    // write lock: refused with loaded's sentence when the document no longer stands as its window
    // loaded it (its remark, audit or lines changed elsewhere), and loaded taken again after the
    // write. "" when written, "更新数据时获取原数据失败！" when the document is gone, else the failure.
    std::string writeRemark(std::string_view documentId, std::string_view remark, LoadedRows& loaded);
    // The highest NO of wxsj under the condition (a where clause); 0 when there is none.
    long long getMaxDocumentNo(std::string_view condition = {});

    // A receipt or payment document: header, one sfkmx row per settled document (cg_sfkmx with
    // pending 1), and for a final save (pending 0) the partner's balance, the unallocated remainder
    // and the postings on the account, 231 and 19 or 101.
    std::string writePaymentDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules, int pending);
    // A daily income or expense document: header, one djfygl row per line (cg_djfygl with pending
    // 1), and for a final save the open part on the partner's balance and on 19 or 101, the
    // settled amount on the account with its sfkmx row, and the discount on 231.
    std::string writeIncomeExpenseDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules,
                                           int pending);

    // An account transfer, saved audited: header, each receiving line as a djfygl posting with its
    // sfkmx line, then the paying account's sfkmx line and posting. A stored transfer has its live
    // rows (or, after a cancelled audit, its pending ones) replaced.
    std::string writeTransferDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules);
    // A manufacturer settlement: header, and the repair orders with these IDs linked to it (JSBH,
    // JSLB, JSDWID; moved to the target state when one is given). A stored settlement first sets
    // free the orders it held. "没有可保存的明细数据" without orders. With loaded (the header as the
    // window loaded it) a stored settlement is refused when it was deleted or audited meanwhile,
    // and only the header columns the window changed are written.
    std::string writeSettlementDocument(RecordRow& header, const std::vector<std::string>& orderIds,
                                        std::string_view targetState = {}, const RecordRow* loaded = nullptr);
    // Audits a stored settlement with the orders its lines (one sfkmx row per order) name: the
    // lines, the account, discount, charges, cost (on 228, and out of the inventory account 39)
    // and receivable postings, the manufacturer's balance, and the audit marks of the settlement
    // and its orders. Refuses a settlement already audited, and one whose settled amount and
    // discount exceed its total.
    std::string auditSettlementDocument(const RecordRow& header, const RecordList& lines, const DocumentKindRules& rules);

    // Ships lines: what each line has not posted yet (unshippedQuantity) is posted to stock, added
    // to its SL and counted as returned on the line it was returned from (TYDID); the caller's
    // statements run last, in the same batch. The sold quantity itself never changes. A line that
    // carries shipprice moves at it: with shipnature as a priced movement of that nature, else as
    // its cost, written to its CBDJ.
    std::string updateReturnedQuantities(const RecordList& lines, const std::vector<std::string>& extraStatements = {});
    // Inserts and numbers new wxsj headers, all in one batch.
    std::string insertDocumentHeaders(const RecordList& headers);

    // Posts a saved document that is not audited yet and marks it audited (SH "3", with the
    // auditor and today's date, and the order state when one is given). The goods are posted on
    // the inventory account (39) at cost, signed as they moved, from the document's stored lines,
    // for a kind that posts its money or its stock cost; lines and auditTime are not read. With a
    // statement list the statements are handed back in it and nothing runs.
    std::string auditDocument(const RecordList& lines, std::string_view documentId, std::string_view auditTime,
                              std::string_view kindId, std::string_view partnerId, std::string_view staffId,
                              std::string_view accountId, std::string_view warehouseId, std::string_view payable,
                              std::string_view settledNow, std::string_view discount, const DocumentKindRules& rules,
                              std::string_view unitId = {}, std::string_view unitSettledNow = {},
                              std::string_view unitTotal = {}, std::vector<std::string>* statements = nullptr,
                              std::string_view newState = {});
    // auditDocument's statements for a header that the caller has just read under its write lock
    // (every column, or at least ID and SH), appended to statements; "" or the refusal of a header
    // that is gone or audited already, or the failure to read its lines, with nothing appended.
    std::string auditStatements(const RecordRow& stored, const RecordList& lines, std::string_view kindId,
                                std::string_view partnerId, std::string_view staffId, std::string_view accountId,
                                std::string_view warehouseId, std::string_view payable, std::string_view settledNow,
                                std::string_view discount, const DocumentKindRules& rules, std::string_view unitId,
                                std::string_view unitSettledNow, std::string_view unitTotal,
                                std::vector<std::string>& statements, std::string_view newState = {});
    // The statement that moves the partner's balance YE by the amount; "" when the partner ID is
    // not above 0.
    std::string adjustCustomerBalance(std::string_view partnerId, double amount);
    // Cancels the audit of a document after its refusals and, unless silent, the operator's Yes (the
    // question names the document by named when given). With shown (the rows its window loaded, or
    // its row as a list showed it) a document deleted or changed elsewhere since is refused under the
    // lock, and shown is taken again after the cancellation.
    std::string unauditDocument(std::string_view documentId, bool silent = false, ShownRows* shown = nullptr,
                                std::string_view named = {});
    // Deletes a document with its lines (their stock taken back), staff, services, pending postings
    // and payroll lines, cancelling its audit first in the same transaction. The list receives the
    // deletion's statements. With shown, as unauditDocument.
    std::string deleteDocument(std::string_view documentId, std::vector<std::string>& statements, ShownRows* shown = nullptr);
};

extern DocumentEngine documentEngine;
