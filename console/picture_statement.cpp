// SPDX-License-Identifier: GPL-2.0-or-later
// Picture formatting as the program's statements use it: formatSingle on string values, and
// the statement that formats several values with one picture and prints the result.
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/picture_format.h"
#include "console/text_output.h"
#include "runtime/run_errors.h"

namespace {


// Text of one statement: on the stack for the usual short lines, on the heap beyond that.
struct StatementText {
    uint8_t stackBytes[512];
    std::vector<uint8_t> heapBytes;
    PictureBuffer buffer{stackBytes, 0, sizeof stackBytes};
};

// Makes room for room more bytes after the text so far.
bool reserve(StatementText* text, int64_t room) {
    int64_t needed = text->buffer.length + room;
    if (needed <= text->buffer.capacity) return true;
    if (needed > INT32_MAX) return false;
    std::vector<uint8_t> grown(static_cast<size_t>(needed));
    std::memcpy(grown.data(), text->buffer.bytes, static_cast<size_t>(text->buffer.length));
    text->heapBytes.swap(grown);
    text->buffer.bytes = text->heapBytes.data();
    text->buffer.capacity = static_cast<int32_t>(needed);
    return true;
}

// Formats one value after the text so far; raises the value's error.
int32_t formatInto(StatementText* text, const RtString* picture, float value, int32_t position) {
    if (!reserve(text, pictureSingleBound(picture->length))) {
        raiseError(errorIllegalFunctionCall);
        return 0;
    }
    PictureStep step = pictureFormatSingle(picture->text, picture->length, value, position, &text->buffer);
    if (step.error != 0) {
        raiseError(step.error);
        return 0;
    }
    return step.position;
}

// A read-only descriptor over the statement's own bytes: text output neither keeps nor
// changes the string, so it need not live in the string heap.
RtString borrowedString(const PictureBuffer& buffer) {
    RtString s{};
    s.text = buffer.bytes;
    s.length = buffer.length;
    s.isReadOnly = 1;
    return s;
}

}  // namespace

int32_t formatSingle(const RtString* picture, float value, int32_t position, RtString* out) {
    if (errorPending()) return 0;
    StatementText text;
    int32_t next = formatInto(&text, picture, value, position);
    if (text.buffer.length > 0) {
        RtString* joined = newString(static_cast<uint32_t>(out->length + text.buffer.length), true);
        if (out->length > 0) std::memcpy(joined->text, out->text, static_cast<size_t>(out->length));
        std::memcpy(joined->text + out->length, text.buffer.bytes, static_cast<size_t>(text.buffer.length));
        assignString(out, joined);
    }
    return next;
}

void printPictureStatement(const RtString* picture, const float* values, int32_t valueCount,
                           PictureTextPrinter print, bool endLine) {
    if (errorPending()) return;
    if (!print) print = printText;
    StatementText text;
    int32_t position = 0;
    for (int32_t i = 0; i < valueCount && !errorPending(); ++i)
        position = formatInto(&text, picture, values[i], position);
    RtString result = borrowedString(text.buffer);
    if (!errorPending()) {
        print(&result, endLine);
        return;
    }
    // What was formatted before the error is still printed, without the line end; the error
    // is set aside for the print (which would otherwise do nothing) and then raised again.
    uint32_t error = pendingError.exchange(0);
    print(&result, false);
    raiseError(static_cast<int32_t>(error));
}
