#include "common/oplog.h"

#include "common/dates.h"
#include "data/documenttables.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

std::string currentOperatorName;

std::string firstMachineAddress()
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return std::string();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return std::string();
    std::string address;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) address = text;
    freeaddrinfo(found);
    return address;
}

std::string writeOperationLog(std::string_view text, std::string_view documentId)
{
    RecordRow row;
    row.set("MC", currentOperatorName + "(" + firstMachineAddress() + ")");
    row.set("DJID", documentId);
    row.set("RQ", formatDate(getCurrentDateTime(), 2));
    row.set("SZ", text);
    return documentTables.insertOperationLog(row);
}
