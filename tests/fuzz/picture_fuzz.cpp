// SPDX-License-Identifier: GPL-2.0-or-later
// Picture formatting fed with random pictures, values and start positions: no crash, no
// sanitizer report, and never more bytes than pictureAppendBound promises. The output
// buffer is exactly as large as the bound, so AddressSanitizer sees any byte written beyond it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/picture_format.h"
#include "fuzz_input.h"

namespace {

// One applyPicture call into a buffer of exactly `room` free bytes after `used` taken ones.
PictureStep appendInto(const std::vector<uint8_t>& picture, int32_t position, const DecimalForm* number,
                       const uint8_t* text, int32_t textLength, uint8_t letter, int64_t room) {
    const int32_t used = 3;
    std::vector<uint8_t> storage(static_cast<size_t>(used + room));
    PictureBuffer out{storage.data(), used, static_cast<int32_t>(storage.size())};
    PictureStep step = applyPicture(picture.data(), static_cast<int32_t>(picture.size()), position, &out, number,
                                    text, textLength, letter);
    const int64_t bound = pictureAppendBound(static_cast<int32_t>(picture.size()), number, textLength);
    check(out.length >= used && out.length - used <= bound);
    if (step.error == pictureNoRoom) check(out.length == used && room < bound);
    if (room < bound) check(step.error == pictureNoRoom);
    check(step.position >= 0 && step.position <= static_cast<int32_t>(picture.size()));
    check(step.error == 0 || step.error == 5 || step.error == 13 || step.error == pictureNoRoom);
    return step;
}

}  // namespace

// Input: mode byte, 4 or 8 value bytes, then the picture (its last bytes double as a string value).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const uint8_t mode = in.byte();
    const float single = in.value<float>();
    const double dbl = mode & 4 ? in.value<double>() : 0.0;
    std::vector<uint8_t> picture(data + in.at, data + size);
    if (picture.size() > 600) picture.resize(600);
    const int32_t pictureLength = static_cast<int32_t>(picture.size());

    // The single-value form, walked through the picture the way a statement reuses it.
    {
        int64_t bound = pictureSingleBound(pictureLength);
        check(bound >= 0 && bound < (int64_t{1} << 24));
        int32_t position = 0;
        for (int value = 0; value < 4; ++value) {
            std::vector<uint8_t> storage(static_cast<size_t>(bound));
            PictureBuffer out{storage.data(), 0, static_cast<int32_t>(bound)};
            PictureStep step = pictureFormatSingle(picture.data(), pictureLength, single, position, &out);
            check(out.length >= 0 && out.length <= bound);
            check(step.error != pictureNoRoom);
            if (step.error != 0 || step.position == 0) break;
            check(step.position > 0 && step.position <= pictureLength);
            position = step.position;
        }
    }

    DecimalForm form{};
    const bool finite = mode & 4 ? decimalFromDouble(dbl, &form) : decimalFromSingle(single, &form);
    if (finite) {
        check(form.count > 0 && form.count <= decimalDigitsCapacity);
        for (int32_t i = 0; i < form.count; ++i) check(form.digits[i] >= '0' && form.digits[i] <= '9');
    }
    const int32_t textLength = pictureLength < 8 ? pictureLength : 8;
    const uint8_t* text = picture.data() + (pictureLength - textLength);
    const int32_t start = pictureLength > 0 ? (mode >> 3) % (pictureLength + 1) : 0;
    const uint8_t letter = mode & 4 ? 'D' : 'E';
    const DecimalForm* number = finite && !(mode & 2) ? &form : nullptr;
    const int64_t bound = pictureAppendBound(pictureLength, number, textLength);
    check(bound >= 0 && bound < (int64_t{1} << 24));
    // Exactly the bound, then one byte short of it (which must append nothing).
    appendInto(picture, start, number, text, textLength, letter, bound);
    if (bound > 0 && (mode & 1)) appendInto(picture, start, number, text, textLength, letter, bound - 1);
    return 0;
}
