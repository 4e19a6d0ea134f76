#include "data/batchexecutor.h"

namespace {
const char* const kNotReady = "error:批处理尚不可用";
}

std::string BatchExecutor::executeRequest(std::string_view) { return makeReply("400", kNotReady, "", false); }

BatchOutcome BatchExecutor::run(const std::vector<std::string>&)
{
    return BatchOutcome{false, kNotReady, makeReply("400", kNotReady, "", false)};
}

std::string BatchExecutor::postStock(std::string_view) { return kNotReady; }
std::string BatchExecutor::makeDocumentNumber(std::string_view) { return kNotReady; }
std::string BatchExecutor::fillNumberPattern(std::string_view, std::string_view, long long) { return {}; }
std::string BatchExecutor::makeBaseCode(std::string_view) { return kNotReady; }
std::string BatchExecutor::getParam(std::string_view, std::string_view, std::string_view) { return {}; }
std::string BatchExecutor::checkWhere(std::string_view) { return {}; }

std::string BatchExecutor::makeReply(std::string_view code, std::string_view message, std::string_view, bool)
{
    return "{\"code\":\"" + std::string(code) + "\",\"message\":\"" + std::string(message) + "\"}";
}

std::string BatchExecutor::replacePlaceholders(std::string_view s) const { return std::string(s); }
const std::string* BatchExecutor::capturedId(std::string_view) const { return nullptr; }
std::string BatchExecutor::process(std::string) { return kNotReady; }
std::string BatchExecutor::runSql(const std::string&) { return kNotReady; }
std::string BatchExecutor::captureData() const { return "{}"; }
