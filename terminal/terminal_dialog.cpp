// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminal_dialog.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "input/key_codes.h"
#include "input/key_events.h"
#include "platform/message_box.h"
#include "runtime/thread_flags.h"

// These hooks are called only when set, and never while boxLock is held.
void (*terminalBoxRedraw)() = nullptr;
void (*terminalBoxLeaveScreen)(const char*, const char*) = nullptr;

namespace {

// Colours of the box: black on grey like a dialog of the PC's text screens, the focused button
// white on blue. Frame characters of code page 437: double lines.
constexpr uint8_t boxAttribute = 0x70;
constexpr uint8_t focusAttribute = 0x1F;
constexpr uint8_t topLeft = 201, topRight = 187, bottomLeft = 200, bottomRight = 188, horizontal = 205,
                  vertical = 186;


struct Button {
    const char* label;
    int answer;
};

// Fills buttons with the label and answer of each of the style's buttons, in order, and returns
// how many there are.
int buttonsOf(uint32_t style, Button* buttons) {
    const int count = boxButtonCount(style);
    for (int b = 0; b < count; ++b) buttons[b] = {boxButtonLabel(style, b), boxButtonAnswer(style, b)};
    return count;
}

// Splits the text at each '\n'. Null or empty text gives one empty line, and a trailing newline
// adds an empty last line; for example "a\nb" gives {"a", "b"}.
std::vector<std::string> linesOf(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            lines.emplace_back();
        else
            lines.back() += *p;
    }
    return lines;
}

// The box on show and the answer it waits for, shared by the thread that shows it and the key
// loop that answers it.
std::mutex boxLock;
std::condition_variable boxAnswered;
// boxShown stays true from the moment a thread claims the box until that thread has taken its
// answer. A boxAnswer of 0 means not yet answered, and boxFocus is the index of the focused
// button.
bool boxShown = false;
std::string boxText, boxTitle;
uint32_t boxStyle = 0;
int boxFocus = 0;
int boxAnswer = 0;

}  // namespace

// Each button takes its label plus 4 columns for "[ " and " ]", plus a gap of 2 before every
// button after the first. For example, title "Error", one "OK" button and the text "File not
// found" give inner = max(9, 6, 14) + 4 = 18, so the box is 20 by 6, at column 30 and row 9 on an
// 80 by 25 page.
BoxPicture layoutTerminalBox(const char* text, const char* title, uint32_t style, int focus, int pageWidth,
                             int pageHeight) {
    Button buttons[2];
    const int buttonCount = buttonsOf(style, buttons);
    const std::vector<std::string> lines = linesOf(text);
    const std::string heading = std::string(" ") + (title ? title : "") + " ";
    int buttonsWidth = 0;
    for (int b = 0; b < buttonCount; ++b) buttonsWidth += int(std::strlen(buttons[b].label)) + 4 + (b ? 2 : 0);
    // Adding 2 to the heading keeps it clear of the two corners.
    int inner = std::max<int>(int(heading.size()) + 2, buttonsWidth);
    for (const std::string& l : lines) inner = std::max<int>(inner, int(l.size()));
    inner = std::min(inner + 4, pageWidth - 2);  // two columns of margin each side of the text
    BoxPicture box;
    box.width = inner + 2;
    // The width and height are clamped to the page; the put lambda clips every write, so long text
    // or a clamped box never writes outside the cells.
    box.height = std::min(int(lines.size()) + 5, pageHeight);  // frame, text, blank, buttons, frame
    box.left = (pageWidth - box.width) / 2;
    box.top = (pageHeight - box.height) / 2;
    box.cells.assign(size_t(box.width) * box.height * 2, 0);
    auto put = [&](int x, int y, uint8_t ch, uint8_t attribute) {
        if (x < 0 || y < 0 || x >= box.width || y >= box.height) return;
        size_t i = (size_t(y) * box.width + x) * 2;
        box.cells[i] = ch;
        box.cells[i + 1] = attribute;
    };
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            uint8_t ch = ' ';
            bool top = y == 0, bottom = y == box.height - 1, left = x == 0, right = x == box.width - 1;
            if ((top || bottom) && (left || right))
                ch = top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight);
            else if (top || bottom)
                ch = horizontal;
            else if (left || right)
                ch = vertical;
            put(x, y, ch, boxAttribute);
        }
    // The heading is centred on the top frame, starts at column 1 or later so it never covers the
    // left corner, and stops before the right corner.
    const int headingX = std::max(1, (box.width - int(heading.size())) / 2);
    for (size_t k = 0; k < heading.size() && headingX + int(k) < box.width - 1; ++k)
        put(headingX + int(k), 0, uint8_t(heading[k]), boxAttribute);
    // The text starts at column 3 (the frame plus two columns of margin) on row 1. Lines past a
    // clamped height are dropped by put.
    for (size_t l = 0; l < lines.size(); ++l)
        for (size_t k = 0; k < lines[l].size() && 3 + int(k) < box.width - 1; ++k)
            put(3 + int(k), 1 + int(l), uint8_t(lines[l][k]), boxAttribute);
    // x advances by each label's length plus 2, matching how buttonsWidth was summed, so the row
    // comes out centred.
    int x = (box.width - buttonsWidth) / 2;
    const int buttonRow = box.height - 2;
    for (int b = 0; b < buttonCount; ++b) {
        std::string label = std::string("[ ") + buttons[b].label + " ]";
        for (size_t k = 0; k < label.size(); ++k)
            put(x + int(k), buttonRow, uint8_t(label[k]), b == focus ? focusAttribute : boxAttribute);
        x += int(label.size()) + 2;
    }
    return box;
}

// While Ctrl or Alt is held, code becomes -1, so among all the keys only Break still counts. Enter
// and space confirm, Esc dismisses, y and n answer, and Tab or the arrows move the focus.
int boxAnswerForKey(const TerminalKey& key, int buttonCount, int* focus) {
    const uint32_t style = buttonCount == 2 ? boxYesNo : boxOk;
    const int code = key.modifiers & (eventCtrl | eventAlt) ? -1 : key.code;
    BoxKey meaning = BoxKey::other;
    if (code == 13 || code == ' ') meaning = BoxKey::confirm;
    else if (code == 27 || key.code == keyBreak) meaning = BoxKey::dismiss;
    else if (code == 'y' || code == 'Y') meaning = BoxKey::yes;
    else if (code == 'n' || code == 'N') meaning = BoxKey::no;
    else if (code == 9 || code == keyLeft || code == keyRight) meaning = BoxKey::nextButton;
    return answerForBoxKey(meaning, style, focus);
}

int showTerminalMessageBox(unsigned long, const char* text, const char* title, uint32_t style) {
    Button buttons[2];
    const int buttonCount = buttonsOf(style, buttons);
    // This answer is used when the program exits while the box is still waiting.
    const int fallback = boxDismissAnswer(style);
    {
        std::unique_lock<std::mutex> hold(boxLock);
        // One box at a time; a second thread's box waits for the first to be answered.
        while (boxShown) boxAnswered.wait(hold);
        boxShown = true;
        boxText = text ? text : "";
        boxTitle = title ? title : "";
        boxStyle = style;
        boxFocus = 0;
        boxAnswer = 0;
    }
    // boxLock is not held here, so a redraw that reaches overlayTerminalBox, which takes boxLock,
    // can run.
    if (terminalBoxRedraw) terminalBoxRedraw();
    int answer = 0;
    {
        std::unique_lock<std::mutex> hold(boxLock);
        int shownFocus = 0;
        while (boxAnswer == 0) {
            // The exit flag is checked before each wait; wakeTerminalBoxes notifies so that this
            // check runs again.
            if (exitAcknowledged.load(std::memory_order_acquire)) {
                boxAnswer = fallback;  // going down: the box must not hold the exit sequence
                break;
            }
            boxAnswered.wait(hold);  // an answer, a key that moves the focus, or the exit
            // When the focus moves without an answer, the lock is dropped around the repaint so
            // the key loop is not blocked.
            if (boxAnswer == 0 && boxFocus != shownFocus) {
                shownFocus = boxFocus;
                hold.unlock();
                if (terminalBoxRedraw) terminalBoxRedraw();
                hold.lock();
            }
        }
        answer = boxAnswer;
        boxShown = false;
    }
    // This wakes any thread waiting at the one-box-at-a-time loop to show its own box.
    boxAnswered.notify_all();
    // This repaint clears the box from the page now that boxShown is false.
    if (terminalBoxRedraw) terminalBoxRedraw();
    // An OK box is a critical error's (the process ends right after it) or an alert's: the
    // terminal is put back first; after an alert the next key takes it again.
    if (buttonCount == 1 && terminalBoxLeaveScreen) terminalBoxLeaveScreen(title ? title : "", text ? text : "");
    return answer;
}

void wakeTerminalBoxes() {
    std::lock_guard<std::mutex> hold(boxLock);
    boxAnswered.notify_all();
}

// The box is laid out afresh from the shared state on each call and copied two bytes per cell over
// the page, skipping cells off the page. Returns false when no box is shown.
bool overlayTerminalBox(uint8_t* cells, int pageWidth, int pageHeight) {
    std::lock_guard<std::mutex> hold(boxLock);
    if (!boxShown) return false;
    BoxPicture box = layoutTerminalBox(boxText.c_str(), boxTitle.c_str(), boxStyle, boxFocus, pageWidth, pageHeight);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            int px = box.left + x, py = box.top + y;
            if (px < 0 || py < 0 || px >= pageWidth || py >= pageHeight) continue;
            std::memcpy(cells + (size_t(py) * pageWidth + px) * 2, &box.cells[(size_t(y) * box.width + x) * 2], 2);
        }
    return true;
}

bool offerKeyToTerminalBox(const TerminalKey& key) {
    std::lock_guard<std::mutex> hold(boxLock);
    // With no box shown, the key is not taken. Once an answer is set, later keys are swallowed
    // without changing it.
    if (!boxShown || boxAnswer != 0) return boxShown;
    Button buttons[2];
    // An answer of 0 leaves the box waiting, and the notification still wakes the showing thread
    // so it can repaint a moved focus.
    boxAnswer = boxAnswerForKey(key, buttonsOf(boxStyle, buttons), &boxFocus);
    boxAnswered.notify_all();
    return true;
}
