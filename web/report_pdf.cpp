// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/report_pdf.h"

#include <cstdio>
#include <map>

#include "console/code_page_437.h"
#include "console/glyph_tables.h"

namespace {

constexpr int cellWidth = 8, cellHeight = 16;
// The glyph's base line, counted from its top row: the VGA font's descenders start below it.
constexpr int baseLineRow = 12;

// Device pixels to PDF points (1/72 inch), written with two decimals.
std::string points(double pixels, int dpi) {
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

// A glyph's shape: its 16 rows, a byte each, leftmost pixel in the top bit.
using Shape = std::string;

// Shapes of the 8 x 16 glyphs to their bytes; printable ASCII is entered first, so a shape that
// several bytes draw (the blank of 0, 32 and 255) reads as the usual character.
const std::map<Shape, uint8_t>& glyphShapes() {
    static const std::map<Shape, uint8_t> shapes = [] {
        std::map<Shape, uint8_t> table;
        auto enter = [&table](int byte) {
            Shape shape(cellHeight, '\0');
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < cellWidth; ++x)
                    if (glyphs16[byte * 128 + y * 8 + x]) shape[y] = char(uint8_t(shape[y]) | (0x80 >> x));
            table.emplace(shape, uint8_t(byte));
        };
        for (int b = 32; b < 127; ++b) enter(b);
        for (int b = 0; b < 32; ++b) enter(b);
        for (int b = 127; b < 256; ++b) enter(b);
        return table;
    }();
    return shapes;
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The text layer: each line of the page as text in rendering mode 3 (neither filled nor
// stroked), in a monospaced font scaled so that one character spans one 8 x 16 cell, its base
// line on the glyphs' base line.
std::string textLayer(const PdfPageGeometry& g, const std::vector<std::string>& lines) {
    std::string drawing = "BT 3 Tr /Text " + points(cellWidth / 0.6, g.dpi) + " Tf\n";
    for (size_t row = 0; row < lines.size(); ++row) {
        if (lines[row].empty()) continue;
        const int baseLine = g.sheetHeight - g.areaTop - int(row) * cellHeight - baseLineRow;
        drawing += "1 0 0 1 " + points(g.areaLeft, g.dpi) + " " + points(baseLine, g.dpi) + " Tm <" +
                   hexOf(lines[row]) + "> Tj\n";
    }
    return drawing + "ET\n";
}

// The character each code of the text layer stands for: code page 437 in Unicode.
std::string toUnicodeMap() {
    std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /HELIOX4-CP437 def /CMapType 2 def\n"
        "1 begincodespacerange <00> <FF> endcodespacerange\n";
    for (int first = 0; first < 256; first += 64) {
        map += "64 beginbfchar\n";
        for (int c = first; c < first + 64; ++c) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "<%02X> <%04X>\n", c, unsigned(codePage437[c]));
            map += entry;
        }
        map += "endbfchar\n";
    }
    return map + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

std::string stream(const std::string& dictionary, const std::string& bytes) {
    return "<< " + dictionary + (dictionary.empty() ? "" : " ") + "/Length " + std::to_string(bytes.size()) +
           " >>\nstream\n" + bytes + "\nendstream";
}

}  // namespace

std::vector<std::string> rasterText(int width, int height, const std::vector<uint8_t>& dark) {
    const std::map<Shape, uint8_t>& shapes = glyphShapes();
    std::vector<std::string> lines;
    for (int top = 0; top + cellHeight <= height; top += cellHeight) {
        std::string line;
        for (int left = 0; left + cellWidth <= width; left += cellWidth) {
            Shape shape(cellHeight, '\0');
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < cellWidth; ++x) {
                    const size_t at = size_t(top + y) * width + left + x;
                    if (at < dark.size() && dark[at] != 0) shape[y] = char(uint8_t(shape[y]) | (0x80 >> x));
                }
            const auto found = shapes.find(shape);
            line += found == shapes.end() ? '?' : char(found->second);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

std::string reportPdf(const PdfPageGeometry& g, const std::vector<uint8_t>& dark) {
    const std::string image = packedRows(g, dark);
    // The image is drawn in a unit square scaled to the area; PDF's y axis goes up from the bottom.
    const std::string drawing = "q " + points(g.areaWidth, g.dpi) + " 0 0 " + points(g.areaHeight, g.dpi) + " " +
                                points(g.areaLeft, g.dpi) + " " +
                                points(g.sheetHeight - g.areaTop - g.areaHeight, g.dpi) + " cm /Page Do Q\n" +
                                textLayer(g, rasterText(g.areaWidth, g.areaHeight, dark));
    std::string widths;
    for (int c = 0; c < 256; ++c) widths += c ? " 600" : "600";
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + points(g.sheetWidth, g.dpi) + " " +
            points(g.sheetHeight, g.dpi) +
            "] /Resources << /XObject << /Page 4 0 R >> /Font << /Text 6 0 R >> >> /Contents 5 0 R >>",
        stream("/Type /XObject /Subtype /Image /Width " + std::to_string(g.areaWidth) + " /Height " +
                   std::to_string(g.areaHeight) + " /ColorSpace /DeviceGray /BitsPerComponent 1",
               image),
        stream("", drawing),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 0 /LastChar 255 /Widths [" + widths +
            "] /ToUnicode 7 0 R >>",
        stream("", toUnicodeMap()),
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
