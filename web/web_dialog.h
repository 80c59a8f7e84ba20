// SPDX-License-Identifier: GPL-2.0-or-later
// Message boxes as the page's HTML dialog: the same title, text and buttons as the window's box,
// answered with the same keys (the page's script handles them) and reported back here.
#pragma once
#include <cstdint>

// The message-box handler (platform/message_box.h): asks the page to open the dialog and waits
// for its answer on the calling thread.
int showWebMessageBox(unsigned long owner, const char* text, const char* title, uint32_t style);
