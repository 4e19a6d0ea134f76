/*
 * Builds the operation log row, naming the operator and this machine's address, and either inserts
 * it at once or returns it as an insert statement. Both ways share one row builder, so their
 * entries have the same fields. The address comes from the host name first and the network
 * interfaces second, and is remembered between calls.
 */
#include "common/oplog.h"

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/sqlbuilder.h"

#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool isLoopback(const std::string& address) { return address.rfind("127.", 0) == 0; }

std::string dotted(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? std::string(text) : std::string();
}

std::vector<std::string> hostNameAddresses()
{
    std::vector<std::string> out;
    char host[256] = {};
    // One byte is held back so that a truncated name still ends in a zero.
    if (gethostname(host, sizeof host - 1) != 0) return out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) return out;
    // The hints admit IPv4 results only, which is what the cast in dotted relies on.
    for (const addrinfo* a = found; a; a = a->ai_next) out.push_back(dotted(a->ai_addr));
    freeaddrinfo(found);
    return out;
}

std::vector<std::string> interfaceAddresses()
{
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    // An interface may have no address at all, so the pointer is tested before its family is read.
    for (const ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK))
            out.push_back(dotted(i->ifa_addr));
    freeifaddrs(list);
    return out;
}

}  // namespace

std::string chooseMachineAddress(const std::vector<std::string>& resolved, const std::vector<std::string>& interfaces)
{
    // The order of the lists is the preference: an interface address is used only when the host
    // name resolves to nothing but loopback or empty entries.
    for (const auto* list : {&resolved, &interfaces})
        for (const std::string& address : *list)
            if (!address.empty() && !isLoopback(address)) return address;
    return std::string();
}

std::string firstMachineAddress()
{
    // Asking the resolver and the interfaces cost a save as much as its log row: asked again only
    // once a minute has passed, so that an address the machine changes reaches the log soon.
    static std::mutex mutex;
    static std::string address;
    static std::chrono::steady_clock::time_point asked;
    static bool known = false;
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    // The steady clock ignores changes to the system time. An empty result is remembered for the
    // minute too, and the lock is held during the lookup, so concurrent callers wait and share one
    // answer.
    if (!known || now - asked >= std::chrono::minutes(1)) {
        address = chooseMachineAddress(hostNameAddresses(), interfaceAddresses());
        asked = now;
        known = true;
    }
    return address;
}

namespace {

RecordRow operationLogRow(std::string_view text, std::string_view documentId)
{
    RecordRow row;
    row.set("MC", currentOperatorName + "(" + firstMachineAddress() + ")");
    row.set("DJID", documentId);
    // The time is taken when the row is built, so a statement from operationLogInsert carries that
    // moment, not the one at which it runs.
    row.set("RQ", formatDate(getCurrentDateTime(), 2));
    row.set("SZ", text);
    return row;
}

}  // namespace

std::string writeOperationLog(std::string_view text, std::string_view documentId, std::string* entryId)
{
    RecordRow row = operationLogRow(text, documentId);
    std::string failure = documentTables.insertOperationLog(row);
    // On failure the caller's entryId keeps its previous value.
    if (failure.empty() && entryId) *entryId = row.get("ID");
    return failure;
}

// Only returns the text; the entry exists once the caller has run the statement.
std::string operationLogInsert(std::string_view text, std::string_view documentId)
{
    return "insert into czjl " + sqlBuilder.buildOperationLogText(operationLogRow(text, documentId)) + ";";
}
