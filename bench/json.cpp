// The script-engine JSON value against a native JSON library on one realistic list layout:
// parse, 50 attribute reads, write back. Texts are GBK on the program side for both, so the
// native side pays the same code-page conversion.
#include "platform/json/jsonobject.h"
#include "platform/codepage.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Forty captions, one for each column; layoutText indexes them up to kColumns, so a larger
// kColumns needs more captions here.
const char* kCaptions[] = {"单号", "日期", "客户名称", "联系电话", "手机", "地址", "品牌", "产品类别",
                           "型号", "机号", "购买日期", "保修类型", "故障描述", "服务方式", "维修人员",
                           "接待人员", "预约时间", "完工日期", "维修费", "材料费", "上门费", "合计",
                           "已收款", "欠款", "结算状态", "回访结果", "回访人", "备注", "来源",
                           "网点", "派工时间", "到达时间", "处理措施", "配件名称", "配件数量",
                           "条码", "工单状态", "审核人", "审核日期", "录入人"};
constexpr int kColumns = 40;
// The same five keys that layoutText writes into each column, so that every read finds a value.
const char* kAttrs[] = {"c", "w", "n", "t", "a"};

std::string columnKey(int i) { return "COL" + std::to_string(i); }

// A list layout as stored: section "H" with one definition per column.
std::string layoutText()
{
    // The text is joined without escaping, so a caption must hold no quote or backslash. Column 0
    // becomes "COL0":{"c":"单号","w":60,"n":"F0","t":"数值","a":"右"}; w is the only value written as a
    // number. Its widths wrap at 120: column 18 gets 60 + 126 % 120 = 66.
    std::string s = "{\"c\":\"工单列表\",\"H\":{";
    for (int i = 0; i < kColumns; ++i) {
        if (i) s += ",";
        s += "\"" + columnKey(i) + "\":{\"c\":\"" + kCaptions[i] + "\",\"w\":" + std::to_string(60 + (i * 7) % 120) +
             ",\"n\":\"F" + std::to_string(i) + "\",\"t\":\"" + (i % 3 ? "文本" : "数值") + "\",\"a\":\"" +
             (i % 2 ? "左" : "右") + "\"}";
    }
    return s + "}}";
}

const std::string& gbkLayout()
{
    // Built at the first call and kept, so that later calls cost no more than a reference.
    static const std::string text = layoutText();
    return text;
}

// Holds each read in both forms: JsonObject takes the dotted path, the native side looks up key
// and attr one after the other. Joining the path beforehand keeps that work out of the timing.
struct Read {
    std::string key, attr, path;
};

const std::vector<Read>& reads()
{
    static const std::vector<Read> list = [] {
        std::vector<Read> r;
        // 13 and 40 share no factor, so the first 40 reads meet each column once, out of order: i
        // = 1 gives H.COL13.w, i = 3 gives H.COL39.t. The last ten repeat the first ten exactly,
        // as 40 is a multiple of both 40 and 5.
        for (int i = 0; i < 50; ++i) {
            Read x{columnKey((i * 13) % kColumns), kAttrs[i % 5], ""};
            x.path = "H." + x.key + "." + x.attr;
            r.push_back(x);
        }
        return r;
    }();
    return list;
}

// Gives the value as program text. Booleans, null, arrays and objects come out empty.
std::string nativeText(const nlohmann::json& v)
{
    if (v.is_string()) return platform::utf8ToGbk(v.get_ref<const std::string&>());
    // Tested before is_number, which is true for integers as well; a width of 60 thus becomes "60"
    // without passing through a double.
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", v.get<double>());
        return buf;
    }
    return std::string();
}

void BM_Construct_JsonObject(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared inside the loop, so its destruction is timed along with its construction.
        JsonObject o;
        benchmark::DoNotOptimize(o);
    }
}

void BM_Parse_JsonObject(benchmark::State& state)
{
    // One object serves every pass, which leaves its construction out of the parse time;
    // BM_Construct_JsonObject measures that by itself.
    JsonObject o;
    for (auto _ : state) benchmark::DoNotOptimize(o.parse(gbkLayout()));
}

void BM_Parse_JsonObjectStrict(benchmark::State& state)
{
    JsonObject o;
    for (auto _ : state) benchmark::DoNotOptimize(o.parseStrict(gbkLayout()));
}

void BM_Parse_nlohmann(benchmark::State& state)
{
    for (auto _ : state) {
        // The conversion to UTF-8 stays inside the loop because the library parses UTF-8 and the
        // program's texts would need it each time.
        nlohmann::json j = nlohmann::json::parse(platform::gbkToUtf8(gbkLayout()));
        benchmark::DoNotOptimize(j);
    }
}

void BM_Read50_JsonObject(benchmark::State& state)
{
    JsonObject o;
    // Parsed once before the loop. One iteration is all fifty reads, so the reported time is for
    // the fifty together.
    o.parse(gbkLayout());
    for (auto _ : state)
        for (const Read& r : reads()) benchmark::DoNotOptimize(o.getText(r.path));
}

void BM_Read50_nlohmann(benchmark::State& state)
{
    nlohmann::json j = nlohmann::json::parse(platform::gbkToUtf8(gbkLayout()));
    for (auto _ : state)
        for (const Read& r : reads()) {
            // Each read starts again from the root, as a path read does. find leaves the document
            // as it is, where operator[] would add a missing key; a key not found leaves the text
            // empty.
            auto h = j.find("H");
            std::string text;
            if (h != j.end()) {
                auto col = h->find(r.key);
                if (col != h->end()) {
                    auto v = col->find(r.attr);
                    if (v != col->end()) text = nativeText(*v);
                }
            }
            benchmark::DoNotOptimize(text);
        }
}

void BM_Write_JsonObject(benchmark::State& state)
{
    JsonObject o;
    o.parse(gbkLayout());
    for (auto _ : state) benchmark::DoNotOptimize(o.toText());
}

void BM_Write_nlohmann(benchmark::State& state)
{
    nlohmann::json j = nlohmann::json::parse(platform::gbkToUtf8(gbkLayout()));
    // dump() without an indent writes compact text, with the keys in sorted order, so COL10 comes
    // before COL2.
    for (auto _ : state) benchmark::DoNotOptimize(platform::utf8ToGbk(j.dump()));
}

BENCHMARK(BM_Construct_JsonObject);
BENCHMARK(BM_Parse_JsonObject);
BENCHMARK(BM_Parse_JsonObjectStrict);
BENCHMARK(BM_Parse_nlohmann);
BENCHMARK(BM_Read50_JsonObject);
BENCHMARK(BM_Read50_nlohmann);
BENCHMARK(BM_Write_JsonObject);
BENCHMARK(BM_Write_nlohmann);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints a line only when the reporter gives a ratio above 0 for the pair. Seconds are turned
    // into nanoseconds: 0.000002 s prints as 2000.
    auto ratio = [&](const char* what, const std::string& ours, const std::string& native) {
        if (reporter.ratio(ours, native) > 0)
            std::printf("%-28s JsonObject %10.0f ns  nlohmann %10.0f ns  ratio %6.1fx (CPU)\n", what, reporter.cpuSeconds(ours) * 1e9,
                        reporter.cpuSeconds(native) * 1e9, reporter.ratio(ours, native));
    };
    std::printf("\nLayout of %d columns, %zu bytes (GBK)\n", kColumns, gbkLayout().size());
    ratio("parse (evaluated)", "BM_Parse_JsonObject", "BM_Parse_nlohmann");
    // Both ways of parsing are weighed against the same nlohmann run.
    ratio("parse (strict)", "BM_Parse_JsonObjectStrict", "BM_Parse_nlohmann");
    ratio("50 path reads", "BM_Read50_JsonObject", "BM_Read50_nlohmann");
    ratio("serialise", "BM_Write_JsonObject", "BM_Write_nlohmann");
    // Construction has no native counterpart and so no ratio; whether it ran is asked directly.
    if (reporter.ran("BM_Construct_JsonObject"))
        std::printf("%-28s JsonObject %10.0f ns (one engine per object)\n", "construct", reporter.cpuSeconds("BM_Construct_JsonObject") * 1e9);
    benchmark::Shutdown();
    return 0;
}
