// The browser side of Velkaro's web backend: Canvas 2D drawing, WebAudio,
// the IndexedDB folder, the share sheet, the back gesture and the small
// read-only window.velkaro hook the browser tests look through.
// The C++ side (web_platform.cpp, src/app/web_loop.cpp) calls the vk_* functions.

mergeInto(LibraryManager.library, {
  $VK__deps: ['$FS', '$MEMFS'],
  $VK__postset: 'VK.early();',
  $VK: {
    canvas: null,
    ctx: null,
    scale: 1,            // device pixels per logical unit, across
    scaleY: 1,           // and down
    sprites: [],         // {name, frames, w, h, ox, oy, paths, url, img, seen, ...}: vk_define_sprite
    fonts: [],           // {css, lineHeight}
    sounds: [],          // {url, buffer, playing: [sources]}
    raster: null,        // Map: sprite frames drawn at device size, and tinted copies
    rasterPixels: 0,
    wanted: null,        // Set: the sprites of this screen, the next and the last one
    wantedHere: null,    // the sprites of this screen alone
    layouts: null,       // Map: wrapped lines of a text, by font, wrap and text
    boxes: null,         // Map: a text's widest line and height, by the same
    clipped: false,      // a frame is being painted in part
    colors: null,
    audio: null,
    unlocked: false,
    hidden: false,
    wantLoops: null,     // Set: looping sounds asked for before they could play
    syncing: false,
    syncAgain: false,
    guarded: false,      // a history entry stands ready to catch the back gesture
    armAsked: false,     // and one is to be made after the next painted frame
    ended: false,
    turned: false,       // a phone held sideways: the game waits behind a card
    changed: false,      // the page changed: the next frame is painted whatever it draws
    root: '',
    queue: [],           // sprites whose sheets are to be decoded, the most wanted first
    gapWork: [],         // picture work wanted ahead, done in the gaps after game frames
    gapAsked: false,
    gameFrameAt: -1e9,   // when the last game frame ran
    kGapMs: 8,           // work is begun in a gap until this long after it opened
    kBandPixels: 2e5,    // a picture wanted ahead larger than this is drawn in bands
    kBands: 4,
    plainAfter: [],      // backgrounds whose plain copy waits for the first frame
    decoding: 0,
    idleAsked: false,
    pumpAsked: false,
    screenFrom: 0,       // the painted frame the current screen began with
    backdropId: -1,
    inset: null,         // the safe area's edges, in CSS pixels
    keptOffline: false,
    offlineVersion: '',  // the build whose worker last said its copy is whole
    newVersion: false,   // a new build took over while this page runs
    quiet: false,        // the screen is one where a reload loses nothing
    reloadButton: null,
    mirrorRoot: null,    // the page's copy of the screen for a screen reader
    mirrorNodes: null,   // Map: key -> its node
    live: null,          // the polite live region
    said: null,          // Set: what was said on this screen (statuses by id, texts by words)
    screenName: '',
    screenSpoken: '',
    screenFresh: false,  // the next copy is the new screen's first: said whole
    dialogFrom: null,    // what had the focus before a dialog took it
    reduced: false,      // prefers-reduced-motion
    failed: '',
    firstFrameMs: -1,
    mainMs: -1,
    readyMs: -1,
    frames: 0,
    parts: 0,            // of the frames painted, those painted in part
    decoded: 0,
    gameFrames: 0,       // the game's frames run, painted or not
    paintStart: 0,
    paintMs: 0,
    paintedAt: 0,
    kLogicalW: 360,
    kLogicalH: 640,
    kRasterBudget: 6e6,  // device pixels kept in the sprite cache (24 MB), or what three screens draw
    kMaxPixelRatio: 2,
    touchedAt: -1e9,     // the last touch, click or key
    kQuietMs: 1000,      // pictures wanted ahead wait this long after it

    // Whether the window is a phone held sideways: wider than tall on a touch screen.
    sideways: function() {
      var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      return coarse && window.innerWidth > window.innerHeight;
    },

    // The 360 x 640 screen, as large as the safe area allows (no notch, no
    // home bar over a control), centred; the window around it shows the
    // screen's background art.
    // The safe area's edges, read from CSS: env() is there and nowhere else.
    insetProbe: function() {
      if (VK.inset) return VK.inset;
      VK.inset = document.createElement('div');
      VK.inset.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(VK.inset);
      return VK.inset;
    },
    // The canvas's size for the window as it is (see layout).
    fit: function() {
      var st = getComputedStyle(VK.insetProbe());
      var it = parseFloat(st.paddingTop) || 0, ir = parseFloat(st.paddingRight) || 0;
      var ib = parseFloat(st.paddingBottom) || 0, il = parseFloat(st.paddingLeft) || 0;
      var vw = window.innerWidth - il - ir, vh = window.innerHeight - it - ib;
      // At most two device pixels a point: a third costs a phone more than
      // twice the pixels to fill every frame for text that looks the same.
      var dpr = Math.min(window.devicePixelRatio || 1, VK.kMaxPixelRatio);
      var turned = VK.sideways();
      if (turned) {
        // The card fills the window; the game stays paused behind it.
        vw = window.innerWidth;
        vh = window.innerHeight;
        it = il = 0;
      }
      var css = turned ? Math.min(vw / VK.kLogicalH, vh / VK.kLogicalW) : Math.min(vw / VK.kLogicalW, vh / VK.kLogicalH);
      if (!(css > 0)) css = 1;
      var lw = turned ? VK.kLogicalH : VK.kLogicalW, lh = turned ? VK.kLogicalW : VK.kLogicalH;
      // Whole device pixels that fit; the two scales differ by less than a pixel.
      var pw = Math.max(1, Math.floor(lw * css * dpr + 0.01));
      var ph = Math.max(1, Math.floor(lh * css * dpr + 0.01));
      return {turned: turned, it: it, il: il, vw: vw, vh: vh, dpr: dpr, lw: lw, lh: lh, pw: pw, ph: ph};
    },

    layout: function() {
      var c = VK.canvas;
      if (!c) return;
      var f = VK.fit(), turned = f.turned, it = f.it, il = f.il, vw = f.vw, vh = f.vh;
      var lw = f.lw, lh = f.lh, pw = f.pw, ph = f.ph, dpr = f.dpr;
      if (turned !== VK.turned) {
        VK.turned = turned;
        if (typeof _vk_turned === 'function' && !VK.ended && !VK.failed) _vk_turned(turned ? 1 : 0);
      }
      var s = pw / lw;
      var cw = pw / dpr, ch = ph / dpr;
      c.style.width = cw + 'px';
      c.style.height = ch + 'px';
      var left = Math.floor(il + (vw - cw) / 2), top = Math.floor(it + (vh - ch) / 2);
      c.style.left = left + 'px';
      c.style.top = top + 'px';
      // Where the canvas covers the whole window the art around it is not
      // painted: its tiles would hold a window's worth of pixels unseen.
      var covered = left <= 0 && top <= 0 && left + cw >= window.innerWidth && top + ch >= window.innerHeight;
      document.getElementById('backdrop').style.visibility = covered ? 'hidden' : '';
      if (VK.mirrorRoot) {
        var m = VK.mirrorRoot.style;
        // Held sideways, the card alone is there.
        m.visibility = turned ? 'hidden' : '';
        if (turned && !VK.toldTurned) VK.say('Putar ponselmu. Velkaro dimainkan tegak');
        VK.toldTurned = turned;
        m.left = c.style.left;
        m.top = c.style.top;
        m.transform = 'scale(' + cw / VK.kLogicalW + ',' + ch / VK.kLogicalH + ')';
      }
      if (c.width !== pw || c.height !== ph) {
        c.width = pw;
        c.height = ph;
        if (s !== VK.scale && !turned) {
          VK.raster.clear();
          VK.rasterPixels = 0;
        }
      }
      if (!turned) {
        VK.scale = s;
        VK.scaleY = ph / lh;
      }
      VK.changed = true;
      if (turned) VK.drawTurnCard(s);
      else if (VK.ended) VK.drawEnd();
      else if (VK.failed) VK.drawFailure();
    },

    // The art of the screen's background, cut to cover the whole window.
    setBackdrop: function(id) {
      if (id === VK.backdropId) return;
      var sp = VK.sprites[id];
      if (!sp || !sp.seen) return;
      VK.backdropId = id;
      document.getElementById('backdrop').style.backgroundImage = 'url("' + sp.url + '")';
    },

    color: function(rgb) {
      var c = VK.colors.get(rgb);
      if (!c) {
        c = '#' + (0x1000000 + (rgb & 0xFFFFFF)).toString(16).slice(1);
        VK.colors.set(rgb, c);
      }
      return c;
    },

    keep: function(key, canvas, id) {
      canvas.vkSprite = id;
      VK.raster.set(key, canvas);
      VK.rasterPixels += canvas.width * canvas.height;
      VK.trim(canvas);
    },
    // Over the budget, what this screen, the next and the last one do not
    // draw goes, what has not been drawn for the longest first. What those
    // screens draw stays, whatever it takes (dropped, it would be decoded
    // again as soon as it is wanted, and dropped again), and so does what the
    // screen on show has drawn (such as a house ad's card, which no screen
    // wants ahead): a frame painted in part draws only what it changed, and
    // the next painted whole must still have the rest.
    trim: function(kept) {
      if (VK.rasterPixels <= VK.kRasterBudget) return;
      VK.raster.forEach(function(c, k) {
        if (VK.rasterPixels <= VK.kRasterBudget || c === kept || VK.wanted.has(c.vkSprite) ||
            c.vkFrame >= VK.screenFrom) return;
        VK.raster.delete(k);
        VK.rasterPixels -= c.width * c.height;
      });
    },

    // A kept bitmap, now the one drawn last (the last to be dropped).
    kept: function(key) {
      var hit = VK.raster.get(key);
      if (hit) {
        VK.raster.delete(key);
        VK.raster.set(key, hit);
      }
      return hit;
    },
    // Where a frame's copy at device size is kept: plain, or tinted.
    frameKey: function(id, frame, tint) { return id * 256 + frame + (tint === 0xFFFFFFFF ? '' : ':' + tint); },
    // A sprite frame as a bitmap at device size; tinted copies multiply the
    // colour in and keep the picture's own transparency.
    bitmap: function(id, frame, tint) {
      var key = VK.frameKey(id, frame, tint);
      var hit = VK.kept(key);
      if (hit) return hit;
      var sp = VK.sprites[id];
      if (sp && sp.opaque && frame === 0 && tint === 0xFFFFFFFF && VK.fillsScreen(sp)) return VK.backdropBitmap(id);
      var img = sp && sp.img;
      if (!img || !img.complete || !img.naturalWidth) {
        if (sp) VK.request(id, frame, true);
        return null;
      }
      var c = document.createElement('canvas');
      c.width = Math.max(1, Math.ceil(sp.w * VK.scale));
      c.height = Math.max(1, Math.ceil(sp.h * VK.scaleY));
      var x = c.getContext('2d');
      if (tint === 0xFFFFFFFF) {
        VK.fromSheet(x, sp, img, frame);
      } else {
        var plain = VK.bitmap(id, frame, 0xFFFFFFFF);
        if (!plain) return null;
        x.drawImage(plain, 0, 0);
        x.globalCompositeOperation = 'multiply';
        x.fillStyle = VK.color(tint);
        x.fillRect(0, 0, c.width, c.height);
        x.globalCompositeOperation = 'destination-in';
        x.drawImage(plain, 0, 0);
      }
      // A background without a see-through pixel is its copy on black:
      // one copy of it is kept, not two.
      if (tint === 0xFFFFFFFF && frame === 0 && VK.fillsScreen(sp)) {
        if (sp.opaque === undefined) sp.opaque = VK.opaque(x);
        if (sp.opaque) return VK.backdropBitmap(id, c);
      }
      VK.rasterise(x);
      VK.keep(key, c, id);
      return c;
    },
    // A canvas paints what it was told at its first use, unless made to
    // now: a picture's first frame would pay for drawing its SVG.
    rasterise: function(x) { x.getImageData(0, 0, 1, 1); },
    // (Of the rows from `top`, `rows` of them: all of them when not given.)
    opaque: function(x, top, rows) {
      var d = x.getImageData(0, top || 0, x.canvas.width, rows === undefined ? x.canvas.height : rows).data;
      for (var i = 3; i < d.length; i += 4) if (d[i] !== 255) return false;
      return true;
    },
    // Whether a sprite fills the screen from its corner, as a background does.
    fillsScreen: function(sp) { return !sp.ox && !sp.oy && sp.w >= VK.kLogicalW && sp.h >= VK.kLogicalH; },
    // A background as begin paints it: on black, on a canvas without
    // transparency (as 'copy' onto the page's canvas would leave it), which
    // the page knows covers whatever was drawn before.
    backdropBitmap: function(id, plain) {
      var key = 'b' + id;
      var hit = VK.kept(key);
      if (hit) return hit;
      // From the plain copy when there is one, else from the picture itself.
      var sp = VK.sprites[id];
      plain = plain || VK.raster.get(VK.frameKey(id, 0, 0xFFFFFFFF));
      var img = sp && sp.img;
      if (!plain && !(img && img.complete && img.naturalWidth)) {
        if (sp) VK.request(id, 0, true);
        return null;
      }
      var c = document.createElement('canvas');
      c.width = plain ? plain.width : Math.max(1, Math.ceil(sp.w * VK.scale));
      c.height = plain ? plain.height : Math.max(1, Math.ceil(sp.h * VK.scaleY));
      var x = c.getContext('2d', {alpha: false});
      if (plain) x.drawImage(plain, 0, 0, c.width, c.height);
      else VK.fromSheet(x, sp, img, 0);
      VK.rasterise(x);
      VK.keep(key, c, id);
      return c;
    },

    drawSprite: function(id, frame, x, y, scale, tint, alpha) {
      var sp = VK.sprites[id];
      if (!sp || !(scale > 0) || !(alpha > 0)) return;
      if (frame < 0) frame = 0;
      if (frame >= sp.frames) frame = sp.frames - 1;
      var bmp = VK.bitmap(id, frame, tint);
      if (!bmp) return;
      bmp.vkFrame = VK.frames;
      var ctx = VK.ctx;
      ctx.globalAlpha = alpha > 1 ? 1 : alpha;
      ctx.drawImage(bmp, x - sp.ox * scale, y - sp.oy * scale, sp.w * scale, sp.h * scale);
      ctx.globalAlpha = 1;
    },

    // '#' breaks a line; with wrap > 0 lines also break at blanks past that width.
    lines: function(font, s, wrap) {
      var key = font + '|' + wrap + '|' + s;
      var got = VK.layouts.get(key);
      if (got) return got;
      var ctx = VK.ctx, out = [];
      var parts = s.split('#');
      for (var i = 0; i < parts.length; ++i) {
        var p = parts[i];
        if (!(wrap > 0) || ctx.measureText(p).width <= wrap) {
          out.push(p);
          continue;
        }
        var words = p.split(' '), line = '';
        for (var j = 0; j < words.length; ++j) {
          var next = line === '' ? words[j] : line + ' ' + words[j];
          if (line !== '' && ctx.measureText(next).width > wrap) {
            out.push(line);
            line = words[j];
          } else {
            line = next;
          }
        }
        out.push(line);
      }
      if (VK.layouts.size > 1024) VK.layouts.clear();
      VK.layouts.set(key, out);
      return out;
    },

    // The widest line and the height of a text as drawText lays it out.
    textBox: function(font, s, wrap) {
      var key = font + '|' + wrap + '|' + s;
      var got = VK.boxes.get(key);
      if (got) return got;
      var f = VK.fonts[font], ctx = VK.ctx;
      ctx.font = f.css;
      var ls = VK.lines(font, s, wrap), w = 0;
      for (var i = 0; i < ls.length; ++i) w = Math.max(w, ctx.measureText(ls[i]).width);
      got = {w: w, h: ls.length * f.lineHeight};
      if (VK.boxes.size > 1024) VK.boxes.clear();
      VK.boxes.set(key, got);
      return got;
    },

    drawText: function(font, s, x, y, rgb, align, wrap) {
      var f = VK.fonts[font];
      if (!f || s === '') return;
      var ctx = VK.ctx;
      ctx.font = f.css;
      ctx.textBaseline = 'top';
      ctx.textAlign = align === 1 ? 'center' : align === 2 ? 'right' : 'left';
      ctx.fillStyle = VK.color(rgb);
      var ls = VK.lines(font, s, wrap);
      for (var i = 0; i < ls.length; ++i) ctx.fillText(ls[i], x, y + i * f.lineHeight);
    },

    // ---- pictures: a sprite's frames are one SVG document, its sheet (the
    // frames stacked top to bottom), decoded when a screen first wants one
    // of them; each frame is then drawn at the screen's size, a frame a task,
    // and the sheet is let go. Each SVG a page holds is a document of its own
    // that the browser's scheduler visits on every touch: with the 164
    // pictures of four screens held, one file a frame, a touch reached the
    // game 4 ms later on a slow phone and its frame 10 to 15 ms later. A copy
    // dropped for room is drawn again from the sheet, decoded anew.
    // Whether the copies a frame is drawn from are at hand.
    // (A background has two, on black and its plain copy for fades, unless
    // no pixel of it is see-through: then the one on black is both.)
    drawn: function(id, k) {
      var sp = VK.sprites[id], plain = VK.raster.has(VK.frameKey(id, k, 0xFFFFFFFF));
      if (k !== 0 || !VK.fillsScreen(sp)) return plain;
      return VK.raster.has('b' + id) && (plain || sp.opaque === true);
    },
    request: function(id, k, urgent) {
      var sp = VK.sprites[id];
      // Wanted now (a frame drew without it, or the bars show it): when it is
      // in, the screen is painted again, if it is still the screen that
      // wanted it. One wanted ahead paints nothing.
      if (sp && urgent) (sp.missed = sp.missed || {})[k] = VK.frames;
      if (!sp || k >= sp.frames || sp.failed || VK.drawn(id, k)) return;
      if (sp.img) {
        // Its sheet is in or on its way: the frame is drawn from it next.
        if (urgent) sp.next = k;
        return;
      }
      var i = VK.queue.indexOf(id);
      if (!urgent) {
        if (i < 0) {
          VK.queue.push(id);
          VK.pumpIdle();
        }
        return;
      }
      // First in line, started once the frame that wants it is through.
      if (i > 0) VK.queue.splice(i, 1);
      if (i !== 0) VK.queue.unshift(id);
      sp.next = k;
      if (!VK.pumpAsked) {
        VK.pumpAsked = true;
        setTimeout(function() {
          VK.pumpAsked = false;
          VK.pump();
        }, 0);
      }
    },
    // Pictures wanted ahead wait until the page is idle: a screen's first
    // frame is painted before the next screen's pictures are decoded. They
    // wait too while the player is tapping: a picture holds a slow phone for
    // tens of milliseconds, and a tap that comes meanwhile waits for it.
    pumpIdle: function() {
      if (VK.idleAsked) return;
      VK.idleAsked = true;
      var go = function() {
        var quiet = VK.touchedAt + VK.kQuietMs - performance.now();
        if (quiet > 0) {
          setTimeout(function() { VK.inGap(go); }, quiet);
          return;
        }
        VK.idleAsked = false;
        VK.pump(true);
      };
      VK.inGap(go);
    },
    // Work wanted ahead runs in the gap after a game frame (the frame is
    // painted, the next one is a good way off), a few milliseconds of it a
    // gap: under it every frame of the game still comes on time and is shown.
    // While no game frames run (before the first, paused, ended) it runs on
    // its own, a piece a task.
    inGap: function(fn) {
      VK.gapWork.push(fn);
      if (!VK.gapAsked && performance.now() - VK.gameFrameAt > 200) {
        VK.gapAsked = true;
        setTimeout(VK.runGap, 0);
      }
    },
    afterGameFrame: function() {
      VK.gameFrameAt = performance.now();
      if (VK.gapWork.length && !VK.gapAsked) {
        VK.gapAsked = true;
        setTimeout(VK.runGap, 0);
      }
    },
    runGap: function() {
      VK.gapAsked = false;
      var from = performance.now();
      while (VK.gapWork.length) {
        VK.gapWork.shift()();
        if (performance.now() - from >= VK.kGapMs) break;
      }
      if (VK.gapWork.length && !VK.gapAsked && performance.now() - VK.gameFrameAt > 200) {
        VK.gapAsked = true;
        setTimeout(VK.runGap, 0);
      }
    },
    // Whether a frame wants the sprite now (it drew without it), or the first frame does.
    wantedNow: function(sp) {
      if (VK.frames === 0) return true;
      for (var k in sp.missed) return true;
      return false;
    },
    touched: function() { VK.touchedAt = performance.now(); },
    // (ahead: from a gap, where one is begun; else two at a time, the
    // decoding runs beside the game, not in its frames.)
    pump: function(ahead) {
      while (VK.decoding < (ahead ? 1 : 2) && VK.queue.length) {
        var id = VK.queue.shift();
        var sp = VK.sprites[id];
        if (sp.img || sp.failed || VK.allDrawn(id)) continue;
        VK.decoding++;
        VK.load(id).then(function() {
          VK.decoding--;
          // On at once while the player is not tapping (this is a task of
          // its own, after the picture's): waiting for an idle moment before
          // each pair paced the pictures by the display frames.
          if (!VK.queue.length) return;
          if (performance.now() - VK.touchedAt >= VK.kQuietMs) VK.inGap(function() { VK.pump(true); });
          else VK.pumpIdle();
        });
      }
    },
    allDrawn: function(id) {
      for (var k = 0; k < VK.sprites[id].frames; ++k) if (!VK.drawn(id, k)) return false;
      return true;
    },
    // A sprite's frames as one SVG: each frame's own document, whole, in a
    // box of the sprite's size at its place in the column (stretched to it,
    // as a frame drawn alone is), its ids made its own. One frame is its file.
    sheet: function(sp, texts) {
      if (texts.length === 1) return texts[0];
      var w = sp.w, h = sp.h, out = [];
      for (var k = 0; k < texts.length; ++k) {
        var t = texts[k].replace(/^(\s|<\?[^>]*\?>|<!--[\s\S]*?-->|<!DOCTYPE[^>]*>)*/, '');
        var root = /^<svg\b[^>]*>/.exec(t);
        if (!root) continue;
        var num = function(name) {
          var m = new RegExp('\\s' + name + '=["\']\\s*([0-9.]+)\\s*(px)?["\']').exec(root[0]);
          return m ? parseFloat(m[1]) : 0;
        };
        var vb = /\sviewBox=["']([^"']*)["']/.exec(root[0]);
        var box = vb ? vb[1].trim().split(/[\s,]+/).map(parseFloat) : [];
        var fw = num('width') || box[2] || w, fh = num('height') || box[3] || h;
        var p = 'f' + k + '_';
        t = t.replace(/(\sid=)(["'])/g, '$1$2' + p).replace(/url\((["']?)#/g, 'url($1#' + p)
             .replace(/(href=)(["'])#/g, '$1$2#' + p);
        out.push('<svg x="0" y="' + k * h + '" width="' + w + '" height="' + h + '" viewBox="0 0 ' + fw + ' ' + fh +
                 '" preserveAspectRatio="none">' + t + '</svg>');
      }
      return '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="' + w +
             '" height="' + h * texts.length + '" viewBox="0 0 ' + w + ' ' + h * texts.length + '">' + out.join('') + '</svg>';
    },
    // The pictures the first screen does not show, in one file (velkaro.art:
    // a line of JSON, the index {"<sprite>/<frame>.svg": [offset, length]},
    // then the files), fetched once: the promise of {index, bytes}, or of
    // null when it could not be had (its pictures are then missing).
    artFile: null,
    art: function() {
      if (!VK.artFile) {
        VK.artFile = fetch('velkaro.art').then(function(r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        }).then(function(buf) {
          var bytes = new Uint8Array(buf), end = bytes.indexOf(10);
          var index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
          return {index: index, bytes: bytes.subarray(end + 1)};
        }).catch(function(e) {
          console.error('velkaro: the pictures (velkaro.art) did not come', e);
          return null;
        });
      }
      return VK.artFile;
    },
    artIn: null,  // what art() gave, once it has
    // The SVG texts of a sprite's frames: from the packed files, where the
    // first screen's are, or from velkaro.art; null while that is on its way.
    texts: function(sp) {
      var packed = FS.analyzePath(sp.paths[0]).exists;
      if (!packed && !VK.artIn) return null;
      var texts = [];
      for (var k = 0; k < sp.frames; ++k) {
        var text = null;
        try {
          if (packed) {
            text = FS.readFile(sp.paths[k], {encoding: 'utf8'});
            FS.unlink(sp.paths[k]);
          } else {
            var at = VK.artIn.index[sp.name + '/' + k + '.svg'];
            if (at) text = new TextDecoder().decode(VK.artIn.bytes.subarray(at[0], at[0] + at[1]));
          }
        } catch (e) {
        }
        if (text === null) {
          console.error('velkaro: missing picture ' + sp.paths[k]);
          text = '<svg xmlns="http://www.w3.org/2000/svg" width="' + sp.w + '" height="' + sp.h + '"/>';
        }
        texts.push(text);
      }
      return texts;
    },
    // Decodes a sprite's sheet; the promise is kept once its first frame is drawn.
    load: function(id) {
      var sp = VK.sprites[id];
      if (!sp.url) {
        var texts = VK.texts(sp);
        if (!texts) {
          // Its file is on its way: it stands held meanwhile (asked for again, it waits).
          var waiting = sp.img = {complete: false};
          return VK.art().then(function(art) {
            VK.artIn = art || {index: {}, bytes: new Uint8Array(0)};
            if (sp.img !== waiting) return;
            sp.img = null;
            return VK.load(id);
          });
        }
        // (The blob address is kept: a sheet let go is decoded again from
        // it, and the backdrop shows a background by it.)
        sp.url = URL.createObjectURL(new Blob([VK.sheet(sp, texts)], {type: 'image/svg+xml'}));
      }
      var img = new Image();
      img.src = sp.url;
      sp.img = img;
      return img.decode().then(function() {
        VK.decoded++;
        sp.seen = true;
        if (id === VK.wantBackdrop) VK.setBackdrop(id);
        return VK.drawFrames(id, img);
      }, function() {
        // (Kept, and not asked for again.)
        sp.failed = true;
        sp.img = null;
        console.error('velkaro: the pictures of ' + sp.name + ' did not decode');
      });
    },
    // A decoded sheet's frames drawn at the screen's size, a task each: the
    // one a frame wanted first, then the others in order; wanted ahead, in the
    // gaps after game frames, a large one in bands, a band a gap, kept once
    // whole. Then the sheet is let go, unless a background's plain copy still
    // waits for the first frame.
    // (The promise is kept once the first frame is drawn, or none is to be.)
    drawFrames: function(id, img) {
      var sp = VK.sprites[id], tried = [], drewOne;
      var first = new Promise(function(resolve) { drewOne = resolve; });
      for (var f = 0; f < sp.frames; ++f) tried.push(false);
      var next = function() {
        drewOne();
        if (VK.wantedNow(sp)) setTimeout(step, 0);
        else VK.inGap(step);
      };
      var step = function() {
        if (sp.img !== img) return drewOne();
        for (;;) {
          var k = sp.next >= 0 && sp.next < sp.frames && !tried[sp.next] ? sp.next : tried.indexOf(false);
          sp.next = -1;
          if (k < 0) {
            if (VK.plainAfter.indexOf(id) < 0) sp.img = null;
            return drewOne();
          }
          tried[k] = true;
          if (!VK.drawn(id, k)) break;
        }
        if (VK.wantedNow(sp) || sp.w * sp.h * VK.scale * VK.scaleY <= VK.kBandPixels) {
          VK.drawFrame(id, k);
          next();
        } else {
          VK.drawBanded(id, k, img, next);
        }
      };
      if (VK.wantedNow(sp)) step();
      else VK.inGap(step);
      return first;
    },
    // A large frame drawn at the screen's size a band at a time, in gaps (all
    // at once when a frame comes to want it meanwhile); then kept, and a
    // background's copy on black made from it.
    drawBanded: function(id, k, img, then) {
      var sp = VK.sprites[id];
      var c = document.createElement('canvas');
      c.width = Math.max(1, Math.ceil(sp.w * VK.scale));
      c.height = Math.max(1, Math.ceil(sp.h * VK.scaleY));
      var x = c.getContext('2d'), done = 0, n = VK.kBands;
      // (A background: whether it has a see-through pixel, band by band.)
      var opaque = k === 0 && VK.fillsScreen(sp) && sp.opaque === undefined ? true : undefined;
      var band = function() {
        var t = Math.round(done * c.height / n), b = Math.round((done + 1) * c.height / n);
        x.save();
        x.beginPath();
        x.rect(0, t, c.width, b - t);
        x.clip();
        VK.fromSheet(x, sp, img, k);
        x.restore();
        if (opaque) opaque = VK.opaque(x, t, b - t);
        else x.getImageData(0, t, 1, 1);  // painted now (see rasterise)
        ++done;
      };
      var go = function() {
        if (sp.img !== img) return then();
        if (c.width !== Math.max(1, Math.ceil(sp.w * VK.scale)) || c.height !== Math.max(1, Math.ceil(sp.h * VK.scaleY))) {
          // The screen changed size meanwhile: drawn whole at the new one.
          VK.drawFrame(id, k);
          then();
          return;
        }
        band();
        while (done < n && VK.wantedNow(sp)) band();
        if (done < n) {
          VK.inGap(go);
          return;
        }
        if (opaque !== undefined) sp.opaque = opaque;
        VK.fromBands(id, k, c);
        then();
      };
      go();
    },
    fromBands: function(id, k, c) {
      var sp = VK.sprites[id];
      if (sp.missed && k in sp.missed) {
        if (sp.missed[k] >= VK.screenFrom) VK.changed = true;
        delete sp.missed[k];
      }
      // (A background without a see-through pixel is its copy on black alone.)
      var bg = k === 0 && VK.fillsScreen(sp);
      if (bg && sp.opaque) {
        VK.backdropBitmap(id, c);
        return;
      }
      if (!VK.raster.has(VK.frameKey(id, k, 0xFFFFFFFF))) VK.keep(VK.frameKey(id, k, 0xFFFFFFFF), c, id);
      if (bg) VK.backdropBitmap(id);
    },
    drawFrame: function(id, k) {
      var sp = VK.sprites[id];
      if (sp.missed && k in sp.missed) {
        if (sp.missed[k] >= VK.screenFrom) VK.changed = true;
        delete sp.missed[k];
      }
      // Drawn at the screen's size now, while no frame waits for it
      // (a background on black too, as begin paints it). Before the first
      // frame a background is drawn on black only: its plain copy, which
      // only a fade from its screen draws, comes after that frame.
      var bg = k === 0 && VK.fillsScreen(sp);
      if (bg) VK.backdropBitmap(id);
      if (bg && VK.frames === 0) VK.plainAfter.push(id);
      else VK.bitmap(id, k, 0xFFFFFFFF);
    },
    // Frame k of a decoded sheet drawn into x's canvas, filling it.
    fromSheet: function(x, sp, img, k) {
      var c = x.canvas;
      if (sp.frames === 1) x.drawImage(img, 0, 0, c.width, c.height);
      else x.drawImage(img, 0, k * sp.h, sp.w, sp.h, 0, 0, c.width, c.height);
    },

    begin: function(bg) {
      var ctx = VK.ctx;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'source-over';
      var sp = bg >= 0 ? VK.sprites[bg] : null;
      var bmp = sp && VK.fillsScreen(sp) ? VK.backdropBitmap(bg) : null;
      if (bmp) {
        // Drawn over the last frame, not copied ('copy' costs three times as
        // much); the canvas drops what was drawn before it unpainted, such
        // as an earlier frame of the same task.
        bmp.vkFrame = VK.frames;
        ctx.drawImage(bmp, 0, 0, sp.w * VK.scale, sp.h * VK.scaleY);
        ctx.setTransform(VK.scale, 0, 0, VK.scaleY, 0, 0);
        return;
      }
      ctx.fillStyle = '#000000';
      ctx.fillRect(0, 0, VK.canvas.width, VK.canvas.height);
      ctx.setTransform(VK.scale, 0, 0, VK.scaleY, 0, 0);
      if (bg >= 0) VK.drawSprite(bg, 0, 0, 0, 1, 0xFFFFFFFF, 1);
    },

    plainScreen: function(text, size) {
      var ctx = VK.ctx;
      if (!ctx) return;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.fillStyle = '#1a1d4e';
      ctx.fillRect(0, 0, VK.canvas.width, VK.canvas.height);
      ctx.setTransform(VK.scale, 0, 0, VK.scaleY, 0, 0);
      var bold = VK.fonts.length ? VK.fonts[0].family : 'sans-serif';
      ctx.font = size + 'px ' + bold + ', sans-serif';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillStyle = '#ffffff';
      var ls = text.split('\n');
      for (var i = 0; i < ls.length; ++i)
        ctx.fillText(ls[i], VK.kLogicalW / 2, VK.kLogicalH / 2 + (i - (ls.length - 1) / 2) * size * 1.4);
    },
    roundRect: function(ctx, x, y, w, h, r) {
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },
    // A pill button in the game's colours, on logical coordinates.
    pill: function(ctx, x, y, w, h, text) {
      ctx.fillStyle = '#C75A1E';
      VK.roundRect(ctx, x, y + 5, w, h, h / 2);
      ctx.fill();
      ctx.fillStyle = '#FF8A3D';
      VK.roundRect(ctx, x, y, w, h, h / 2);
      ctx.fill();
      ctx.fillStyle = '#ffffff';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.font = '22px ' + VK.face();
      ctx.fillText(text, x + w / 2, y + h / 2 + 1);
    },
    face: function() { return (VK.fonts.length ? VK.fonts[0].family + ', ' : '') + 'sans-serif'; },
    // The game's end: thanks, and a button that starts a new game.
    kAgain: {l: 90, t: 380, r: 270, b: 436},
    drawEnd: function() {
      VK.plainScreen('Terima kasih!', 28);
      var b = VK.kAgain;
      VK.pill(VK.ctx, b.l, b.t, b.r - b.l, b.b - b.t, 'Main lagi');
    },
    again: function(e) {
      if (!VK.ended) return;
      var r = VK.canvas.getBoundingClientRect();
      var p = e.changedTouches ? e.changedTouches[0] : e;
      var x = (p.clientX - r.left) * VK.kLogicalW / r.width, y = (p.clientY - r.top) * VK.kLogicalH / r.height;
      var b = VK.kAgain;
      if (x < b.l || x > b.r || y < b.t || y > b.b) return;
      e.preventDefault();
      VK.restart();
    },
    // Held sideways: a card in the game's style asks for the phone upright.
    drawTurnCard: function(s) {
      var ctx = VK.ctx, w = VK.canvas.width / s, h = VK.canvas.height / s;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      var g = ctx.createLinearGradient(0, 0, 0, VK.canvas.height);
      g.addColorStop(0, '#232766');
      g.addColorStop(1, '#0E5A67');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, VK.canvas.width, VK.canvas.height);
      ctx.setTransform(s, 0, 0, s, 0, 0);
      var cw = 300, ch = 220, x = (w - cw) / 2, y = (h - ch) / 2;
      ctx.fillStyle = 'rgba(0,0,0,0.3)';
      VK.roundRect(ctx, x + 4, y + 10, cw, ch, 28);
      ctx.fill();
      ctx.fillStyle = '#D9A860';
      VK.roundRect(ctx, x, y + 6, cw, ch, 28);
      ctx.fill();
      ctx.fillStyle = '#FFFCF1';
      VK.roundRect(ctx, x, y, cw, ch, 28);
      ctx.fill();
      // A phone turning upright.
      var px = x + cw / 2, py = y + 78;
      ctx.save();
      ctx.translate(px, py);
      ctx.rotate(-0.35);
      ctx.fillStyle = '#2E338C';
      VK.roundRect(ctx, -22, -40, 44, 80, 9);
      ctx.fill();
      ctx.fillStyle = '#FFC83D';
      VK.roundRect(ctx, -17, -32, 34, 60, 4);
      ctx.fill();
      ctx.restore();
      ctx.strokeStyle = '#FF8A3D';
      ctx.lineWidth = 5;
      ctx.lineCap = 'round';
      ctx.beginPath();
      ctx.arc(px, py, 58, -2.7, -1.9);
      ctx.stroke();
      ctx.beginPath();
      ctx.arc(px, py, 58, 0.45, 1.25);
      ctx.stroke();
      ctx.fillStyle = '#404040';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.font = '24px ' + VK.face();
      ctx.fillText('putar ponselmu', px, y + 168);
      ctx.font = '14px ' + VK.face();
      ctx.fillStyle = '#6b6b6b';
      ctx.fillText('Velkaro dimainkan tegak', px, y + 196);
    },
    drawFailure: function() { VK.plainScreen(VK.failed, 14); },

    // What the first frame does not need: the other pictures, the sounds,
    // the plain copy of the splash's background that only a fade draws, the
    // service worker; then, with everything the page fetches in, the offline
    // copy. Each is a piece of its own in the gaps after the splash's frames,
    // so that every one of them is shown, and on time.
    // The first screen's background, asked for by the page's head
    // (Module.firstPicture: {name, text}), decoded and drawn at the screen's
    // size as soon as it is in, while the game's module still downloads: the
    // first frame takes it as it is (vk_prepare), if the canvas is still to
    // be that size.
    first: null,         // {name, url, img, copy}
    firstIn: null,       // the promise of it (or of nothing to take)
    early: function() {
      var asked = Module['firstPicture'];
      VK.firstIn = Promise.resolve(asked).then(function(got) {
        if (!got || typeof got.text !== 'string') return;
        var url = URL.createObjectURL(new Blob([got.text], {type: 'image/svg+xml'}));
        var img = new Image();
        img.src = url;
        VK.first = {name: got.name, url: url, img: img, copy: null};
        return img.decode().then(function() {
          var f = VK.fit();
          if (f.turned) return;
          var c = document.createElement('canvas');
          c.width = f.pw;
          c.height = f.ph;
          var x = c.getContext('2d', {alpha: false});
          x.drawImage(img, 0, 0, c.width, c.height);
          VK.rasterise(x);
          VK.first.copy = c;
        }, function() {
          VK.first = null;
        });
      }).catch(function() {
        VK.first = null;
      });
    },
    // What early() made, taken by the first screen's background `id`.
    takeFirst: function(id) {
      var e = VK.first, sp = VK.sprites[id];
      VK.first = null;
      if (!e || !sp || sp.name !== e.name || sp.frames !== 1 || sp.url) return;
      sp.url = e.url;
      var c = e.copy;
      if (c && VK.fillsScreen(sp) && c.width === Math.ceil(sp.w * VK.scale) && c.height === Math.ceil(sp.h * VK.scaleY))
        VK.keep('b' + id, c, id);
    },

    // The game's faces, asked for once the first frame is painted. A text
    // laid out before its face came in is laid out again: what the page and
    // the game know of its lines and boxes is dropped, and the next frame
    // painted whole.
    loadFonts: function() {
      var faces = {}, fonts = [];
      VK.fonts.forEach(function(f) {
        if (faces[f.file] || typeof FontFace === 'undefined') return;
        var ff = new FontFace(f.family.replace(/"/g, ''), 'url(fonts/' + f.file + ')');
        faces[f.file] = ff.load().then(function(loaded) {
          document.fonts.add(loaded);
          // Measure the face's own line height, as the desktop build's text does.
          VK.ctx.font = f.css;
          var m = VK.ctx.measureText('Hg');
          if (m.fontBoundingBoxAscent > 0)
            VK.fonts.forEach(function(o) {
              if (o.file === f.file) o.lineHeight = o.size * (m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) / f.size;
            });
        }, function(e) { console.error('velkaro: font ' + f.file + ' did not load', e); });
        fonts.push(faces[f.file]);
      });
      VK.fontsIn = Promise.all(fonts).then(function() {
        VK.layouts.clear();
        VK.boxes.clear();
        VK.fontsChanged = true;
        VK.changed = true;
      });
    },
    fontsIn: null,       // the promise of every face in (or not to be had)
    fontsChanged: false, // faces came in since the last game frame
    // The level data, asked for once the first frame is painted (the splash
    // and the logo need none of it), put in the game's folder and read by the
    // game in the gap after a frame; one that could not be had stops the game,
    // saying so.
    loadLevels: function() {
      var file = 'content/levels.toml';
      VK.levelsIn = fetch(file).then(function(r) {
        if (!r.ok) throw new Error(r.status);
        return r.arrayBuffer();
      }).then(function(data) {
        FS.writeFile(VK.root + '/' + file, new Uint8Array(data));
      }).catch(function(e) {
        console.error('velkaro: ' + file + ' did not load', e);
      }).then(function() {
        VK.inGap(function() { _vk_levels_in(); });
      });
    },
    levelsIn: null,      // the promise of the level data fetched (or not to be had)
    afterFirstFrame: function() {
      VK.loadLevels();
      VK.loadFonts();
      // The other screens' pictures, on their way while the splash shows.
      VK.inGap(function() { VK.art(); });
      VK.inGap(VK.startAudio);
      // The plain copy of the splash's background, for the fade from it.
      VK.inGap(function() {
        VK.plainAfter.splice(0).forEach(function(id) {
          var sp = VK.sprites[id];
          if (sp.img) VK.drawBanded(id, 0, sp.img, function() { sp.img = null; });
        });
      });
      if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
      // The worker keeps a copy of each file from what crossed the network,
      // and fetches only the rest.
      VK.inGap(function() {
        navigator.serviceWorker.register('sw.js').then(function(reg) {
          VK.watchUpdates(reg);
          return Promise.all([VK.levelsIn, VK.soundsIn, VK.fontsIn, VK.art()]);
        }).then(function() {
          return navigator.serviceWorker.ready;
        }).then(function(reg) {
          if (reg.active) reg.active.postMessage({keep: location.pathname});
        }).catch(function(e) { console.warn('velkaro: no offline copy', e); });
      });
    },
    soundsIn: null,  // the promise of every sound fetched and decoded (or not to be had)
    startAudio: function() {
      // (Made here, in a gap of its own under the splash: making one holds a
      // slow phone for tens of milliseconds, which, made while the page
      // waited for the game, held up the game's start when its files came.)
      VK.audio = Module['audio'] || null;
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!VK.audio && AC) {
        try { VK.audio = new AC(); } catch (e) { VK.audio = null; }
      }
      if (VK.audio && VK.unlocked && !VK.hidden) VK.audio.resume().then(VK.startWantedLoops, function() {});
      var sounds = [];
      if (VK.audio) {
        VK.sounds.forEach(function(snd) {
          sounds.push(fetch(snd.url).then(function(r) {
            if (!r.ok) throw new Error(r.status);
            return r.arrayBuffer();
          }).then(function(data) {
            return new Promise(function(resolve, reject) { VK.audio.decodeAudioData(data, resolve, reject); });
          }).then(function(buf) {
            snd.buffer = buf;
            VK.startWantedLoops();
          }).catch(function(e) {
            console.warn('velkaro: sound ' + snd.url + ' unavailable', e);
          }));
        });
      }
      VK.soundsIn = Promise.all(sounds);
    },

    // ---- updates: a new build's worker installs with its files whole and
    // waits; this page, its own files in, lets it take over, and offers a
    // reload on the menu (a quiet moment: no level is lost by it).
    watchUpdates: function(reg) {
      var sw = navigator.serviceWorker;
      var hadController = !!sw.controller;
      var take = function(w) { if (w && sw.controller) w.postMessage({take: true}); };
      var watch = function(w) {
        if (!w) return;
        w.addEventListener('statechange', function() {
          if (w.state === 'installed') take(w);
        });
      };
      take(reg.waiting);
      watch(reg.installing);
      reg.addEventListener('updatefound', function() { watch(reg.installing); });
      sw.addEventListener('controllerchange', function() {
        if (!hadController) {
          hadController = true;
          return;
        }
        // The new build's cache is whole: asked again, it says so.
        VK.keptOffline = false;
        VK.newVersion = true;
        if (sw.controller) sw.controller.postMessage({keep: location.pathname});
        VK.showReload();
      });
      // A page left open hears of a deploy when it is shown again.
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'visible') reg.update().catch(function() {});
      });
    },
    showReload: function() {
      var b = VK.reloadButton;
      if (!VK.newVersion || VK.ended || VK.failed) return;
      if (!b) {
        b = VK.reloadButton = document.createElement('button');
        b.id = 'vk-reload';
        b.type = 'button';
        b.textContent = 'Versi baru siap \u2013 muat ulang';
        b.addEventListener('click', function() { VK.restart(); });
        (document.getElementById('vk-main') || document.body).appendChild(b);
      }
      b.hidden = !VK.quiet;
    },
    // Tab (back: Shift+Tab) with the reload offer shown: from the copy's last
    // button (first) to the offer, true (the game does not take this Tab);
    // from the offer back to the game's controls, false.
    reloadTab: function(back) {
      var b = VK.reloadButton;
      if (!b || b.hidden) return 0;
      if (document.activeElement === b) {
        b.blur();  // the game's ring takes this Tab, and the copy's focus follows it
        return 0;
      }
      var buttons = VK.mirrorRoot ? VK.mirrorRoot.querySelectorAll('button') : [];
      if (!buttons.length || document.activeElement !== buttons[back ? 0 : buttons.length - 1]) return 0;
      b.focus();
      return 1;
    },
    // A new start, once the last save is in IndexedDB.
    restart: function() {
      var go = function() {
        if (VK.syncing || VK.syncAgain) setTimeout(go, 20);
        else location.reload();
      };
      go();
    },

    // ---- audio
    unlock: function() {
      // Phones let a page start its sound only from a finished tap or click.
      if (VK.audio && VK.audio.state !== 'running' && !VK.hidden) {
        VK.audio.resume().then(VK.startWantedLoops, function() {});
      }
      VK.unlocked = true;
      // The history entry once the tap's frame is painted: making it costs
      // a slow phone a few milliseconds (the tap's own gesture still allows it).
      if (!VK.guarded && !VK.armAsked) {
        VK.armAsked = true;
        requestAnimationFrame(function() {
          setTimeout(function() {
            VK.armAsked = false;
            VK.armBack();
          }, 0);
        });
      }
    },
    audible: function() {
      return VK.audio && VK.audio.state === 'running' && !VK.hidden;
    },
    startSource: function(id, loop) {
      var snd = VK.sounds[id];
      var src = VK.audio.createBufferSource();
      src.buffer = snd.buffer;
      src.loop = loop;
      src.connect(VK.audio.destination);
      src.onended = function() {
        var i = snd.playing.indexOf(src);
        if (i >= 0) snd.playing.splice(i, 1);
      };
      snd.playing.push(src);
      src.start();
    },
    startWantedLoops: function() {
      if (!VK.audible()) return;
      VK.wantLoops.forEach(function(id) {
        var snd = VK.sounds[id];
        if (snd && snd.buffer) {
          VK.wantLoops.delete(id);
          VK.startSource(id, true);
        }
      });
    },
    play: function(id, loop) {
      var snd = VK.sounds[id];
      if (!snd) return;
      if (!snd.buffer || !VK.audible()) {
        // A short sound that cannot play now is dropped; a loop (the menu
        // tune) starts as soon as it can, once however often it was asked for.
        if (loop) VK.wantLoops.add(id);
        return;
      }
      // Started while a looping copy plays, or started looping while copies
      // play: it starts afresh as the only copy, looping if either was. A tune
      // is never heard twice over itself; one-shots may overlap.
      var looped = snd.playing.some(function(src) { return src.loop; });
      if (snd.playing.length && (loop || looped)) {
        VK.stop(id);
        loop = true;
      }
      VK.startSource(id, loop);
    },
    stop: function(id) {
      VK.wantLoops.delete(id);
      var snd = VK.sounds[id];
      if (!snd) return;
      var list = snd.playing.splice(0);
      for (var i = 0; i < list.length; ++i) {
        try { list[i].stop(); } catch (e) {}
      }
    },
    stopAll: function() {
      for (var i = 0; i < VK.sounds.length; ++i) VK.stop(i);
    },

    // ---- storage: /data lives in IndexedDB
    // Each file of /data is a record {timestamp: Date, mode, contents} under
    // its path in the database "/data", store FILE_DATA (the layout of the
    // file system layer's IDBFS). They are read once at start; each save
    // writes, in one transaction, the files whose bytes IndexedDB does not
    // hold yet. Every way a save can end (done, refused, thrown) ends it,
    // tells the game (vk_saved), and leaves the next change to try again.
    db: null,
    stored: null,        // path -> the bytes the database holds for it (made in vk_init)
    held: null,          // paths whose record could not be read nor set aside: never written over
    sync: function() {
      if (VK.syncing) {
        VK.syncAgain = true;
        return;
      }
      VK.syncing = true;
      var ended = false;
      var end = function(err) {
        if (ended) return;
        ended = true;
        VK.syncing = false;
        if (err) console.warn('velkaro: saving to IndexedDB failed', err);
        // A change written meanwhile is tried at once; the game hears of the
        // last try once the frame's writes are all made (a save that failed
        // at once is judged after its copy is written, not before).
        if (VK.syncAgain) {
          VK.syncAgain = false;
          VK.sync();
        } else {
          Promise.resolve().then(function() { _vk_saved(err ? 0 : 1); });
        }
      };
      try {
        VK.writeChanged(end);
      } catch (e) {
        if (e && e.name === 'InvalidStateError') VK.db = null;  // closed under us
        end(e);
      }
    },
    sameBytes: function(a, b) {
      if (!a || !b || a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    },
    writeChanged: function(end) {
      var db = VK.db;
      // (Closed by the browser, or never opened: opened again for this save.)
      if (!db) return VK.openDb(null, function() { if (VK.db) VK.writeChanged(end); else end('no IndexedDB'); });
      var puts = {}, gone = [], blocked = false;
      FS.readdir('/data').forEach(function(name) {
        var p = '/data/' + name, st = FS.stat(p);
        if (name === '.' || name === '..' || !FS.isFile(st.mode)) return;
        var bytes = FS.readFile(p);
        if (VK.sameBytes(VK.stored[p], bytes)) return;
        if (VK.held[p]) blocked = true;
        else puts[p] = {timestamp: st.mtime, mode: st.mode, contents: bytes};
      });
      Object.keys(VK.stored).forEach(function(p) {
        if (p !== '/data' && !FS.analyzePath(p).exists) gone.push(p);
      });
      var paths = Object.keys(puts);
      if (!paths.length && !gone.length && VK.stored['/data']) return end(blocked ? 'a record that cannot be read' : null);
      // Strict: the browser flushes the database before the save counts as done.
      var tx = db.transaction(['FILE_DATA'], 'readwrite', {durability: 'strict'});
      var store = tx.objectStore('FILE_DATA');
      if (!VK.stored['/data']) store.put({timestamp: new Date(), mode: FS.stat('/data').mode}, '/data');
      paths.forEach(function(p) { store.put(puts[p], p); });
      gone.forEach(function(p) { store.delete(p); });
      tx.oncomplete = function() {
        VK.stored['/data'] = new Uint8Array(0);
        paths.forEach(function(p) { VK.stored[p] = puts[p].contents; });
        gone.forEach(function(p) { delete VK.stored[p]; });
        end(blocked ? 'a record that cannot be read' : null);
      };
      tx.onabort = function() { end(tx.error || 'the save was aborted'); };
      // Asked now, the browser commits without waiting for the requests' answers to come back.
      if (tx.commit) tx.commit();
    },
    // Takes the database the page opened (index.html), or has the page open it again.
    openDb: function(opened, done) {
      var take = function(db) {
        if (db) {
          db.onversionchange = function() { db.close(); if (VK.db === db) VK.db = null; };
          db.onclose = function() { if (VK.db === db) VK.db = null; };
        }
        VK.db = db || null;
        done();
      };
      if (opened || !Module['openProgress']) return take(opened);
      Module['openProgress']().then(take, function() { take(null); });
    },
    // A record the game can use: a file of /data with a date, a mode and its
    // bytes (in any typed array: earlier builds kept them as an Int8Array).
    usable: function(key, v) {
      return v && typeof v === 'object' && v.timestamp instanceof Date && isFinite(v.timestamp.getTime()) &&
             typeof v.mode === 'number' && FS.isFile(v.mode) && ArrayBuffer.isView(v.contents);
    },
    bytesOf: function(view) {
      return new Uint8Array(view.buffer.slice(view.byteOffset, view.byteOffset + view.byteLength));
    },
    // Reads every record of /data into the folder. One that cannot be read is
    // set aside as NAME.damaged (its bytes, or what it holds as text), as the
    // desktop sets a damaged file aside.
    fileIn: function(p, bytes, mode, time) {
      FS.writeFile(p, bytes);
      FS.chmod(p, mode);
      FS.utime(p, time, time);
      VK.stored[p] = bytes;
    },
    // A record's key, when it is a file of /data.
    fileKey: function(key) { return typeof key === 'string' && /^\/data\/[A-Za-z0-9_][A-Za-z0-9._-]*$/.test(key); },
    // The records the page read as it opened the database ({keys, values}),
    // taken into the folder as loadFolder takes them, when every one is sound
    // (false: loadFolder reads them again and sets the damaged ones aside).
    takeRecords: function(got) {
      var files = [], dir = false;
      for (var i = 0; i < got.keys.length; ++i) {
        var key = got.keys[i], v = got.values[i];
        if (key === '/data') dir = v && v.timestamp instanceof Date;
        else if (VK.fileKey(key) && !VK.usable(key, v)) return false;
        else if (VK.fileKey(key)) files.push([key, v]);
      }
      if (dir) VK.stored['/data'] = new Uint8Array(0);
      files.forEach(function(f) { VK.fileIn(f[0], VK.bytesOf(f[1].contents), f[1].mode, f[1].timestamp.getTime()); });
      return true;
    },
    loadFolder: function(done) {
      var db = VK.db;
      if (!db) return done('no IndexedDB');
      var tx, ended = false;
      var end = function(err) {
        if (ended) return;
        ended = true;
        done(err);
      };
      try {
        tx = db.transaction(['FILE_DATA'], 'readwrite');
      } catch (e) {
        return end(e);
      }
      var store = tx.objectStore('FILE_DATA'), keys = {}, bad = [];
      tx.oncomplete = function() { end(null); };
      tx.onabort = function() {
        bad.forEach(function(b) { VK.held[b.key] = true; });
        end(tx.error || 'reading IndexedDB was aborted');
      };
      var file = VK.fileIn;
      store.openCursor().onsuccess = function(e) {
        var c = e.target.result;
        if (c) {
          var key = c.key, v = c.value;
          if (typeof key === 'string') keys[key] = true;
          if (key === '/data') {
            if (v && v.timestamp instanceof Date) VK.stored['/data'] = new Uint8Array(0);
          } else if (VK.fileKey(key)) {
            if (VK.usable(key, v)) file(key, VK.bytesOf(v.contents), v.mode, v.timestamp.getTime());
            else bad.push({key: key, value: v});
          }
          c.continue();
          return;
        }
        bad.forEach(function(b) {
          var v = b.value, bytes;
          if (v && ArrayBuffer.isView(v.contents)) {
            bytes = VK.bytesOf(v.contents);
          } else {
            var text;
            try { text = JSON.stringify(v); } catch (err) { text = String(v); }
            bytes = new TextEncoder().encode(String(text));
          }
          var to = b.key + '.damaged';
          for (var i = 1; keys[to] || FS.analyzePath(to).exists; ++i) to = b.key + '.damaged.' + i;
          keys[to] = true;
          var now = new Date();
          store.put({timestamp: now, mode: 33188, contents: bytes}, to);
          store.delete(b.key);
          file(to, bytes, 33188, now.getTime());
        });
      };
    },

    // ---- the back gesture: one history entry of our own above the page's.
    // The gesture takes the page back to its own entry; the page steps
    // forward again at once, so the next gesture is caught too. The entry is
    // made once, after a tap (one made without is skipped by the browser's
    // back button), and never again while it stands.
    armBack: function() {
      if (VK.guarded || VK.ended) return;
      try {
        if (history.state && history.state.velkaro) {
          VK.guarded = true;
          return;
        }
        history.pushState({velkaro: 1}, '');
        VK.guarded = true;
      } catch (e) {}
    },
    onPopState: function(e) {
      if (e.state && e.state.velkaro) {
        VK.guarded = true;  // stepped forward again
        return;
      }
      if (!VK.guarded) return;
      VK.guarded = false;
      if (!VK.ended && !VK.failed && !VK.turned) _vk_back();
      // Once the game has ended, a back leaves the page (an installed app is left with back).
      if (!VK.ended) history.forward();
    },


    // ---- the page's copy of the screen, for a screen reader: every control a
    // <button> over its place, named by what it shows; the texts as text,
    // where they are drawn; a polite live region for what happens. Built from
    // the game's own description of the screen (vk_mirror), never on a still
    // screen. The canvas itself is hidden from assistive technology.
    kRoles: ['button', 'text', 'status', 'dialog'],
    setUpMirror: function() {
      var root = document.createElement('div');
      root.id = 'vk-mirror';
      var live = document.createElement('div');
      live.id = 'vk-live';
      live.setAttribute('role', 'status');
      live.setAttribute('aria-live', 'polite');
      var main = document.getElementById('vk-main') || document.body;
      main.appendChild(root);
      main.appendChild(live);
      VK.mirrorRoot = root;
      VK.live = live;
      VK.mirrorNodes = new Map();
      VK.said = new Set();
      VK.canvas.setAttribute('aria-hidden', 'true');
      root.addEventListener('click', function(e) {
        var b = e.target.closest && e.target.closest('button');
        if (!b || !b.vkBox) return;
        e.preventDefault();
        // (A control pressed has the focus, as a screen reader's cursor is on it.)
        if (document.activeElement !== b) b.focus({preventScroll: true});
        if (b.vkAct) { b.vkAct(); return; }
        var x = b.vkBox;
        _vk_tap((x[0] + x[2]) / 2, (x[1] + x[3]) / 2);
      });
      root.addEventListener('focusin', function(e) {
        var b = e.target;
        if (b && b.vkId >= 16 && !VK.focusing) _vk_focus(b.vkId);
      });
    },
    // Said aloud, politely, after what is being said.
    say: function(text) {
      if (!text) return;
      var live = VK.live;
      live.textContent = '';
      VK.spoken = (VK.spoken || []).concat([text]);
      // (Emptied and filled in two steps, so the same words are said again.)
      clearTimeout(VK.sayTimer);
      VK.sayTimer = setTimeout(function() {
        live.textContent = VK.sentences(VK.spoken);
        VK.spoken = [];
      }, 60);
    },
    // Sentences one after the other: a full stop between them where none ends one.
    sentences: function(list) {
      return list.filter(Boolean).reduce(function(out, t) {
        return out === '' ? t : out + (/[.!?:]$/.test(out) ? ' ' : '. ') + t;
      }, '');
    },
    // A '#' breaks a line where the game draws the text.
    plainText: function(s) { return s.replace(/#/g, '\n'); },
    mirror: function(items) {
      var root = VK.mirrorRoot, nodes = VK.mirrorNodes, keep = new Set(), order = [];
      var fresh = VK.screenFresh, news = [], texts = [], focus = null, dialog = null, counts = {};
      VK.screenFresh = false;
      if (fresh) VK.said = new Set();
      for (var i = 0; i < items.length; ++i) {
        var it = items[i];
        var role = VK.kRoles[it[0]], name = it[1], id = it[2];
        var n = (counts[role + id] = (counts[role + id] || 0) + 1);
        var key = role + ':' + id + ':' + n + (role === 'status' && id === 0 ? ':' + name : '');
        var el = nodes.get(key);
        if (!el) {
          el = document.createElement(role === 'button' ? 'button' : role === 'dialog' ? 'div' : 'p');
          if (role === 'button') el.type = 'button';
          if (role === 'dialog') {
            el.setAttribute('role', 'dialog');
            el.setAttribute('aria-modal', 'true');
          }
          el.className = 'vk-' + role;
          nodes.set(key, el);
        }
        keep.add(key);
        order.push(el);
        var shown = VK.plainText(name);
        if (el.vkName !== shown) {
          el.vkName = shown;
          if (role === 'dialog') el.setAttribute('aria-label', shown);
          el.textContent = role === 'dialog' ? '' : shown;
          if (role === 'dialog') {
            var p = document.createElement('p');
            p.textContent = shown;
            el.appendChild(p);
          }
        }
        el.vkId = id;
        var box = [it[3], it[4], it[5], it[6]];
        if (role === 'button') {
          el.vkBox = box;
          el.style.cssText = 'left:' + box[0] + 'px;top:' + box[1] + 'px;width:' + (box[2] - box[0]) + 'px;height:' +
                             (box[3] - box[1]) + 'px';
          if (it[7]) el.setAttribute('aria-disabled', 'true'); else el.removeAttribute('aria-disabled');
          if (it[8] >= 0) el.setAttribute('aria-pressed', it[8] ? 'true' : 'false'); else el.removeAttribute('aria-pressed');
          if (it[9]) focus = el;
        } else if (role === 'text' && it[10] >= 0) {
          // Where the game draws it, in its face and size (invisible: the canvas shows it).
          var f = VK.fonts[it[10]], align = it[14], wrap = it[13];
          var w = wrap > 0 ? wrap : VK.kLogicalW;
          var left = align === 1 ? it[11] - w / 2 : align === 2 ? it[11] - w : it[11];
          el.style.cssText = 'left:' + left + 'px;top:' + it[12] + 'px;width:' + w + 'px;text-align:' +
                             (align === 1 ? 'center' : align === 2 ? 'right' : 'left') +
                             (f ? ';font:' + f.css + ';line-height:' + f.lineHeight + 'px' : '');
        } else {
          el.style.cssText = '';
        }
        // What comes on a screen already read is said: a verdict, a hint, a notice.
        if (role === 'status' || (role === 'text' && it[10] >= 0)) {
          var said = role === 'status' ? 's' + id + ':' + name : 't' + name;
          if (!VK.said.has(said)) {
            VK.said.add(said);
            if (!fresh || role === 'status') news.push(shown.replace(/\n+/g, ' '));
          }
        }
        if (fresh && role === 'text') texts.push(shown.replace(/\n+/g, ' '));
        if (role === 'dialog') dialog = el;
      }
      // Reading order is the order of the nodes.
      nodes.forEach(function(el, key) {
        if (!keep.has(key)) {
          nodes.delete(key);
          el.remove();
        }
      });
      var active = document.activeElement, inMirror = active && root.contains(active);
      // In reading order, each node moved only when it is out of place (a
      // node moved loses the focus). A dialog's buttons live inside it.
      var place = function(parent, list) {
        var ref = parent.firstElementChild;
        for (var k = 0; k < list.length; ++k) {
          var want = list[k];
          if (want === ref) ref = ref.nextElementSibling;
          else parent.insertBefore(want, ref);
        }
      };
      if (dialog) {
        place(root, [dialog]);
        place(dialog, [dialog.firstElementChild].concat(order.filter(function(el) { return el.tagName === 'BUTTON'; })));
      } else {
        place(root, order);
      }
      if (dialog && !VK.dialogFrom) {
        VK.dialogFrom = inMirror ? active.vkId : -1;
        news.push(dialog.vkName.replace(/\n+/g, ' '));
      }
      if (!dialog && VK.dialogFrom !== null) {
        // The dialog went: the focus goes back where it was.
        var back = VK.dialogFrom;
        VK.dialogFrom = null;
        nodes.forEach(function(el) { if (el.vkId === back && el.tagName === 'BUTTON') focus = focus || el; });
      }
      if (fresh) news.unshift(VK.sentences([VK.screenSpoken].concat(texts)));
      news.forEach(VK.say);
      if (focus && document.activeElement !== focus && (inMirror || dialog || document.activeElement === document.body ||
                                                        !document.activeElement)) {
        VK.focusing = true;
        focus.focus({preventScroll: true});
        VK.focusing = false;
      }
    },
    // The end page: its words and its one button, which takes the focus.
    mirrorEnd: function() {
      if (!VK.mirrorRoot) return;
      VK.mirrorNodes.forEach(function(el) { el.remove(); });
      VK.mirrorNodes.clear();
      VK.dialogFrom = null;
      var p = document.createElement('p');
      p.className = 'vk-text';
      p.textContent = 'Terima kasih!';
      var b = document.createElement('button');
      b.type = 'button';
      b.className = 'vk-button';
      b.textContent = 'Main lagi';
      var a = VK.kAgain;
      b.vkBox = [a.l, a.t, a.r, a.b];
      b.vkAct = VK.restart;
      b.style.cssText = 'left:' + a.l + 'px;top:' + a.t + 'px;width:' + (a.r - a.l) + 'px;height:' + (a.b - a.t) + 'px';
      VK.mirrorRoot.appendChild(p);
      VK.mirrorRoot.appendChild(b);
      VK.say('Terima kasih!');
      b.focus({preventScroll: true});
    },

    // ---- sharing
    copyText: function(text) {
      var done = function() { _vk_notice(0); };
      var failed = function() { _vk_notice(1); };
      var legacy = function() {
        try {
          var t = document.createElement('textarea');
          t.value = text;
          t.setAttribute('readonly', '');
          t.style.position = 'fixed';
          t.style.opacity = '0';
          document.body.appendChild(t);
          t.select();
          var ok = document.execCommand('copy');
          document.body.removeChild(t);
          if (ok) done(); else failed();
        } catch (e) {
          failed();
        }
      };
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).then(done, legacy);
      else
        legacy();
    },

    hook: function() {
      var arg = function(s) {
        var p = _vk_dbg_arg();
        stringToUTF8(String(s), p, 256);
        return p;
      };
      var json = function(p) { return JSON.parse(UTF8ToString(p)); };
      window.velkaro = Object.freeze({
        screen: function() { return UTF8ToString(_vk_dbg_screen()); },
        state: function() { return json(_vk_dbg_state()); },
        // The logical box {l, t, r, b} and the frame index of the i-th active element of a kind, or null.
        box: function(kind, i) { return json(_vk_dbg_box(arg(kind), i || 0)); },
        // The game's frames run so far, painted or not (cheap: for a probe on every display frame).
        gameFrames: function() { return VK.gameFrames; },
        // frames: frames painted (parts: of them, painted in part only); decoded: sprites' sheets decoded
        // so far; held: sheets the page holds now (each frame drawn, a sheet is let go); waiting: sheets
        // asked for and not yet begun.
        timing: function() {
          return {main: VK.mainMs, prepare: VK.prepareMs, ready: VK.readyMs, firstFrame: VK.firstFrameMs,
                  frames: VK.frames, parts: VK.parts, decoded: VK.decoded, lastPaint: VK.paintMs, paintedAt: VK.paintedAt,
                  held: VK.sprites.filter(function(sp) { return sp.img; }).length, waiting: VK.queue.length};
        },
        // The canvas held to the last frame painted again whole, at once (no
        // frame between): the device pixels that differ, or null when the
        // next frame is to be painted whole anyway (a picture a frame wanted
        // came in after it).
        paintedAsWhole: function() {
          if (VK.changed) return null;
          var c = VK.canvas, x = VK.ctx;
          var a = x.getImageData(0, 0, c.width, c.height).data;
          _vk_dbg_paint_whole();
          var b = x.getImageData(0, 0, c.width, c.height).data;
          var apart = 0;
          for (var i = 0; i < a.length; i += 4)
            if (Math.abs(a[i] - b[i]) > 2 || Math.abs(a[i + 1] - b[i + 1]) > 2 || Math.abs(a[i + 2] - b[i + 2]) > 2) ++apart;
          return apart;
        },
        // The service worker holds every file of this build.
        offline: function() { return VK.keptOffline; },
        // A new build took over while the page runs, and whether its reload is offered now.
        update: function() {
          return {newVersion: VK.newVersion, offered: !!VK.reloadButton && !VK.reloadButton.hidden,
                  kept: VK.offlineVersion};
        },
        turned: function() { return VK.turned; },
        // The sprite whose art fills the window around the game.
        backdrop: function() { return VK.backdropId >= 0 ? VK.sprites[VK.backdropId].name : ''; },
        // The audio context's state and the sounds playing now, by name.
        audio: function() {
          var playing = [];
          VK.sounds.forEach(function(snd) {
            snd.playing.forEach(function(src) {
              playing.push({name: snd.url.replace(/^.*\//, '').replace(/\.[^.]*$/, ''), loop: src.loop});
            });
          });
          return {state: VK.audio ? VK.audio.state : 'none', playing: playing};
        },
        saving: function() { return VK.syncing || VK.syncAgain; },
        ended: function() { return VK.ended; },
      });
    },
  },

  vk_init__deps: ['$VK'],
  vk_init: function(root) {
    VK.root = UTF8ToString(root);
    // (Made here: the library's own object literal keeps plain values only.)
    VK.raster = new Map();
    VK.wanted = new Set();
    VK.layouts = new Map();
    VK.boxes = new Map();
    VK.colors = new Map();
    VK.wantLoops = new Set();
    VK.mainMs = performance.now();
    VK.canvas = document.getElementById('canvas');
    // Desynchronized: a frame painted goes to the screen without a frame of
    // the page's own (style, layout, paint, commit), which cost a slow phone
    // more than the game's own frame. Each frame is painted whole within one
    // task, so none shows half-painted.
    VK.ctx = VK.canvas.getContext('2d', {alpha: false, desynchronized: true});
    VK.setUpMirror();
    VK.insetProbe();
    VK.layout();
    window.addEventListener('resize', VK.layout);
    window.addEventListener('orientationchange', VK.layout);
    var opts = {capture: true, passive: true};
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
      document.addEventListener(type, VK.touched, opts);
    });
    document.addEventListener('touchend', VK.unlock, opts);
    document.addEventListener('click', VK.unlock, opts);
    document.addEventListener('keydown', VK.unlock, opts);
    window.addEventListener('popstate', VK.onPopState);
    // On the end page Enter and Space press "Main lagi".
    document.addEventListener('keydown', function(e) {
      if (!VK.ended || (e.key !== 'Enter' && e.key !== ' ')) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) VK.restart();
    }, true);
    VK.canvas.addEventListener('touchend', VK.again);
    VK.canvas.addEventListener('click', VK.again);
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.addEventListener('message', function(e) {
        if (e.data && e.data.kept === true) VK.keptOffline = true;
        if (e.data && e.data.version) VK.offlineVersion = e.data.version;
      });
    }
    document.addEventListener('visibilitychange', function() {
      VK.hidden = document.visibilityState === 'hidden';
      _vk_hidden(VK.hidden ? 1 : 0);
      if (!VK.audio) return;
      if (VK.hidden) VK.audio.suspend().catch(function() {});
      else if (VK.unlocked) VK.audio.resume().then(VK.startWantedLoops, function() {});
    });
    FS.mkdir('/data');
    FS.mount(MEMFS, {}, '/data');
    // The saved progress is taken now, while the game sets itself up (the
    // game reads its progress files in its frames, never before), from what
    // the page read while the game downloaded, or read back from the database
    // the page opened then, if it did.
    VK.stored = {};
    VK.held = {};
    VK.progress = Promise.all([Module['savedProgress'], Module['savedRecords']]).then(function(got) {
      return new Promise(function(resolve) {
        VK.openDb(got[0], function() {
          try {
            if (VK.db && got[1] && VK.takeRecords(got[1])) return resolve();
            VK.loadFolder(function(err) {
              if (err) console.warn('velkaro: IndexedDB not readable; progress stays in this tab', err);
              resolve();
            });
          } catch (e) {
            console.warn('velkaro: IndexedDB not readable; progress stays in this tab', e);
            resolve();
          }
        });
      });
    });
    // Less motion, when the player's system asks for it.
    if (window.matchMedia) {
      var rm = window.matchMedia('(prefers-reduced-motion: reduce)');
      var tell = function() {
        VK.reduced = rm.matches;
        _vk_reduced_motion(rm.matches ? 1 : 0);
      };
      if (rm.addEventListener) rm.addEventListener('change', tell);
      setTimeout(tell, 0);
    }
    VK.hook();
  },

  vk_define_sprite__deps: ['$VK'],
  vk_define_sprite: function(id, name, frames, w, h, ox, oy) {
    var n = UTF8ToString(name), paths = [];
    for (var k = 0; k < frames; ++k) paths.push(VK.root + '/assets/sprites/' + n + '/' + k + '.svg');
    // paths: its frames in the packed files; url: the blob address of its
    // sheet, once made; img: the sheet while it is decoded and its frames
    // drawn; seen: decoded once; failed: it did not decode; next: the frame
    // to draw first; missed: frames a painted frame wanted, by that frame.
    VK.sprites[id] = {name: n, frames: frames, w: w, h: h, ox: ox, oy: oy, paths: paths, url: '', img: null,
                      seen: false, failed: false, next: -1, missed: null};
  },

  vk_define_font__deps: ['$VK'],
  vk_define_font: function(id, face, size) {
    var file = UTF8ToString(face);
    var family = '"vk-' + file.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9-]/g, '') + '"';
    // The build ships each face cut to the game's letters, as WOFF2.
    file = file.replace(/\.[^.]*$/, '') + '.woff2';
    VK.fonts[id] = {file: file, family: family, size: size, css: size + 'px ' + family,
                    lineHeight: size * 1.164};
  },

  vk_define_sound__deps: ['$VK'],
  vk_define_sound: function(id, file) {
    // The build ships every sound as MP3.
    VK.sounds[id] = {url: 'assets/' + UTF8ToString(file).replace(/\.[^.\/]*$/, '') + '.mp3', buffer: null, playing: []};
  },

  // With the saved progress read back (started in vk_init) and the first
  // screen's background decoded, it calls vk_ready. The fonts, the other
  // pictures, the sounds, the audio context and the offline copy wait until
  // the first frame is painted (the splash and the logo write nothing).
  vk_prepare__deps: ['$VK'],
  vk_prepare: function(root, first) {
    VK.prepareMs = performance.now();
    // One picture decoding beside the IndexedDB read does not hold it up
    // (the two hundred of all screens did).
    var splash = VK.sprites[first] ? Promise.resolve(VK.firstIn).then(function() {
      VK.takeFirst(first);
      return VK.load(first);
    }) : null;
    Promise.all([splash, VK.progress]).then(function() {
      VK.readyMs = performance.now();
      _vk_ready();
    });
  },

  // The pictures a screen wants, then the next screen's, decoded in that order.
  vk_want__deps: ['$VK'],
  vk_want: function(list, n, backdrop) {
    // The screen began with the frame just painted: what earlier screens
    // missed no longer paints anything when it comes in.
    VK.screenFrom = VK.frames - 1;
    // What the screen before drew stays wanted too: back is a tap away.
    VK.wanted = new Set(VK.wantedHere || []);
    VK.wantedHere = [];
    for (var i = 0, ends = 0; i < n; ++i) {
      var id = HEAP32[(list >> 2) + i];
      if (id < 0) {
        ++ends;
        continue;
      }
      VK.wanted.add(id);
      if (ends === 0) VK.wantedHere.push(id);
      var sp = VK.sprites[id];
      if (!sp) continue;
      for (var k = 0; k < sp.frames; ++k) VK.request(id, k, false);
    }
    VK.wantBackdrop = backdrop;
    VK.request(backdrop, 0, true);
    VK.setBackdrop(backdrop);
    VK.trim(null);  // what the screen two back drew may go now
  },

  vk_take_changed__deps: ['$VK'],
  vk_take_changed: function() {
    VK.gameFrames++;
    VK.afterGameFrame();
    // 1: the page changed; 2: and the texts' boxes with it (the fonts came in).
    var c = (VK.changed ? 1 : 0) | (VK.fontsChanged ? 2 : 0);
    VK.changed = VK.fontsChanged = false;
    return c;
  },

  vk_begin_frame__deps: ['$VK'],
  vk_begin_frame: function(bg) {
    VK.paintStart = performance.now();
    VK.begin(bg);
  },

  vk_pixel_scale__deps: ['$VK'],
  vk_pixel_scale: function() { return VK.scale; },

  vk_begin_part__deps: ['$VK'],
  vk_begin_part: function() {
    VK.paintStart = performance.now();
    VK.parts++;
  },

  // One box of a frame painted in part: the canvas clipped to it, the
  // background painted there. One rectangle a clip: a clip of several costs
  // the canvas a mask over the whole screen.
  vk_begin_box__deps: ['$VK'],
  vk_begin_box: function(bg, l, t, r, b) {
    var ctx = VK.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.save();
    // Whole device pixels, one more around: nothing half-painted at the edges.
    var x0 = Math.max(0, Math.floor(l * VK.scale) - 1), y0 = Math.max(0, Math.floor(t * VK.scaleY) - 1);
    var x1 = Math.min(VK.canvas.width, Math.ceil(r * VK.scale) + 1);
    var y1 = Math.min(VK.canvas.height, Math.ceil(b * VK.scaleY) + 1);
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
    VK.clipped = true;
    VK.begin(bg);
  },
  vk_end_box__deps: ['$VK'],
  vk_end_box: function() {
    if (VK.clipped) {
      VK.ctx.restore();
      VK.clipped = false;
    }
  },

  vk_text_box__deps: ['$VK'],
  vk_text_box: function(font, s, len, wrap, wh) {
    var f = VK.fonts[font];
    var out = f ? VK.textBox(font, UTF8ToString(s, len), wrap) : null;
    HEAPF64[wh >> 3] = out ? out.w : 0;
    HEAPF64[(wh >> 3) + 1] = out ? out.h : 0;
  },

  vk_draw_sprite__deps: ['$VK'],
  vk_draw_sprite: function(id, frame, x, y, scale, tint, alpha) {
    VK.drawSprite(id, frame, x, y, scale, tint >>> 0, alpha);
  },

  vk_draw_text__deps: ['$VK'],
  vk_draw_text: function(font, s, len, x, y, rgb, align, wrap) {
    VK.drawText(font, UTF8ToString(s, len), x, y, rgb >>> 0, align, wrap);
  },

  vk_fill_rect__deps: ['$VK'],
  vk_fill_rect: function(x, y, w, h, rgb, alpha) {
    var ctx = VK.ctx;
    ctx.globalAlpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    ctx.fillStyle = VK.color(rgb >>> 0);
    ctx.fillRect(x, y, w, h);
    ctx.globalAlpha = 1;
  },

  vk_end_frame__deps: ['$VK'],
  vk_end_frame: function() {
    if (VK.clipped) {
      VK.ctx.restore();
      VK.clipped = false;
    }
    var now = performance.now();
    if (VK.frames++ === 0) {
      VK.firstFrameMs = now;
      setTimeout(VK.afterFirstFrame, 0);
    }
    VK.paintMs = now - VK.paintStart;
    VK.paintedAt = now;
  },

  vk_play__deps: ['$VK'],
  vk_play: function(id, loop) { VK.play(id, !!loop); },
  vk_stop__deps: ['$VK'],
  vk_stop: function(id) { VK.stop(id); },
  vk_stop_all__deps: ['$VK'],
  vk_stop_all: function() { VK.stopAll(); },
  vk_resume_all__deps: ['$VK'],
  vk_resume_all: function() {
    if (VK.unlocked && VK.audio && VK.audio.state === 'suspended' && !VK.hidden)
      VK.audio.resume().then(VK.startWantedLoops, function() {});
  },

  vk_sync__deps: ['$VK'],
  vk_sync: function() { VK.sync(); },

  // The copies of the progress files live in localStorage: written at once,
  // in the frame that saves, and shared by every tab of the game. A length
  // of -1: no copy; -2: localStorage cannot be used.
  vk_store_length: function(key) {
    try {
      var v = window.localStorage.getItem('velkaro/' + UTF8ToString(key));
      return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
      return -2;
    }
  },
  vk_store_get: function(key, buf, size) {
    try {
      var v = window.localStorage.getItem('velkaro/' + UTF8ToString(key));
      if (v === null) return -1;
      stringToUTF8(v, buf, size);
      return lengthBytesUTF8(v);
    } catch (e) {
      return -2;
    }
  },
  // A damaged copy is kept under a free key beginning with `prefix`: 1 when
  // it was, 0 when localStorage has no room for it or no free key (nothing
  // was kept), -1 when there is no copy, -2 when localStorage cannot be used.
  vk_store_aside: function(key, prefix) {
    try {
      var ls = window.localStorage, v = ls.getItem('velkaro/' + UTF8ToString(key));
      if (v === null) return -1;
      var p = 'velkaro/' + UTF8ToString(prefix);
      for (var i = 0; i < 100; ++i) {
        var to = p + (i ? '.' + i : '');
        if (ls.getItem(to) !== null) continue;
        try {
          ls.setItem(to, v);
          return 1;
        } catch (e) {
          return 0;
        }
      }
      return 0;
    } catch (e) {
      return -2;
    }
  },
  vk_store_set: function(key, s, len) {
    try {
      window.localStorage.setItem('velkaro/' + UTF8ToString(key), UTF8ToString(s, len));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  vk_online: function() { return navigator.onLine ? 1 : 0; },

  vk_open_url: function(url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  // Returns 1 when the share sheet took the text; otherwise the text goes
  // to the clipboard and vk_notice reports how that went.
  vk_share__deps: ['$VK'],
  vk_share: function(s, len) {
    var text = UTF8ToString(s, len);
    if (navigator.share) {
      // With the address of the game itself: a friend's tap opens it here.
      navigator.share({title: document.title, text: text, url: location.origin + location.pathname}).catch(function(e) {
        // The player closing the sheet is no failure; anything else is.
        if (!e || e.name !== 'AbortError') VK.copyText(text);
      });
      return 1;
    }
    VK.copyText(text);
    return 0;
  },

  // A screen starts; quiet: a moment where a reload loses nothing (the menu).
  vk_screen__deps: ['$VK'],
  vk_screen: function(name, spoken, quiet) {
    VK.screenName = UTF8ToString(name);
    VK.screenSpoken = UTF8ToString(spoken);
    VK.screenFresh = true;
    VK.quiet = !!quiet;
    if (VK.newVersion) VK.showReload();
  },

  vk_reload_tab__deps: ['$VK'],
  vk_reload_tab: function(back) { return VK.reloadTab(back) ? 1 : 0; },

  vk_mirror__deps: ['$VK'],
  vk_mirror: function(json) {
    if (VK.mirrorRoot) VK.mirror(JSON.parse(UTF8ToString(json)));
  },

  // The level a link asks for (?level=N), or 0.
  vk_level_link: function() {
    var m = /[?&]level=(\d{1,3})(&|$)/.exec(location.search);
    return m ? parseInt(m[1], 10) : 0;
  },

  // A level is solved: the browser is asked to keep the progress (not to
  // drop it when the disk runs short), once.
  vk_persist: function() {
    var st = navigator.storage;
    if (!st || !st.persist || !st.persisted) return;
    st.persisted().then(function(yes) { return yes || st.persist(); }).catch(function() {});
  },

  vk_end_game__deps: ['$VK'],
  vk_end_game: function() {
    VK.ended = true;
    if (VK.reloadButton) VK.reloadButton.hidden = true;
    // The page's own history entry goes: the next back leaves the page.
    if (VK.guarded) {
      VK.guarded = false;
      try { history.back(); } catch (e) {}
    }
    VK.stopAll();
    VK.drawEnd();
    VK.mirrorEnd();
  },

  vk_fail__deps: ['$VK'],
  vk_fail: function(what) {
    VK.failed = UTF8ToString(what);
    console.error('velkaro: ' + VK.failed);
    VK.drawFailure();
  },
});
