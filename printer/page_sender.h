// SPDX-License-Identifier: GPL-2.0-or-later
// Sends a page image to the default printer as a one-page document named "Document": the page
// is stretched to the printer's printable area by nearest-pixel scaling and goes out row by
// row, so the printer-sized image is never held whole in memory.
#pragma once
#include <cstdint>

#include "printer/page_sink.h"

// Prints the whole image of an 8-bit pixel page on the default printer. page is a page handle:
// a negative value is minus a page-table record index, 0 or more a screen page number. A bad
// handle raises error 258. No sink installed, no printer, no scheduler or a refused job: the
// page is dropped silently; every caller treats the page as printed afterwards.
void sendPageToPrinter(int32_t page);

// The nearest-pixel maps of copyPageScaled from a sourceWidth x sourceHeight page onto a
// destWidth x destHeight image: columnMap[X] is the source column of destination column X,
// rowMap[Y] the source row of destination row Y. Equal sizes copy pixel for pixel; otherwise
// the source coordinate starts at -0.499999, grows by a step accumulated in double and is
// rounded to the nearest integer, ties to even.
void copyPageScaledMaps(int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth, int32_t destHeight,
                        int32_t* columnMap, int32_t* rowMap);
