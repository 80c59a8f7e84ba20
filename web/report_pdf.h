// SPDX-License-Identifier: GPL-2.0-or-later
// A printed page as a PDF file of one page: the page raster placed as a 1-bit image where the
// printer's printable area sits on the sheet. Written by hand: the file needs a catalogue, a
// page, an image and a drawing command, nothing a PDF library would add for so little.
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
