// The DOM side of the browser backend (web_driver.cpp): the canvases of the native
// windows and the handlers that queue their events. Runs on the page's main thread
// only (the workers load this file too, but never call it).
var morvaneWeb = {
  windows: {},  // by window handle: {box, canvas, context, visible}

  // Event kinds, as web_driver.cpp numbers them.
  kKeyDown: 1, kKeyUp: 2, kPointer: 3, kFocus: 4, kResized: 5, kExposed: 6, kButton: 7,
  kWheel: 8,

  // The core's mouse buttons (left, right, middle, X1, X2) by the DOM's button numbers.
  buttons: [0, 2, 1, 3, 4],
  kWheelDelta: 120,  // a notch of the wheel, as Windows counts it

  // Where the canvases go: the page's #morvane-windows, else the body.
  place: function() {
    return document.getElementById('morvane-windows') || document.body;
  },

  // The page's y of the windows' place (the top of the usable area).
  windowsTop: function() {
    return Math.round(morvaneWeb.place().getBoundingClientRect().top + scrollY);
  },

  send: function(hwnd, kind, a, b, c, d) { _morvane_web_event(hwnd, kind, a, b, c || 0, d || 0); },

  // The character a key types (0: none), as a Windows-1252 code.
  typed: function(e) {
    if (e.ctrlKey && !e.altKey && /^[a-z]$/i.test(e.key)) return e.key.toUpperCase().charCodeAt(0) - 64;
    if (e.ctrlKey || e.altKey || e.metaKey) return 0;
    if (e.key.length === 1) { var c = e.key.charCodeAt(0); return c < 256 ? c : 0; }
    return {Enter: 13, Backspace: 8, Tab: 9, Escape: 27}[e.key] || 0;
  },

  createWindow: function(hwnd, w, h, resizable, visible) {
    var box = document.createElement('div');
    box.className = 'morvane-window';
    var canvas = document.createElement('canvas');
    canvas.width = w; canvas.height = h;
    canvas.tabIndex = 0;  // takes the keyboard focus
    canvas.style.cursor = 'none';  // until the program sets one
    canvas.style.display = 'block';
    canvas.dataset.hwnd = hwnd;
    box.appendChild(canvas);
    var win = {box: box, canvas: canvas, context: canvas.getContext('2d'), visible: visible};
    morvaneWeb.windows[hwnd] = win;
    var send = morvaneWeb.send;
    canvas.addEventListener('keydown', function(e) {
      if (e.key === 'F5' || e.key === 'F12') return;  // the browser's own keys stay the browser's
      send(hwnd, morvaneWeb.kKeyDown, e.keyCode, morvaneWeb.typed(e));
      e.preventDefault();
    });
    canvas.addEventListener('keyup', function(e) {
      send(hwnd, morvaneWeb.kKeyUp, e.keyCode, morvaneWeb.typed(e));
      e.preventDefault();
    });
    // Pointer events carry the offset in the canvas, outside it too while a button is held:
    // the canvas then holds the pointer's capture, so that moves and the release outside
    // the canvas still come here (the program decides whether it takes them).
    var offset = function(e, kind, c, d) {
      var r = canvas.getBoundingClientRect();
      send(hwnd, kind, Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top), c, d);
    };
    canvas.addEventListener('pointerdown', function(e) { canvas.setPointerCapture(e.pointerId); });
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
    if (resizable) {
      // The user drags the box's corner; the client area is the box's inside.
      box.style.resize = 'both';
      box.style.overflow = 'hidden';
      box.style.width = w + 'px'; box.style.height = h + 'px';
      new ResizeObserver(function() {
        send(hwnd, morvaneWeb.kResized, box.clientWidth, box.clientHeight);
      }).observe(box);
    }
    if (!morvaneWeb.watchingTab) {
      morvaneWeb.watchingTab = true;
      // Back from the background: every canvas is drawn whole again.
      document.addEventListener('visibilitychange', function() {
        if (document.hidden) return;
        for (var h in morvaneWeb.windows) send(+h, morvaneWeb.kExposed, 0, 0);
      });
    }
    box.style.display = visible ? '' : 'none';
    morvaneWeb.place().appendChild(box);
    if (visible) canvas.focus();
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

  focusWindow: function(hwnd) {
    var win = morvaneWeb.windows[hwnd];
    if (win) win.canvas.focus();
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
  },

  // Draws w by h RGBA pixels at `pixels` in the module's memory at (x, y) of the canvas.
  draw: function(hwnd, pixels, x, y, w, h) {
    var win = morvaneWeb.windows[hwnd];
    if (!win) return;
    if (!win.image || win.image.width !== w || win.image.height !== h) {
      win.image = win.context.createImageData(w, h);
    }
    // The module's memory is shared between threads, which ImageData cannot take: copy.
    win.image.data.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
    win.context.putImageData(win.image, x, y);
  },
};
