// SPDX-License-Identifier: GPL-2.0-or-later
// The results of one calculation: the hourly table and day sums drawn inside the result frame,
// and the report written to the printer page. Both run on the program thread as statements of
// the calculator's routine (lines 92 to 131 and 134 to 161).
#pragma once

// Draws the 24 hours in two halves, the day sums and the daily total into the result frame.
void showResultTable();
// Writes the inputs, the sunlit hours, the totals and the daily total to the printer page.
void printReport();
