// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the picture formatter the way a statement does, on plain bytes, for the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/picture_format.h"

struct Formatted {
    std::string text;
    int32_t error;      // error of the value that stopped the run, 0 for none
    int32_t position;   // position after the last value
};

// Formats the values in turn with one picture, starting at position 0.
inline Formatted formatValues(const std::string& picture, const std::vector<float>& values) {
    Formatted result{"", 0, 0};
    std::vector<uint8_t> bytes;
    int32_t length = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(picture.data());
    for (float value : values) {
        bytes.resize(static_cast<size_t>(length + pictureSingleBound(static_cast<int32_t>(picture.size()))));
        PictureBuffer out{bytes.data(), length, static_cast<int32_t>(bytes.size())};
        PictureStep step = pictureFormatSingle(p, static_cast<int32_t>(picture.size()), value, result.position, &out);
        length = out.length;
        result.position = step.position;
        if (step.error != 0) {
            result.error = step.error;
            break;
        }
    }
    result.text.assign(bytes.begin(), bytes.begin() + length);
    return result;
}

inline std::string formatOne(const std::string& picture, float value) {
    return formatValues(picture, {value}).text;
}
