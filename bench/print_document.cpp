// Printing a saved 200-line goods document to PDF through its shipped template (the template row,
// loading its grid file through the print file, the filling, the painting of the pages) against
// drawing the same filled cells straight with a QPainter on a QPdfWriter. Target: at most 2 x.
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "platform/datasrc.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "printing/gridpainter.h"
#include "printing/paper.h"
#include "printing/printdata.h"
#include "printing/printdocument.h"

#include "ratioreporter.h"
#include "shopdata.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr int kLines = 200;
std::string pdfPath;  // GBK
std::string nativePdfPath;

// A copy of the blank database in folder, which the program opens, with one purchase document of
// kLines lines.
bool makeDatabase(const std::filesystem::path& folder)
{
    const std::filesystem::path file = shopdata::runOnCopy(shopdata::executableFolder().parent_path() / "db" / "kv_data.wdb", folder);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) return false;
    shopdata::exec(db, "begin");
    shopdata::exec(db, "insert into khsj (ID,BH,MC) values (5,'DW-5','华南配件供应商')");
    shopdata::exec(db, "insert into pjsj (ID,BH,MC) values (12,'PJ-12','压缩机'),(15,'PJ-15','电容'),(16,'PJ-16','遥控器')");
    shopdata::exec(db, "insert into wxsj (ID,KID,BH,DWID,RQ,HJJE) values (1000,'2','JH-1000','5','2024-03-05',98765.4)");
    const char* parts[] = {"12", "15", "16"};
    for (int i = 1; i <= kLines; ++i) {
        const int quantity = i % 7 + 1;
        const std::string sql = "insert into wxmx (DJID,PJID,SL,DJ,JE,ZT) values ('1000','" + std::string(parts[i % 3]) + "'," +
                                std::to_string(quantity) + ",12.5," + std::to_string(quantity * 12.5) + ",'')";
        shopdata::exec(db, sql.c_str());
    }
    shopdata::exec(db, "commit");
    sqlite3_close(db);
    return true;
}

platform::DataSrc printedGrid()
{
    const RecordRow row = documentTables.queryRow("select * from dylb where ID='2'");
    const std::string bz = genericTables.readBlob("select BZ from dylb where ID ='2'");
    platform::DataSrc grid;
    loadTemplateLayout(bz, row.get("BBWB"), printFilePath(), grid);
    fillDocumentPrintData("2", "1000", grid, std::atoi(row.get("HLX").c_str()), row.get("KID"));
    return grid;
}

void BM_PrintDocumentThroughTemplate(benchmark::State& state)
{
    for (auto _ : state) {
        const platform::DataSrc grid = printedGrid();
        bool ok = writeGridPdf(grid, pdfPath);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_PrintDocumentThroughTemplate)->Unit(benchmark::kMillisecond);

// The same filled cells, drawn with nothing but a painter: a frame and the text per cell, rows
// paged at the printable height.
void BM_DrawFilledCells(benchmark::State& state)
{
    const platform::DataSrc grid = printedGrid();
    const platform::PrintInf& inf = grid.printInf();
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(nativePdfPath));
        writer.setPageLayout(pageLayoutOf(inf));
        writer.setResolution(254);  // one device pixel per tenth of a millimetre
        QPainter painter(&writer);
        const int pageHeight = printableHeight(inf);
        int y = 0;
        for (int r = 1; r <= grid.rowCount(); ++r) {
            if (y + grid.rowHeight(r) > pageHeight) {
                writer.newPage();
                y = 0;
            }
            int x = 0;
            for (int c = 1; c <= grid.colCount(); ++c) {
                const QRect box(x, y, grid.columnWidth(c), grid.rowHeight(r));
                QFont font;
                font.setPointSizeF(grid.cell(r, c).fontSize / 2.0);
                painter.setFont(font);
                painter.drawRect(box);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLocal8Bit(grid.text(r, c).c_str()));
                x += grid.columnWidth(c);
            }
            y += grid.rowHeight(r);
        }
        painter.end();
    }
}
BENCHMARK(BM_DrawFilledCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    forms::ensureApplication();
    RatioReporter::initialize(argc, argv);
    const std::filesystem::path folder = shopdata::executableFolder().parent_path() / "benchdata" / "print";
    if (!makeDatabase(folder)) {
        std::cerr << "cannot make the database in " << folder.string() << "\n";
        return 1;
    }
    nativePdfPath = (folder / "document.pdf").string();
    pdfPath = platform::fromNativePath(nativePdfPath);
    if (!dbConnection.open()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("200-line document through its template / painter", "BM_PrintDocumentThroughTemplate", "BM_DrawFilledCells", 2);
    benchmark::Shutdown();
    return 0;
}
