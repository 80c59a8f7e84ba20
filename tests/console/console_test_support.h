// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the console tests: a fresh start-up screen per test, RtString records on the
// stack, and readers of cells and cursor.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "console/text_output.h"
#include "console/text_page.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

// A string record over bytes the caller keeps alive (printText reads only text and length).
inline RtString bytesString(const std::string& bytes) {
    RtString s{};
    s.text = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    s.length = static_cast<int32_t>(bytes.size());
    s.isReadOnly = 1;
    return s;
}

inline void print(const std::string& bytes, bool endLine) {
    RtString s = bytesString(bytes);
    printText(&s, endLine);
}

inline void fit(const std::string& bytes) {
    RtString s = bytesString(bytes);
    breakIfNoRoom(&s);
}

struct Cell {
    uint8_t character, attribute;
    bool operator==(const Cell&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Cell& c) {
    return o << "(" << int(c.character) << ", 0x" << std::hex << int(c.attribute) << std::dec << ")";
}

inline Cell cellAt(int row, int column, const TextPage* p = target()) {
    const uint8_t* c = p->cells + ((row - 1) * p->width + (column - 1)) * 2;
    return {c[0], c[1]};
}

// The characters of a row, trailing blanks dropped.
inline std::string rowText(int row, const TextPage* p = target()) {
    std::string s;
    for (int c = 1; c <= p->width; ++c) s += char(cellAt(row, c, p).character);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Test names from the name field of a table's cases.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    for (const char* s = info.param.name; *s; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
    return n + "_" + std::to_string(info.index);
}

// Start-up state: table, 80 x 25 screen, no error, printer state at its start values.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetThreadFlags();
        pendingError.store(0);
        resetPrinterLine();
        controlCodesOff = 0;
        printerPageSender = nullptr;
        initPageTable();
        setTextMode(80, 25, 16);
    }
    void TearDown() override {
        pendingError.store(0);
        resetPrinterLine();
        printerPageSender = nullptr;
    }
};
