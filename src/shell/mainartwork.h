#pragma once
// The main window's pictures, painted rather than shipped: the page area's background and the
// banner picture (the toolbars' icons are in common/toolbar/toolbarimages.h).
#include "platform/forms/picture.h"

// The built-in background of the page area (1000 x 701).
forms::Picture mainBackgroundPicture();
// The built-in banner picture (468 x 60).
forms::Picture advertBannerPicture();
