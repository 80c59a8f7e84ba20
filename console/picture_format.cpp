// The picture interpreter: copies literals, finds the value's field, writes it, and stops at
// the next field (whose start the next value begins at) or at the end of the picture.
#include "console/picture_format.h"

#include <cstring>

#include "console/picture_field.h"
#include "runtime/run_errors.h"

namespace {


// Largest magnitude of count + scale in a single's form: 10^-45 (the smallest subnormal,
// 1.4E-45, gives -44); the largest single, 3.4E+38, gives 39.
constexpr int32_t singleDigitReach = 45;

// A copy of the caller's form that stays within the digit array and clear of int overflow.
void takeForm(const DecimalForm& from, DecimalForm* form) {
    *form = from;
    if (form->count < 0) form->count = 0;
    if (form->count > decimalDigitsCapacity) form->count = decimalDigitsCapacity;
    constexpr int32_t scaleLimit = 1 << 20;
    if (form->scale > scaleLimit) form->scale = scaleLimit;
    if (form->scale < -scaleLimit) form->scale = -scaleLimit;
}

void appendText(PictureBuffer* out, const uint8_t* text, int32_t length) {
    if (length > 0) std::memcpy(out->bytes + out->length, text, static_cast<size_t>(length));
    out->length += length;
}

}  // namespace

int64_t pictureAppendBound(int32_t pictureLength, const DecimalForm* number, int32_t textLength) {
    int64_t length = pictureLength < 0 ? 0 : pictureLength;
    // Literals: at most two runs through the picture (to its end, then once from its start).
    int64_t bound = 2 * length;
    if (number) {
        DecimalForm form;
        takeForm(*number, &form);
        PictureField widest{};
        widest.intPositions = static_cast<int32_t>(length);
        widest.fracPositions = static_cast<int32_t>(length);
        bound += numericFieldBound(widest, form);
    } else {
        bound += length + (textLength < 0 ? 0 : textLength);
    }
    return bound;
}

int64_t pictureSingleBound(int32_t pictureLength) {
    DecimalForm widest{};
    widest.count = 1;
    widest.scale = singleDigitReach;
    return pictureAppendBound(pictureLength, &widest, 0);
}

PictureStep applyPicture(const uint8_t* picture, int32_t pictureLength, int32_t position,
                         PictureBuffer* out, const DecimalForm* number, const uint8_t* text,
                         int32_t textLength, uint8_t exponentLetter) {
    const int32_t length = pictureLength < 0 ? 0 : pictureLength;
    if (textLength < 0 || !text) textLength = 0;
    if (out->capacity - static_cast<int64_t>(out->length) < pictureAppendBound(length, number, textLength))
        return {0, pictureNoRoom};
    DecimalForm form;
    if (number) takeForm(*number, &form);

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
            if (!number) return {0, errorTypeMismatch};
            out->length += writeNumericField(field, &form, exponentLetter, out->bytes + out->length);
            used = true;
            position = field.end;
            if (position >= length) return {0, 0};
            continue;
        }
        int32_t width = stringFieldWidth(picture, length, position);
        if (width != 0) {
            if (used) return {position, 0};
            if (number) return {0, errorTypeMismatch};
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

PictureStep pictureFormatSingle(const uint8_t* picture, int32_t pictureLength, float value,
                                int32_t position, PictureBuffer* out) {
    DecimalForm form;
    if (!decimalFromSingle(value, &form)) return {0, errorIllegalFunctionCall};
    if (out->capacity - static_cast<int64_t>(out->length) < pictureSingleBound(pictureLength))
        return {0, pictureNoRoom};
    return applyPicture(picture, pictureLength, position, out, &form, nullptr, 0, 'E');
}
