// A print template's own file against its text form: saving a 60 x 20 template (text and formats
// in every cell, merged areas, no pictures) to bytes and loading it back, and a bare pugixml parse
// of the same template's XML text. Target: at most 3 x the parse.
#include "platform/datasrc.h"
#include "platform/templatexml.h"
#include "printing/templatetext.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>

namespace {

// Compares the CPU cost of a save and load round trip of one template with that of parsing the
// template's XML text. One filled grid, built on first use, feeds both benchmarks, so they work on
// the same content. RatioReporter gathers their times while main runs them and prints the ratio of
// the medians afterwards.
platform::DataSrc sixtyByTwenty()
{
    static const char* words[] = {"客户名称", "联系电话", "维修项目", "更换压缩机", "上门服务费", "%单位名称%",
                                  "wxsj.KHMC", "850.00", "合计", "备注：保修一年"};
    platform::DataSrc g;
    g.setSize(60, 20);
    for (int c = 1; c <= 20; ++c) g.setColumnWidth(c, 150 + c * 5);
    for (int r = 1; r <= 60; ++r) {
        g.setRowHeight(r, 60 + r % 3 * 10);
        for (int c = 1; c <= 20; ++c) {
            // Since r * 20 is a multiple of 10, the word depends on the column alone; the number
            // makes each cell's text unique, so row 3, column 7 gets words[7] followed by 307.
            g.setText(r, c, std::string(words[(r * 20 + c) % 10]) + std::to_string(r * 100 + c));
            const platform::CellArea cell{r, c, 1, 1};
            g.setFontSize(cell, 18 + (r + c) % 4 * 2);
            g.setAlignment(cell, 4 + (r + c) % 3);
            g.setFontStyle(cell, (r * c) % 8);
            g.setTextColour(cell, (r % 2) ? 0x0000FF : 0);
            g.setBackground(cell, (c % 3) ? platform::kNoColour : 0xE0E0E0);
        }
    }
    for (int r = 1; r <= 60; r += 6) g.merge(r, 1, 1, 4);
    for (int r = 3; r <= 57; r += 6) g.merge(r, 10, 2, 3);
    g.addBorders({1, 1, 60, 20}, platform::border::All);
    return g;
}

const platform::DataSrc& grid()
{
    static const platform::DataSrc g = sixtyByTwenty();
    return g;
}

void BM_SaveAndLoadGridFile(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string bytes = platform::saveGridFile(grid());
        platform::DataSrc back;
        bool ok = platform::loadGridFile(bytes, back);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SaveAndLoadGridFile);

void BM_ParseTemplateText(benchmark::State& state)
{
    // Written once before the loop, so only the parse is timed; load_buffer works on its own copy,
    // which leaves the text intact for the next iteration.
    const std::string text = writePrintTemplateText(grid());
    for (auto _ : state) {
        pugi::xml_document doc;
        auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ParseTemplateText);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the benchmark functions: an unknown name has no samples, and then no
    // line is printed.
    reporter.printRatio("template file save+load / XML parse", "BM_SaveAndLoadGridFile", "BM_ParseTemplateText", 3);
    benchmark::Shutdown();
    return 0;
}
