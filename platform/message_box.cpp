#include "platform/message_box.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<MessageBoxHandler> boxHandler{nullptr};
}

void setMessageBoxHandler(MessageBoxHandler handler) { boxHandler.store(handler, std::memory_order_release); }

int showMessageBox(unsigned long owner, const char* text, const char* title, uint32_t style) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    std::fflush(stderr);
    MessageBoxHandler handler = boxHandler.load(std::memory_order_acquire);
    if (handler) return handler(owner, text, title, style);
    return (style & 0xF) == boxYesNo ? answerNo : answerOk;
}
