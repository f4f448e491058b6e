// The DOM side of the browser backend (web_driver.cpp): the canvases of the native
// windows, how big they show, and the handlers that queue their events. Runs on the
// page's main thread only (the workers load this file too, but never call it).
//
// Size. A canvas has the window's size in pixels; the page shows it scaled by
// `zoom`: 'fit' (the largest scale at which the whole window fits the area of the
// page below its header, in whole device pixels per window pixel where that fits)
// or a number of CSS pixels per window pixel. It is drawn with
// `image-rendering: pixelated` (morvane.css), so each pixel stays a sharp square.
//
// The keyboard. A canvas takes the focus only when clicked. While it has it, a key
// goes to the program as on a desktop and the browser does nothing else with it,
// except Tab (which leaves the canvas), F1 to F12 and anything held with Ctrl, Alt
// or Meta: those stay the browser's and the program does not see them.
var morvaneWeb = {
  windows: {},  // by window handle: {box, canvas, context}
  zoom: 'fit',  // how the canvases show: 'fit' or CSS pixels per window pixel

  // Event kinds, as web_driver.cpp numbers them.
  kKeyDown: 1, kKeyUp: 2, kPointer: 3, kFocus: 4, kButton: 7,
  kWheel: 8,
  // The page's controls, as web_driver.cpp numbers them.
  kPause: 1, kStep: 2, kRate: 3, kHidden: 4,

  // The core's mouse buttons (left, right, middle, X1, X2) by the DOM's button numbers.
  buttons: [0, 2, 1, 3, 4],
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
  // the bottom of the viewport (of the screen in full screen).
  area: function() {
    var place = morvaneWeb.place();
    var style = getComputedStyle(place);
    var width = place.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var height = document.fullscreenElement === place ? place.clientHeight
                                                       : innerHeight - morvaneWeb.windowsTop();
    return {width: Math.max(Math.floor(width), 1), height: Math.max(Math.floor(height), 1)};
  },

  // The CSS pixels per window pixel a window of w by h shows at.
  scale: function(w, h) {
    if (morvaneWeb.zoom !== 'fit') return morvaneWeb.zoom;
    var area = morvaneWeb.area();
    var fit = Math.min(area.width / w, area.height / h);
    var device = Math.floor(fit * devicePixelRatio + 1e-9);
    return device >= 1 ? device / devicePixelRatio : fit;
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

  // The page's handlers, set once: the viewport's size, full screen and the tab's visibility.
  watchPage: function() {
    if (morvaneWeb.watching) return;
    morvaneWeb.watching = true;
    addEventListener('resize', morvaneWeb.layout);
    document.addEventListener('fullscreenchange', morvaneWeb.layout);
    new ResizeObserver(morvaneWeb.layout).observe(morvaneWeb.place());
    // A tab in the background holds the program; back in front, it goes on and every
    // canvas is drawn whole again (the browser may have dropped what it showed).
    var visibility = function() {
      morvaneWeb.control(morvaneWeb.kHidden, document.hidden ? 1 : 0);
      if (!document.hidden && !morvaneWeb.ended()) _morvane_web_redraw();
    };
    document.addEventListener('visibilitychange', visibility);
    if (document.hidden) visibility();
  },

  createWindow: function(hwnd, w, h, visible) {
    var box = document.createElement('div');
    box.className = 'morvane-window';
    var canvas = document.createElement('canvas');
    canvas.width = w; canvas.height = h;
    canvas.tabIndex = 0;  // takes the keyboard focus when clicked
    canvas.style.cursor = 'none';  // until the program sets one
    canvas.dataset.hwnd = hwnd;
    box.appendChild(canvas);
    var win = {box: box, canvas: canvas, context: canvas.getContext('2d')};
    morvaneWeb.windows[hwnd] = win;
    var send = morvaneWeb.send;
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
    // too while a button is held: the canvas then holds the pointer's capture, so that
    // moves and the release outside the canvas still come here (the program decides
    // whether it takes them).
    var offset = function(e, kind, c, d) {
      var r = canvas.getBoundingClientRect();
      var sx = canvas.width / (r.width || 1), sy = canvas.height / (r.height || 1);
      send(hwnd, kind, Math.floor((e.clientX - r.left) * sx), Math.floor((e.clientY - r.top) * sy), c, d);
    };
    canvas.addEventListener('mousemove', function(e) { offset(e, morvaneWeb.kPointer); });
    // One event per button, also for a second button pressed while one is held; the
    // browser's own uses of the buttons (context menu, scrolling, history) are left out.
    var button = function(down) {
      return function(e) {
        var b = morvaneWeb.buttons[e.button];
        if (b !== undefined) offset(e, morvaneWeb.kButton, b, down ? 1 : 0);
        if (down) canvas.focus();
        e.preventDefault();
      };
    };
    canvas.addEventListener('mousedown', button(true));
    canvas.addEventListener('mouseup', button(false));
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    // A finger or a pen is the left button (cancelling its down event keeps the browser
    // from making mouse events of it as well).
    canvas.addEventListener('pointerdown', function(e) {
      canvas.setPointerCapture(e.pointerId);
      if (e.pointerType === 'mouse') return;
      canvas.focus();
      offset(e, morvaneWeb.kButton, morvaneWeb.kLeftButton, 1);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function(e) {
      if (e.pointerType !== 'mouse') offset(e, morvaneWeb.kPointer);
    });
    var lift = function(e) {
      if (e.pointerType !== 'mouse') offset(e, morvaneWeb.kButton, morvaneWeb.kLeftButton, 0);
    };
    canvas.addEventListener('pointerup', lift);
    canvas.addEventListener('pointercancel', lift);
    // Each wheel event of the browser is one notch each way it turns (browsers measure
    // the turn in pixels or lines, unlike one another).
    canvas.addEventListener('wheel', function(e) {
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
    morvaneWeb.layout();
  },

  destroyWindow: function(hwnd) {
    var win = morvaneWeb.windows[hwnd];
    if (!win) return;
    win.box.remove();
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
    if (!win.image || win.image.width !== w || win.image.height !== h) {
      win.image = win.context.createImageData(w, h);
    }
    // The module's memory is shared between threads, which ImageData cannot take: copy.
    win.image.data.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
    win.context.putImageData(win.image, x, y);
    if (!morvaneWeb.drawn) {
      morvaneWeb.drawn = true;
      document.dispatchEvent(new Event('morvane-frame'));
    }
  },
};
