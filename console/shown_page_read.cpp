// SPDX-License-Identifier: GPL-2.0-or-later
// The composer's copy of the shown page, taken on the service thread while the program thread
// may be writing it. Every load is a relaxed atomic one, unit by unit as the writer stores, so
// the copy can be torn but is never a data race.
#include <cstring>

#include "console/shown_page.h"
#include "console/text_page.h"

namespace {

template <class Unit>
void copyUnits(uint8_t* to, const uint8_t* from, uint32_t count) {
    const Unit* src = reinterpret_cast<const Unit*>(from);
    for (uint32_t i = 0; i < count; ++i) {
        Unit v = pageLoad(src[i]);
        std::memcpy(to + i * sizeof(Unit), &v, sizeof(Unit));
    }
}

}  // namespace

uint32_t readShownPage(ShownPageView* view, uint8_t* cells, uint32_t cellCapacity, uint32_t* palette) {
    const TextPage* p = pageRecord(pageLoad(shownPage));
    if (!p) {
        if (view) *view = ShownPageView{};
        return 0;
    }
    ShownPageView v{};
    v.width = pageLoad(p->width);
    v.height = pageLoad(p->height);
    v.fontNumber = pageLoad(p->fontNumber);
    v.unitBits = pageLoad(p->unitBits);
    v.modeNumber = pageLoad(p->modeNumber);
    v.cursorColumn = pageLoad(p->cursorColumn);
    v.cursorRow = pageLoad(p->cursorRow);
    v.pendingWrap = pageLoad(p->pendingWrap);
    v.cursorShown = pageLoad(p->cursorShown);
    v.cursorTopLine = pageLoad(p->cursorTopLine);
    v.cursorBottomLine = pageLoad(p->cursorBottomLine);
    if (view) *view = v;

    const uint8_t* memory = pageLoad(p->cells);
    const uint32_t unitBytes = v.unitBits / 8;
    const uint32_t bytes = uint32_t{v.width} * v.height * unitBytes;
    if (memory && cells && bytes <= cellCapacity) {
        const uint32_t units = uint32_t{v.width} * v.height;
        switch (unitBytes) {
        case 1: copyUnits<uint8_t>(cells, memory, units); break;
        case 2: copyUnits<uint16_t>(cells, memory, units); break;
        case 4: copyUnits<uint32_t>(cells, memory, units); break;
        default: break;
        }
    }
    if (const uint32_t* colours = pageLoad(p->palette); colours && palette)
        for (int i = 0; i < 256; ++i) palette[i] = pageLoad(colours[i]);
    return memory ? bytes : 0;
}
