#pragma once

// What the page offers the C++ side: the functions of telva_web.js. Strings
// go as a pointer and a byte count (UTF-8); colours as 0xRRGGBBAA; lengths in
// CSS pixels unless named otherwise. Nothing here calls back into C++ before
// it returns: page events come later through the telva_on_* exports
// (backend.cpp).

#include <cstdint>

extern "C" {

// ---- start-up and clock
void telva_attach(void* backend);
double telva_now();             // milliseconds, monotonic
void telva_log(const char* text, int len);  // one line to the console
void telva_set_timer(double ms);  // one wake-up after ms; a negative value cancels it
void telva_request_frame();     // one animation frame (coalesced)

// ---- canvas: each drawing in the units of the matrix last placed
void telva_view_size(double* out);  // width, height (CSS pixels), device pixel ratio
// A frame: the bars, the content area (x, y, w, h) cleared to the background. With partW ≥ 0 only
// that part of the canvas (canvas pixels, whole ones inside the content area) is painted; the rest
// keeps the frame before.
void telva_canvas_begin(double width, double height, double ratio, std::uint32_t bars, double x, double y, double w,
                        double h, std::uint32_t background, double partX, double partY, double partW, double partH);
void telva_canvas_end();
// The same bars and content background as telva_canvas_begin, shown by the page under a canvas that has
// not drawn yet.
void telva_canvas_backdrop(double width, double height, std::uint32_t bars, double x, double y, double w, double h,
                           std::uint32_t background);
// What follows draws through this matrix (canvas pixels, as the canvas's setTransform) and alpha.
void telva_canvas_place(double a, double b, double c, double d, double e, double f, double alpha);
void telva_canvas_clip(double width, double height);  // until the matching unclip
void telva_canvas_unclip();
void telva_canvas_rect(double width, double height, std::uint32_t fill, int gradient, std::uint32_t fill2,
                       std::uint32_t stroke, double strokeWidth, double radius);
// Strings kept by the page under a number (PageStrings), for the drawings that name a text or an image.
void telva_string_keep(int id, const char* text, int len);
void telva_strings_clear();
void telva_canvas_image(int file, int frames, int frame, double width, double height);  // file: a kept string
void telva_canvas_text(int text, int bold, std::uint32_t colour);  // a kept string, at the origin, 100 px
void telva_canvas_line(double dx, double dy, std::uint32_t colour, double width);

// ---- text measures of the reference font (100 px)
double telva_measure(const char* text, int len, int bold);
void telva_font_facts(int bold, double* out);  // ascent, descent

// ---- images
void telva_image_size(const char* file, int len, double* out);  // width, height; 0 × 0 when unknown
int telva_file_writes();  // changes to the page's file system so far: a file's image may be another after one

// ---- text fields
void telva_field_place(int id, int shown, double x, double y, double w, double h, double clipX, double clipY,
                       double clipW, double clipH, double fontPx, int masked, int numeric, int align,
                       std::uint32_t colour, const char* text, int textLen, const char* placeholder,
                       int placeholderLen);
void telva_field_focus(int id, int focus);
void telva_field_remove(int id);

// ---- accessibility mirror (aria_mirror.js): the semantics tree as a JSON text
void telva_aria_sync(const char* json, int length);
void telva_aria_busy(int busy);
void telva_aria_later();  // calls telva_on_aria_sync as a task of its own

// ---- alerts: buttons separated by "\n"
void telva_alert_show(int id, const char* title, int titleLen, const char* text, int textLen, const char* buttons,
                      int buttonsLen);

// ---- HTTP: headers as "name:value" lines; a non-empty path makes it a download
void telva_http_send(int id, const char* method, int methodLen, const char* url, int urlLen, const char* headers,
                     int headersLen, const char* body, int bodyLen, double timeoutMs, const char* path, int pathLen,
                     double maxBytes);

// ---- reachability
void telva_reach(int id, const char* url, int urlLen, double timeoutMs);

// ---- device: a JSON text {platform, model, touch} the caller frees
char* telva_device_facts();
char* telva_settings_json();  // config.json's settings as a JSON text the caller frees
void telva_random_id(unsigned char* out16);

// ---- store and page
void telva_persist();  // writes the documents directory through to IndexedDB
void telva_leave();    // stops the page's events and leaves the page

}  // extern "C"
