// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/display_loss.h"
#include "platform/message_box.h"

namespace {

// Each glyph is an 8 by 16 cell, and Canvas::text reads it as 128 bytes, one per pixel, where a
// nonzero byte is ink.
constexpr int glyphWidth = 8, glyphHeight = 16;
constexpr int margin = 16;
// The inner width never drops below 208 pixels, so short text with one button still gives a box
// 240 wide.
constexpr int minTextWidth = 208;
constexpr int buttonWidth = 80, buttonHeight = 26, buttonGap = 12, buttonAreaGap = 16, bottomMargin = 12;
// Colours are 0xAARRGGBB; showCanvas uses only the low 24 bits, as red, green and blue.
constexpr uint32_t faceColour = 0xFFD4D0C8, textColour = 0xFF000000;
constexpr uint32_t lightEdge = 0xFFFFFFFF, darkEdge = 0xFF808080;

// Set by installX11MessageBoxes. While it is null, showX11MessageBox opens nothing and returns the
// dismiss answer.
std::atomic<const uint8_t*> boxGlyphs{nullptr};

// Connections of open boxes: an X error on one of them (the owner window gone, a focus change
// refused) is ignored; errors on any other connection go to the handler that was there before.
constexpr int maxBoxes = 16;
// Each slot holds the connection of one open box, or null. At most 16 boxes can be open at once;
// one more gets the dismiss answer.
std::atomic<Display*> boxConnections[maxBoxes];
XErrorHandler previousErrorHandler = nullptr;

// Xlib has a single error handler for the whole process, so the failing Display pointer is
// compared with the box slots. Returning 0 drops the error.
int boxErrorHandler(Display* display, XErrorEvent* event) {
    for (auto& c : boxConnections)
        if (c.load(std::memory_order_acquire) == display) return 0;
    return previousErrorHandler ? previousErrorHandler(display, event) : 0;
}

// Claims the first empty slot with a compare-exchange, so boxes opened on different threads at
// once each get their own slot. Returns false when all 16 are taken.
bool registerConnection(Display* display) {
    for (auto& c : boxConnections) {
        Display* none = nullptr;
        if (c.compare_exchange_strong(none, display)) return true;
    }
    return false;
}

// Empties the slot holding this display. If no slot holds it, nothing happens.
void unregisterConnection(Display* display) {
    for (auto& c : boxConnections) {
        Display* mine = display;
        if (c.compare_exchange_strong(mine, nullptr)) return;
    }
}

// Always yields at least one line. Each '\n' starts a new line and '\r' is dropped, so "a\r\nb\n"
// gives "a", "b", "" and the trailing empty line still takes height in the layout. Null text
// counts as empty.
std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') lines.emplace_back();
        else if (*p != '\r') lines.back() += *p;
    }
    return lines;
}

// A picture of the box in 32-bit pixels.
struct Canvas {
    // Row-major pixels, width * height of them; the caller sizes the vector.
    int width, height;
    std::vector<uint32_t> pixels;
    // Clips pixel by pixel, so a rectangle partly off the canvas is drawn only where it overlaps,
    // such as the focus frame one pixel outside a button.
    void fill(int x, int y, int w, int h, uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (i >= 0 && j >= 0 && i < width && j < height) pixels[size_t(j) * width + i] = colour;
    }
    void text(int x, int y, const std::string& s, const uint8_t* glyphs) {
        for (size_t n = 0; n < s.size(); ++n) {
            // Each character is taken as an unsigned byte, so it indexes one of 256 glyphs of 128
            // bytes each.
            const uint8_t* g = glyphs + size_t(uint8_t(s[n])) * 128;
            for (int r = 0; r < glyphHeight; ++r)
                for (int k = 0; k < glyphWidth; ++k)
                    if (g[r * glyphWidth + k]) fill(x + int(n) * glyphWidth + k, y + r, 1, 1, textColour);
        }
    }
};

// Repaints the whole canvas each time. For a raised button the light rectangle is overlapped by a
// dark one shifted by one pixel, then by the face, leaving light top and left edges and dark
// bottom and right edges. A pressed button swaps the two colours.
void drawBox(Canvas& c, const MessageBoxLayout& layout, const std::vector<std::string>& lines, int focus,
             int pressed, const uint8_t* glyphs) {
    c.fill(0, 0, c.width, c.height, faceColour);
    for (size_t i = 0; i < lines.size(); ++i)
        c.text(layout.textX, layout.textY + int(i) * glyphHeight, lines[i], glyphs);
    for (int b = 0; b < layout.buttonCount; ++b) {
        const BoxButton& bt = layout.buttons[b];
        const bool down = b == pressed;
        c.fill(bt.x, bt.y, bt.width, bt.height, down ? darkEdge : lightEdge);
        c.fill(bt.x + 1, bt.y + 1, bt.width - 1, bt.height - 1, down ? lightEdge : darkEdge);
        c.fill(bt.x + 1, bt.y + 1, bt.width - 2, bt.height - 2, faceColour);
        if (b == focus) {  // the focused button: a black frame around it
            c.fill(bt.x - 1, bt.y - 1, bt.width + 2, 1, textColour);
            c.fill(bt.x - 1, bt.y + bt.height, bt.width + 2, 1, textColour);
            c.fill(bt.x - 1, bt.y - 1, 1, bt.height + 2, textColour);
            c.fill(bt.x + bt.width, bt.y - 1, 1, bt.height + 2, textColour);
        }
        // Centres the label. "OK" is 16 pixels wide, so in an 80 by 26 button it starts 32 pixels
        // in and 5 pixels down.
        const int labelWidth = int(std::strlen(bt.label)) * glyphWidth;
        c.text(bt.x + (bt.width - labelWidth) / 2, bt.y + (bt.height - glyphHeight) / 2, bt.label, glyphs);
    }
}

// Puts the canvas on the window, converting to the visual's channel layout.
void showCanvas(Display* d, Window w, GC gc, Visual* visual, int depth, const Canvas& c) {
    // The image is created without data and given a buffer of bytes_per_line * height, padded to
    // 32 bits, so XPutPixel can handle any depth of the visual.
    XImage* image = XCreateImage(d, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(c.width),
                                 unsigned(c.height), 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * c.height));
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            uint32_t p = c.pixels[size_t(y) * c.width + x];
            unsigned long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Scales an 8-bit value to the width of the mask's bit field, with rounding. For a
            // 5-bit mask 0xF800: shift 11, max 31, and 128 becomes (128*31+127)/255 = 16. An 8-bit
            // mask leaves the value unchanged.
            auto channel = [](unsigned long value, unsigned long mask) {
                if (!mask) return 0ul;
                int shift = 0;
                while (!((mask >> shift) & 1)) ++shift;
                unsigned long max = mask >> shift;
                return ((value * max + 127) / 255) << shift;
            };
            XPutPixel(image, x, y,
                      channel(r, visual->red_mask) | channel(g, visual->green_mask) | channel(b, visual->blue_mask));
        }
    XPutImage(d, w, gc, image, 0, 0, 0, 0, unsigned(c.width), unsigned(c.height));
    XDestroyImage(image);  // frees the data too
    XFlush(d);
}

// Button rectangles are half-open, so the right and bottom edges fall outside. Returns -1 when the
// point is on no button.
int buttonAt(const MessageBoxLayout& layout, int x, int y) {
    for (int b = 0; b < layout.buttonCount; ++b) {
        const BoxButton& bt = layout.buttons[b];
        if (x >= bt.x && x < bt.x + bt.width && y >= bt.y && y < bt.y + bt.height) return b;
    }
    return -1;
}

// What a key pressed in a box means to it.
BoxKey boxKeyOf(KeySym key) {
    // The caller passes the keysym at index 0, so the unshifted symbol decides: Shift+Y still
    // reads as y.
    switch (key) {
    case XK_Return: case XK_KP_Enter: case XK_space: return BoxKey::confirm;
    case XK_Escape: return BoxKey::dismiss;
    case XK_y: return BoxKey::yes;
    case XK_n: return BoxKey::no;
    case XK_Tab: case XK_ISO_Left_Tab: case XK_Left: case XK_Right: return BoxKey::nextButton;
    default: return BoxKey::other;
    }
}

// Adapts showX11MessageBox to the shape setMessageBoxHandler takes.
int boxHandler(unsigned long owner, const char* text, const char* title, uint32_t style) {
    return showX11MessageBox(owner, text, title, style);
}

// Sets the title both as WM_NAME and as UTF-8 _NET_WM_NAME. The state list is always MODAL, with
// ABOVE added only for boxSystemModal. Equal minimum and maximum sizes ask the window manager for
// a fixed size.
void setWindowProperties(Display* d, Window w, Window owner, const char* title, uint32_t style,
                         const MessageBoxLayout& layout) {
    XStoreName(d, w, title ? title : "");
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const std::string name = title ? title : "";
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
    if (owner) XSetTransientForHint(d, w, owner);
    Atom states[2] = {XInternAtom(d, "_NET_WM_STATE_MODAL", False), XInternAtom(d, "_NET_WM_STATE_ABOVE", False)};
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), (style & boxSystemModal) ? 2 : 1);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PMinSize | PMaxSize;
        size->min_width = size->max_width = layout.width;
        size->min_height = size->max_height = layout.height;
        XSetWMNormalHints(d, w, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint;
        hints->input = True;
        XSetWMHints(d, w, hints);
        XFree(hints);
    }
}

// Centred over the owner window when it can still be found, else on the screen.
void boxPosition(Display* d, Window owner, const MessageBoxLayout& layout, int* x, int* y) {
    // Starts centred on the screen. Only when the owner's attributes and root coordinates both
    // come back is it centred over the owner instead. Negative positions are clamped to 0.
    const int screen = DefaultScreen(d);
    *x = (DisplayWidth(d, screen) - layout.width) / 2;
    *y = (DisplayHeight(d, screen) - layout.height) / 2;
    XWindowAttributes a;
    Window child;
    int ox = 0, oy = 0;
    if (owner && XGetWindowAttributes(d, owner, &a) &&
        XTranslateCoordinates(d, owner, DefaultRootWindow(d), 0, 0, &ox, &oy, &child)) {
        *x = ox + (a.width - layout.width) / 2;
        *y = oy + (a.height - layout.height) / 2;
    }
    if (*x < 0) *x = 0;
    if (*y < 0) *y = 0;
}

}  // namespace

// Example: "Disk full" (72 pixels) with one button gives inner = max(72, 80, 208) = 208 and width
// 240. The button row sits at 16+16+16 = 48, the height is 48+26+12 = 86, and the button starts at
// (240-80)/2 = 80.
MessageBoxLayout layoutMessageBox(const char* text, uint32_t style) {
    const std::vector<std::string> lines = splitLines(text);
    MessageBoxLayout l{};
    l.lineCount = int(lines.size());
    size_t longest = 0;
    for (const std::string& s : lines) longest = std::max(longest, s.size());
    l.buttonCount = boxButtonCount(style);
    const int buttonsWidth = l.buttonCount * buttonWidth + (l.buttonCount - 1) * buttonGap;
    const int inner = std::max({int(longest) * glyphWidth, buttonsWidth, minTextWidth});
    l.width = inner + 2 * margin;
    l.textX = margin;
    l.textY = margin;
    const int buttonY = margin + l.lineCount * glyphHeight + buttonAreaGap;
    l.height = buttonY + buttonHeight + bottomMargin;
    const int firstX = (l.width - buttonsWidth) / 2;
    for (int b = 0; b < l.buttonCount; ++b) {
        l.buttons[b] = {firstX + b * (buttonWidth + buttonGap), buttonY, buttonWidth, buttonHeight,
                        boxButtonAnswer(style, b), boxButtonLabel(style, b)};
    }
    return l;
}

// A probe connection checks that a display answers before anything is installed. If none answers,
// false is returned and the message-box handler is left as it was. The error handler is chained
// only once, however often this is called.
bool installX11MessageBoxes(const uint8_t* glyphs16) {
    if (!glyphs16) return false;
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) return false;
    XCloseDisplay(probe);
    boxGlyphs.store(glyphs16, std::memory_order_release);
    static bool handlerSet = false;
    if (!handlerSet) {
        previousErrorHandler = XSetErrorHandler(boxErrorHandler);
        handlerSet = true;
    }
    setMessageBoxHandler(boxHandler);
    return true;
}

// Blocks the calling thread on a connection of its own until answer becomes nonzero, so a nonzero
// answer is what ends the loop. When the glyphs, the display or a free slot are missing, it
// returns the dismiss answer with no window shown.
int showX11MessageBox(unsigned long owner, const char* text, const char* title, uint32_t style) {
    const uint8_t* glyphs = boxGlyphs.load(std::memory_order_acquire);
    if (!glyphs) return boxDismissAnswer(style);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return boxDismissAnswer(style);
    guardDisplayConnection(d);
    if (!registerConnection(d)) {
        XCloseDisplay(d);
        return boxDismissAnswer(style);
    }
    const MessageBoxLayout layout = layoutMessageBox(text, style);
    // Split again with the same function as layoutMessageBox, so the drawn lines match the counted
    // ones.
    const std::vector<std::string> lines = splitLines(text);
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const int depth = DefaultDepth(d, screen);
    int x, y;
    boxPosition(d, Window(owner), layout, &x, &y);

    XSetWindowAttributes attributes{};
    // White shows until the first Expose paints the canvas.
    attributes.background_pixel = WhitePixel(d, screen);
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | FocusChangeMask;
    Window w = XCreateWindow(d, RootWindow(d, screen), x, y, unsigned(layout.width), unsigned(layout.height), 0,
                             depth, InputOutput, visual, CWBackPixel | CWEventMask, &attributes);
    setWindowProperties(d, w, Window(owner), title, style, layout);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // Asking for WM_DELETE_WINDOW turns the close button into a ClientMessage, which the loop
    // reads as the dismiss answer.
    XSetWMProtocols(d, w, &deleteWindow, 1);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XMapRaised(d, w);

    Canvas canvas{layout.width, layout.height, std::vector<uint32_t>(size_t(layout.width) * layout.height)};
    const int escapeAnswer = boxDismissAnswer(style);
    int focus = 0, pressed = -1, answer = 0;
    auto redraw = [&] {
        drawBox(canvas, layout, lines, focus, pressed, glyphs);
        showCanvas(d, w, gc, visual, depth, canvas);
    };
    while (answer == 0) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        // Focus is set only once the window is mapped. An error from a refused focus lands in
        // boxErrorHandler and is dropped.
        case MapNotify:
            XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
            break;
        case Expose:
            // Only the last Expose of a series repaints, and it repaints the whole canvas once.
            if (e.xexpose.count == 0) redraw();
            break;
        case KeyPress: {
            const int before = focus;
            // answerForBoxKey may move the focus through the pointer. A redraw happens only when
            // the focus moved and no answer came.
            answer = answerForBoxKey(boxKeyOf(XLookupKeysym(&e.xkey, 0)), style, &focus);
            if (answer == 0 && focus != before) redraw();
            break;
        }
        case ButtonPress:
            if (e.xbutton.button == Button1) {
                // A press outside every button sets pressed to -1 and keeps the focus, but still
                // redraws.
                pressed = buttonAt(layout, e.xbutton.x, e.xbutton.y);
                if (pressed >= 0) focus = pressed;
                redraw();
            }
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1 && pressed >= 0) {
                // A click answers when the button is let go over the button it pressed.
                if (buttonAt(layout, e.xbutton.x, e.xbutton.y) == pressed) answer = layout.buttons[pressed].answer;
                pressed = -1;
                if (answer == 0) redraw();
            }
            break;
        case ClientMessage:
            if (e.xclient.message_type == protocols && Atom(e.xclient.data.l[0]) == deleteWindow)
                answer = escapeAnswer;
            break;
        default:
            break;
        }
    }
    XFreeGC(d, gc);
    XDestroyWindow(d, w);
    // Syncs before unregistering, so errors caused by destroying the window arrive while the
    // connection is still in a slot and are dropped.
    XSync(d, False);
    unregisterConnection(d);
    XCloseDisplay(d);
    return answer;
}
