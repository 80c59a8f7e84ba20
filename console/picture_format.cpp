// SPDX-License-Identifier: GPL-2.0-or-later
// The picture formatter: copies literals, finds the value's field, writes it, and stops at
// the next field (whose start the next value begins at) or at the end of the picture.
#include "console/picture_format.h"

#include <cstring>

#include "console/picture_field.h"
#include "runtime/run_errors.h"

namespace {

// Largest magnitude of count + scale in a single's form: 10^-45 (the smallest subnormal,
// 1.4E-45, gives -44); the largest single, 3.4E+38, gives 39.
constexpr int32_t singleDigitReach = 45;

constexpr int32_t scaleLimit = 1 << 20;

// A copy of the caller's form that stays within the digit array and clear of int overflow.
void takeForm(const DecimalForm& from, DecimalForm* form) {
    *form = from;
    if (form->count < 0) form->count = 0;
    if (form->count > decimalDigitsCapacity) form->count = decimalDigitsCapacity;
    if (form->scale > scaleLimit) form->scale = scaleLimit;
    if (form->scale < -scaleLimit) form->scale = -scaleLimit;
}

// count + scale of the form takeForm makes, without copying the digits.
int64_t takenIntegerDigits(const DecimalForm& from) {
    int64_t count = from.count < 0 ? 0 : from.count > decimalDigitsCapacity ? decimalDigitsCapacity : from.count;
    int64_t scale = from.scale > scaleLimit ? scaleLimit : from.scale < -scaleLimit ? -scaleLimit : from.scale;
    return count + scale;
}

// The bound of one call for a number whose count + scale is intDigits.
int64_t numberAppendBound(int32_t pictureLength, int64_t intDigits) {
    int64_t length = pictureLength < 0 ? 0 : pictureLength;
    PictureField widest{};
    widest.intPositions = static_cast<int32_t>(length);
    widest.fracPositions = static_cast<int32_t>(length);
    // Literals: at most two runs through the picture (to its end, then once from its start).
    return 2 * length + numericFieldBound(widest, intDigits);
}

void appendText(PictureBuffer* out, const uint8_t* text, int32_t length) {
    if (length > 0) std::memcpy(out->bytes + out->length, text, static_cast<size_t>(length));
    out->length += length;
}

// applyPicture once the room is known to suffice; form (null for a string value) is in bounds
// and is changed by the field's rounding.
PictureStep runPicture(const uint8_t* picture, int32_t length, int32_t position, PictureBuffer* out,
                       DecimalForm* form, const uint8_t* text, int32_t textLength, uint8_t exponentLetter) {
    if (position < 0) position = 0;
    if (position > length) position = length;
    const bool startedAtZero = position == 0;
    bool wrapped = false;
    bool used = false;
    for (;;) {
        if (position >= length) {
            position = 0;
            if (used) return {0, 0};
            // A whole pass from the start without a field: the picture has none. (A call that
            // began past the start gets one run from the start before that is known.)
            if (startedAtZero || wrapped) return {0, errorIllegalFunctionCall};
            wrapped = true;
            continue;
        }
        PictureField field;
        if (scanPictureField(picture, length, position, &field)) {
            if (used) return {field.start, 0};
            if (!form) return {0, errorTypeMismatch};
            out->length += writeNumericField(field, form, exponentLetter, out->bytes + out->length);
            used = true;
            position = field.end;
            if (position >= length) return {0, 0};
            continue;
        }
        int32_t width = stringFieldWidth(picture, length, position);
        if (width != 0) {
            if (used) return {position, 0};
            if (form) return {0, errorTypeMismatch};
            if (width < 0) {
                appendText(out, text, textLength);
                position += 1;
            } else {
                int32_t shown = textLength < width ? textLength : width;
                appendText(out, text, shown);
                std::memset(out->bytes + out->length, ' ', static_cast<size_t>(width - shown));
                out->length += width - shown;
                position += width;
            }
            used = true;
            if (position >= length) return {0, 0};
            continue;
        }
        uint8_t c = picture[position];
        if (c == '_' && position + 1 < length) c = picture[++position];  // '_' writes the next character as it is
        out->bytes[out->length++] = c;
        ++position;
    }
}

}  // namespace

int64_t pictureAppendBound(int32_t pictureLength, const DecimalForm* number, int32_t textLength) {
    if (number) return numberAppendBound(pictureLength, takenIntegerDigits(*number));
    int64_t length = pictureLength < 0 ? 0 : pictureLength;
    return 3 * length + (textLength < 0 ? 0 : textLength);
}

int64_t pictureSingleBound(int32_t pictureLength) { return numberAppendBound(pictureLength, singleDigitReach + 1); }

PictureStep applyPicture(const uint8_t* picture, int32_t pictureLength, int32_t position,
                         PictureBuffer* out, const DecimalForm* number, const uint8_t* text,
                         int32_t textLength, uint8_t exponentLetter) {
    const int32_t length = pictureLength < 0 ? 0 : pictureLength;
    if (textLength < 0 || !text) textLength = 0;
    if (out->capacity - static_cast<int64_t>(out->length) < pictureAppendBound(length, number, textLength))
        return {0, pictureNoRoom};
    DecimalForm form;
    if (number) takeForm(*number, &form);
    return runPicture(picture, length, position, out, number ? &form : nullptr, text, textLength, exponentLetter);
}

PictureStep pictureFormatSingle(const uint8_t* picture, int32_t pictureLength, float value,
                                int32_t position, PictureBuffer* out) {
    DecimalForm form;
    if (!decimalFromSingle(value, &form)) return {0, errorIllegalFunctionCall};
    // A single's form is in bounds as made, and its bound covers applyPicture's.
    const int32_t length = pictureLength < 0 ? 0 : pictureLength;
    if (out->capacity - static_cast<int64_t>(out->length) < pictureSingleBound(length))
        return {0, pictureNoRoom};
    return runPicture(picture, length, position, out, &form, nullptr, 0, 'E');
}
