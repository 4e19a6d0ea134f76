#pragma once
// The GSM 7-bit default alphabet with its extension table, packed into octets as septets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace messaging {

using Octets = std::basic_string<std::uint8_t>;
using OctetView = std::basic_string_view<std::uint8_t>;

// Where each part of the text starts when parts hold `room` septets (an extension character never
// parted from its escape; one without a 7-bit form counted as one); `total` gets the septet count.
std::vector<std::size_t> septetPartStarts(std::u16string_view text, std::size_t room, std::size_t& total);

// Appends the text's septets packed after `fillBits` zero bits (the fill that aligns text after a
// user-data header) and answers how many septets they are; 0 and nothing appended when a character
// has no 7-bit form.
std::size_t appendPackedText(std::u16string_view text, int fillBits, Octets& out);
// The octets appendPackedText may write for a text of `characters` (it writes fewer).
constexpr std::size_t packedTextRoom(std::size_t characters, int fillBits)
{
    return (characters * 14 + static_cast<std::size_t>(fillBits) + 7) / 8 + 4;
}
// The same packing into `out`, which has packedTextRoom octets; `octets` gets how many it holds.
std::size_t packText(std::u16string_view text, int fillBits, std::uint8_t* out, std::size_t& octets);
// The text of `count` packed septets, the first `skip` of them left out; fewer when the octets run
// out. An escape before an unknown code reads as the code in the default table.
std::u16string unpackText(OctetView octets, std::size_t count, std::size_t skip = 0);

}  // namespace messaging
