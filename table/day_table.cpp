// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/day_table.h"

#include "table/inputs.h"
#include "table/table_output.h"

// Rows run over indexes 1 to 24 of the state's arrays, so index 0 is never written. Each row
// writes the first four columns with a trailing comma, then the total and the line break, matching
// the five-column header.
void writeDayCsv(const RadiationState& s) {
    outText("hour,direct,diffuse,reflected,total\n");
    for (int h = 1; h <= 24; ++h) {
        for (const float* column : {s.hourNumber, s.directRad, s.diffuseRad, s.reflectedRad}) {
            outFloat(column[h]);
            outText(",");
        }
        outFloat(s.totalRad[h]);
        outText("\n");
    }
    // The sum row puts the word sum in the hour column, so it keeps the header's five columns; the
    // daily_mj row after it has only two.
    outText("sum");
    for (float v : {s.sumDirect, s.sumDiffuse, s.sumReflected, s.sumTotal}) {
        outText(",");
        outFloat(v);
    }
    outText("\ndaily_mj,");
    outFloat(s.dailyMJ);
    outText("\n");
}

void writeDayJson(const RadiationState& s) {
    outText("{\n  \"inputs\": {");
    for (size_t i = 0; i < inputCount; ++i) {
        outText(i == 0 ? "\"" : ", \"");
        outText(inputFields[i].name);
        outText("\": ");
        outJsonFloat(s.*inputFields[i].field);
    }
    outText("},\n  \"hours\": [\n");
    const char* names[] = {"hour", "direct", "diffuse", "reflected", "total"};
    for (int h = 1; h <= 24; ++h) {
        const float values[] = {s.hourNumber[h], s.directRad[h], s.diffuseRad[h],
                                s.reflectedRad[h], s.totalRad[h]};
        outText("    {");
        for (int k = 0; k < 5; ++k) {
            outText(k == 0 ? "\"" : ", \"");
            outText(names[k]);
            outText("\": ");
            outJsonFloat(values[k]);
        }
        // Every hour object but the 24th ends with a comma, so the array stays valid JSON.
        outText(h < 24 ? "},\n" : "}\n");
    }
    outText("  ],\n  \"sums\": {");
    const float sums[] = {s.sumDirect, s.sumDiffuse, s.sumReflected, s.sumTotal};
    for (int k = 0; k < 4; ++k) {
        outText(k == 0 ? "\"" : ", \"");
        // Sum keys reuse names from index 1, giving direct, diffuse, reflected and total without
        // hour.
        outText(names[k + 1]);
        outText("\": ");
        outJsonFloat(sums[k]);
    }
    outText("},\n  \"daily_mj\": ");
    outJsonFloat(s.dailyMJ);
    outText("\n}\n");
}
