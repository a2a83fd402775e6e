// The browser functions of library_velkaro.js, as the C++ side sees them.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
// root: where the packed files are (the pictures are read from there).
void vk_init(const char* root);
void vk_define_sprite(int id, const char* name, int frames, double w, double h, double ox, double oy);
void vk_define_font(int id, const char* face, double size);
void vk_define_sound(int id, const char* file);
// Reads the saved progress back, then calls vk_ready() once the fonts and
// sprite `first` (the first screen's background) are in; pictures are
// decoded later, as screens need them.
void vk_prepare(const char* root, int first);

void vk_begin_frame(int background);
void vk_draw_sprite(int id, int frame, double x, double y, double scale, uint32_t tint, double alpha);
void vk_draw_text(int font, const char* s, size_t len, double x, double y, uint32_t rgb, int align,
                  double wrap);
void vk_fill_rect(double x, double y, double w, double h, uint32_t rgb, double alpha);
void vk_end_frame();
// Device pixels a logical unit across, as the canvas is painted now.
double vk_pixel_scale();
// A frame painted in part: vk_begin_part, then for each box (logical l, t,
// r, b) vk_begin_box (the canvas clipped to it, the background painted
// there), the items over it and vk_end_box; then vk_end_frame.
void vk_begin_part();
void vk_begin_box(int background, double l, double t, double r, double b);
void vk_end_box();
// The size a text is drawn at: wh[0] its widest line, wh[1] its lines' height.
void vk_text_box(int font, const char* s, size_t len, double wrap, double* wh);
// Whether the page changed since the last call (a picture decoded, a resize):
// the next frame is painted even when the game drew the same. Bit 2: the
// fonts came in, and every text's box is measured anew.
int vk_take_changed();
// The pictures of the screen just started, then of the next one (sprite ids,
// each screen's list ended by -1), decoded in that order; `backdrop` is the
// sprite that fills the window around the game.
void vk_want(const int* sprites, int n, int backdrop);

void vk_play(int id, int loop);
void vk_stop(int id);
void vk_stop_all();
void vk_resume_all();

void vk_sync();
int vk_store_length(const char* key);
int vk_store_get(const char* key, char* buf, int size);
int vk_store_set(const char* key, const char* s, size_t len);
int vk_store_aside(const char* key, const char* prefix);
int vk_online();
int vk_reload_tab(int back);
void vk_open_url(const char* url);
int vk_share(const char* s, size_t len);
// A screen starts: its name, what a player calls it, and quiet: one where a
// reload loses nothing (the menu).
void vk_screen(const char* name, const char* spoken, int quiet);
// The screen for a screen reader, as JSON (see mirror() in src/app/web_loop.cpp).
void vk_mirror(const char* json);
// The level a link to the game asks for (?level=N), or 0.
int vk_level_link();
// Asks the browser to keep the saved progress (navigator.storage.persist).
void vk_persist();
void vk_end_game();
void vk_fail(const char* what);
}
