// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/report_pdf.h"

#include <cstdio>

namespace {

// Device pixels to PDF points (1/72 inch), written with two decimals.
std::string points(int pixels, int dpi) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", pixels * 72.0 / dpi);
    return text;
}

// The image's rows packed 8 pixels a byte, most significant bit first; 0 is black in DeviceGray.
std::string packedRows(const PdfPageGeometry& g, const std::vector<uint8_t>& dark) {
    const int rowBytes = (g.areaWidth + 7) / 8;
    std::string bits(size_t(rowBytes) * g.areaHeight, '\xFF');
    for (int y = 0; y < g.areaHeight; ++y)
        for (int x = 0; x < g.areaWidth; ++x) {
            const size_t at = size_t(y) * g.areaWidth + x;
            if (at < dark.size() && dark[at] != 0)
                bits[size_t(y) * rowBytes + x / 8] &= char(~(0x80 >> (x % 8)));
        }
    return bits;
}

}  // namespace

std::string reportPdf(const PdfPageGeometry& g, const std::vector<uint8_t>& dark) {
    const std::string image = packedRows(g, dark);
    // The image is drawn in a unit square scaled to the area; PDF's y axis goes up from the bottom.
    const std::string drawing = "q " + points(g.areaWidth, g.dpi) + " 0 0 " + points(g.areaHeight, g.dpi) + " " +
                                points(g.areaLeft, g.dpi) + " " +
                                points(g.sheetHeight - g.areaTop - g.areaHeight, g.dpi) + " cm /Page Do Q\n";
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + points(g.sheetWidth, g.dpi) + " " +
            points(g.sheetHeight, g.dpi) + "] /Resources << /XObject << /Page 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(g.areaWidth) + " /Height " +
            std::to_string(g.areaHeight) + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Length " +
            std::to_string(image.size()) + " >>\nstream\n" + image + "\nendstream",
        "<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
