#pragma once
// Picture file names: the one rule by which a stored or typed name is kept inside its folder.
#include <string>
#include <string_view>

// The part of a path behind its last folder separator ("\\" or "/"), read character by character so
// that a GBK trail byte is never taken for one.
std::string_view bareFileName(std::string_view path);
// A stored or typed picture name reduced to the bare file name it stands for inside its folder
// (pic or temp); "" when it could name a file elsewhere: an absolute form, a drive, "..", or nothing.
std::string_view safePictureName(std::string_view name);
// The extension of the file name behind the last separator, without its dot; "" when it has none.
std::string_view pictureExtension(std::string_view path);
// The refusal of such a name.
std::string invalidPictureName(std::string_view name);
