#include "program/front_end.h"

#include "console/glyph_tables.h"
#include "display/frame_composer.h"
#include "display/window_loop.h"
#include "input/key_events.h"
#include "platform/x11_message_box.h"

namespace {

// Boxes are our own X11 windows drawn with the VGA font; without a display the stderr line
// alone stands for them.
void prepareWindow() { installX11MessageBoxes(glyphs16); }

void runWindow(int argc, char** argv) { openWindow(argc, argv); }

constexpr FrontEnd window{prepareWindow, composeFrame, syncLockKeys, runWindow};

}  // namespace

const FrontEnd& windowFrontEnd() { return window; }

const FrontEnd& chooseFrontEnd(int, char**) { return window; }
