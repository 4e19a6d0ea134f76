#pragma once
// The clipboard's picture as the bytes of a BMP file: a 14-byte file header, a 44-byte information
// block (the 40-byte bitmap header, whose size field says 44, and one colour-table entry) and the
// rows bottom-up, each padded to 4 bytes. Every picture is written with 32 bits per pixel, so the
// one colour-table entry always suffices.
#include <string>

class QImage;

// The clipboard's picture as a BMP file image; "" when it holds none. Reads the clipboard of the
// window thread.
std::string readClipboardBitmap();
// The picture as a BMP file image of 32 bits per pixel; a null picture gives the two headers alone.
std::string bitmapToBmpBytes(const QImage& bitmap);
// The picture of such a file image, or of any other picture file; a null picture when the bytes
// are none. (Qt's own reader refuses the 44-byte information block.)
QImage bmpBytesToImage(const std::string& bytes);
// n zero bytes; "" when n is below 1.
std::string zeroedBytes(long long n);
