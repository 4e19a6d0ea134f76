#pragma once
// The shell's pictures, painted rather than shipped: the start window's background, the login
// window's header and the two images of its status line; and the look of its status lines.
#include "platform/forms/html.h"
#include "platform/forms/picture.h"

forms::Picture startupBackgroundPicture(int width, int height);
forms::Picture loginHeaderPicture(int width, int height);
// Image 0 of the status line: the connection failed; image 1: connecting or connected.
forms::Picture loginStatusPicture(bool ok);

// A hypertext box used as one line of text on a window: no frame, no scroll bars, the window's
// background showing through.
void showAsPlainLine(forms::SimpleHtml& box);
