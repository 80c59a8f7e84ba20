// SPDX-License-Identifier: GPL-2.0-or-later
#include "calculator/result_table.h"

#include "calculator/calculator_state.h"
#include "calculator/calculator_texts.h"
#include "calculator/statements.h"
#include "console/text_page.h"
#include "printer/printer_page.h"

namespace {

// The last argument 3 asks for both row and column, as rowAndColumn does in the dialogue.
void cursorTo(int32_t row, int32_t column) { moveCursor(row, column, 0, 0, 0, 3); }

// One value at a cell of the table, printed with its picture and a line end.
void cell(int32_t row, int32_t column, float value, RtString* picture, int32_t line) {
    // Each cell ends its own statement, so an error dialog or a Pause lands on the cell being
    // printed.
    cursorTo(row, column);
    printPicture(picture, &value, 1, true, false);
    endStatement(line);
}

// The five cells of a table row: hour, direct, diffuse, reflected and total. The left half
// gives the direct value one more place, so the columns fall under their headings.
struct TableHalf {
    int32_t columns[5];
    const char* pictures[5];
};
// Both halves share rows, so hour 1 and hour 13 sit on the same row, and their hour cells start at
// columns 3 and 41.
constexpr TableHalf leftHalf{{3, 9, 18, 26, 33}, {" ##", " ####.#", "####.#", "####.#", "####.#"}};
constexpr TableHalf rightHalf{{41, 48, 56, 64, 71}, {" ##", "####.#", "####.#", "####.#", "####.#"}};

// Statement numbers run from firstLine, one per cell: 99 to 103 for the left half, 106 to 110 for
// the right, and 116 to 120 for the totals.
void tableCells(int32_t row, const TableHalf& half, const float values[5], int32_t firstLine) {
    for (int i = 0; i < 5; ++i)
        cell(row, half.columns[i], values[i], stringFromTerminated(half.pictures[i]), firstLine + i);
}

// One line of the table's frame: text at (row, column), then a line end.
void textAt(int32_t row, int32_t column, RtString* text, int32_t line) {
    cursorTo(row, column);
    printLine(text);
    endStatement(line);
}

// Number of hours with a positive total: the report's hour lines.
float sunlitHours(const RadiationState& r) {
    // The count is a float because it fills a float cell like the other values.
    float count = 0;
    for (int h = 1; h <= 24; ++h)
        if (r.totalRad[h] > 0) count = count + 1;
    return count;
}

}  // namespace

void showResultTable() {
    const RadiationState& r = calculator.radiation;
    textAt(2, 3, literal(tableTitle), 93);
    textAt(3, 2, literal(tableTop), 94);
    textAt(4, 2, literal(tableHeading), 95);
    textAt(5, 2, literal(tableRule), 96);
    // Hours 1 to 12 fill rows 6 to 17 on the left. Hours 13 to 24 fill the same rows on the right.
    // For example, hour 13 goes to row 13 - 7 = 6, the row of hour 1.
    for (int h = 1; h <= 24; ++h) {
        bool left = h <= 12;
        int32_t row = left ? h + 5 : h - 7;
        // Only the left pass prints the row's empty frame, before its cells. The right pass later
        // writes into that frame, so printing it again would blank the left values.
        if (left) textAt(row, 2, literal(tableEmptyRow), 98);
        float values[5] = {r.hourNumber[h], r.directRad[h], r.diffuseRad[h], r.reflectedRad[h], r.totalRad[h]};
        tableCells(row, left ? leftHalf : rightHalf, values, left ? 99 : 106);
    }
    // Row 18 lies just under row 17, the last hour row.
    textAt(18, 2, literal(tableBottom), 112);
    textAt(19, 2, literal(tableTotalsRow), 113);
    textAt(20, 2, literal(tableTotalsBottom), 114);
    // The hour cell of the totals row shows the count of sunlit hours, as the report does.
    float sums[5] = {sunlitHours(r), r.sumDirect, r.sumDiffuse, r.sumReflected, r.sumTotal};
    tableCells(19, rightHalf, sums, 116);
    // The daily figure goes under the totals row, at row 20 inside the bottom frame.
    cursorTo(20, 3);
    float mj = r.dailyMJ;
    // Unlike cell, this passes false in the place cell passes true, and the unit follows as its
    // own statement.
    printPicture(literal("####.##"), &mj, 1, false, false);
    endStatement(122);
    printLine(literal(screenUnit));
    endStatement(123);
}

void printReport() {
    CalculatorState& c = calculator;
    const RadiationState& r = c.radiation;
    printerEmptyLine();
    endStatement(135);
    printerEmptyLine();
    endStatement(136);
    printerLine(literal(reportBanner));
    endStatement(137);
    printerEmptyLine();
    endStatement(138);
    // The label and the typed place share statement 139.
    printToPrinter(literal(reportPlace), false);
    printerLine(c.place);
    endStatement(139);
    const struct {
        const char* label;
        const char* picture;
        float value;
    } inputs[] = {
        {reportLatitude, " ###.##", r.latitude},     {reportDay, " ###", r.dayOfMonth},
        {reportMonth, " ###", r.month},              {reportAzimuth, " ###.##", r.planeAzimuth},
        {reportSlope, " ###.##", r.planeSlope},      {reportReflectance, "   #.##", r.groundReflectance},
        {reportClearness, "   #.##", r.clearnessIndex},
    };
    // Seven inputs take statements 140 to 146, so the blank line after them is 147.
    int32_t line = 140;
    for (const auto& item : inputs) {
        printToPrinter(stringFromTerminated(item.label), false);
        printPicture(stringFromTerminated(item.picture), &item.value, 1, true, true);
        endStatement(line++);
    }
    printerEmptyLine();
    endStatement(147);
    printerLine(c.ruleLine);
    endStatement(148);
    printerLine(literal(reportUnits));
    endStatement(149);
    printerLine(literal(reportHeading));
    endStatement(150);
    printerLine(c.ruleLine);
    endStatement(151);
    // The count restarts at zero for each report.
    c.printedHours = 0;
    endStatement(152);
    // Hours whose total is zero or negative get no line. Every printed hour ends statements 154
    // and 155 again.
    for (int h = 1; h <= 24; ++h) {
        if (r.totalRad[h] > 0) {
            float values[5] = {r.hourNumber[h], r.directRad[h], r.diffuseRad[h], r.reflectedRad[h], r.totalRad[h]};
            printPicture(literal(": #####.##  "), values, 5, true, true);
            endStatement(154);
            c.printedHours = c.printedHours + 1;
            endStatement(155);
        }
    }
    printerLine(c.ruleLine);
    endStatement(157);
    // The hour column of the totals line shows how many hours were printed. This matches
    // sunlitHours on screen, since both test totalRad above zero.
    float totals[5] = {c.printedHours, r.sumDirect, r.sumDiffuse, r.sumReflected, r.sumTotal};
    printPicture(literal(": #####.##  "), totals, 5, true, true);
    endStatement(158);
    printToPrinter(literal(reportDaily), false);
    float mj = r.dailyMJ;
    // The report gives the daily figure three decimals, where the screen gives two.
    printPicture(literal("####.###"), &mj, 1, false, true);
    printerLine(literal(reportUnit));
    endStatement(159);
    printerLine(c.ruleLine);
    endStatement(160);
}
