#pragma once
// One page of a list: the request (PageQuery), the data layer's answer (PageResult) and the page
// state that a list window's pager bar shows (Pager). Rows go in and out as copies.
#include "data/record.h"

#include <string>
#include <string_view>
#include <vector>

class PageQuery {
public:
    int getPage() const { return page_; }
    // A size still 0 becomes 100; page 0 is taken as page 1.
    void setPage(int page);
    int getPageSize() const { return pageSize_; }
    void setPageSize(int size) { pageSize_ = size; }
    // (page - 1) x page size, stored as the offset.
    int getOffset();
    void setOffset(int offset) { offset_ = offset; }
    // Texts A and B: two free extra texts that the pager carries; nothing sets or reads them.
    std::string getTextA() const { return textA_; }
    void setTextA(std::string_view text) { textA_.assign(text); }
    std::string getTextB() const { return textB_; }
    void setTextB(std::string_view text) { textB_.assign(text); }
    // The list's select statement, without a limit clause.
    std::string getSql() const { return sql_; }
    void setSql(std::string_view sql) { sql_.assign(sql); }

private:
    int page_ = 0;
    int pageSize_ = 0;
    int offset_ = 0;
    std::string textA_;
    std::string textB_;
    std::string sql_;
};

class PageResult {
public:
    void setRows(const RecordList& rows) { rows_ = rows; }
    void setRows(RecordList&& rows) { rows_ = std::move(rows); }
    RecordList getRows() const { return rows_; }
    void setTotal(int total) { total_ = total; }
    int getTotal() const { return total_; }

private:
    RecordList rows_;
    int total_ = 0;
};

class Pager {
public:
    void setRows(const RecordList& rows) { rows_ = rows; }
    void setRows(RecordList&& rows) { rows_ = std::move(rows); }
    RecordList getRows() const { return rows_; }
    const RecordList& rows() const { return rows_; }
    void setTotal(int total) { total_ = total; }
    int getTotal() const { return total_; }
    void setPageSize(int size) { pageSize_ = size; }
    int getPageSize() const { return pageSize_; }
    void setPageCount(int count) { pageCount_ = count; }
    // Computes, stores and answers the number of pages (0 rows: 0 pages).
    int getPageCount();
    void setCurrentPage(int page) { currentPage_ = page; }
    int getCurrentPage() const { return currentPage_; }
    void setPreviousPage(int page) { previousPage_ = page; }
    // The page before the current one, at least 1; stored.
    int getPreviousPage();
    void setNextPage(int page) { nextPage_ = page; }
    // The page after the current one, or the stored page count when there is none; stored.
    int getNextPage();
    // The numbered links: at most ten pages around the current one (it fifth), within the
    // stored page count; stored and copied into links.
    void getPageLinks(std::vector<int>& links);

private:
    int total_ = 0;
    int pageSize_ = 0;
    int pageCount_ = 0;
    int currentPage_ = 0;
    int previousPage_ = 0;
    int nextPage_ = 0;
    std::vector<int> pageLinks_;
    RecordList rows_;
};
