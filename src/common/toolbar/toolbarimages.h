#pragma once
// The toolbars' icons, painted rather than shipped: the main window's toolbar holds them and every
// other bar borrows them by index.
#include "platform/forms/picture.h"

// 24 x 24 icons. The document bar uses 0 to 6 (new, previous, next, print, save, audit, settings),
// the main toolbar's layouts 18, 27 to 30, 32 and 34, the navigation strip 19 and 20.
forms::ImageList toolbarImages();

// 16 x 16: a check box as the trees draw one, cleared or ticked (legends, and the marks of the
// category trees that tick by picture); a closed folder.
forms::Picture tickBoxPicture(bool ticked);
forms::Picture folderPicture();
