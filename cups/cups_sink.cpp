// SPDX-License-Identifier: GPL-2.0-or-later
#include "cups/cups_sink.h"

#include <cups/cups.h>
#include <cups/raster.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// A4 when the destination tells no default media; 300 dpi when it tells no resolution.
constexpr int fallbackWidth = 21000;    // hundredths of a millimetre
// Together with fallbackWidth this gives the A4 sheet, 210 x 297 mm, used when neither media-col
// nor the media keyword yields a positive size.
constexpr int fallbackLength = 29700;
constexpr int fallbackDpi = 300;
// Bound on width, length and each margin checked in openDefaultPrinter before the row buffers are
// sized: at 9600 dpi, the highest resolution accepted, 200000 gives 755905 pixels, 2267715 bytes a
// row.
constexpr int maxSheetSize = 200000;    // 2 m, in hundredths of a millimetre
// 25.4 mm in hundredths; for example, 21000 at 300 dpi is 21000 * 300 / 2540 = 2480 pixels,
// truncated.
constexpr int hundredthsMmPerInch = 2540;
constexpr char pwgRaster[] = "image/pwg-raster";

// Everything openDefaultPrinter acquires, kept behind printer->session; closePrinter releases
// whichever members are set, so a half-built session can be released at any step.
struct CupsSession {
    http_t* http;
    cups_dest_t* dest;
    cups_dinfo_t* info;
    cups_raster_t* raster;
    // True from a started cupsStartDestDocument until it is finished, so that cancelPrinterJob
    // knows whether a request is still open.
    bool documentStarted;
    // Filled white once; writePrinterRow overwrites only the span of the printable area, so the
    // side margins stay white in every row.
    uint8_t* sheetRow;   // one sheet row, 3 bytes a pixel (srgb_8)
    uint8_t* whiteRow;
    cups_page_header2_t header;
};

CupsSession* sessionOf(PrinterDevice* printer) { return static_cast<CupsSession*>(printer->session); }

// A wait that runs out gives up at once: a hung scheduler must not hold the program.
int giveUpOnTimeout(http_t*, void*) { return 0; }

// Output callback of the raster stream, with the connection as context: any status other than
// continue reports -1, otherwise the whole length counts as written.
ssize_t writeToDocument(void* context, unsigned char* bytes, size_t length) {
    http_t* http = static_cast<http_t*>(context);
    if (cupsWriteRequestData(http, reinterpret_cast<const char*>(bytes), length) != HTTP_STATUS_CONTINUE)
        return -1;
    return static_cast<ssize_t>(length);
}

// First integer value of the named attribute, or otherwise when the collection is null or has no
// such integer; this lets defaultMedia chain lookups without separate null checks.
int collectionInteger(ipp_t* collection, const char* name, int otherwise) {
    ipp_attribute_t* attr = collection ? ippFindAttribute(collection, name, IPP_TAG_INTEGER) : nullptr;
    return attr ? ippGetInteger(attr, 0) : otherwise;
}

struct Media {
    int width, length;                          // hundredths of a millimetre
    int left, right, top, bottom;
};

// The destination's default sheet and margins. media-col-default is read on purpose:
// cupsGetDestMediaDefault answers US Letter whatever the printer's default is.
Media defaultMedia(CupsSession* s) {
    Media m{fallbackWidth, fallbackLength, 0, 0, 0, 0};
    ipp_attribute_t* col = cupsFindDestDefault(s->http, s->dest, s->info, "media-col");
    ipp_t* media = col ? ippGetCollection(col, 0) : nullptr;
    ipp_attribute_t* sizeAttr = media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
    // media-size dimensions are in hundredths of a millimetre; both must be positive before the
    // size and the margins are taken.
    int width = collectionInteger(size, "x-dimension", 0);
    int length = collectionInteger(size, "y-dimension", 0);
    if (width > 0 && length > 0) {
        m.width = width;
        m.length = length;
        m.left = collectionInteger(media, "media-left-margin", 0);
        m.right = collectionInteger(media, "media-right-margin", 0);
        m.top = collectionInteger(media, "media-top-margin", 0);
        m.bottom = collectionInteger(media, "media-bottom-margin", 0);
        return m;
    }
    // Fallback to the media keyword, tried as a PWG name and then as a legacy name; margins stay 0
    // on this path.
    ipp_attribute_t* keyword = cupsFindDestDefault(s->http, s->dest, s->info, "media");
    const char* name = keyword ? ippGetString(keyword, 0, nullptr) : nullptr;
    pwg_media_t* pwg = name ? pwgMediaForPWG(name) : nullptr;
    if (!pwg && name) pwg = pwgMediaForLegacy(name);
    if (pwg && pwg->width > 0 && pwg->length > 0) {
        m.width = pwg->width;
        m.length = pwg->length;
    }
    return m;
}

// Both axes start at 300 dpi; dots per centimetre are converted, for example 118 * 2.54 = 299.72,
// rounded to 300, and a pair with either axis outside 1-9600 leaves both at 300.
void defaultResolution(CupsSession* s, int* xdpi, int* ydpi) {
    *xdpi = *ydpi = fallbackDpi;
    ipp_attribute_t* attr = cupsFindDestDefault(s->http, s->dest, s->info, "printer-resolution");
    if (!attr) return;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(attr, 0, &y, &units);
    if (units == IPP_RES_PER_CM) {
        x = static_cast<int>(std::lround(x * 2.54));
        y = static_cast<int>(std::lround(y * 2.54));
    }
    if (x > 0 && y > 0 && x <= 9600 && y <= 9600) {
        *xdpi = x;
        *ydpi = y;
    }
}

// Zero or negative lengths give 0; the product is taken in 64 bits and the division truncates.
int toPixels(int hundredthsMm, int dpi) {
    if (hundredthsMm <= 0) return 0;
    return static_cast<int>(static_cast<int64_t>(hundredthsMm) * dpi / hundredthsMmPerInch);
}

// True only when the stream accepted all cupsBytesPerLine bytes of the row.
bool writeSheetRow(CupsSession* s, const uint8_t* row) {
    unsigned bytes = s->header.cupsBytesPerLine;
    return cupsRasterWritePixels(s->raster, const_cast<uint8_t*>(row), bytes) == bytes;
}

}  // namespace

// Each failure goes through closePrinter; the session is stored before connecting so that call
// finds and releases whatever exists so far.
bool openDefaultPrinter(PrinterDevice* printer) {
    *printer = PrinterDevice{};
    CupsSession* s = new (std::nothrow) CupsSession{};
    if (!s) return false;
    printer->session = s;
    s->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           cupsConnectTimeoutMs, nullptr);
    if (!s->http) {
        closePrinter(printer);
        return false;
    }
    // The reply wait is given in seconds: 1000 ms becomes 1.0.
    httpSetTimeout(s->http, cupsReplyTimeoutMs / 1000.0, giveUpOnTimeout, nullptr);
    // A null name asks for the default destination.
    s->dest = cupsGetNamedDest(s->http, nullptr, nullptr);
    if (s->dest) s->info = cupsCopyDestInfo(s->http, s->dest);
    if (!s->dest || !s->info) {
        closePrinter(printer);
        return false;
    }

    Media m = defaultMedia(s);
    // What a destination reports is checked before any buffer is sized by it.
    if (m.width > maxSheetSize || m.length > maxSheetSize) m = Media{fallbackWidth, fallbackLength, 0, 0, 0, 0};
    // Each margin outside 0..maxSheetSize is reset to 0 on its own, unlike the sheet size, which
    // falls back to A4 as a whole.
    for (int* margin : {&m.left, &m.right, &m.top, &m.bottom})
        if (*margin < 0 || *margin > maxSheetSize) *margin = 0;
    int xdpi, ydpi;
    defaultResolution(s, &xdpi, &ydpi);
    // A media name is required: initialising the header with none crashes libcups.
    pwg_media_t* pwg = pwgMediaForSize(m.width, m.length);
    // srgb_8 means 3 bytes a pixel, the layout writePrinterRow fills and cupsBytesPerLine assumes.
    if (!pwg || !cupsRasterInitPWGHeader(&s->header, pwg, "srgb_8", xdpi, ydpi, "one-sided", nullptr)) {
        closePrinter(printer);
        return false;
    }
    // The sheet is the destination's own default size, not the nearest named size that the
    // header was made for, so that the printable area always lies on it.
    s->header.cupsWidth = static_cast<unsigned>(toPixels(m.width, xdpi));
    s->header.cupsHeight = static_cast<unsigned>(toPixels(m.length, ydpi));
    s->header.cupsBytesPerLine = s->header.cupsWidth * 3;
    // Points, 72 to the inch: 21000 hundredths give 595.28, rounded into PageSize as 595.
    s->header.cupsPageSize[0] = m.width * 72.0f / hundredthsMmPerInch;
    s->header.cupsPageSize[1] = m.length * 72.0f / hundredthsMmPerInch;
    s->header.PageSize[0] = static_cast<unsigned>(std::lround(s->header.cupsPageSize[0]));
    s->header.PageSize[1] = static_cast<unsigned>(std::lround(s->header.cupsPageSize[1]));
    s->header.cupsInteger[0] = 1;   // total page count
    printer->dpiX = xdpi;
    printer->dpiY = ydpi;
    printer->sheetWidth = static_cast<int32_t>(s->header.cupsWidth);
    printer->sheetHeight = static_cast<int32_t>(s->header.cupsHeight);
    printer->areaLeft = toPixels(m.left, xdpi);
    printer->areaTop = toPixels(m.top, ydpi);
    // The area is the sheet less both margins, for example 21000 - 635 - 635 = 19730 hundredths,
    // at 300 dpi 2330 pixels.
    printer->areaWidth = toPixels(m.width - m.left - m.right, xdpi);
    printer->areaHeight = toPixels(m.length - m.top - m.bottom, ydpi);
    // Margins larger than the sheet must not push the area off it.
    if (printer->areaLeft + printer->areaWidth > printer->sheetWidth)
        printer->areaWidth = printer->sheetWidth - printer->areaLeft;
    if (printer->areaTop + printer->areaHeight > printer->sheetHeight)
        printer->areaHeight = printer->sheetHeight - printer->areaTop;
    // Margins that leave no printable area after clamping make the printer unusable.
    if (printer->areaWidth <= 0 || printer->areaHeight <= 0) {
        closePrinter(printer);
        return false;
    }

    size_t rowBytes = s->header.cupsBytesPerLine;
    s->sheetRow = static_cast<uint8_t*>(std::malloc(rowBytes));
    s->whiteRow = static_cast<uint8_t*>(std::malloc(rowBytes));
    if (!s->sheetRow || !s->whiteRow) {
        closePrinter(printer);
        return false;
    }
    // 0xFF in all three channels is white; sheetRow starts white as well so its margins are white
    // from the first row.
    std::memset(s->sheetRow, 0xFF, rowBytes);
    std::memset(s->whiteRow, 0xFF, rowBytes);
    return true;
}

bool startPrinterJob(PrinterDevice* printer, const char* title) {
    CupsSession* s = sessionOf(printer);
    if (!s || !s->dest) return false;
    int jobId = 0;
    ipp_status_t status = cupsCreateDestJob(s->http, s->dest, s->info, &jobId, title, 0, nullptr);
    // Statuses up to OK_CONFLICTING are successes; a job id is also required, since the page calls
    // test jobId > 0.
    if (status > IPP_STATUS_OK_CONFLICTING || jobId <= 0) return false;
    printer->jobId = jobId;
    return true;
}

bool startPrinterPage(PrinterDevice* printer, const char* name) {
    CupsSession* s = sessionOf(printer);
    if (!s || printer->jobId <= 0) return false;
    if (cupsStartDestDocument(s->http, s->dest, s->info, printer->jobId, name, pwgRaster, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE)
        return false;
    // Set before the raster is opened, so that when a step below fails cancelPrinterJob still
    // finishes the open request.
    s->documentStarted = true;
    s->raster = cupsRasterOpenIO(writeToDocument, s->http, CUPS_RASTER_WRITE_PWG);
    if (!s->raster) return false;
    if (!cupsRasterWriteHeader2(s->raster, &s->header)) return false;
    // The top margin goes out before the first row of the printable area.
    for (int32_t y = 0; y < printer->areaTop; ++y)
        if (!writeSheetRow(s, s->whiteRow)) return false;
    return true;
}

// pixels must hold areaWidth entries; a row past areaHeight is refused without being written.
bool writePrinterRow(PrinterDevice* printer, const uint32_t* pixels) {
    CupsSession* s = sessionOf(printer);
    if (!s || !s->raster || printer->rowsWritten >= printer->areaHeight) return false;
    uint8_t* out = s->sheetRow + static_cast<size_t>(printer->areaLeft) * 3;
    for (int32_t x = 0; x < printer->areaWidth; ++x) {
        uint32_t p = pixels[x];
        // For example 0xFF336699 becomes the bytes 0x33, 0x66, 0x99; the alpha byte is dropped.
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        out += 3;
    }
    ++printer->rowsWritten;
    return writeSheetRow(s, s->sheetRow);
}

bool endPrinterPage(PrinterDevice* printer) {
    CupsSession* s = sessionOf(printer);
    if (!s || !s->raster) return false;
    bool ok = true;
    // Rows already sent are the top margin plus the written rows; for example, areaTop 75 and 3000
    // rows on a 3508-row sheet leave 433 white rows.
    int32_t sent = printer->areaTop + printer->rowsWritten;
    for (int32_t y = sent; ok && y < printer->sheetHeight; ++y) ok = writeSheetRow(s, s->whiteRow);
    // The raster is closed whether or not the padding succeeded; on failure documentStarted stays
    // true for cancelPrinterJob.
    cupsRasterClose(s->raster);
    s->raster = nullptr;
    if (!ok) return false;
    s->documentStarted = false;
    return cupsFinishDestDocument(s->http, s->dest, s->info) <= IPP_STATUS_OK_CONFLICTING;
}

// Order matters: the raster stream closes first, then the open document request is finished, then
// the job is cancelled by its id.
void cancelPrinterJob(PrinterDevice* printer) {
    CupsSession* s = sessionOf(printer);
    if (!s || printer->jobId <= 0) return;
    if (s->raster) {
        cupsRasterClose(s->raster);
        s->raster = nullptr;
    }
    if (s->documentStarted) {
        // Closes the half-sent request; its answer does not matter.
        cupsFinishDestDocument(s->http, s->dest, s->info);
        s->documentStarted = false;
    }
    cupsCancelDestJob(s->http, s->dest, printer->jobId);
}

// Releases only the members that are set; clearing session makes a second call return at once.
void closePrinter(PrinterDevice* printer) {
    CupsSession* s = sessionOf(printer);
    if (!s) return;
    if (s->raster) cupsRasterClose(s->raster);
    if (s->info) cupsFreeDestInfo(s->info);
    if (s->dest) cupsFreeDests(1, s->dest);
    if (s->http) httpClose(s->http);
    std::free(s->sheetRow);
    std::free(s->whiteRow);
    delete s;
    printer->session = nullptr;
}

// Aggregate initialisation: the entries must stand in PageSink's member order.
const PageSink cupsPageSink = {openDefaultPrinter, startPrinterJob, startPrinterPage, writePrinterRow,
                               endPrinterPage,     cancelPrinterJob, closePrinter};
