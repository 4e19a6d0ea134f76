// Placing the rows of a category table under the fixed items: a few hand-made trees, and random
// trees against a plain transcription of the insertion rule (one search from the first record
// and one insertion into an array per row).
#include <gtest/gtest.h>

#include "data/categorytree.h"
#include "data/tablepatterns.h"

#include <cmath>
#include <random>

namespace {

RecordRow categoryRow(int id, const std::string& parent, const std::string& px, const std::string& name = "")
{
    RecordRow r;
    r.set("ID", std::to_string(id));
    r.set("MC", name.empty() ? "c" + std::to_string(id) : name);
    r.set("XMBH", std::to_string(id));
    r.set("FXMBH", parent);
    r.set("BZ", "");
    r.set("PX", px);
    return r;
}

// The rows as the database hands them over: ascending by FXMBH as a number, stable.
RecordList inLoadOrder(std::vector<RecordRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RecordRow& a, const RecordRow& b) { return readNumber(a.get("FXMBH")) < readNumber(b.get("FXMBH")); });
    RecordList list;
    for (RecordRow& r : rows) list.add(std::move(r));
    return list;
}

std::vector<TreeItemRecord> transcribedRule(const std::vector<std::string>& captions, const std::vector<int>& keys,
                                            int image, const RecordList& rows)
{
    std::vector<TreeItemRecord> records;
    for (std::size_t i = 0; i < captions.size(); ++i)
        records.push_back({captions[i], keys[i], std::to_string(keys[i]), 1, 0, image, ""});
    auto firstWithKey = [&](double p) {
        std::size_t j = 0;
        while (j < records.size() && std::fabs(records[j].key - p) > 1e-7) ++j;
        return j;
    };
    auto parentOf = [](const RecordRow& row) { return std::trunc(readNumber(row.get("FXMBH"))); };
    auto insert = [&](const RecordRow& row, std::size_t j) {
        const double p = parentOf(row);
        TreeItemRecord r{row.get("MC"), static_cast<int>(readNumber(row.get("ID"))), "", 1, 0, image, row.get("PX")};
        if (j < records.size()) {
            std::size_t at = j;
            for (std::size_t k = j + 1; k < records.size(); ++k) {
                if (readNumber(records[k].parentKey) < p - 1e-7) break;
                if (readNumber(records[k].sortPosition) > readNumber(r.sortPosition) + 1e-7) break;
                at = k;
            }
            r.parentKey = row.get("FXMBH");
            r.level = records[j].level + 1;
            records.insert(records.begin() + static_cast<std::ptrdiff_t>(at) + 1, r);
        } else {
            r.parentKey = "1";
            records.push_back(r);
        }
        return r.key;
    };
    // Rows whose parent is not there yet wait; once a key is placed, the rows waiting for it go in
    // in load order, then the rows waiting for those, generation by generation.
    std::vector<const RecordRow*> waiting;
    auto placeWaiting = [&](int key) {
        std::vector<int> generation{key};
        while (!generation.empty()) {
            std::vector<int> next;
            for (int k : generation)
                for (auto& w : waiting)
                    if (w && std::fabs(parentOf(*w) - k) <= 1e-7) {
                        next.push_back(insert(*w, firstWithKey(k)));
                        w = nullptr;
                    }
            generation = next;
        }
    };
    for (const RecordRow& row : rows) {
        const std::size_t j = firstWithKey(parentOf(row));
        if (j < records.size())
            placeWaiting(insert(row, j));
        else
            waiting.push_back(&row);
    }
    for (std::size_t i = 0; i < waiting.size(); ++i)
        if (const RecordRow* w = waiting[i]) {
            waiting[i] = nullptr;
            placeWaiting(insert(*w, records.size()));
        }
    return records;
}

std::string describe(const std::vector<TreeItemRecord>& records)
{
    std::string out;
    for (const TreeItemRecord& r : records)
        out += r.caption + "/" + std::to_string(r.key) + "/" + r.parentKey + "/" + std::to_string(r.level) + "/" +
               std::to_string(r.image) + "/" + r.sortPosition + "\n";
    return out;
}

std::vector<std::string> captionsOf(const std::vector<TreeItemRecord>& records)
{
    std::vector<std::string> out;
    for (const TreeItemRecord& r : records) out.push_back(r.caption + "@" + std::to_string(r.level));
    return out;
}

using Captions = std::vector<std::string>;

}  // namespace

TEST(PlaceTreeRows, ChildrenFollowTheirParentByPositionAndOrphansGoLast)
{
    const RecordList rows = inLoadOrder({
        categoryRow(5, "-1", "2", "电视"),
        categoryRow(6, "-1", "1", "空调"),
        categoryRow(7, "6", "1", "压缩机"),
        categoryRow(8, "6", "1", "电容"),  // the same PX as 7: after it
        categoryRow(9, "6", "0", "遥控器"),
        categoryRow(10, "-6", "1", "自修"),
        categoryRow(11, "44", "1", "无主"),    // no such parent
        categoryRow(3, "2", "1", "孙"),        // its parent row 2 is read after it: it waits for it
        categoryRow(2, "6", "5", "外机"),
        categoryRow(12, "5", "1", "液晶"),
        categoryRow(13, "0", "1", "顶层新增"), // a sibling added at the top level
    });
    const auto records = placeTreeRows({"所有分类", "维修自分类"}, {-1, -6}, 4, rows);
    EXPECT_EQ((Captions{"所有分类@1", "空调@2", "遥控器@3", "压缩机@3", "电容@3", "外机@3", "孙@4", "电视@2", "液晶@3", "维修自分类@1",
                        "自修@2", "顶层新增@1", "无主@1"}),
              captionsOf(records));
    for (const TreeItemRecord& r : records) EXPECT_EQ(4, r.image);
    EXPECT_EQ("-1", records[0].parentKey);
    EXPECT_EQ("", records[0].sortPosition);
    EXPECT_EQ("6", records[2].parentKey);
    EXPECT_EQ("1", records.back().parentKey);
    EXPECT_EQ(11, records.back().key);
}

// A category moved under one with a higher ID: its children and grandchildren, read before it,
// still hang below it; two categories that name each other as parent both stay in the tree.
TEST(PlaceTreeRows, ACategoryMovedUnderAHigherIdKeepsItsSubtree)
{
    const RecordList rows = inLoadOrder({
        categoryRow(3, "12", "1", "空调配件"),
        categoryRow(7, "3", "1", "压缩机"),
        categoryRow(8, "3", "2", "电机"),
        categoryRow(4, "8", "1", "电机轴"),
        categoryRow(12, "-1", "1", "电视配件"),
        categoryRow(20, "21", "1", "甲"),
        categoryRow(21, "20", "1", "乙"),
    });
    EXPECT_EQ((Captions{"配件资料中心@1", "电视配件@2", "空调配件@3", "压缩机@4", "电机@4", "电机轴@5", "乙@1", "甲@2"}),
              captionsOf(placeTreeRows({"配件资料中心"}, {-1}, 0, rows)));
}

TEST(PlaceTreeRows, EmptyTableGivesTheFixedItems)
{
    const auto records = placeTreeRows({"配件资料中心"}, {-1}, 0, RecordList());
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("配件资料中心/-1/-1/1/0/\n", describe(records));
}

TEST(PlaceTreeRows, RandomTreesKeepTheOrderOfTheRule)
{
    std::mt19937 random(20261213);
    for (int tree = 0; tree < 300; ++tree) {
        const int n = std::uniform_int_distribution<int>(0, 60)(random);
        // One fixed item, two, or three with a key given twice.
        const int shape = tree % 3;
        const bool twoRoots = shape != 0;
        std::vector<RecordRow> rows;
        std::uniform_int_distribution<int> px(0, 4);
        for (int id = 1; id <= n; ++id) {
            // Mostly a real row or a fixed key; now and then a missing parent, a top-level 0 or a
            // text that is no number.
            const int pick = std::uniform_int_distribution<int>(0, 19)(random);
            std::string parent;
            if (pick < 12)
                parent = std::to_string(std::uniform_int_distribution<int>(1, n)(random));
            else if (pick < 15)
                parent = "-1";
            else if (pick < 17)
                parent = twoRoots ? "-6" : "-1";
            else if (pick == 17)
                parent = std::to_string(n + 5);
            else if (pick == 18)
                parent = "0";
            else
                parent = "x";
            const int p = px(random);
            rows.push_back(categoryRow(id, parent, p == 4 ? "" : std::to_string(p)));
        }
        std::shuffle(rows.begin(), rows.end(), random);
        const RecordList list = inLoadOrder(std::move(rows));
        const Captions captions = shape == 0   ? Captions{"配件资料中心"}
                                  : shape == 1 ? Captions{"所有分类", "维修自分类"}
                                               : Captions{"所有分类", "维修自分类", "又一个"};
        const std::vector<int> keys = shape == 0   ? std::vector<int>{-1}
                                      : shape == 1 ? std::vector<int>{-1, -6}
                                                   : std::vector<int>{-6, -1, -6};
        ASSERT_EQ(describe(transcribedRule(captions, keys, 2, list)), describe(placeTreeRows(captions, keys, 2, list)))
            << "tree " << tree;
    }
}

TEST(PlaceTreeRows, ItemListBytes)
{
    const std::vector<TreeItemRecord> records{{"所有", -1, "-1", 1, 0, 3, ""}, {"AB", 258, "-1", 2, 0, 3, "1"}};
    // "所有" in GBK, 0, then image, selected image, value, state, level.
    const std::string expected("\xCB\xF9\xD3\xD0\x00"
                               "\x03\x00\x00\x00\x03\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x01\x00\x00\x00"
                               "AB\x00"
                               "\x03\x00\x00\x00\x03\x00\x00\x00\x02\x01\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00",
                               5 + 20 + 3 + 20);
    EXPECT_EQ(expected, treeItemList(records));
}
