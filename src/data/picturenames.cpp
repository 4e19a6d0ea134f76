/*
 * Cuts bare names and extensions out of picture paths, checking the folder parts of a stored name
 * before dropping them. The views answered point into the caller's text, which must outlive them.
 */
#include "data/picturenames.h"

#include "platform/gbktext.h"

std::string_view bareFileName(std::string_view path)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); i += platform::gbkCharLength(path, i))
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    return path.substr(start);
}

std::string_view safePictureName(std::string_view name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/') return {};
    std::size_t start = 0;
    // The index runs one past the end so that the last part is compared too: "a/.." has no
    // separator after its dots.
    for (std::size_t i = 0; i <= name.size(); i += i < name.size() ? platform::gbkCharLength(name, i) : 1) {
        if (i < name.size() && name[i] == ':') return {};
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            if (name.substr(start, i - start) == "..") return {};
            start = i + 1;
        }
    }
    const std::string_view bare = bareFileName(name);
    // A name ending in a separator, such as "pic/", leaves nothing here.
    return bare.empty() || bare == "." ? std::string_view() : bare;
}

std::string_view pictureExtension(std::string_view path)
{
    const std::string_view name = bareFileName(path);
    std::size_t dot = std::string_view::npos;
    // The last dot wins: "a.b.jpg" gives "jpg".
    for (std::size_t i = 0; i < name.size(); i += platform::gbkCharLength(name, i))
        if (name[i] == '.') dot = i;
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string invalidPictureName(std::string_view name) { return "图片文件名称无效：" + std::string(name); }
