// The page around the demo: loads the program and its content with a progress bar, starts it on the
// start button (browsers start sound only after a gesture), scales the picture, offers full screen and
// Escape, shows what went wrong, and offers to play again at the end.
//   index.html?t=SECONDS   starts at that time of the sequence
//   index.html?frame=MS    draws only the frame at MS (as vyr_shot does) at 800x600 top left, then sets
//                          document.title to "frame-ready" or "frame-error: ..."
'use strict';
(function () {
  var params = new URLSearchParams(location.search);
  var frameMode = params.has('frame');
  var $ = function (id) { return document.getElementById(id); };
  var page = window.vyrPage = { state: 'loading', log: [], module: null, exitCode: null };

  function setState(s) { page.state = s; document.body.dataset.state = s; }

  function fail(text) {
    setState('error');
    if (frameMode) { document.title = 'frame-error: ' + text; return; }
    $('message').textContent = text;
    $('message').hidden = false;
    $('status').hidden = true;
    $('progress').hidden = true;
    $('start').hidden = true;
    $('controls').hidden = true;
    $('panel').hidden = false;
  }

  // Seconds from ?t=, as vyr-play --start takes them: 0 to 129.
  function startArguments() {
    if (frameMode) {
      var ms = Number(params.get('frame'));
      if (!Number.isFinite(ms) || ms < 0) return null;
      return ['--frame', String(Math.floor(ms))];
    }
    if (!params.has('t')) return [];
    var t = Number(params.get('t'));
    if (!Number.isFinite(t) || t < 0 || t > 129) return null;
    return ['--start', String(Math.round(t * 1000))];
  }

  function webglAvailable() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) { return false; }
  }

  // Fetches URL into an ArrayBuffer, telling PROGRESS the bytes read; a failure names the file.
  function fetchFile(url, progress) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ' could not be loaded: ' + response.status + ' ' + response.statusText);
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), chunks = [], got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got), at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            return all.buffer;
          }
          chunks.push(r.value);
          got += r.value.length;
          progress(got, total);
          return pump();
        });
      }
      return pump();
    }, function (e) { throw new Error(url + ' could not be loaded: ' + e.message); });
  }

  var files = {};  // the program and the content, kept for "play again"

  function load() {
    var sizes = {}, parts = ['vyr.wasm', 'vyr.data'];
    $('progress').hidden = false;
    function progress(name) {
      return function (got, total) {
        sizes[name] = [got, total];
        var g = 0, t = 0;
        parts.forEach(function (p) { if (sizes[p]) { g += sizes[p][0]; t += sizes[p][1] || sizes[p][0]; } });
        $('progress-bar').style.width = (t ? Math.min(100, 100 * g / t) : 0) + '%';
        $('status').textContent = 'Loading ' + (g / 1048576).toFixed(1) + (t ? ' of ' + (t / 1048576).toFixed(1) : '') + ' MB';
      };
    }
    var script = new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = 'vyr.js';
      s.onload = resolve;
      s.onerror = function () { reject(new Error('vyr.js could not be loaded')); };
      document.head.appendChild(s);
    });
    return Promise.all([script, fetchFile('vyr.wasm', progress('vyr.wasm')), fetchFile('vyr.data', progress('vyr.data'))])
      .then(function (r) { files.wasm = r[1]; files.data = r[2]; });
  }

  // A fresh canvas for every run: a run's WebGL context ends with it.
  function freshCanvas() {
    var old = $('canvas'), c = document.createElement('canvas');
    c.id = 'canvas'; c.width = 800; c.height = 600; c.tabIndex = 0;
    old.parentNode.replaceChild(c, old);
    c.addEventListener('webglcontextlost', function (e) { e.preventDefault(); fail('The WebGL context was lost (the graphics driver was reset). Reload the page to play again.'); });
    return c;
  }

  function run(args, audioContext) {
    var canvas = freshCanvas();
    page.log = [];
    page.exitCode = null;
    var line = function (t) { page.log.push(t); if (page.log.length > 200) page.log.shift(); console.log(t); };
    var options = {
      arguments: args,
      canvas: canvas,
      audioContext: audioContext,
      wasmBinary: files.wasm,
      getPreloadedPackage: function () { return files.data; },
      print: line,
      printErr: line,
      preRun: [function (m) { m.ENV.VYR_BASEDIR = '/vyr'; }],
      onMessageBox: function (caption, text) { line(caption + ': ' + text); },
      onExit: function (code) { ended(code); },
      onAbort: function (what) { fail('The demo stopped with an error: ' + what + lastLines()); },
    };
    setState(frameMode ? 'drawing' : 'playing');
    page.startedAt = performance.now();
    return createVyr(options).then(function (m) { page.module = m; }, function (e) {
      fail('The demo could not start: ' + (e && e.message ? e.message : e) + lastLines());
    });
  }

  function lastLines() {
    var l = page.log.slice(-3).join('\n');
    return l ? '\n\n' + l : '';
  }

  function ended(code) {
    page.exitCode = code;
    if (frameMode) {
      if (page.state !== 'error' && document.title !== 'frame-ready')
        document.title = 'frame-error: the program ended with code ' + code + (page.log.length ? ': ' + page.log[page.log.length - 1] : '');
      return;
    }
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    $('controls').hidden = true;
    if (code !== 0) { fail('The demo ended with an error (exit code ' + code + ').' + lastLines()); return; }
    setState('ended');
    $('status').textContent = 'The end.';
    $('status').hidden = false;
    $('again').hidden = false;
    $('panel').hidden = false;
    $('again').focus();
  }

  function makeAudioContext() {
    var C = window.AudioContext || window.webkitAudioContext;
    if (!C) return null;
    if (!page.audioContext) { try { page.audioContext = new C(); } catch (e) { return null; } }
    page.audioContext.resume().catch(function () {});
    return page.audioContext;
  }

  function play() {
    $('panel').hidden = true;
    $('start').hidden = true;
    $('again').hidden = true;
    $('controls').hidden = false;
    run(startArguments(), makeAudioContext()).then(function () { $('canvas').focus(); });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if ($('screen').requestFullscreen) $('screen').requestFullscreen().catch(function () {});
  }

  // Escape reaches the program as the key it is; the button presses it for the user.
  function pressEscape() {
    if (page.module && page.state === 'playing') page.module._web_post_key(27);
  }

  // Emscripten ends a program by throwing its ExitStatus through the program's stack; after a frame loop
  // resumed from the page (Asyncify) nothing above it catches it. It is the end of the program, whose
  // code onExit has had, not an error of the page.
  function isExit(x) { return x && x.name === 'ExitStatus'; }
  window.addEventListener('error', function (e) { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', function (e) { if (isExit(e.reason)) e.preventDefault(); });

  function init() {
    if (frameMode) document.body.classList.add('frame');
    var args = startArguments();
    if (!args) { fail(frameMode ? 'frame must be a time in ms from 0' : 't must be seconds from 0 to 129'); return; }
    if (!webglAvailable()) {
      fail('This page needs WebGL, which this browser does not offer or has turned off. ' +
           'Turn on hardware acceleration (or try another browser) and reload the page.');
      return;
    }
    $('start').addEventListener('click', play);
    $('again').addEventListener('click', play);
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('escape').addEventListener('click', pressEscape);
    document.addEventListener('keydown', function (e) {
      if ((e.key === 'f' || e.key === 'F') && !e.ctrlKey && !e.altKey && !e.metaKey) toggleFullscreen();
    });
    window.addEventListener('pagehide', function () { if (page.module && page.state === 'playing') page.module._web_post_close(); });
    load().then(function () {
      if (frameMode) { run(args, null); return; }
      setState('ready');
      $('progress').hidden = true;
      $('status').textContent = params.has('t') ? 'Ready to start at ' + params.get('t') + ' s.' : 'Ready.';
      $('start').disabled = false;
      $('start').focus();
    }, function (e) { fail(e.message); });
  }

  init();
})();
