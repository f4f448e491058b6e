// __builtin_return_address in WebAssembly, linked into every program of the web build
// (an emscripten JavaScript library, replacing emscripten's own).
//
// Emscripten finds the address in a JavaScript stack trace, counting its frames. But in a
// build with exceptions a call that an exception may pass (made in a function with objects
// to destroy, as most programs' main is) goes through a JavaScript function of emscripten's
// (invoke_*), so the frame it counted was that function's, and the address a line of the
// program's .js marked with the top bit ($80000D10), which names no code of the program.
// This counts the WebAssembly frames only: the address is the offset in the .wasm file of
// the call in the caller, which emscripten's symbolizer (emsymbolizer.py) turns into a
// function and a line.
mergeInto(LibraryManager.library, {
  emscripten_return_address__deps: [],  // none of emscripten's own (which its version has)
  emscripten_return_address: function(level) {
    // The first WebAssembly frame is the function that asks, the next its caller (level 0).
    var frames = new Error().stack.split('\n');
    for (var i = 0, wasm = -1; i < frames.length; ++i) {
      var frame = /\bwasm-function\[(\d+)\]:(0x[0-9a-f]+|\d+)/.exec(frames[i]);
      if (frame && ++wasm === level + 1) {
        // An offset in the file (V8, SpiderMonkey), or in the function (the offset
        // converter the build links in makes it one in the file).
        return frame[2].startsWith('0x') ? +frame[2]
                                          : wasmOffsetConverter.convert(+frame[1], +frame[2]);
      }
    }
    return 0;
  },
});
