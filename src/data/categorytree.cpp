#include "data/categorytree.h"

#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/json/scriptvalue.h"
#include "platform/treelist.h"
#include "data/tolerance.h"

#include <climits>
#include <cmath>
#include <unordered_map>

namespace {

// The records stay where they were made; the display order is a chain through `next`, so that
// placing a row costs only the walk past its earlier siblings, not a search of the whole list or
// a move of everything after it.
class TreeChain {
public:
    explicit TreeChain(std::size_t size)
    {
        records_.reserve(size);
        links_.reserve(size);
    }

    void append(TreeItemRecord record, double parentNumber, double sortNumber)
    {
        const int at = add(std::move(record), parentNumber, sortNumber);
        if (tail_ < 0)
            head_ = at;
        else
            links_[static_cast<std::size_t>(tail_)].next = at;
        tail_ = at;
    }

    void insertAfter(int after, TreeItemRecord record, double parentNumber, double sortNumber)
    {
        const int at = add(std::move(record), parentNumber, sortNumber);
        Link& before = links_[static_cast<std::size_t>(after)];
        links_[static_cast<std::size_t>(at)].next = before.next;
        before.next = at;
        if (tail_ == after) tail_ = at;
    }

    // The first record in display order whose key is p; -1 when none.
    int findKey(double p) const
    {
        if (p < INT_MIN || p > INT_MAX) return -1;
        const int key = static_cast<int>(p);
        auto found = keys_.find(key);
        if (found == keys_.end()) return -1;
        if (found->second.count == 1) return found->second.first;
        // Two records with one key (a fixed key given twice, a row with a fixed item's key):
        // which stands first depends on where they were placed.
        for (int k = head_; k >= 0; k = links_[static_cast<std::size_t>(k)].next)
            if (records_[static_cast<std::size_t>(k)].key == key) return k;
        return -1;
    }

    // The record after which a row with parent key p and position px goes: from j on, past
    // every record whose parent key is not below p and whose position is not above px.
    int insertPosition(int j, double p, double px) const
    {
        int at = j;
        for (int k = links_[static_cast<std::size_t>(j)].next; k >= 0; k = links_[static_cast<std::size_t>(k)].next) {
            const Link& l = links_[static_cast<std::size_t>(k)];
            if (l.parentNumber < p - kTolerance || l.sortNumber > px + kTolerance) break;
            at = k;
        }
        return at;
    }

    const TreeItemRecord& record(int at) const { return records_[static_cast<std::size_t>(at)]; }

    std::vector<TreeItemRecord> takeInOrder()
    {
        std::vector<TreeItemRecord> out;
        out.reserve(records_.size());
        for (int k = head_; k >= 0; k = links_[static_cast<std::size_t>(k)].next)
            out.push_back(std::move(records_[static_cast<std::size_t>(k)]));
        return out;
    }

private:
    struct Link {
        double parentNumber;
        double sortNumber;
        int next;
    };
    struct KeyEntry {
        int first;
        int count;
    };

    int add(TreeItemRecord record, double parentNumber, double sortNumber)
    {
        const int at = static_cast<int>(records_.size());
        ++keys_.try_emplace(record.key, KeyEntry{at, 0}).first->second.count;
        records_.push_back(std::move(record));
        links_.push_back(Link{parentNumber, sortNumber, -1});
        return at;
    }

    std::vector<TreeItemRecord> records_;
    std::vector<Link> links_;
    std::unordered_map<int, KeyEntry> keys_;
    int head_ = -1;
    int tail_ = -1;
};

}  // namespace

std::vector<TreeItemRecord> placeTreeRows(const std::vector<std::string>& captions, const std::vector<int>& keys,
                                          int image, const RecordList& rows)
{
    const std::size_t fixed = std::min(captions.size(), keys.size());
    TreeChain chain(fixed + static_cast<std::size_t>(rows.count()));
    for (std::size_t i = 0; i < fixed; ++i)
        chain.append(TreeItemRecord{captions[i], keys[i], std::to_string(keys[i]), 1, 0, image, std::string()}, keys[i], 0);

    // A row whose parent comes later in the load order (a category moved under one with a higher
    // ID) waits for it; only a row whose parent never comes goes to the end at the top level.
    const std::size_t count = static_cast<std::size_t>(rows.count());
    std::vector<double> parents(count);
    std::unordered_map<long long, std::vector<std::size_t>> waiting;
    std::vector<bool> placed(count, false);

    auto place = [&](std::size_t i, int parentAt) {
        const RecordRow& row = rows.at(static_cast<long long>(i) + 1);
        std::string position = row.get("PX");
        const double px = readNumber(position);
        TreeItemRecord record{row.get("MC"), jsondetail::truncateToInt(readNumber(row.view("ID"))), std::string(), 1, 0,
                              image, std::move(position)};
        const int key = record.key;
        if (parentAt >= 0) {
            record.level = chain.record(parentAt).level + 1;
            record.parentKey = row.get("FXMBH");
            chain.insertAfter(chain.insertPosition(parentAt, parents[i], px), std::move(record), readNumber(row.view("FXMBH")), px);
        } else {
            record.parentKey = "1";
            chain.append(std::move(record), 1, px);
        }
        placed[i] = true;
        return key;
    };
    // The rows that waited for a key just placed, siblings together, then theirs in turn.
    auto placeWaiting = [&](int firstKey) {
        std::vector<int> keysPlaced{firstKey};
        for (std::size_t next = 0; next < keysPlaced.size(); ++next) {
            auto found = waiting.find(keysPlaced[next]);
            if (found == waiting.end()) continue;
            const std::vector<std::size_t> children = std::move(found->second);
            waiting.erase(found);
            for (std::size_t child : children) {
                const int at = chain.findKey(parents[child]);
                if (!placed[child] && at >= 0) keysPlaced.push_back(place(child, at));
            }
        }
    };

    for (std::size_t i = 0; i < count; ++i) {
        parents[i] = std::trunc(readNumber(rows.at(static_cast<long long>(i) + 1).view("FXMBH")));
        const int j = chain.findKey(parents[i]);
        if (j >= 0) {
            placeWaiting(place(i, j));
        } else if (parents[i] >= INT_MIN && parents[i] <= INT_MAX) {
            waiting[static_cast<long long>(parents[i])].push_back(i);
        } else {
            placeWaiting(place(i, -1));
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!placed[i]) placeWaiting(place(i, -1));
    return chain.takeInOrder();
}

std::string treeItemList(const std::vector<TreeItemRecord>& records)
{
    std::string list;
    for (const TreeItemRecord& r : records) platform::appendTreeListItem(list, r.caption, r.image, r.image, r.key, r.state, r.level);
    return list;
}

void GenericTables::loadTree(std::string_view table, platform::TreeTarget& tree, const std::vector<std::string>& captions,
                             const std::vector<int>& keys, const std::vector<int>& images, std::string_view condition)
{
    tree.beginLoad();
    const int image = images.empty() ? 0 : images.front();
    RecordList rows = queryList("select * from " + std::string(table) + std::string(condition) + " order by FXMBH+0");
    const std::string list = treeItemList(placeTreeRows(captions, keys, image, rows));
    tree.setItemList(std::string());
    tree.setItemList(list);
    tree.endLoad();
    tree.expand(0);
}

void GenericTables::addTreeNode(std::string_view table, platform::TreeTarget& tree, int mode)
{
    const int selected = tree.selectedIndex();
    const int parent = mode == 1 ? tree.parentIndex(selected) : selected;
    const std::string parentKey = std::to_string(parent >= 0 ? tree.itemValue(parent) : 0);
    const std::string name(table);
    const RecordRow top = queryFirst("select max(PX) as max from " + name + " where FXMBH=" + quoteSql(parentKey));
    const std::string position = jsondetail::numberToText(readNumber(top.view("max")) + 1);

    long long id = 0;
    const std::string insert =
        "insert into " + name +
        sqlBuilder.buildValues("MC=" + quoteSql("分类") + ",FXMBH=" + quoteSql(parentKey) + ",PX=" + quoteSql(position)) + ";";
    if (!tablepattern::insertInBatch("_pjlbid_", insert, {"update " + name + " set XMBH='_pjlbid_' where ID ='_pjlbid_'"}, id)
             .empty())
        return;

    const int item = tree.insertItem(parent, "分类", jsondetail::truncateToInt(static_cast<double>(id)), 0);
    if (parent >= 0) tree.expand(parent);
    tree.expand(item);
    tree.setSelectedIndex(item);
    tree.setFocus();
    tree.editLabel(item);
}
