// The DOM side of the browser backend (web_driver.cpp): the canvases of the native
// windows, how big they show, and the handlers that queue their events. Runs on the
// page's main thread only (the workers load this file too, but never call it).
//
// The screen. What a program sees as the screen (GetSystemMetrics, the area a
// maximised window fills) is the part of the page where the windows go, unless the
// page sets `screen` to a size of its own.
//
// Size. A canvas has the window's size in pixels; the page shows it scaled by
// `zoom`: 'fit' (the largest scale at which the whole window fits the area of the
// page below its header; in whole device pixels per window pixel, each pixel an
// even square, unless that would show it at less than three quarters of the size
// that fits; in full screen always the size that fits, so that the window fills
// the screen) or a number of CSS pixels per window pixel. It is drawn with
// `image-rendering: pixelated` (morvane.css), so each pixel stays a sharp square.
// Around each canvas a frame of kFrame CSS pixels shows when it has the focus.
//
// The keyboard and the wheel. A canvas takes the focus only when clicked (or
// tapped, or reached with Tab). While it has it, a key goes to the program as on a
// desktop and the browser does nothing else with it, except Tab (which leaves the
// canvas), F1 to F12 and anything held with Ctrl, Alt or Meta: those stay the
// browser's and the program does not see them. The wheel, and a finger's drag, are
// the program's too only while its window has the focus: otherwise they scroll the
// page as over anything else on it (a tap on the window is a click, and gives it
// the focus).
//
// The buttons. While a button is held the canvas holds the pointer's capture, so
// that the moves and the release come to it wherever they happen; a release it
// cannot hear (the button let go while the browser window had lost the focus, or
// the tab was in the background) it gives the program when it loses them, or when
// a later move shows the button up.
//
// The window's text. The lines of text the program's window shows (what the
// platform's text calls drew on it) are also listed as text under the windows, for
// a screen reader and for a screen too small to read the pixels.
var morvaneWeb = {
  windows: {},  // by window handle: {box, canvas, context, text, held}
  zoom: 'fit',  // how the canvases show: 'fit' or CSS pixels per window pixel
  screen: null,  // the screen the program sees, {width, height}; null: the area (see area())
  kFrame: 3,     // CSS pixels of the frame round each canvas

  // Event kinds, as web_driver.cpp numbers them.
  kKeyDown: 1, kKeyUp: 2, kPointer: 3, kFocus: 4, kButton: 7,
  kWheel: 8,
  // The page's controls, as web_driver.cpp numbers them.
  kPause: 1, kStep: 2, kRate: 3, kHidden: 4,

  // The core's mouse buttons (left, right, middle, X1, X2) by the DOM's button numbers,
  // and the DOM's bits of MouseEvent.buttons by the DOM's button numbers.
  buttons: [0, 2, 1, 3, 4],
  domButtonBits: [1, 4, 2, 8, 16],
  kLeftButton: 0,
  kWheelDelta: 120,  // a notch of the wheel, as Windows counts it

  // Where the canvases go: the page's #morvane-windows, else the body.
  place: function() {
    return document.getElementById('morvane-windows') || document.body;
  },

  // The page's y of the windows' place (the top of the usable area).
  windowsTop: function() {
    return Math.round(morvaneWeb.place().getBoundingClientRect().top + scrollY);
  },

  // The area a window fits in, in CSS pixels: the inside of the place across, down to
  // the bottom of the viewport (of the screen in full screen), less a window's frame.
  area: function() {
    var place = morvaneWeb.place();
    var style = getComputedStyle(place);
    var width = place.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var height = document.fullscreenElement === place ? place.clientHeight
                                                       : innerHeight - morvaneWeb.windowsTop();
    var frames = 2 * morvaneWeb.kFrame;
    return {width: Math.max(Math.floor(width) - frames, 1), height: Math.max(Math.floor(height) - frames, 1)};
  },

  // The screen's size as the program sees it (see the screen above).
  screenSize: function() { return morvaneWeb.screen || morvaneWeb.area(); },

  // The CSS pixels per window pixel a window of w by h shows at.
  scale: function(w, h) {
    if (morvaneWeb.zoom !== 'fit') return morvaneWeb.zoom;
    var area = morvaneWeb.area();
    var fit = Math.min(area.width / w, area.height / h);
    if (document.fullscreenElement) return fit;
    var whole = Math.floor(fit * devicePixelRatio + 1e-9) / devicePixelRatio;
    return whole >= 0.75 * fit ? whole : fit;
  },

  // Gives each canvas its size on the page.
  layout: function() {
    for (var h in morvaneWeb.windows) {
      var canvas = morvaneWeb.windows[h].canvas;
      var s = morvaneWeb.scale(canvas.width, canvas.height);
      canvas.style.width = canvas.width * s + 'px';
      canvas.style.height = canvas.height * s + 'px';
    }
  },

  // Shows the windows at `zoom` ('fit' or a number).
  setZoom: function(zoom) {
    morvaneWeb.zoom = zoom;
    morvaneWeb.layout();
  },

  // True once the program has ended (returned from main, exited or aborted): from then on
  // the page calls nothing of the program's module, whose run-time is gone (a build with
  // assertions, one with no build type say, would abort at such a call).
  ended: function() { return ABORT || runtimeExited; },

  send: function(hwnd, kind, a, b, c, d) {
    if (!morvaneWeb.ended()) _morvane_web_event(hwnd, kind, a, b, c || 0, d || 0);
  },

  // Tells the program's driver a control of the page (kPause, kStep, kRate, kHidden).
  control: function(what, value) { if (!morvaneWeb.ended()) _morvane_web_control(what, value); },

  // The passes the program made so far (at its end, when it has ended).
  passes: function() {
    if (!morvaneWeb.ended()) morvaneWeb.passesMade = _morvane_web_passes();
    return morvaneWeb.passesMade || 0;
  },

  // True while the page's pause holds the program, every step granted made.
  held: function() { return !morvaneWeb.ended() && _morvane_web_held() !== 0; },

  // Draws what is pending of every window at each display refresh, until the program ends.
  startRefreshes: function() {
    var refresh = function() {
      if (morvaneWeb.ended()) return;
      _morvane_web_refresh();
      requestAnimationFrame(refresh);
    };
    requestAnimationFrame(refresh);
  },

  // The character a key types (0: none), as a Windows-1252 code.
  typed: function(e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return 0;
    if (e.key.length === 1) { var c = e.key.charCodeAt(0); return c < 256 ? c : 0; }
    return {Enter: 13, Backspace: 8, Escape: 27}[e.key] || 0;
  },

  // True when the browser keeps the key (see the keyboard above).
  browsers: function(e) {
    if (e.key === 'Control' || e.key === 'Alt' || e.key === 'Meta' || e.key === 'AltGraph') return false;
    return e.ctrlKey || e.altKey || e.metaKey || e.key === 'Tab' || /^F([1-9]|1[0-2])$/.test(e.key);
  },

  // The page's handlers, set once: the viewport's size, full screen, the tab's visibility
  // and the browser window's focus.
  watchPage: function() {
    if (morvaneWeb.watching) return;
    morvaneWeb.watching = true;
    addEventListener('resize', morvaneWeb.layout);
    document.addEventListener('fullscreenchange', morvaneWeb.layout);
    // The place changes size with the viewport, and moves when what is above it (the
    // controls' line, say, as its words wrap) changes height.
    var resized = new ResizeObserver(morvaneWeb.layout);
    resized.observe(morvaneWeb.place());
    for (var above = morvaneWeb.place().previousElementSibling; above; above = above.previousElementSibling) {
      resized.observe(above);
    }
    // A tab in the background holds the program; back in front, it goes on and every
    // canvas is drawn whole again (the browser may have dropped what it showed).
    var visibility = function() {
      morvaneWeb.control(morvaneWeb.kHidden, document.hidden ? 1 : 0);
      if (!document.hidden && !morvaneWeb.ended()) _morvane_web_redraw();
    };
    document.addEventListener('visibilitychange', visibility);
    if (document.hidden) visibility();
    // The browser window loses the focus also when its tab goes to the background.
    addEventListener('blur', morvaneWeb.releaseAll);
  },

  // Gives the program the release of every button held in any window: the page will not
  // hear it (the browser window lost the focus, or the tab went to the background).
  releaseAll: function() {
    for (var h in morvaneWeb.windows) {
      var win = morvaneWeb.windows[h];
      for (var b in win.held) win.release(Number(b), win.held[b]);
    }
  },

  createWindow: function(hwnd, w, h, visible) {
    var box = document.createElement('div');
    box.className = 'morvane-window';
    box.style.padding = morvaneWeb.kFrame + 'px';
    var canvas = document.createElement('canvas');
    canvas.width = w; canvas.height = h;
    canvas.tabIndex = 0;  // takes the keyboard focus when clicked
    canvas.style.cursor = 'none';  // until the program sets one
    canvas.dataset.hwnd = hwnd;
    // For a screen reader: a window that takes the keys, described by its text.
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-label', document.title + ': the program\'s window (click it to give it the keys)');
    var text = document.createElement('pre');
    text.className = 'morvane-text';
    text.id = 'morvane-text-' + hwnd;
    text.hidden = true;
    canvas.setAttribute('aria-describedby', text.id);
    box.appendChild(canvas);
    var win = {box: box, canvas: canvas, context: canvas.getContext('2d'), text: text, held: {}};
    morvaneWeb.windows[hwnd] = win;
    var send = morvaneWeb.send;
    var focused = function() { return document.activeElement === canvas; };
    var key = function(kind) {
      return function(e) {
        if (morvaneWeb.browsers(e)) return;
        send(hwnd, kind, e.keyCode, morvaneWeb.typed(e));
        if (e.key !== 'Shift') e.preventDefault();
      };
    };
    canvas.addEventListener('keydown', key(morvaneWeb.kKeyDown));
    canvas.addEventListener('keyup', key(morvaneWeb.kKeyUp));
    // Pointer events carry the offset in the window (the canvas is scaled), outside it
    // too while a button is held (the canvas then holds the pointer's capture).
    var at = function(e) {
      var r = canvas.getBoundingClientRect();
      var sx = canvas.width / (r.width || 1), sy = canvas.height / (r.height || 1);
      return [Math.floor((e.clientX - r.left) * sx), Math.floor((e.clientY - r.top) * sy)];
    };
    var offset = function(e, kind, c, d) {
      var p = at(e);
      send(hwnd, kind, p[0], p[1], c, d);
    };
    // The buttons the program heard go down and not yet up: the core's button by the
    // DOM's, with the last place the page knows of the pointer.
    var press = function(e, b) {
      win.held[b] = at(e);
      offset(e, morvaneWeb.kButton, b, 1);
    };
    win.release = function(b, p) {
      if (!(b in win.held)) return;
      delete win.held[b];
      send(hwnd, morvaneWeb.kButton, p[0], p[1], b, 0);
    };
    // A move that shows a held button up: its release happened where the page did not hear it.
    var missed = function(e) {
      for (var b in win.held) {
        var dom = morvaneWeb.buttons.indexOf(Number(b));
        if (!(e.buttons & morvaneWeb.domButtonBits[dom])) win.release(Number(b), at(e));
      }
    };
    canvas.addEventListener('mousemove', function(e) {
      missed(e);
      offset(e, morvaneWeb.kPointer);
      for (var b in win.held) win.held[b] = at(e);
    });
    // One event per button, also for a second button pressed while one is held; the
    // browser's own uses of the buttons (context menu, scrolling, history) are left out.
    canvas.addEventListener('mousedown', function(e) {
      var b = morvaneWeb.buttons[e.button];
      if (b !== undefined) press(e, b);
      canvas.focus();
      e.preventDefault();
    });
    canvas.addEventListener('mouseup', function(e) {
      var b = morvaneWeb.buttons[e.button];
      if (b !== undefined) win.release(b, at(e));
      e.preventDefault();
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    // A finger or a pen is the left button (cancelling its down event keeps the browser
    // from making mouse events of it as well). While the window has not the focus a
    // touch may become the page's scroll: the program hears of it only once the finger
    // lifts without the browser having taken it, as a click where it lifted.
    canvas.addEventListener('pointerdown', function(e) {
      canvas.setPointerCapture(e.pointerId);
      if (e.pointerType === 'mouse') return;
      if (focused()) press(e, morvaneWeb.kLeftButton);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function(e) {
      if (e.pointerType !== 'mouse') offset(e, morvaneWeb.kPointer);
    });
    canvas.addEventListener('pointerup', function(e) {
      if (e.pointerType === 'mouse') return;
      if (!(morvaneWeb.kLeftButton in win.held)) {
        canvas.focus();
        press(e, morvaneWeb.kLeftButton);
      }
      win.release(morvaneWeb.kLeftButton, at(e));
    });
    canvas.addEventListener('pointercancel', function(e) {
      if (e.pointerType !== 'mouse') win.release(morvaneWeb.kLeftButton, at(e));
    });
    // Each wheel event of the browser is one notch each way it turns (browsers measure
    // the turn in pixels or lines, unlike one another); without the focus, the page's.
    canvas.addEventListener('wheel', function(e) {
      if (!focused()) return;
      var notch = morvaneWeb.kWheelDelta;
      if (e.deltaY !== 0) offset(e, morvaneWeb.kWheel, e.deltaY < 0 ? notch : -notch, 0);
      if (e.deltaX !== 0) offset(e, morvaneWeb.kWheel, e.deltaX > 0 ? notch : -notch, 1);
      e.preventDefault();
    }, {passive: false});
    canvas.addEventListener('focus', function() { send(hwnd, morvaneWeb.kFocus, 1, 0); });
    canvas.addEventListener('blur', function() { send(hwnd, morvaneWeb.kFocus, 0, 0); });
    morvaneWeb.watchPage();
    box.style.display = visible ? '' : 'none';
    morvaneWeb.place().appendChild(box);
    (document.getElementById('morvane-texts') || box).appendChild(text);
    morvaneWeb.layout();
  },

  destroyWindow: function(hwnd) {
    var win = morvaneWeb.windows[hwnd];
    if (!win) return;
    win.box.remove();
    win.text.remove();
    delete morvaneWeb.windows[hwnd];
  },

  showWindow: function(hwnd, shown) {
    var win = morvaneWeb.windows[hwnd];
    if (win) win.box.style.display = shown ? '' : 'none';
  },

  // Gives the window the focus only when the keyboard is already in one of the
  // windows: a program never takes it from the rest of the page.
  focusWindow: function(hwnd) {
    var win = morvaneWeb.windows[hwnd];
    var focused = document.activeElement;
    if (win && focused && focused.dataset && focused.dataset.hwnd) win.canvas.focus();
  },

  // The window's title, `length` Windows-1252 bytes at `text` in the module's memory, as
  // the page's (a canvas has no caption bar). TextDecoder takes no shared memory: a copy.
  setTitle: function(hwnd, text, length) {
    if (!morvaneWeb.windows[hwnd]) return;
    document.title = new TextDecoder('windows-1252').decode(HEAPU8.slice(text, text + length));
  },

  // The lines of text the window shows, `length` Windows-1252 bytes at `text` in the
  // module's memory, one a line, listed under the windows (main thread).
  setText: function(hwnd, text, length) {
    var win = morvaneWeb.windows[hwnd];
    if (!win) return;
    var lines = new TextDecoder('windows-1252').decode(HEAPU8.slice(text, text + length));
    lines = lines.replace(/ +$/gm, '').replace(/\n$/, '');
    if (win.text.textContent !== lines) win.text.textContent = lines;
    win.text.hidden = lines === '';
    var texts = document.getElementById('morvane-text-section');
    if (texts) texts.hidden = !document.querySelector('.morvane-text:not([hidden])');
  },

  setArrowCursor: function(arrow) {
    for (var h in morvaneWeb.windows) morvaneWeb.windows[h].canvas.style.cursor = arrow ? 'default' : 'none';
  },

  // Gives the canvas the picture's size (which clears it: the whole picture follows).
  sizeCanvas: function(hwnd, w, h) {
    var win = morvaneWeb.windows[hwnd];
    if (!win) return;
    win.canvas.width = w; win.canvas.height = h;
    morvaneWeb.layout();
  },

  // Draws w by h RGBA pixels at `pixels` in the module's memory at (x, y) of the canvas;
  // the page hears of the first picture drawn ('morvane-frame' on the document).
  draw: function(hwnd, pixels, x, y, w, h) {
    var win = morvaneWeb.windows[hwnd];
    if (!win) return;
    // One image the canvas's size, made again only when that changes: a rectangle of
    // another size each refresh would leave the browser a new buffer to free each time.
    var canvas = win.canvas;
    if (!win.image || win.image.width !== canvas.width || win.image.height !== canvas.height) {
      win.image = win.context.createImageData(canvas.width, canvas.height);
    }
    // The module's memory is shared between threads, which ImageData cannot take: copy,
    // row by row into the rectangle's place, and put that rectangle only.
    var data = win.image.data, row = w * 4;
    for (var j = 0; j < h; ++j) {
      data.set(HEAPU8.subarray(pixels + j * row, pixels + (j + 1) * row), ((y + j) * canvas.width + x) * 4);
    }
    win.context.putImageData(win.image, 0, 0, x, y, w, h);
    if (!morvaneWeb.drawn) {
      morvaneWeb.drawn = true;
      document.dispatchEvent(new Event('morvane-frame'));
    }
  },
};
