#include "data/categorytree.h"
#include "data/categorytreeruns.h"

#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/json/scriptvalue.h"
#include "platform/treelist.h"
#include "data/tolerance.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

int treeChainRunItems = 32;

namespace {

// The numbers by which a row is placed.
struct TreeRowNumbers {
    int key;        // ID
    double parent;  // FXMBH as read
    double px;
};

// An item in display order: a fixed item (source -1 - its index) or a row (its index), and its level.
struct TreePlace {
    int source;
    int level;
};

// The items stay where they were made; the display order is a chain through `next`, so that
// placing a row costs only the walk past its earlier siblings, not a search of the whole list or
// a move of everything after it. Only numbers are held, so a long table is placed in little memory.
// The chain is cut into runs of neighbouring items that know their lowest parent key and highest
// position: the walk steps over a whole run that it would pass item by item (many top-level
// siblings with one position walk the whole chain otherwise).
class TreeChain {
public:
    explicit TreeChain(std::size_t size)
    {
        items_.reserve(size);
        keys_.reserve(size);
    }

    void append(int source, int key, int level, double parentNumber, double sortNumber)
    {
        if (tail_ < 0) {
            const int at = add(source, key, level, parentNumber, sortNumber);
            head_ = tail_ = at;
            runs_.push_back(Run{at, at, 0, parentNumber, sortNumber, false});
            joinRun(at, 0);
            return;
        }
        insertAfter(tail_, source, key, level, parentNumber, sortNumber);
    }

    void insertAfter(int after, int source, int key, int level, double parentNumber, double sortNumber)
    {
        const int at = add(source, key, level, parentNumber, sortNumber);
        Item& before = items_[static_cast<std::size_t>(after)];
        items_[static_cast<std::size_t>(at)].next = before.next;
        before.next = at;
        if (tail_ == after) tail_ = at;
        const int run = before.run;
        if (runs_[static_cast<std::size_t>(run)].last == after) runs_[static_cast<std::size_t>(run)].last = at;
        joinRun(at, run);
        if (runs_[static_cast<std::size_t>(run)].count > 2 * treeChainRunItems) splitRun(run);
    }

    // The first item in display order whose key is p; -1 when none.
    int findKey(double p) const
    {
        if (p < INT_MIN || p > INT_MAX) return -1;
        const int key = static_cast<int>(p);
        auto found = keys_.find(key);
        if (found == keys_.end()) return -1;
        if (found->second.count == 1) return found->second.first;
        // Two items with one key (a fixed key given twice, a row with a fixed item's key):
        // which stands first depends on where they were placed.
        for (int k = head_; k >= 0; k = items_[static_cast<std::size_t>(k)].next)
            if (items_[static_cast<std::size_t>(k)].key == key) return k;
        return -1;
    }

    // The item after which a row with parent key p and position px goes: from j on, past
    // every item whose parent key is not below p and whose position is not above px.
    int insertPosition(int j, double p, double px) const
    {
        int at = j;
        for (int k = items_[static_cast<std::size_t>(j)].next; k >= 0;) {
            const Item& item = items_[static_cast<std::size_t>(k)];
            const Run& run = runs_[static_cast<std::size_t>(item.run)];
            if (k == run.first && !run.unsure && passes(run.lowestParent, run.highestSort, p, px)) {
                at = run.last;
                k = items_[static_cast<std::size_t>(run.last)].next;
                continue;
            }
            if (!passes(item.parentNumber, item.sortNumber, p, px)) break;
            at = k;
            k = item.next;
        }
        return at;
    }

    int level(int at) const { return items_[static_cast<std::size_t>(at)].level; }

    std::vector<TreePlace> order() const
    {
        std::vector<TreePlace> out;
        out.reserve(items_.size());
        for (int k = head_; k >= 0; k = items_[static_cast<std::size_t>(k)].next)
            out.push_back(TreePlace{items_[static_cast<std::size_t>(k)].source, items_[static_cast<std::size_t>(k)].level});
        return out;
    }

private:
    struct Item {
        double parentNumber;
        double sortNumber;
        int source;
        int key;
        int level;
        int next;
        int run;
    };
    struct KeyEntry {
        int first;
        int count;
    };
    // Neighbouring items from first to last in chain order. unsure: one of them holds a number
    // that does not compare (NaN), so the run is walked item by item.
    struct Run {
        int first;
        int last;
        int count;
        double lowestParent;
        double highestSort;
        bool unsure;
    };

    static bool passes(double parentNumber, double sortNumber, double p, double px)
    {
        return !(parentNumber < p - kTolerance || sortNumber > px + kTolerance);
    }

    int add(int source, int key, int level, double parentNumber, double sortNumber)
    {
        const int at = static_cast<int>(items_.size());
        ++keys_.try_emplace(key, KeyEntry{at, 0}).first->second.count;
        items_.push_back(Item{parentNumber, sortNumber, source, key, level, -1, -1});
        return at;
    }

    void joinRun(int at, int run)
    {
        Item& item = items_[static_cast<std::size_t>(at)];
        Run& r = runs_[static_cast<std::size_t>(run)];
        item.run = run;
        ++r.count;
        r.lowestParent = std::min(r.lowestParent, item.parentNumber);
        r.highestSort = std::max(r.highestSort, item.sortNumber);
        if (std::isnan(item.parentNumber) || std::isnan(item.sortNumber)) r.unsure = true;
    }

    // The second half of a long run becomes a run of its own.
    void splitRun(int run)
    {
        Run& r = runs_[static_cast<std::size_t>(run)];
        int middle = r.first;
        for (int i = 1; i < r.count / 2; ++i) middle = items_[static_cast<std::size_t>(middle)].next;
        const int secondFirst = items_[static_cast<std::size_t>(middle)].next;
        const int secondLast = r.last;
        const int firstOfRun = r.first;
        runs_.push_back(Run{secondFirst, secondLast, 0, items_[static_cast<std::size_t>(secondFirst)].parentNumber,
                            items_[static_cast<std::size_t>(secondFirst)].sortNumber, false});
        const int second = static_cast<int>(runs_.size()) - 1;
        Run& kept = runs_[static_cast<std::size_t>(run)];
        kept = Run{firstOfRun, middle, 0, items_[static_cast<std::size_t>(firstOfRun)].parentNumber,
                   items_[static_cast<std::size_t>(firstOfRun)].sortNumber, false};
        for (int k = firstOfRun;; k = items_[static_cast<std::size_t>(k)].next) {
            joinRun(k, run);
            if (k == middle) break;
        }
        for (int k = secondFirst;; k = items_[static_cast<std::size_t>(k)].next) {
            joinRun(k, second);
            if (k == secondLast) break;
        }
    }

    std::vector<Item> items_;
    std::vector<Run> runs_;
    std::unordered_map<int, KeyEntry> keys_;
    int head_ = -1;
    int tail_ = -1;
};

// The fixed items, then the rows (in load order) placed by the rule of placeTreeRows.
std::vector<TreePlace> placeTreeOrder(const std::vector<int>& keys, std::size_t fixed, const std::vector<TreeRowNumbers>& rows)
{
    TreeChain chain(fixed + rows.size());
    for (std::size_t i = 0; i < fixed; ++i) chain.append(-1 - static_cast<int>(i), keys[i], 1, keys[i], 0);

    // A row whose parent comes later in the load order (a category moved under one with a higher
    // ID) waits for it; only a row whose parent never comes goes to the end at the top level.
    const std::size_t count = rows.size();
    std::vector<double> parents(count);
    std::unordered_map<long long, std::vector<std::size_t>> waiting;
    std::vector<bool> placed(count, false);

    auto place = [&](std::size_t i, int parentAt) {
        const TreeRowNumbers& row = rows[i];
        const int source = static_cast<int>(i);
        if (parentAt >= 0)
            chain.insertAfter(chain.insertPosition(parentAt, parents[i], row.px), source, row.key, chain.level(parentAt) + 1, row.parent,
                              row.px);
        else
            chain.append(source, row.key, 1, 1, row.px);
        placed[i] = true;
        return row.key;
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
        parents[i] = std::trunc(rows[i].parent);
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
    return chain.order();
}

TreeRowNumbers treeRowNumbers(std::string_view id, std::string_view parent, std::string_view px)
{
    return TreeRowNumbers{jsondetail::truncateToInt(readNumber(id)), readNumber(parent), readNumber(px)};
}

}  // namespace

std::vector<TreeItemRecord> placeTreeRows(const std::vector<std::string>& captions, const std::vector<int>& keys,
                                          int image, const RecordList& rows)
{
    const std::size_t fixed = std::min(captions.size(), keys.size());
    std::vector<TreeRowNumbers> numbers;
    numbers.reserve(static_cast<std::size_t>(rows.count()));
    for (const RecordRow& row : rows) numbers.push_back(treeRowNumbers(row.view("ID"), row.view("FXMBH"), row.view("PX")));
    std::vector<TreeItemRecord> records;
    records.reserve(fixed + numbers.size());
    for (const TreePlace& place : placeTreeOrder(keys, fixed, numbers)) {
        if (place.source < 0) {
            const std::size_t f = static_cast<std::size_t>(-1 - place.source);
            records.push_back(TreeItemRecord{captions[f], keys[f], std::to_string(keys[f]), 1, 0, image, std::string()});
            continue;
        }
        const RecordRow& row = rows.at(place.source + 1);
        // A row under its parent keeps its FXMBH; one that found no parent stands at the end at level 1.
        records.push_back(TreeItemRecord{row.get("MC"), numbers[static_cast<std::size_t>(place.source)].key,
                                         place.level > 1 ? row.get("FXMBH") : std::string("1"), place.level, 0, image, row.get("PX")});
    }
    return records;
}

std::string treeItemList(const std::vector<TreeItemRecord>& records)
{
    std::string list;
    for (const TreeItemRecord& r : records) platform::appendTreeListItem(list, r.caption, r.image, r.image, r.key, r.state, r.level);
    return list;
}

void ShownCategories::note(int id, std::string_view name, std::string_view parent, std::string_view position)
{
    rows_[id] = {std::string(name), std::string(parent), std::string(position)};
}

RecordRow ShownCategories::row(int id) const
{
    RecordRow row;
    const auto at = rows_.find(id);
    if (at == rows_.end()) return row;
    row.set("ID", std::to_string(id));
    row.set("MC", at->second[0]);
    row.set("FXMBH", at->second[1]);
    row.set("PX", at->second[2]);
    return row;
}

void ShownCategories::noteAgain(int id, const RecordRow& stored)
{
    if (stored.view("ID").empty()) {
        rows_.erase(id);
        return;
    }
    note(id, stored.view("MC"), stored.view("FXMBH"), stored.view("PX"));
}

void GenericTables::loadTree(std::string_view table, platform::TreeTarget& tree, const std::vector<std::string>& captions,
                             const std::vector<int>& keys, const std::vector<int>& images, std::string_view condition)
{
    loadTree(table, tree, captions, keys, images, nullptr, condition);
}

void GenericTables::loadTree(std::string_view table, platform::TreeTarget& tree, const std::vector<std::string>& captions,
                             const std::vector<int>& keys, const std::vector<int>& images, ShownCategories* shown,
                             std::string_view condition)
{
    if (shown) shown->clear();
    tree.beginLoad();
    const int image = images.empty() ? 0 : images.front();
    // Only the columns the tree shows or places by, read straight into numbers and one text of
    // the captions, in table order: a table of ten thousand categories is held in little memory.
    std::vector<TreeRowNumbers> stored;
    // FXMBH+0 (given: not NULL) beside its row's index, so that the sort below reads no other array.
    struct LoadKey {
        bool given;
        double value;
        std::size_t row;
    };
    std::vector<LoadKey> sorted;
    std::string names;
    std::vector<std::size_t> nameEnds;
    const bool read = dbConnection.eachRow(
        "select ID, MC, FXMBH, PX, FXMBH+0 from " + std::string(table) + std::string(condition),
        [&](const std::vector<std::string_view>& values) {
            stored.push_back(treeRowNumbers(values[0], values[2], values[3]));
            if (shown) shown->note(stored.back().key, values[1], values[2], values[3]);
            sorted.push_back(LoadKey{!values[4].empty(), values[4].empty() ? 0.0 : readNumber(values[4]), stored.size() - 1});
            names.append(values[1]);
            nameEnds.push_back(names.size());
        },
        [&] {
            stored.clear();
            sorted.clear();
            names.clear();
            nameEnds.clear();
            if (shown) shown->clear();
        });
    // A failed read shows the fixed items alone, as an empty table does.
    if (!read) {
        stored.clear();
        sorted.clear();
        if (shown) shown->clear();
    }
    // The load order "order by FXMBH+0" asks of the engine (NULL first, equal keys in table
    // order), sorted here on the numbers: the engine's sort of whole rows cost more than the rest.
    std::sort(sorted.begin(), sorted.end(), [](const LoadKey& a, const LoadKey& b) {
        if (a.given != b.given) return !a.given;
        if (a.value < b.value) return true;
        if (b.value < a.value) return false;
        return a.row < b.row;
    });
    std::vector<std::size_t> order(sorted.size());
    std::vector<TreeRowNumbers> numbers;
    numbers.reserve(order.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        order[i] = sorted[i].row;
        numbers.push_back(stored[order[i]]);
    }
    const std::size_t fixed = std::min(captions.size(), keys.size());
    std::string list;
    for (const TreePlace& place : placeTreeOrder(keys, fixed, numbers)) {
        if (place.source < 0) {
            const std::size_t f = static_cast<std::size_t>(-1 - place.source);
            platform::appendTreeListItem(list, captions[f], image, image, keys[f], 0, 1);
            continue;
        }
        const std::size_t r = order[static_cast<std::size_t>(place.source)];
        const std::size_t begin = r == 0 ? 0 : nameEnds[r - 1];
        platform::appendTreeListItem(list, std::string_view(names).substr(begin, nameEnds[r] - begin), image, image, stored[r].key, 0,
                                     place.level);
    }
    tree.setItemList(std::string());
    tree.setItemList(list);
    tree.endLoad();
    tree.expand(0);
}

void GenericTables::addTreeNode(std::string_view table, platform::TreeTarget& tree, int mode, ShownCategories* shown)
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

    const int value = jsondetail::truncateToInt(static_cast<double>(id));
    // The tree shows the new row as it was written: its label's name is compared with that.
    if (shown) shown->note(value, "分类", parentKey, position);
    const int item = tree.insertItem(parent, "分类", value, 0);
    if (parent >= 0) tree.expand(parent);
    tree.expand(item);
    tree.setSelectedIndex(item);
    tree.setFocus();
    tree.editLabel(item);
}
