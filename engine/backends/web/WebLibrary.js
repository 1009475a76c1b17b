// The C side of the web back end's calls into the page: thin entries into Module.bc (WebPage.js),
// which holds the canvas, the pictures, the fonts, the sounds and the progress store's writing back.
mergeInto(LibraryManager.library, {
  bc_web_text_width: function (font, size, text) { return Module.bc.textWidth(font, size, UTF8ToString(text)); },
  bc_web_font_metrics: function (font, out) {
    var m = Module.bc.fontMetrics(font);
    HEAPF32[out >> 2] = m[0];
    HEAPF32[(out >> 2) + 1] = m[1];
  },
  bc_web_load_picture: function (id, path) { Module.bc.loadPicture(id, UTF8ToString(path)); },
  bc_web_draw: function (ops, count, texts) { Module.bc.draw(ops, count, texts); },
  bc_web_music_play: function (path, loop) { Module.bc.musicPlay(UTF8ToString(path), loop != 0); },
  bc_web_music_stop: function () { Module.bc.musicStop(); },
  bc_web_music_pause: function () { Module.bc.musicPause(); },
  bc_web_music_resume: function () { Module.bc.musicResume(); },
  bc_web_effect_play: function (id, path, loop, pitch, pan, gain) {
    Module.bc.effectPlay(id, UTF8ToString(path), loop != 0, pitch, pan, gain);
  },
  bc_web_effect_stop: function (id) { Module.bc.effectStop(id); },
  bc_web_effect_stop_all: function () { Module.bc.effectStopAll(); },
  bc_web_fit_canvas: function (cssWidth, cssHeight, width, height) {
    var size = Module.bc.fitCanvas();
    HEAPF64[cssWidth >> 3] = size[0];
    HEAPF64[cssHeight >> 3] = size[1];
    HEAP32[width >> 2] = size[2];
    HEAP32[height >> 2] = size[3];
  },
  bc_web_after_frame: function () { Module.bc.afterFrame(); },
  bc_web_store_flush: function () { Module.bc.storeFlush(); },
  bc_web_when_store_ready: function (needsMaps) {
    Module.bc.whenStoreReady(function () { Module._bubble_web_launch(); }, needsMaps != 0);
  },
  bc_web_input_ready: function () { return Module.bc.inputReady() ? 1 : 0; },
  bc_web_show_note: function (text, seconds) { Module.bc.showNote(UTF8ToString(text), seconds); },
  bc_web_query: function (name, out, size) {
    stringToUTF8(Module.bc.query(UTF8ToString(name)), out, size);
  },
});
