// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/message_box.h"

#include <atomic>
#include <cstdio>

namespace {
// Atomic so that a handler installed on one thread is seen whole by another thread showing a box;
// the release store pairs with the acquire load.
std::atomic<MessageBoxHandler> boxHandler{nullptr};
}

void setMessageBoxHandler(MessageBoxHandler handler) { boxHandler.store(handler, std::memory_order_release); }

int showMessageBox(unsigned long owner, const char* text, const char* title, uint32_t style) {
    // The line is written and flushed before the handler runs, so every box leaves a trace even
    // when the handler blocks for a long time or none is set.
    std::fprintf(stderr, "%s: %s\n", title, text);
    std::fflush(stderr);
    MessageBoxHandler handler = boxHandler.load(std::memory_order_acquire);
    if (handler) return handler(owner, text, title, style);
    return boxDismissAnswer(style);
}

namespace {
// Only the low four bits choose the buttons, so a system-modal Yes/No box, 0x1004, still counts as
// Yes/No.
bool yesNoBox(uint32_t style) { return (style & 0xF) == boxYesNo; }
}  // namespace

int boxButtonCount(uint32_t style) { return yesNoBox(style) ? 2 : 1; }

int boxButtonAnswer(uint32_t style, int button) {
    if (!yesNoBox(style)) return answerOk;
    return button == 0 ? answerYes : answerNo;
}

const char* boxButtonLabel(uint32_t style, int button) {
    if (!yesNoBox(style)) return "OK";
    return button == 0 ? "Yes" : "No";
}

int boxDismissAnswer(uint32_t style) { return yesNoBox(style) ? answerNo : answerOk; }

int answerForBoxKey(BoxKey key, uint32_t style, int* focus) {
    switch (key) {
    case BoxKey::confirm: return boxButtonAnswer(style, *focus);
    case BoxKey::dismiss: return boxDismissAnswer(style);
    case BoxKey::yes: return yesNoBox(style) ? answerYes : 0;
    case BoxKey::no: return yesNoBox(style) ? answerNo : 0;
    // The focus cycles over the buttons: 0, 1, 0 on a Yes/No box, and always 0 on an OK box, whose
    // count is 1.
    case BoxKey::nextButton: *focus = (*focus + 1) % boxButtonCount(style); return 0;
    case BoxKey::other: break;
    }
    return 0;
}
