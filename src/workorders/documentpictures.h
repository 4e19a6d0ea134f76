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
// is above 0) of the kind. The canvas is where thumbnails are drawn.
void listDocumentPictures(forms::ListView& list, forms::DrawPanel& canvas, const std::string& ownerId, int kind);
