// The window's pixels as the X server holds them: what the player sees.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace {
int gXError = 0;
int noteXError(Display*, XErrorEvent* e) {
  gXError = e->error_code;
  return 0;
}
}  // namespace

bool readWindow(SDL_Window* w, const SDL_Rect& r, std::vector<uint32_t>& out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL's own connection: what it sent the server comes before the read.
  Display* d = info.info.x11.display;
  XSync(d, False);
  gXError = 0;
  auto was = XSetErrorHandler(noteXError);
  XImage* im = XGetImage(d, info.info.x11.window, r.x, r.y, (unsigned)r.w, (unsigned)r.h, AllPlanes, ZPixmap);
  XSync(d, False);
  XSetErrorHandler(was);
  if (!im || gXError) {
    if (im) XDestroyImage(im);
    return false;
  }
  out.resize((size_t)r.w * r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) out[(size_t)y * r.w + x] = (uint32_t)XGetPixel(im, x, y) & 0xFFFFFF;
  XDestroyImage(im);
  return true;
}

void coverWindow(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  int x = 0, y = 0, ww = 0, wh = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &ww, &wh);
  // Another window over the middle of it, white, for a moment.
  Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), x + ww / 4, y + wh / 4, (unsigned)ww / 2,
                                     (unsigned)wh / 2, 0, 0, WhitePixel(d, DefaultScreen(d)));
  XSetWindowAttributes a;
  a.override_redirect = True;
  XChangeWindowAttributes(d, other, CWOverrideRedirect, &a);
  XMapRaised(d, other);
  XSync(d, False);
  XClearWindow(d, other);
  XSync(d, False);
  XUnmapWindow(d, other);
  XDestroyWindow(d, other);
  XSync(d, False);
}
