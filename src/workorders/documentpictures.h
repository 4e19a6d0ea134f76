#pragma once
// The pictures of a document as a list: one item per stored picture (caption its name, item data
// its pic ID), then the item "新增" (item data -10) by which the operator adds one.
#include <string>

namespace forms {
class DrawPanel;
class ListView;
}  // namespace forms

// The picture kinds of table pic.
inline constexpr int kWorkOrderPictureKind = 1;
inline constexpr int kAddPictureItem = -10;

// Refills the list with the pictures of the owner (a document or part ID; nothing is read unless it
// is above 0) of the kind, each shown as a 64 x 64 thumbnail, the add item with the add symbol.
void listDocumentPictures(forms::ListView& list, forms::DrawPanel& canvas, const std::string& ownerId, int kind);

// The bytes of the picture stored under the name (a pic row's LJ; the picture ID is not used),
// never empty: when the store cannot give them the operator is shown why, and the placeholder
// picture stands in.
std::string fetchDocumentPicture(const std::string& fileName, const std::string& pictureId);
// The placeholder (79 x 60, a grey landscape above 暂无图片) and the add symbol (64 x 64, a white
// plus in a dark circle), as PNG bytes.
std::string placeholderPictureBytes();
std::string addSymbolPictureBytes();
