// SPDX-License-Identifier: GPL-2.0-or-later
// A printed page as a PDF file of one page: the page raster placed as a 1-bit image where the
// printer's printable area sits on the sheet, with the page's text laid invisibly over it, so
// that the file can be searched, copied and read aloud. Written by hand: the file needs a
// catalogue, a page, an image, a font and two drawing commands, nothing a PDF library would add
// for so little.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The sheet and the raster on it, in device pixels at dpi.
struct PdfPageGeometry {
    int sheetWidth, sheetHeight;
    int areaLeft, areaTop, areaWidth, areaHeight;
    int dpi;
};

// The PDF bytes of one page. dark holds areaWidth x areaHeight bytes, rows from the top, not 0
// for a black pixel; missing rows are white.
std::string reportPdf(const PdfPageGeometry& geometry, const std::vector<uint8_t>& dark);

// The text of a raster drawn pixel for pixel in the 8 x 16 built-in font, as code page 437
// bytes: one string per 16-pixel row of the area, 8-pixel cells from its left edge, trailing
// blanks cut. A cell matches the glyph it shows (a shape several bytes draw reads as the
// printable ASCII one); a cell no glyph matches reads as '?'.
std::vector<std::string> rasterText(int width, int height, const std::vector<uint8_t>& dark);
