// The floor the web figures stand beside: an Emscripten page with nothing
// in it but a canvas the size of the window at its device pixels, painted
// black once (its first frame). tools/bench_web.sh builds it with the web
// build's compiler.
#include <emscripten/emscripten.h>

int main() {
  EM_ASM({
    var c = document.getElementById('canvas');
    var r = window.devicePixelRatio || 1;
    c.width = Math.round(window.innerWidth * r);
    c.height = Math.round(window.innerHeight * r);
    var x = c.getContext('2d', {alpha: false});
    x.fillStyle = '#000';
    x.fillRect(0, 0, c.width, c.height);
    // When, as the game's window.velkaro.timing().firstFrame says its own.
    window.emptyPage = {firstFrame: performance.now()};
  });
  return 0;
}
