// Reading a knowledge remark of many paragraphs from its RTF text, as the rich-edit box does when an
// entry is shown: bulleted paragraphs against plain ones of the same text, at 5,000 and 20,000
// paragraphs. Targets: four times the bulleted paragraphs at most 5 x the time (linear reading; it
// was 19 x when each paragraph joined one list), and bullets at most 6 x plain (each bulleted
// paragraph makes a list object of its own).
#include "platform/forms/app.h"
#include "platform/forms/rtf.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The remark as the box writes it: the header, then one paragraph per line.
std::string remark(int paragraphs, bool bulleted)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
                      "\\'cb\\'ce\\'cc\\'e5;}}\r\n\\viewkind4\\uc1";
    for (int i = 0; i < paragraphs; ++i) {
        rtf += "\\pard";
        if (bulleted) rtf += "{\\pntext\\f0\\'a1\\'a4\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'a1\\'a4}}";
        if (i == 0) rtf += " \\f0\\fs18";
        // "更换压缩机" and a number.
        rtf += " \\'b8\\'fc\\'bb\\'bb\\'d1\\'b9\\'cb\\'f5\\'bb\\'fa " + std::to_string(i) + "\\par\r\n";
    }
    return rtf + "}\r\n";
}

void readRemark(benchmark::State& state, bool bulleted)
{
    const std::string rtf = remark(static_cast<int>(state.range(0)), bulleted);
    for (auto _ : state) {
        QTextDocument document;
        forms::rtf::read(rtf, document);
        benchmark::DoNotOptimize(document.blockCount());
    }
}

void BM_ReadRemark_Bulleted(benchmark::State& state) { readRemark(state, true); }
void BM_ReadRemark_Plain(benchmark::State& state) { readRemark(state, false); }

BENCHMARK(BM_ReadRemark_Bulleted)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRemark_Plain)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("bulleted 20,000 / 5,000", "BM_ReadRemark_Bulleted/20000", "BM_ReadRemark_Bulleted/5000", 5.0);
    reporter.printRatio("bulleted / plain, 20,000", "BM_ReadRemark_Bulleted/20000", "BM_ReadRemark_Plain/20000", 6.0);
    benchmark::Shutdown();
    return 0;
}
