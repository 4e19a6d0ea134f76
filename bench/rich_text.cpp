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

void readInto(const std::string& rtf)
{
    QTextDocument document;
    forms::rtf::read(rtf, document);
    benchmark::DoNotOptimize(document.blockCount());
}

// The two remarks of a figure read in turn, so that both meet the same load: state.range(0) 0
// weighs 20,000 bulleted paragraphs against 5,000, 1 against 20,000 plain ones.
void BM_ReadRemarkInTurn(benchmark::State& state)
{
    const std::string large = remark(20000, true);
    const std::string other = state.range(0) == 0 ? remark(5000, true) : remark(20000, false);
    runInTurn(state, [&] { readInto(large); }, [&] { readInto(other); });
}

BENCHMARK(BM_ReadRemarkInTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printInTurn("bulleted 20,000 / 5,000", "BM_ReadRemarkInTurn/0", 5.0);
    reporter.printInTurn("bulleted / plain, 20,000", "BM_ReadRemarkInTurn/1", 6.0);
    benchmark::Shutdown();
    return 0;
}
