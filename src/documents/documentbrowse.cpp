/*
 * Builds the one-row query for a neighbouring document and the message for either end.
 */
#include "documents/documentbrowse.h"

#include "data/sqltext.h"

std::string browseDocumentSql(const std::string& filter, const std::string& documentId, int direction)
{
    // Descending order puts the nearest smaller ID first.
    if (direction == -1) return filter + " and wxsj.ID<" + quoteSql(documentId) + " ORDER BY wxsj.ID desc limit 0,1";
    return filter + " and wxsj.ID>" + quoteSql(documentId) + " ORDER BY wxsj.ID limit 0,1";
}

const char* browseEndMessage(int direction)
{
    return direction == -1 ? "已是第一条数据了！" : "已是最后一条数据了！";
}
