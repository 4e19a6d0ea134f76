#pragma once
// The main window's pictures, painted rather than shipped: the toolbar's and the navigation strip's
// icons, the page area's background and the banner picture.
#include "platform/forms/picture.h"

// 24 x 24 icons; the toolbar layouts use the indexes 18, 27 to 30, 32 and 34, the strip 19 and 20.
forms::ImageList mainToolbarImages();
// The built-in background of the page area (1000 x 701).
forms::Picture mainBackgroundPicture();
// The built-in banner picture (468 x 60).
forms::Picture advertBannerPicture();
