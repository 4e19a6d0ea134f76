// Writes the rows of the system print templates (dylb, XT '1') as SQL for korvel_makedb: each
// template's layout is built as a print grid and stored in BZ as our own grid file, so that every
// kind a new database knows can print from the first day. BBWB stays empty: batch printing would
// prefer it, and the designer never writes it, so a filled one would hide a shop's later edits.
//
//   korvel_maketemplates <out.sql>
#include "data/sqltext.h"
#include "platform/codepage.h"
#include "platform/datasrc.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::CellArea;
using platform::DataSrc;

struct Field {
    std::string caption;  // the caption cell before the field
    std::string reference;  // table.column
};

struct TemplateRow {
    int id;
    std::string name;
    int kind;
    std::string category;  // LBBM
    std::string file;  // WJM: the name's pinyin initials + ".frf"
    std::vector<Field> header;  // two to a row
    std::vector<Field> body;  // captions above, references in the body row
    bool repairOrder = false;
};

std::string cellOf(const Field& f) { return "%" + f.caption + "_" + f.reference + "%"; }

void wholeRow(DataSrc& g, int row, const std::string& text, int size, bool bold)
{
    g.setText(row, 1, text);
    g.merge(row, 1, 1, g.colCount());
    g.setAlignment({row, 1, 1, g.colCount()}, 5);
    g.setFontSize({row, 1, 1, g.colCount()}, size);
    if (bold) g.setFontStyle({row, 1, 1, g.colCount()}, 1);
}

// The layout: company name, title, the header fields two to a row (caption, value), the captions
// of the lines, the body row, the amount in capital numerals and the service terms. HLX is
// answered through bodyRow (0 without lines).
DataSrc layoutOf(const TemplateRow& t, int& bodyRow)
{
    const int cols = t.body.empty() ? 4 : std::max<int>(4, static_cast<int>(t.body.size()));
    const int headerRows = static_cast<int>((t.header.size() + 1) / 2);
    const int rows = 2 + (t.repairOrder ? 1 : 0) + headerRows + (t.body.empty() ? 0 : 2) + 1 + (t.repairOrder ? 1 : 0);
    DataSrc g;
    g.setSize(rows, cols);
    for (int c = 1; c <= cols; ++c) g.setColumnWidth(c, 1800 / cols);
    int row = 1;
    wholeRow(g, row++, "%单位名称%", 32, true);
    wholeRow(g, row++, t.name, 28, true);
    if (t.repairOrder) {
        const int half = cols / 2;
        g.setText(row, 1, "电话：%单位电话%");
        g.merge(row, 1, 1, half);
        g.setText(row, half + 1, "地址：%单位地址%");
        g.merge(row, half + 1, 1, cols - half);
        ++row;
    }
    const int firstFramed = row;
    for (std::size_t i = 0; i < t.header.size(); i += 2) {
        const bool single = i + 1 == t.header.size();
        g.setText(row, 1, t.header[i].caption);
        g.setText(row, 2, cellOf(t.header[i]));
        if (single) {
            g.merge(row, 2, 1, cols - 1);
        } else {
            g.setText(row, 3, t.header[i + 1].caption);
            g.setText(row, 4, cellOf(t.header[i + 1]));
            if (cols > 4) g.merge(row, 4, 1, cols - 3);
        }
        ++row;
    }
    bodyRow = 0;
    if (!t.body.empty()) {
        for (std::size_t c = 0; c < t.body.size(); ++c) g.setText(row, static_cast<int>(c) + 1, t.body[c].caption);
        g.setFontStyle({row, 1, 1, cols}, 1);
        g.setAlignment({row, 1, 1, cols}, 5);
        ++row;
        for (std::size_t c = 0; c < t.body.size(); ++c) g.setText(row, static_cast<int>(c) + 1, cellOf(t.body[c]));
        bodyRow = row++;
    }
    g.setText(row, 1, "合计金额大写");
    g.setText(row, 2, "%合计金额大写%");
    g.merge(row, 2, 1, cols - 1);
    g.addBorders({firstFramed, 1, row - firstFramed + 1, cols}, platform::border::All);
    ++row;
    if (t.repairOrder) {
        g.setText(row, 1, "%服务条款%");
        g.merge(row, 1, 1, cols);
        g.setFontSize({row, 1, 1, cols}, 18);
    }
    return g;
}

std::vector<TemplateRow> systemTemplates()
{
    std::vector<TemplateRow> out;
    out.push_back({1, "维修单", 1, "110", "WXD.frf",
                   {{"维修单号", "wxsj.BH"}, {"接机日期", "wxsj.RQ"}, {"客户名称", "wxsj.KHXM"}, {"电话", "wxsj.GDDH"},
                    {"品牌", "wxsj.DQPP"}, {"型号", "wxsj.DQXH"}, {"机号", "wxsj.JH1"}, {"收费金额", "wxsj.HJJE"},
                    {"报修故障", "wxsj.BXGZ"}, {"地址", "wxsj.LXDZ"}},
                   {{"项目", "pjsj.MC"}, {"数量", "wxmx.SL"}, {"单价", "wxmx.DJ"}, {"金额", "wxmx.JE"}},
                   true});
    const std::vector<Field> goodsHeader = {{"单号", "wxsj.BH"}, {"往来单位", "khsj.MC"}, {"日期", "wxsj.RQ"}, {"合计", "wxsj.HJJE"}};
    const std::vector<Field> goodsBody = {{"编号", "pjsj.BH"}, {"名称", "pjsj.MC"}, {"数量", "wxmx.SL"}, {"单价", "wxmx.DJ"}, {"金额", "wxmx.JE"}};
    const std::pair<int, std::pair<const char*, const char*>> goods[] = {
        {2, {"进货单", "JHD"}}, {33, {"进货退货单", "JHTHD"}}, {3, {"销售单", "XSD"}}, {34, {"销售退货单", "XSTHD"}},
        {6, {"盘点调整单", "PDDZD"}}, {31, {"缺件申请单", "QJSQD"}}, {15, {"员工借件单", "YGJJD"}}, {16, {"员工还件单", "YGHJD"}},
        {14, {"订购进货单", "DGJHD"}}, {27, {"旧件返厂单", "JJFCD"}}, {8, {"厂家结算单", "CJJSD"}}};
    int id = 2;
    for (const auto& [kind, names] : goods)
        out.push_back({id++, names.first, kind, "", std::string(names.second) + ".frf", goodsHeader, goodsBody});
    const std::vector<Field> postingBody = {{"科目", "kjkm.MC"}, {"金额", "djfygl.JE"}, {"备注", "djfygl.BZ"}};
    out.push_back({id++, "应收款单", 4, "", "YSKD.frf", goodsHeader, {}});
    out.push_back({id++, "应付款单", 5, "", "YFKD.frf", goodsHeader, {}});
    out.push_back({id++, "日常收入单", 7, "", "RCSRD.frf", goodsHeader, postingBody});
    out.push_back({id++, "日常支出单", 21, "", "RCZCD.frf", goodsHeader, postingBody});
    out.push_back({id++, "转账单", 38, "", "ZZD.frf", {{"单号", "wxsj.BH"}, {"日期", "wxsj.RQ"}, {"合计", "wxsj.HJJE"}},
                   {{"帐户编号", "kjkm.BH"}, {"收款帐户", "kjkm.MC"}, {"收款金额", "djfygl.JE"}, {"收款备注", "djfygl.BZ"}}});
    return out;
}

// The SQL files are UTF-8; korvel_makedb stores their texts as GBK.
std::string utf8(const std::string& gbk) { return platform::gbkToUtf8(gbk); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: korvel_maketemplates <out.sql>\n";
        return 2;
    }
    std::string sql = "-- The system print templates, made by korvel_maketemplates.\n";
    for (const TemplateRow& t : systemTemplates()) {
        int bodyRow = 0;
        const DataSrc grid = layoutOf(t, bodyRow);
        sql += "INSERT INTO dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ, S1, S2, D1, I1, BBWB) VALUES (" +
               std::to_string(t.id) + ", '" + utf8(t.name) + "', '" + std::to_string(t.kind) + "', '" + t.category + "', '" +
               t.file + "', '" + std::to_string(bodyRow) + "', '1', '', " + blobSql(platform::saveGridFile(grid)) +
               ", '', '', 0, 0, '');\n";
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << sql;
    if (!out.flush()) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
