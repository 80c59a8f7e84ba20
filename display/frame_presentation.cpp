// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/frame_presentation.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/frame_ring.h"
#include "runtime/run_errors.h"

// Read only by targetWindow: with 0 it never calls glBindFramebufferEXT and only records the
// window as the render target.
int framebufferObjects = 0;

namespace {

// One uploaded picture. Filter and wrap settings are cached per texture, -1 while unset.
struct TextureRecord {
    // False marks a record that newTextureRecord may hand out again; textureRecord rejects handles
    // of such records.
    bool inUse;
    int width, height;            // the picture's own size
    GLuint name;
    // updateChangedRows only patches rows when this is 0, because a padded or mipmapped texture
    // was built differently from the slot's pixel rows.
    int padded;                   // 0 own size, 1 padded to powers of two, 2 through mipmap building
    // drawFrameQuad divides by these, so a padded texture is sampled only over its picture: 640 x
    // 400 padded to 1024 x 512 puts column 639 at (639 + 0.99) / 1024, about 0.625.
    int allocWidth, allocHeight;  // size the texture was allocated at
    // -1 never equals a GL enum, so the first setTextureParameters on a new texture always sets
    // both.
    int minFilter, magFilter, wrap;
};

// Every entry -1 while unknown; each setter draws the queue first when the state really changes.
struct GlStateCache {
    int renderTarget = -1;   // 0 the window
    int boundTexture = -1;   // texture handle
    int blending = -1;
    int depthTest = -1;
    int culling = -1;
};

std::vector<TextureRecord> textures;  // handle = index + 1
// Handles start at 1, so 0 here and in barTexture means no texture yet.
int frameTexture = 0;
// Compared with a new slot's baseSerial to tell whether the texture already holds the frame that
// slot was drawn on.
int64_t frameTextureSerial = 0;  // serial of the frame whose pixels frameTexture holds
// A 1 x 1 black texture made on the first letterboxed present and kept after that.
int barTexture = 0;
GlStateCache cache;
int renderMode = 0;  // 0 none: the projection is set before the next drawing; 1 two-dimensional
int windowWidth = 0, windowHeight = 0;
// Recomputed by every presentFrame; mapToWindow and drawBars read it.
DestinationRect dest{};
// Queued triangles as x,y float pairs, six vertices per quad, kept in step with quadTexCoords;
// drawn as one batch by flushQueue.
std::vector<float> quadVertices;
std::vector<float> quadTexCoords;
// Reused by every padded upload; it only grows.
std::vector<uint32_t> paddingScratch;
UploadStats stats{};

// Valid handles run from 1 to textures.size() and name a record in use; 0, negatives, out-of-range
// and freed handles give nullptr.
TextureRecord* textureRecord(int handle) {
    if (handle <= 0 || size_t(handle) > textures.size() || !textures[size_t(handle) - 1].inUse) return nullptr;
    return &textures[size_t(handle) - 1];
}

// Draws the batch with the GL state of the moment. Every state setter calls it before changing
// anything, because the queued quads were meant for the old state. A stride of 8 bytes is two
// floats, so the vertex count is size / 2.
void flushQueue() {
    if (quadVertices.empty()) return;
    glVertexPointer(2, GL_FLOAT, 8, quadVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 8, quadTexCoords.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quadVertices.size() / 2));
    quadVertices.clear();
    quadTexCoords.clear();
}

// Also sets renderMode to 0, so the next setRenderMode2d rebuilds the projection. presentFrame
// calls this first, which means each present picks up the current window size.
void targetWindow() {
    flushQueue();
    renderMode = 0;
    if (cache.renderTarget != 0) {
        if (framebufferObjects == 1 && glBindFramebufferEXT) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        cache.renderTarget = 0;
    }
}

// The ortho projection has y upward, so the modelview maps y to windowHeight - y. With a height of
// 400, frame-side y 0 lands at the top (400) and y 400 lands at the bottom (0).
void setRenderMode2d() {
    if (cache.renderTarget != 0) targetWindow();
    if (renderMode == 1) return;
    flushQueue();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    cache.blending = -1;  // enabled without a known blend function: the next setter decides
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Only the face to cull is chosen here; drawFrameQuad turns culling off through setCulling(0).
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, windowWidth, 0, windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, -1, 1);  // y runs down from the top of the client area
    glTranslatef(0, float(-windowHeight), 0);
    glViewport(0, 0, windowWidth, windowHeight);
    renderMode = 1;
}

// The cache keys on the record handle, not the GL name, so deleteTexture must clear it when that
// handle is freed.
void bindTexture(int handle, const TextureRecord& t) {
    if (cache.boundTexture == handle) return;
    flushQueue();
    glBindTexture(GL_TEXTURE_2D, t.name);
    cache.boundTexture = handle;
}

void setBlending(int on) {
    if (cache.blending == on) return;
    flushQueue();
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    cache.blending = on;
}

void setDepthTest(int on) {
    if (cache.depthTest == on) return;
    flushQueue();
    if (on) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glAlphaFunc(GL_ALWAYS, 0);
    cache.depthTest = on;
}

void setCulling(int on) {
    if (cache.culling == on) return;
    flushQueue();
    if (on) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    cache.culling = on;
}

// glTexParameteri acts on the bound texture, so this has to follow bindTexture, as it does in
// drawFrameQuad. The cached values keep the calls to one per change.
void setTextureParameters(TextureRecord& t, int smooth) {
    const int filter = smooth ? GL_LINEAR : GL_NEAREST;
    if (t.minFilter != filter || t.magFilter != filter) {
        flushQueue();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        t.minFilter = t.magFilter = filter;
    }
    if (t.wrap != GL_CLAMP_TO_EDGE) {
        flushQueue();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.wrap = GL_CLAMP_TO_EDGE;
    }
}

// Queues a textured rectangle given in frame coordinates (inclusive corners).
void drawFrameQuad(int dx1, int dy1, int dx2, int dy2, int texture, float sx1, float sy1, float sx2, float sy2,
                   int blend, int smooth) {
    // Swapping the source coordinates together with the destination keeps a mirrored mapping
    // intact while the corners become ordered for mapToWindow.
    if (dx2 < dx1) {
        std::swap(dx1, dx2);
        std::swap(sx1, sx2);
    }
    if (dy2 < dy1) {
        std::swap(dy1, dy2);
        std::swap(sy1, sy2);
    }
    TextureRecord* t = textureRecord(texture);
    if (!t) {
        alertText("Invalid software_screen_hardware_frame!");
        return;
    }
    // The render mode goes first because it may flush and reset state; the per-texture state
    // follows bindTexture.
    setRenderMode2d();
    const PixelRect w = mapToWindow(dest, dx1, dy1, dx2, dy2);
    bindTexture(texture, *t);
    setTextureParameters(*t, smooth);
    setBlending(blend);
    setDepthTest(0);
    setCulling(0);

    const float tw = float(t->allocWidth), th = float(t->allocHeight);
    // The 0.01 and 0.99 insets keep sampling inside the first and last texels. For 640 columns
    // from 0 to 639, u runs from 0.01/640 to 639.99/640. A reversed range uses the opposite
    // insets.
    const float u1 = sx1 <= sx2 ? (sx1 + 0.01f) / tw : (sx1 + 0.99f) / tw;
    const float u2 = sx1 <= sx2 ? (sx2 + 0.99f) / tw : (sx2 + 0.01f) / tw;
    const float v1 = sy1 <= sy2 ? (sy1 + 0.01f) / th : (sy1 + 0.99f) / th;
    const float v2 = sy1 <= sy2 ? (sy2 + 0.99f) / th : (sy2 + 0.01f) / th;
    // The window corners are inclusive, so the far edge of the quad lies one past the last pixel.
    const float X1 = float(w.x1), Y1 = float(w.y1), X2 = float(w.x2 + 1), Y2 = float(w.y2 + 1);
    // Two triangles: (X1,Y1)(X2,Y1)(X1,Y2) and (X1,Y2)(X2,Y1)(X2,Y2).
    const float v[12] = {X1, Y1, X2, Y1, X1, Y2, X1, Y2, X2, Y1, X2, Y2};
    const float c[12] = {u1, v1, u2, v1, u1, v2, u1, v2, u2, v1, u2, v2};
    quadVertices.insert(quadVertices.end(), v, v + 12);
    quadTexCoords.insert(quadTexCoords.end(), c, c + 12);
}

// Reuses the lowest free record, else appends one. The record is not marked in use here;
// uploadTexture does that.
int newTextureRecord() {
    for (size_t i = 0; i < textures.size(); ++i)
        if (!textures[i].inUse) return int(i) + 1;
    textures.push_back({});
    return int(textures.size());
}

// Flushes first because queued quads may still use this texture.
void deleteTexture(int handle) {
    TextureRecord* t = textureRecord(handle);
    if (!t) return;
    flushQueue();
    glDeleteTextures(1, &t->name);
    t->inUse = false;
    if (cache.boundTexture == handle) cache.boundTexture = -1;
}

// Makes a texture of a w x h picture: at its own size, else padded to powers of two, else
// through mipmap building. Returns its handle.
int uploadTexture(const uint32_t* pixels, int w, int h) {
    // Flushes because the bind below changes the texture under any queued quads.
    flushQueue();
    int handle = newTextureRecord();
    TextureRecord& t = textures[size_t(handle) - 1];
    // The fields in order are: in use, picture size, no GL name yet, unpadded, allocated at the
    // picture size, and filters and wrap unknown.
    t = {true, w, h, 0, 0, w, h, -1, -1, -1};
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Clears any earlier error, so the check below sees only this upload.
    glGetError();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        int pw = w, ph = h;
        const uint32_t* padded = padToPowersOfTwo(pixels, w, h, paddingScratch, &pw, &ph);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_BGRA, GL_UNSIGNED_BYTE, padded);
        t.padded = 1;
        t.allocWidth = pw;
        t.allocHeight = ph;
        if (glGetError() != GL_NO_ERROR) {
            // The mipmaps are built from the unpadded picture, and texture coordinates are taken
            // against its own size.
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            t.padded = 2;
            t.allocWidth = w;
            t.allocHeight = h;
            GLenum error = glGetError();
            // A failure only raises an alert; the handle is still returned and used.
            if (error != GL_NO_ERROR) {
                alertText("gluBuild2DMipmaps failed");
                alertNumber(int32_t(error));
            }
        }
    }
    cache.boundTexture = -1;  // bound behind the cache's back
    stats.uploads += 1;
    stats.rowsUploaded += h;
    stats.lastPadded = t.padded;
    return handle;
}

// A new frame drawn on a copy of the one the texture holds: only its changed rows are uploaded
// into that texture. False when the texture cannot be brought up to date that way (another
// base, another size, a padded or mipmapped texture): it is then made anew.
bool updateChangedRows(const FrameSlot* slot, int64_t serial) {
    // A slot with changedTop 32 and changedBottom 47 on a 640-wide frame uploads 16 rows starting
    // at pixels + 32 * 640. The row range must lie inside the frame, or a full upload is made
    // instead.
    TextureRecord* t = textureRecord(frameTexture);
    if (!t || t->padded != 0 || slot->baseSerial == 0 || slot->baseSerial != frameTextureSerial ||
        t->width != slot->width || t->height != slot->height || slot->changedTop < 0 ||
        slot->changedBottom >= slot->height)
        return false;
    // With changedTop above changedBottom no row differs, so nothing is uploaded, yet the texture
    // still counts as holding the new frame.
    if (slot->changedTop <= slot->changedBottom) {
        flushQueue();
        glBindTexture(GL_TEXTURE_2D, t->name);
        cache.boundTexture = -1;  // bound behind the cache's back
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, slot->changedTop, slot->width, slot->changedBottom - slot->changedTop + 1,
                        GL_BGRA, GL_UNSIGNED_BYTE, slot->pixels + size_t(slot->changedTop) * size_t(slot->width));
        stats.uploads += 1;
        stats.rowsUploaded += slot->changedBottom - slot->changedTop + 1;
    }
    // Advancing the serial lets the next frame drawn on a copy of this one be patched the same
    // way.
    frameTextureSerial = serial;
    return true;
}

// The bars are drawn in frame coordinates outside the frame, found by inverting dest. For an 800 x
// 400 window showing 640 x 400 with the aspect kept, x1 is 80 and scaleX is 1. The left bar then
// spans -81 to -1 and the right bar 640 to 720, one frame column of margin past each window edge.
void drawBars(int fw, int fh) {
    if (barTexture == 0) {
        const uint32_t black = 0;
        barTexture = uploadTexture(&black, 1, 1);
    }
    if (dest.letterboxSide == 1) {
        const int left = int(std::trunc(float(-dest.x1) / dest.scaleX - 1));
        const int right = int(std::trunc(float(windowWidth - dest.x1 - 1) / dest.scaleX + 1));
        drawFrameQuad(left, 0, -1, fh - 1, barTexture, 0, 0, 0, 0, 0, 0);
        drawFrameQuad(fw, 0, right, fh - 1, barTexture, 0, 0, 0, 0, 0, 0);
    } else {
        const int top = int(std::trunc(float(-dest.y1) / dest.scaleY - 1));
        const int bottom = int(std::trunc(float(windowHeight - dest.y1 - 1) / dest.scaleY + 1));
        drawFrameQuad(0, top, fw - 1, -1, barTexture, 0, 0, 0, 0, 0, 0);
        drawFrameQuad(0, fh, fw - 1, bottom, barTexture, 0, 0, 0, 0, 0, 0);
    }
    flushQueue();
}

}  // namespace

// A frame the size of the client area is always drawn one to one and unsmoothed. In windowed mode
// it is drawn unscaled at the top-left, and scaleX and scaleY work out to 1.
DestinationRect destinationRect(int fw, int fh, int ww, int wh, const ScreenSettings& screen) {
    DestinationRect d{0, 0, fw - 1, fh - 1, 1.0f, 1.0f, 0, 0};
    bool scaling = false, keepAspect = false;
    if (screen.fullScreenMode == 1 || screen.fullScreenMode == 2) {
        scaling = true;
        d.smooth = screen.smoothScaling;
        keepAspect = screen.fullScreenMode == 2;
    }
    if (fw == ww && fh == wh) {
        d.smooth = 0;
        return d;
    }
    if (ww <= 0 || wh <= 0 || fw <= 0 || fh <= 0) return d;  // a minimised window: nothing to fit
    const float windowAspect = float(ww) / float(wh);
    const float frameAspect = float(fw) / float(fh);
    if (!scaling) {
        d.smooth = 0;
    } else if (!keepAspect || windowAspect == frameAspect) {
        d = {0, 0, ww - 1, wh - 1, 1, 1, 0, d.smooth};
    } else if (windowAspect > frameAspect) {
        const int w = int(std::trunc(float(wh) * frameAspect));
        const int x1 = ww / 2 - w / 2;
        d = {x1, 0, x1 + w - 1, wh - 1, 1, 1, 1, d.smooth};
    } else {
        // For a 640 x 600 area and a 640 x 400 frame: 1.067 < 1.6, so h = 400 and y1 = 300 - 200 =
        // 100, with bars above and below.
        const int h = int(std::trunc(float(ww) / frameAspect));
        const int y1 = wh / 2 - h / 2;
        d = {0, y1, ww - 1, y1 + h - 1, 1, 1, 2, d.smooth};
    }
    d.scaleX = float(d.x2 - d.x1 + 1) / float(fw);
    d.scaleY = float(d.y2 - d.y1 + 1) / float(fh);
    return d;
}

// The start corner is scaled and rounded to the nearest pixel. The size is scaled and rounded up
// through the 0.99 nudge, so neighbouring rectangles leave no gap. At scale 1.25, a1 = 3 maps to
// 4, and a width of 1 becomes 2. The origin comes from a1,b1, so callers pass the smaller corner
// first.
PixelRect mapToWindow(const DestinationRect& d, int a1, int b1, int a2, int b2) {
    PixelRect r;
    const float px = float(a1) * d.scaleX;  // rounded to single precision, then to an integer
    const float py = float(b1) * d.scaleY;
    r.x1 = int(std::nearbyint(px)) + d.x1;
    r.y1 = int(std::nearbyint(py)) + d.y1;
    const int w = int(std::trunc(float(std::abs(a2 - a1) + 1) * d.scaleX + 0.99f));
    const int h = int(std::trunc(float(std::abs(b2 - b1) + 1) * d.scaleY + 0.99f));
    r.x2 = r.x1 + w - 1;
    r.y2 = r.y1 + h - 1;
    return r;
}

const uint32_t* padToPowersOfTwo(const uint32_t* pixels, int w, int h, std::vector<uint32_t>& scratch,
                                 int* paddedWidth, int* paddedHeight) {
    // For example, 640 x 400 becomes 1024 x 512. Texels beyond the one repeated column and row are
    // left with whatever scratch held.
    int p = 1, q = 1;
    while (p < w) p *= 2;
    while (q < h) q *= 2;
    *paddedWidth = p;
    *paddedHeight = q;
    // A picture already sized in powers of two is returned as is, with no copy.
    if (p == w && q == h) return pixels;
    if (scratch.size() < size_t(p) * q) scratch.resize(size_t(p) * q);
    uint32_t* out = scratch.data();
    for (int y = 0; y < h; ++y) {
        std::memcpy(out + size_t(y) * p, pixels + size_t(y) * w, size_t(w) * 4);
        if (p > w) out[size_t(y) * p + w] = out[size_t(y) * p + w - 1];
    }
    // The repeated edge keeps linear filtering from pulling foreign colours into the frame.
    if (q > h) {
        // The repeated bottom row also takes the repeated right-hand texel when there is one.
        const int count = p > w ? w + 1 : w;
        std::memcpy(out + size_t(h) * p, out + size_t(h - 1) * p, size_t(count) * 4);
    }
    return out;
}

void resetRenderMode() { renderMode = 0; }

void presentFrame(const FrameSlot* slot, bool newFrame, int ww, int wh, const ScreenSettings& screen) {
    const int fw = slot->width, fh = slot->height;
    windowWidth = ww;
    windowHeight = wh;
    dest = destinationRect(fw, fh, ww, wh, screen);
    targetWindow();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Recorded as frameTextureSerial so the next frame can be compared against it through its
    // baseSerial.
    const int64_t serial = slot->serial.load(std::memory_order_relaxed);
    // A frame that is not new reuses the texture untouched; a new one is patched, or deleted and
    // uploaded in full.
    if (newFrame && frameTexture != 0 && !updateChangedRows(slot, serial)) {
        deleteTexture(frameTexture);
        frameTexture = 0;
    }
    if (frameTexture == 0) {
        frameTexture = uploadTexture(slot->pixels, fw, fh);
        frameTextureSerial = serial;
    }
    if (frameTexture == 0) {
        alertText("Invalid software_screen_hardware_frame!!");
        return;
    }
    // The whole frame is drawn without blending, filtered as dest decides, and flushed at once so
    // that the bars follow it.
    drawFrameQuad(0, 0, fw - 1, fh - 1, frameTexture, 0, 0, float(fw - 1), float(fh - 1), 0, dest.smooth);
    flushQueue();
    if (dest.letterboxSide != 0) drawBars(fw, fh);
}

UploadStats textureUploadStats() { return stats; }
