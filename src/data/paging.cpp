/*
 * Works out row offsets, page counts and link numbers for paged lists, storing each result before
 * answering it. The pager's page count has to be computed or set first, because the next page and
 * the links read the stored value.
 */
#include "data/paging.h"

#include <cmath>

void PageQuery::setPage(int page)
{
    if (pageSize_ == 0) pageSize_ = 100;
    page_ = page == 0 ? 1 : page;
}

int PageQuery::getOffset()
{
    offset_ = static_cast<int>(std::trunc((static_cast<double>(page_) - 1.0) * static_cast<double>(pageSize_)));
    return offset_;
}

int Pager::getPageCount()
{
    // A page size of 0 is never handed over; it counts as no pages rather than a division by zero.
    if (pageSize_ == 0) {
        pageCount_ = 0;
        return pageCount_;
    }
    // 101 rows at size 100 leave remainder 1, so 1.01 + 1 is cut to 2; 200 rows divide evenly and
    // give 2.
    double total = total_, size = pageSize_;
    double r = std::fmod(total, size);
    pageCount_ = static_cast<int>(std::trunc(std::fabs(r) <= 1e-7 ? total / size : total / size + 1));
    return pageCount_;
}

int Pager::getPreviousPage()
{
    previousPage_ = currentPage_ - 2 > 1e-7 ? currentPage_ - 1 : 1;
    return previousPage_;
}

int Pager::getNextPage()
{
    nextPage_ = currentPage_ + 1 - pageCount_ <= 1e-7 ? currentPage_ + 1 : pageCount_;
    return nextPage_;
}

void Pager::getPageLinks(std::vector<int>& links)
{
    int first = 1, last = pageCount_;
    if (pageCount_ > 10) {
        first = currentPage_ - 4;
        last = currentPage_ + 5;
        if (first < 1) {
            first = 1;
            last = 10;
        }
        // Page 18 of 20 would give 14 to 23, so the window becomes 11 to 20.
        if (last > pageCount_) {
            first = pageCount_ - 9;
            last = pageCount_;
        }
    }
    pageLinks_.clear();
    for (int p = first; p <= last; ++p) pageLinks_.push_back(p);
    links = pageLinks_;
}
