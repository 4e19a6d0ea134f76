#include "platform/codetext.h"

#include <algorithm>

namespace platform {

namespace {

// The decimal text plus one, however long.
std::string incrementDigits(std::string digits)
{
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

}  // namespace

std::string nextCodeAfter(std::string_view code)
{
    // A GBK trail byte is never a digit, so the run never starts inside a character.
    std::size_t head = code.size();
    while (head > 0 && code[head - 1] >= '0' && code[head - 1] <= '9') --head;
    const std::string_view run = code.substr(head);
    if (run.empty()) return std::string(code) + "1";
    const std::string number = incrementDigits(std::string(run));
    const std::string padded = std::string(10, '0') + number;
    const std::size_t width = std::min(std::max(run.size(), number.size()), padded.size());
    return std::string(code.substr(0, head)) + padded.substr(padded.size() - width);
}

}  // namespace platform
