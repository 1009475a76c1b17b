// The page's half of the web back end (run before the game's code, inside its module): the
// progress store on IndexedDB, the web fonts, the canvas drawing of each frame's list, pictures,
// sounds, and window.bubblecore for tests and people debugging.
Module.bc = (function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  function query(name) {
    if (name === 'lang') {
      var lang = params.get('lang') || navigator.language || 'en';
      return lang.toLowerCase().indexOf('zh') === 0 ? 'zh' : 'en';
    }
    return params.get(name) || '';
  }
  var language = query('lang');

  // --- start: the progress store, the fonts and the first assets before the game runs ---
  // All begin while the game's code is still compiling (the fonts and the first pack at once, the
  // store as soon as the file system exists), not after it. The game's code starts without waiting
  // for the store (it reads what needs none of it meanwhile) and launches the game once the store
  // is in: whenStoreReady. The other packs load once the first frame is out (afterFrame).
  var files = Module.files || {};
  var storeFolder = '/data', storeReady = false, onStoreReady = [];
  var faces = [new FontFace('bc-latin', 'url(' + files.latin + ')')];
  // The Chinese font only for a page in that language.
  if (language === 'zh') faces.push(new FontFace('bc-cjk', 'url(' + files.cjk + ')'));
  var fontsLoaded = Promise.all(faces.map(function (face) {
    return face.load().then(function (f) { document.fonts.add(f); }, function (error) {
      console.error('bubblecore: font', face.family, 'did not load', error);
    });
  })).then(function () { api.marks.fonts = performance.now(); });

  // A pack: a little-endian 32-bit length, a JSON index of [path, offset, size], the files' bytes
  // (scripts/pack-web.py). Its files are written into the file system as they are.
  function fetchPack(name) {
    return fetch(files[name]).then(function (response) {
      if (!response.ok) throw new Error(files[name] + ': ' + response.status);
      return response.arrayBuffer();
    });
  }
  function unpack(buffer) {
    var bytes = new Uint8Array(buffer), size = new DataView(buffer).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + size)));
    index.forEach(function (entry) {
      var path = entry[0], start = 4 + size + entry[1];
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(start, start + entry[2]), { canOwn: true });
    });
  }
  var firstPack = fetchPack('first');
  // The later packs: each a promise that settles when its files are in, or when it could not come
  // after a few tries (the game then takes input all the same: a page never waits for good).
  var later = {}, tries = 4;
  function fetchPackPatiently(name, left) {
    return fetchPack(name).catch(function (error) {
      if (left <= 1) throw error;
      return new Promise(function (retry) { setTimeout(retry, 1500); }).then(function () {
        return fetchPackPatiently(name, left - 1);
      });
    });
  }
  function loadLater() {
    if (later.maps) return;
    var chain = Promise.resolve();
    ['maps', 'sounds'].forEach(function (name) {
      chain = later[name] = chain.then(function () { return fetchPackPatiently(name, tries); }).then(function (buffer) {
        unpack(buffer);
        api.marks[name] = performance.now();
        api.loaded[name] = true;
      }, function (error) {
        console.error('bubblecore: cannot load the', name, error);
        api.failed[name] = true;
      });
    });
    // Offline from here on: the service worker caches this build once everything has come (its
    // fetches then come from the browser's cache, and never slow the first frame).
    later.sounds.then(registerServiceWorker);
  }
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || api.query('sw') === 'off') return;
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function () {
      api.offlineReady = true;  // an active worker has cached every file of its build
    }, function (error) {
      console.error('bubblecore: no offline play', error);
    });
  }
  Module.preInit = (Module.preInit || []).concat(function () {
    FS.mkdir(storeFolder);
    FS.mount(IDBFS, {}, storeFolder);
    FS.syncfs(true, function (error) {
      if (error) console.error('bubblecore: cannot read the progress store', error);
      storeSignature = signature();
      api.marks.store = performance.now();
      storeReady = true;
      onStoreReady.splice(0).forEach(function (f) { f(); });
    });
    addRunDependency('bc-fonts');
    fontsLoaded.then(function () { removeRunDependency('bc-fonts'); });
    addRunDependency('bc-first');
    firstPack.then(function (buffer) {
      // Written at preRun, once the game's memory exists (the file system checks against it).
      Module.preRun = (Module.preRun || []).concat(function () { unpack(buffer); });
      api.marks.first = performance.now();
      removeRunDependency('bc-first');
    }, function (error) {
      console.error('bubblecore: cannot load the assets', error);
      var status = document.getElementById('status');
      if (status) status.textContent = 'The game could not load. Check the connection and reload.';
    });
  });
  // The launch waits for the store, and a launch into a level (?level=N) for the level maps too.
  function whenStoreReady(f, needsMaps) {
    var go = function () {
      if (needsMaps) {
        loadLater();
        later.maps.then(f);
      } else {
        f();
      }
    };
    if (storeReady) go();
    else onStoreReady.push(go);
  }

  // --- the progress store, written back after every frame that changed it ---
  var storeSignature = '', syncing = false;
  function signature() {
    var parts = [];
    try {
      FS.readdir(storeFolder).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var s = FS.stat(storeFolder + '/' + name);
        parts.push(name + ':' + s.size + ':' + s.mtime.getTime());
      });
    } catch (e) {}
    return parts.join('|');
  }
  function storeFlush() {
    var now = signature();
    if (now === storeSignature || syncing) return;
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('bubblecore: cannot write the progress store', error);
      else storeSignature = now;
      api.flushes++;
    });
  }

  // --- canvas ---
  var canvas = null, context = null;
  function fitCanvas() {
    if (!api.marks.main) api.marks.main = performance.now();
    canvas = canvas || Module.canvas;
    context = context || canvas.getContext('2d', { alpha: false });
    var ratio = window.devicePixelRatio || 1;
    var cssWidth = window.innerWidth, cssHeight = window.innerHeight;
    var width = Math.max(1, Math.round(cssWidth * ratio)), height = Math.max(1, Math.round(cssHeight * ratio));
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    return [cssWidth, cssHeight, width, height];
  }

  // --- fonts ---
  var families = ['bc-latin, sans-serif', 'bc-cjk, bc-latin, sans-serif'];
  var measure = document.createElement('canvas').getContext('2d');
  var measureFont = '';
  function setMeasureFont(font, size) {
    var name = size + 'px ' + families[font];
    if (name !== measureFont) measure.font = measureFont = name;
  }
  function textWidth(font, size, text) {
    setMeasureFont(font, size);
    return measure.measureText(text).width;
  }
  function fontMetrics(font) {
    setMeasureFont(font, 100);
    var m = measure.measureText('Hg');
    if (!m.fontBoundingBoxAscent) return [0, 0];
    return [m.fontBoundingBoxAscent / 100, m.fontBoundingBoxDescent / 100];
  }

  // --- pictures ---
  var pictures = [], tinted = new Map(), toLoad = [];
  // Pictures decode in the background whatever happens, so none is ready for the frame that first
  // names it: reading them waits until that frame is out.
  var picturePaths = [];
  function loadPicture(id, path) {
    pictures[id] = null;
    picturePaths[id] = path;
    toLoad.push([id, path]);
  }
  function loadPictures() {
    var list = toLoad;
    toLoad = [];
    list.forEach(function (entry) { decodePicture(entry[0], entry[1]); });
  }
  function decodePicture(id, path) {
    var data;
    try { data = FS.readFile(path); } catch (e) { console.error('bubblecore: cannot read', path); return; }
    createImageBitmap(new Blob([data], { type: 'image/png' })).then(function (bitmap) {
      pictures[id] = bitmap;
    }, function () { console.error('bubblecore: cannot decode', path); });
  }
  // The picture times a colour (the engine's tint), alpha kept; a few hundred are kept. The key is a
  // number, so that looking a copy up makes no garbage.
  function tint(id, picture, r, g, b) {
    var key = id * 16777216 + ((r << 16) | (g << 8) | b);
    var made = tinted.get(key);
    if (made) return made;
    made = document.createElement('canvas');
    made.width = picture.width;
    made.height = picture.height;
    var c = made.getContext('2d');
    c.drawImage(picture, 0, 0);
    c.globalCompositeOperation = 'multiply';
    c.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    c.fillRect(0, 0, made.width, made.height);
    c.globalCompositeOperation = 'destination-in';
    c.drawImage(picture, 0, 0);
    if (tinted.size >= 256) tinted.delete(tinted.keys().next().value);
    tinted.set(key, made);
    return made;
  }

  // --- one frame's list (the numbers are those of WebRenderer.cpp) ---
  var layers = [];
  function layer(depth) {
    var l = layers[depth];
    if (!l) {
      l = document.createElement('canvas');
      layers[depth] = l;
    }
    if (l.width !== canvas.width) l.width = canvas.width;
    if (l.height !== canvas.height) l.height = canvas.height;
    var c = l.getContext('2d');
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalCompositeOperation = 'source-over';
    c.clearRect(0, 0, l.width, l.height);
    return c;
  }
  function rgba(f, i) { return 'rgba(' + f[i] + ',' + f[i + 1] + ',' + f[i + 2] + ',' + f[i + 3] / 255 + ')'; }

  // The list is played with as few changes of the context's state as it needs (the alpha and the
  // blending are set only when they change) and without garbage: the counts and the clip stack are
  // kept from frame to frame.
  var counts = { pictures: 0, tinted: 0, polygons: 0, texts: 0, clips: 0 }, stack = [];
  function draw(ops, count, texts) {
    if (!context) fitCanvas();
    var f = HEAPF32, i = ops >> 2, end = i + count;
    // alpha: the context's globalAlpha in 255ths, -1 after a restore or a change of context.
    var c = context, blend = 'source-over', stencil = null, font = '', alpha = -1;
    var kept = api.keepPictures ? [] : null;
    counts.pictures = counts.tinted = counts.polygons = counts.texts = counts.clips = 0;
    stack.length = 0;
    c.save();
    while (i < end) {
      var op = f[i];
      if (op === 8) {
        c.setTransform(1, 0, 0, 1, 0, 0);
        c.globalAlpha = 1;
        alpha = 255;
        c.globalCompositeOperation = 'source-over';
        c.fillStyle = '#000';
        c.fillRect(0, 0, canvas.width, canvas.height);
        c.beginPath();
        c.rect(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
        c.clip();
        i += 5;
      } else if (op === 1) {
        if (stencil) {
          var w = f[i + 14], h = f[i + 15], a = f[i + 6], b = f[i + 7], cc = f[i + 8], d = f[i + 9], e = f[i + 10],
            ff = f[i + 11];
          stencil.moveTo(e, ff);
          stencil.lineTo(a * w + e, b * w + ff);
          stencil.lineTo(a * w + cc * h + e, b * w + d * h + ff);
          stencil.lineTo(cc * h + e, d * h + ff);
          stencil.closePath();
        } else {
          var picture = pictures[f[i + 1]];
          counts.pictures++;
          if (picture) {
            if (f[i + 2] !== 255 || f[i + 3] !== 255 || f[i + 4] !== 255) counts.tinted++, picture = tint(f[i + 1], picture, f[i + 2], f[i + 3], f[i + 4]);
            if (f[i + 5] !== alpha) c.globalAlpha = (alpha = f[i + 5]) / 255;
            c.setTransform(f[i + 6], f[i + 7], f[i + 8], f[i + 9], f[i + 10], f[i + 11]);
            c.drawImage(picture, f[i + 12], f[i + 13], f[i + 14], f[i + 15], 0, 0, f[i + 14], f[i + 15]);
            if (kept) kept.push([picturePaths[f[i + 1]], alpha / 255, f[i + 6], f[i + 7], f[i + 8], f[i + 9], f[i + 10], f[i + 11],
              f[i + 12], f[i + 13], f[i + 14], f[i + 15], blend === 'lighter' ? 1 : 0]);
          }
        }
        i += 16;
      } else if (op === 2) {
        var n = f[i + 5], p = i + 6;
        var path = stencil || new Path2D();
        path.moveTo(f[p], f[p + 1]);
        for (var k = 1; k < n; k++) path.lineTo(f[p + 2 * k], f[p + 2 * k + 1]);
        path.closePath();
        if (!stencil) {
          counts.polygons++;
          c.setTransform(1, 0, 0, 1, 0, 0);
          if (alpha !== 255) c.globalAlpha = (alpha = 255) / 255;
          c.fillStyle = rgba(f, i + 1);
          c.fill(path);
        }
        i += 6 + 2 * n;
      } else if (op === 3) {
        counts.texts++;
        var name = f[i + 2] + 'px ' + families[f[i + 1]];
        if (name !== font) c.font = font = name;
        if (alpha !== 255) c.globalAlpha = (alpha = 255) / 255;
        c.fillStyle = rgba(f, i + 3);
        c.textBaseline = 'alphabetic';
        c.setTransform(f[i + 7], f[i + 8], f[i + 9], f[i + 10], f[i + 11], f[i + 12]);
        c.fillText(UTF8ToString(texts + f[i + 13], f[i + 14]), 0, 0);
        i += 15;
      } else if (op === 4) {
        var wanted = f[i + 1] ? 'lighter' : 'source-over';
        if (wanted !== blend) c.globalCompositeOperation = blend = wanted;
        i += 2;
      } else if (op === 5) {
        stencil = new Path2D();
        i += 1;
      } else if (op === 6) {
        counts.clips++;
        var shape = stencil || new Path2D();
        stencil = null;
        if (f[i + 1]) {
          var top = layer(stack.length);
          top.globalCompositeOperation = blend;
          top.font = font;
          stack.push({ hole: shape, under: c });
          c = top;
          alpha = -1;
        } else {
          c.save();
          c.setTransform(1, 0, 0, 1, 0, 0);
          c.clip(shape);
          stack.push({ hole: null, under: c });
        }
        i += 2;
      } else if (op === 7) {
        var frame = stack.pop();
        if (frame && frame.hole) {
          c.setTransform(1, 0, 0, 1, 0, 0);
          c.globalAlpha = 1;
          c.globalCompositeOperation = 'destination-out';
          c.fillStyle = '#000';
          c.fill(frame.hole);
          var drawn = c.canvas;
          c = frame.under;
          c.setTransform(1, 0, 0, 1, 0, 0);
          c.globalAlpha = 1;
          c.globalCompositeOperation = 'source-over';
          c.drawImage(drawn, 0, 0);
          alpha = 255;
        } else if (frame) {
          c.restore();
          alpha = -1;
        }
        c.globalCompositeOperation = blend;
        font = c.font;
        i += 1;
      } else {
        console.error('bubblecore: unknown drawing entry', op);
        break;
      }
    }
    while (stack.length) {
      var open = stack.pop();
      if (!open.hole) open.under.restore();
      c = open.under;
    }
    c.restore();
    c.globalCompositeOperation = 'source-over';
    if (kept) lastPictures = kept;
    api.lastFrameCounts = counts;
    api.frames++;
  }
  var lastPictures = [];
  // The pictures of the next frame drawn, as plain drawImage arguments with the pictures' asset
  // paths (the benchmark's floor).
  function lastFramePictures() {
    api.keepPictures = true;
    bubblecore.command('frames 1');
    api.keepPictures = false;
    return lastPictures;
  }

  // --- sound ---
  // Browsers start sound only from a gesture (the first tap, click or key), and making the audio
  // context costs tens of milliseconds: it is made then, not at start. Music asked for before that
  // starts with it; effects asked for before that are dropped.
  var audio = null, buffers = {}, music = null, musicToken = 0, effects = {};
  function audioContext() { return audio; }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (!audio && window.AudioContext) {
        audio = new AudioContext();
        if (music && !music.paused) musicPlay(music.path, music.loop);
      }
      if (audio && audio.state !== 'running') audio.resume();
    }, true);
  });
  // A sound asked for before its pack is in waits for it (music then starts late; an effect is
  // dropped as one that took too long to decode).
  function buffer(path) {
    if (!buffers[path]) {
      loadLater();
      buffers[path] = later.sounds.then(function () {
        var data = FS.readFile(path);
        return audioContext().decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
      });
      buffers[path].catch(function () { console.error('bubblecore: cannot decode', path); });
    }
    return buffers[path];
  }
  function startMusic() {
    var a = audioContext();
    var source = a.createBufferSource();
    source.buffer = music.buffer;
    source.loop = music.loop;
    source.connect(a.destination);
    var offset = music.loop ? music.offset % music.buffer.duration : Math.min(music.offset, music.buffer.duration);
    source.start(0, offset);
    music.startedAt = a.currentTime - offset;
    music.source = source;
  }
  function musicStop() {
    musicToken++;
    if (music && music.source) music.source.stop();
    music = null;
  }
  function musicPlay(path, loop) {
    musicStop();
    var token = musicToken;
    music = { path: path, loop: loop, offset: 0, paused: false, buffer: null, source: null };
    if (!audio) return;  // it starts with the audio context
    buffer(path).then(function (b) {
      if (token !== musicToken) return;
      music.buffer = b;
      if (!music.paused) startMusic();
    });
  }
  function musicPause() {
    if (!music || music.paused) return;
    music.paused = true;
    if (music.source && audio) {
      music.offset = audio.currentTime - music.startedAt;
      music.source.stop();
      music.source = null;
    }
  }
  function musicResume() {
    if (!music || !music.paused) return;
    music.paused = false;
    if (music.buffer && audio) startMusic();
  }
  function effectPlay(id, path, loop, pitch, pan, gain) {
    var a = audioContext();
    if (!a || a.state !== 'running') return;
    var asked = performance.now();
    buffer(path).then(function (b) {
      // An effect that took long to decode would be out of step with the game: it is dropped.
      if (performance.now() - asked > 250) return;
      var source = a.createBufferSource();
      source.buffer = b;
      source.loop = loop;
      source.playbackRate.value = pitch > 0 ? pitch : 1;
      var volume = a.createGain();
      volume.gain.value = gain;
      var node = source;
      if (a.createStereoPanner) {
        var panner = a.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        source.connect(panner);
        node = panner;
      }
      node.connect(volume);
      volume.connect(a.destination);
      effects[id] = source;
      source.onended = function () { delete effects[id]; };
      source.start();
    });
  }
  function effectStop(id) {
    if (effects[id]) effects[id].stop();
    delete effects[id];
  }
  function effectStopAll() {
    Object.keys(effects).forEach(effectStop);
  }

  // --- frames ---
  function afterFrame() {
    if (!api.firstFrameMs) {
      api.firstFrameMs = performance.now();
      api.ready = true;
      loadLater();
    }
    if (toLoad.length) loadPictures();
    storeFlush();
  }

  // --- a note over the game (the back key at the map: how to leave) ---
  var noteTimer = 0;
  function showNote(text, seconds) {
    var note = document.getElementById('note');
    if (!note) return;
    note.textContent = text;
    note.style.opacity = '1';
    api.noteShown = text;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { note.style.opacity = '0'; api.noteShown = ''; }, seconds * 1000);
  }

  var api = {
    query: query, showNote: showNote, noteShown: '', build: Module.build || '', offlineReady: false,
    // Which later packs are in, and whether the game takes input (not before the level maps).
    loaded: { maps: false, sounds: false }, failed: {},
    inputReady: function () { return api.loaded.maps || !!api.failed.maps; }, fitCanvas: fitCanvas, textWidth: textWidth, fontMetrics: fontMetrics,
    loadPicture: loadPicture, draw: draw, musicPlay: musicPlay, musicStop: musicStop, musicPause: musicPause,
    musicResume: musicResume, effectPlay: effectPlay, effectStop: effectStop, effectStopAll: effectStopAll,
    afterFrame: afterFrame, storeFlush: storeFlush, whenStoreReady: whenStoreReady, lastFramePictures: lastFramePictures, keepPictures: false,
    frames: 0, flushes: 0, firstFrameMs: 0, ready: false,
    launchScene: null,  // the screen the game launched with
    marks: {},  // when the store and the fonts were ready and the game's code began (ms)
    audioState: function () { return audio ? audio.state : 'none'; },
    musicPlaying: function () { return !!(music && music.source); },
    picturesPending: function () { return pictures.filter(function (p) { return p === null; }).length; },
  };
  window.bubblecore = {
    // One driver command line to its one line of JSON, as bubble-sim answers it.
    command: function (line) { return Module.ccall('bubble_web_command', 'string', ['string'], [String(line)]); },
    page: api,
  };
  return api;
})();
