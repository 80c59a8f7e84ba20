// SPDX-License-Identifier: GPL-2.0-or-later
// The browser front end: the same program, runtime, page, key queue, printer and exit sequence
// as the window's, presented by a web page. The service thread composes frames into the frame
// ring as for the window; the page's main thread takes the newest one for its canvas, sends the
// DOM's key events to the key events, answers boxes in an HTML dialog and downloads printed
// pages. The functions the page calls are exported from web_front.cpp as heliox_*.
#pragma once

// Before the runtime tables: the message-box handler (the page's dialog) and the full-screen
// toggle for Alt+Enter.
void prepareWebFrontEnd();

// The service pass's composition step: composes a frame as the window's does and, when a new
// one is ready, wakes the page's main thread, which draws only then.
void composeWebFrame();

// The first thread, once start-up is done: it has nothing more to do in the browser (the page's
// main thread runs the presentation) and waits for good.
[[noreturn]] void runWebFrontEnd(int argc, char** argv);
