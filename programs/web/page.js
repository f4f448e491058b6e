// Starts one program in its page, with the page's controls beside its window, and
// says in the page what goes wrong: a browser that cannot run WebAssembly threads, a
// page that cannot be made cross-origin isolated (which threads need), a run-time
// error of the program, its end.
//
// Cross-origin isolation. A server that sends the isolation headers (scripts/serve-web.sh)
// isolates the page at once. Any other host gets them from a service worker of the
// page's own (isolation.js): the first visit registers it and reloads once, after which
// the worker adds the headers to everything the page loads from its origin.
//
// The controls act through the driver (morvaneWeb.control): pause and step hold the
// program's thread at its pause once a pass, the speed spaces its passes. Their keys,
// taken while the keyboard is not in the program's window: P pause or resume, N step
// while paused, R restart, - slower, + faster, Z the next zoom, F full screen.
//
// What the page's maker chose (morvane_add_web_page) comes as `options`: the words for
// one pass and for several (`pass`), the passes a step lets through (`step`), the
// speed a run starts at (`rate`, passes a second, 0: the program's own pace), the
// screen the program sees (`screen`, [width, height]; null: the page's area).
var morvanePage = {
  // The speeds on offer, in passes a second (0: the program's own pace), fastest first.
  speeds: [0, 60, 30, 10, 3, 1],
  options: {pass: ['frame', 'frames'], step: 1, rate: 0, screen: null},
  note: '',  // said after the state in the controls' line for a while (see tell())
  // The zooms on offer: 'fit' or CSS pixels per window pixel.
  zooms: ['fit', 1, 2, 3, 4],
  // What the page keeps across a restart (sessionStorage key, followed by the page's
  // path: each page keeps its own, as each starts at its own speed) and the one reload
  // that installs the isolation worker.
  kSettings: 'morvane-settings:',
  kIsolationReload: 'morvane-isolation-reload',

  settings: {rate: 0, zoom: 'fit'},  // the speed (passes a second, 0: own pace) and the zoom
  paused: false,
  running: false,  // the program started and has not stopped
  shown: false,    // the program's first picture is on the page

  element: function(id) { return document.getElementById(id); },

  // Shows `text` in the page's status box.
  say: function(text) {
    var box = morvanePage.element('morvane-status');
    box.hidden = false;
    box.textContent += (box.textContent ? '\n' : '') + text;
  },

  // Says in the controls' line what the page is doing (`busy`: with a spinner).
  state: function(text, busy) {
    var state = morvanePage.element('morvane-state');
    if (!state) return;
    state.textContent = text;
    state.classList.toggle('busy', !!busy);
  },

  // Why this page cannot run a threaded WebAssembly program; '' when it can.
  missing: function() {
    if (typeof WebAssembly !== 'object') return 'This browser does not run WebAssembly.';
    if (!self.crossOriginIsolated) {
      return 'This page is not cross-origin isolated, so the browser gives it no shared memory ' +
             'and the program\'s threads cannot run. The page asks a service worker of its own to ' +
             'isolate it, but this browser did not let it (service workers may be off, or the page ' +
             'not served over HTTPS or from localhost). Serve the pages with the ' +
             'Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers, as ' +
             'scripts/serve-web.sh does.';
    }
    if (typeof SharedArrayBuffer !== 'function') {
      return 'This browser does not run WebAssembly threads (no SharedArrayBuffer).';
    }
    return '';
  },

  // Installs the isolation worker and reloads once; false when the browser cannot, or
  // when it did and the page is still not isolated (calls `done` otherwise never).
  isolate: function() {
    if (self.crossOriginIsolated) {
      sessionStorage.removeItem(morvanePage.kIsolationReload);
      return false;
    }
    if (!('serviceWorker' in navigator) || !self.isSecureContext ||
        sessionStorage.getItem(morvanePage.kIsolationReload)) {
      return false;
    }
    morvanePage.state('Preparing the page (it loads once more)...', true);
    navigator.serviceWorker.register('isolation.js').then(function() {
      return navigator.serviceWorker.ready;
    }).then(function() {
      sessionStorage.setItem(morvanePage.kIsolationReload, '1');
      location.reload();
    }, function(error) {
      sessionStorage.setItem(morvanePage.kIsolationReload, '1');
      morvanePage.refuse('This page could not install its service worker: ' + error);
    });
    return true;
  },

  // Says why the program cannot run; the controls stay disabled.
  refuse: function(why) {
    morvanePage.say(why);
    morvanePage.state('');
    console.error(why);
  },

  // Runs `program` (its .js beside the page) with the command-line arguments `args` and
  // the page maker's `options` (see above).
  start: function(program, args, options) {
    for (var o in options || {}) morvanePage.options[o] = options[o];
    morvanePage.settings.rate = morvanePage.options.rate;
    if (morvanePage.speeds.indexOf(morvanePage.options.rate) < 0) {
      morvanePage.speeds.push(morvanePage.options.rate);
      morvanePage.speeds.sort(function(a, b) { return (a || Infinity) < (b || Infinity) ? 1 : -1; });
    }
    if (location.protocol === 'file:') {
      return morvanePage.refuse(
          'This page was opened as a file. A browser runs its program only when a web server ' +
          'sends it: serve this folder (scripts/serve-web.sh FOLDER in morvane\'s sources, or ' +
          'python3 -m http.server in the folder) and open the page at the address the server ' +
          'gives (http://localhost:...).');
    }
    if (morvanePage.isolate()) return;
    var why = morvanePage.missing();
    if (why) return morvanePage.refuse(program + ': ' + why);
    try {
      var kept = JSON.parse(sessionStorage.getItem(morvanePage.kSettings + location.pathname));
      if (kept) morvanePage.settings = kept;
    } catch (e) { /* nothing kept */ }
    self.Module = {
      arguments: args || [],
      print: function(text) { console.log(text); },
      printErr: function(text) {
        console.error(text);
        if (/^Runtime error \d+ at \$[0-9A-F]+$/.test(text) || text.indexOf(program + ':') === 0) {
          morvanePage.say(text);
        }
      },
      // Before main() starts: the program starts at the speed and zoom kept (a program
      // without windows has no driver, and the page no controls for it).
      onRuntimeInitialized: function() {
        if (typeof morvaneWeb === 'undefined' || !morvanePage.element('morvane-controls')) return;
        if (morvanePage.options.screen) {
          morvaneWeb.screen = {width: morvanePage.options.screen[0], height: morvanePage.options.screen[1]};
        }
        morvanePage.wire();
        morvanePage.running = true;
        morvanePage.setRate(morvanePage.settings.rate);
        morvanePage.setZoom(morvanePage.settings.zoom);
        morvanePage.showControls();
      },
      onExit: function(status) { morvanePage.stopped(program + ' stopped (exit status ' + status + ').'); },
      onAbort: function(what) { morvanePage.stopped(program + ' stopped: ' + what); },
    };
    morvanePage.state('Loading the program...', true);
    document.addEventListener('morvane-frame', function() {
      morvanePage.shown = true;
      if (morvanePage.running) morvanePage.showControls();
    });
    var script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = function() {
      morvanePage.say('Could not load ' + program + '.js.');
      morvanePage.state('');
    };
    document.body.appendChild(script);
  },

  stopped: function(text) {
    var wired = morvanePage.running;
    morvanePage.running = false;
    morvanePage.say(text);
    if (wired) morvanePage.showControls();
    else morvanePage.state('');
  },

  // Pauses (true) or resumes the program.
  setPaused: function(paused) {
    if (!morvanePage.running) return;
    morvanePage.paused = paused;
    morvaneWeb.control(morvaneWeb.kPause, paused ? 1 : 0);
    morvanePage.showControls();
  },

  // Lets a step's passes through while paused.
  step: function() {
    if (morvanePage.running && morvanePage.paused) morvaneWeb.control(morvaneWeb.kStep, morvanePage.options.step);
  },

  // At most `rate` passes a second (0: the program's own pace).
  setRate: function(rate) {
    morvanePage.settings.rate = rate;
    if (morvanePage.running) morvaneWeb.control(morvaneWeb.kRate, rate);
    morvanePage.keep();
    morvanePage.showControls();
  },

  setZoom: function(zoom) {
    morvanePage.settings.zoom = zoom;
    morvaneWeb.setZoom(zoom);
    morvanePage.keep();
    morvanePage.showControls();
  },

  // A fresh run (the program seeds from the clock): the page loads again, keeping the
  // speed and the zoom.
  restart: function() {
    morvanePage.keep();
    location.reload();
  },

  keep: function() {
    sessionStorage.setItem(morvanePage.kSettings + location.pathname, JSON.stringify(morvanePage.settings));
  },

  // Shows the windows on the whole screen, or back in the page. A browser may refuse
  // (no click or key just before, a tab in the background): the controls' line says so.
  fullScreen: function() {
    var place = morvanePage.element('morvane-windows');
    var asked = document.fullscreenElement ? document.exitFullscreen()
                                           : place.requestFullscreen && place.requestFullscreen();
    if (asked && asked.catch) {
      asked.catch(function(error) {
        morvanePage.tell('The browser refused full screen (' + (error && error.message || error) + ').');
      });
    }
  },

  // Says `text` after the state in the controls' line, for a few seconds.
  tell: function(text) {
    morvanePage.note = text;
    morvanePage.showControls();
    clearTimeout(morvanePage.noteTimer);
    morvanePage.noteTimer = setTimeout(function() {
      morvanePage.note = '';
      morvanePage.showControls();
    }, 5000);
  },

  // `n` passes, in the page maker's words.
  passes: function(n) {
    return n + ' ' + morvanePage.options.pass[n === 1 ? 0 : 1];
  },

  // The next speed one way (+1 slower, -1 faster), or the next zoom.
  nextOf: function(list, value, by) {
    var i = list.indexOf(value) + by;
    return list[Math.max(0, Math.min(list.length - 1, i))];
  },

  // Brings the controls in line with the program's state.
  showControls: function() {
    var e = morvanePage.element;
    var pause = e('morvane-pause');
    pause.textContent = morvanePage.paused ? 'Resume' : 'Pause';
    pause.disabled = e('morvane-speed').disabled = !morvanePage.running;
    e('morvane-zoom').disabled = e('morvane-restart').disabled = e('morvane-fullscreen').disabled = false;
    e('morvane-step').disabled = !(morvanePage.running && morvanePage.paused);
    e('morvane-speed').value = String(morvanePage.settings.rate);
    e('morvane-zoom').value = String(morvanePage.settings.zoom);
    var rate = morvanePage.settings.rate;
    var state = !morvanePage.running ? 'Stopped.' :
        morvanePage.paused ? 'Paused: Step makes ' + morvanePage.passes(morvanePage.options.step) + '.' :
        !morvanePage.shown ? 'Starting...' :
        rate ? 'Running, at most ' + morvanePage.passes(rate) + ' a second.' :
        'Running at its own pace.';
    morvanePage.state(state + (morvanePage.note ? ' ' + morvanePage.note : ''),
                      morvanePage.running && !morvanePage.paused && !morvanePage.shown);
  },

  // Wires the controls and their keys (once, before the program starts).
  wire: function() {
    var e = morvanePage.element;
    var speed = e('morvane-speed');
    morvanePage.speeds.forEach(function(rate) {
      speed.add(new Option(rate ? morvanePage.passes(rate) + '/s' : 'its own pace', String(rate)));
    });
    var step = morvanePage.options.step;
    e('morvane-step').title = (step === 1 ? 'One ' + morvanePage.options.pass[0] : morvanePage.passes(step)) +
                              ' while paused (N)';
    var zoom = e('morvane-zoom');
    morvanePage.zooms.forEach(function(z) { zoom.add(new Option(z === 'fit' ? 'fit' : z + 'x', String(z))); });
    e('morvane-pause').onclick = function() { morvanePage.setPaused(!morvanePage.paused); };
    e('morvane-step').onclick = morvanePage.step;
    e('morvane-restart').onclick = morvanePage.restart;
    speed.onchange = function() { morvanePage.setRate(Number(speed.value)); };
    zoom.onchange = function() { morvanePage.setZoom(zoom.value === 'fit' ? 'fit' : Number(zoom.value)); };
    e('morvane-fullscreen').onclick = morvanePage.fullScreen;
    document.addEventListener('keydown', function(event) {
      var target = event.target;
      if (event.ctrlKey || event.altKey || event.metaKey || event.repeat) return;
      if (target.dataset && target.dataset.hwnd) return;  // the program's window: its keys
      if (/^(INPUT|SELECT|TEXTAREA|BUTTON)$/.test(target.tagName) && (event.key === ' ' || event.key === 'Enter')) return;
      var s = morvanePage.settings;
      var actions = {
        p: function() { morvanePage.setPaused(!morvanePage.paused); },
        n: morvanePage.step,
        r: morvanePage.restart,
        '-': function() { morvanePage.setRate(morvanePage.nextOf(morvanePage.speeds, s.rate, 1)); },
        '+': function() { morvanePage.setRate(morvanePage.nextOf(morvanePage.speeds, s.rate, -1)); },
        '=': function() { morvanePage.setRate(morvanePage.nextOf(morvanePage.speeds, s.rate, -1)); },
        z: function() {
          var i = morvanePage.zooms.indexOf(s.zoom);
          morvanePage.setZoom(morvanePage.zooms[(i + 1) % morvanePage.zooms.length]);
        },
        f: morvanePage.fullScreen,
      };
      var action = actions[event.key.toLowerCase()];
      if (!action) return;
      action();
      event.preventDefault();
    });
  },
};
