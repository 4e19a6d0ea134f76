#pragma once
// Previous and next within a document window's filter: the document windows and the work-order
// window step through wxsj by ID the same way.
#include <string>

// The statement of the previous (direction -1) or next (any other) document after the filter's
// where clause. A document not saved yet has the empty ID, which every integer ID precedes.
std::string browseDocumentSql(const std::string& filter, const std::string& documentId, int direction);
// "已是第一条数据了！" for previous, "已是最后一条数据了！" for next.
const char* browseEndMessage(int direction);
