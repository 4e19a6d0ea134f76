#pragma once
// A PDF file as pdftotext and pdfinfo (poppler, which shares no code with ours) read it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace pdfcheck {

// What a command prints on its standard output.
inline std::string commandSays(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);
    return out;
}

// The text of the pages first to last (0: all), laid out as on the page.
inline std::string pdfText(const std::string& nativePath, int first = 0, int last = 0)
{
    std::string range = first > 0 ? " -f " + std::to_string(first) + " -l " + std::to_string(last) : "";
    return commandSays("pdftotext -layout" + range + " '" + nativePath + "' -");
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;  // points
};

inline PdfInfo pdfInfo(const std::string& nativePath)
{
    const std::string info = commandSays("pdfinfo '" + nativePath + "'");
    PdfInfo out;
    auto valueOf = [&](const std::string& key) {
        const std::size_t at = info.find("\n" + key + ":");
        return at == std::string::npos ? std::string() : info.substr(at + key.size() + 2, info.find('\n', at + 1) - at - key.size() - 2);
    };
    out.pages = std::atoi(valueOf("Pages").c_str());
    std::sscanf(valueOf("Page size").c_str(), " %lf x %lf", &out.width, &out.height);
    return out;
}

}  // namespace pdfcheck
