// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/web_dialog.h"

#include <emscripten.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "console/code_page_437.h"
#include "platform/message_box.h"

namespace {

std::mutex answerLock;
std::condition_variable answered;
int boxAnswer = 0;  // 0 while the dialog is open

// The box's code page 437 text as UTF-16, which the page's strings are made of; a line feed
// stays one (it breaks the box's lines, as in the window), the other bytes are their glyphs.
std::u16string unicodeText(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p) out += *p == '\n' ? u'\n' : codePage437[static_cast<uint8_t>(*p)];
    return out;
}

}  // namespace

int showWebMessageBox(unsigned long, const char* text, const char* title, uint32_t style) {
    const std::u16string body = unicodeText(text), heading = unicodeText(title);
    {
        std::lock_guard<std::mutex> hold(answerLock);
        boxAnswer = 0;
    }
    const int yesNo = (style & 0xF) == boxYesNo ? 1 : 0;
    // The texts stay alive on this thread's stack until the answer comes.
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            const text = (at, length) => String.fromCharCode.apply(null, HEAPU16.slice(at >> 1, (at >> 1) + length));
            Module["hxShowBox"](text($0, $1), text($2, $3), $4);
        },
        heading.data(), heading.size(), body.data(), body.size(), yesNo);
    std::unique_lock<std::mutex> hold(answerLock);
    answered.wait(hold, [] { return boxAnswer != 0; });
    return boxAnswer;
}

// The page's dialog was answered: answerOk, answerYes or answerNo.
extern "C" EMSCRIPTEN_KEEPALIVE void heliox_answer_box(int answer) {
    {
        std::lock_guard<std::mutex> hold(answerLock);
        boxAnswer = answer;
    }
    answered.notify_all();
}
