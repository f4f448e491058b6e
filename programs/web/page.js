// Starts one program in its page and says in the page what goes wrong: a browser
// that cannot run WebAssembly threads, a page served without cross-origin isolation
// (which threads need), a run-time error of the program, its end.
var morvanePage = {
  // Shows `text` in the page's status box (and on the console as an error).
  say: function(text) {
    var box = document.getElementById('morvane-status');
    box.hidden = false;
    box.textContent += (box.textContent ? '\n' : '') + text;
  },

  // Why this page cannot run a threaded WebAssembly program; '' when it can.
  missing: function() {
    if (typeof WebAssembly !== 'object') return 'This browser does not run WebAssembly.';
    if (!self.crossOriginIsolated) {
      return 'This page is not cross-origin isolated, so the browser gives it no shared memory ' +
             'and the program\'s threads cannot run. Serve the pages with scripts/serve-web.sh, ' +
             'which sends the Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers.';
    }
    if (typeof SharedArrayBuffer !== 'function') {
      return 'This browser does not run WebAssembly threads (no SharedArrayBuffer).';
    }
    return '';
  },

  // Runs `program` (its .js beside the page) with the command-line arguments `args`.
  start: function(program, args) {
    var why = morvanePage.missing();
    if (why) {
      morvanePage.say(why);
      console.error(program + ': ' + why);
      return;
    }
    self.Module = {
      arguments: args || [],
      print: function(text) { console.log(text); },
      printErr: function(text) {
        console.error(text);
        if (/^Runtime error \d+ at \$[0-9A-F]+$/.test(text) || text.indexOf(program + ':') === 0) {
          morvanePage.say(text);
        }
      },
      onExit: function(status) {
        morvanePage.say(program + ' stopped (exit status ' + status + ').');
      },
      onAbort: function(what) {
        morvanePage.say(program + ' stopped: ' + what);
      },
    };
    var script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = function() { morvanePage.say('Could not load ' + program + '.js.'); };
    document.body.appendChild(script);
  },
};
