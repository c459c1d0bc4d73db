// The page around the demo: loads the program and its content with a progress bar and lets the program
// start up (loading, warm-up drawing) behind it, so that the start button starts the picture, the music
// and the clock at once (browsers start sound only after a gesture). It scales the picture, offers full
// screen and Escape (a tap on the picture shows them on a touch screen), shows what went wrong, ends a
// run whose WebGL context was lost, and prepares the next run for "Play again" while the end shows.
//   index.html?t=SECONDS   starts at that time of the sequence (decimal seconds, 0 to its length)
//   index.html?frame=MS    draws only the frame at MS (whole milliseconds, 0 to the length) as vyr_shot does,
//                          at 800x600 top left, then sets document.title to "frame-ready" or
//                          "frame-error: ..."
'use strict';
(function () {
  var $ = function (id) { return document.getElementById(id); };
  var page = window.vyrPage = { state: 'loading', log: [], module: null, exitCode: null };

  // The page's link: ?t= or ?frame=, by the rules of vyr-play --start (digits with at most one decimal
  // point, at most 16 characters; t in seconds from 0 to the sequence's length, rounded to the
  // millisecond; frame in whole milliseconds up to the length). Returns { mode: 'play' | 'frame', ms,
  // given } or { error }. The length is the build's (index.html's data-length-ms).
  var lengthMs = Number(document.body.dataset.lengthMs);
  function parseLink(search) {
    var params = new URLSearchParams(search);
    var hasT = params.has('t'), hasFrame = params.has('frame');
    if (hasT && hasFrame) return { error: 't and frame: give one of them, not both' };
    if (hasFrame) {
      var f = params.get('frame');
      if (!/^[0-9]{1,6}$/.test(f) || Number(f) > lengthMs)
        return { error: 'frame: expected whole milliseconds from 0 to ' + lengthMs + ' (for example 26700)', frame: true };
      return { mode: 'frame', ms: Number(f) };
    }
    if (!hasT) return { mode: 'play', ms: 0 };
    var t = params.get('t');
    var ms = Math.round(Number(t) * 1000);
    if (!/^[0-9.]{1,16}$/.test(t) || t.indexOf('.') !== t.lastIndexOf('.') || t === '.' || !(ms <= lengthMs))
      return { error: 't: expected seconds from 0 to ' + Math.floor(lengthMs / 1000) + ' (for example 26.7)' };
    return { mode: 'play', ms: ms, given: t };
  }
  page.parseLink = parseLink;
  var link = parseLink(location.search);
  var frameMode = link.mode === 'frame';

  function setState(s) { page.state = s; document.body.dataset.state = s; }

  // The error on the panel and in the title ("frame-error: ..." for a ?frame link, which tools wait for).
  function fail(text) {
    setState('error');
    document.title = (frameMode || link.frame ? 'frame-error: ' : 'vyr: ') + text;
    if (frameMode) return;
    showMessage(text);
    $('status').hidden = true;
    $('progress').hidden = true;
    $('start').hidden = true;
    $('again').hidden = true;
  }

  function showMessage(text) {
    $('message').textContent = text;
    $('message').hidden = false;
    $('controls').hidden = true;
    $('panel').hidden = false;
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
        // The download is most of the bar; the start-up after it the rest.
        $('progress-bar').style.width = (t ? Math.min(90, 90 * g / t) : 0) + '%';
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
    c.addEventListener('webglcontextlost', function (e) { e.preventDefault(); contextLost(c); });
    return c;
  }

  // Creates the program for a run; READY is called once it waits for the start button (the frame mode
  // never waits).
  function run(args, ready) {
    var canvas = freshCanvas();
    page.log = [];
    page.exitCode = null;
    page.lost = false;
    var line = function (t) { page.log.push(t); if (page.log.length > 200) page.log.shift(); console.log(t); };
    var options = {
      arguments: args,
      canvas: canvas,
      wasmBinary: files.wasm,
      getPreloadedPackage: function () { return files.data; },
      print: line,
      printErr: line,
      preRun: [function (m) { m.ENV.VYR_BASEDIR = '/vyr'; }],
      onMessageBox: function (caption, text) { line(caption + ': ' + text); },
      onReadyToStart: function () { ready(); },
      // A run that the page has left behind (a new one was made) ends quietly.
      onExit: function (code) { if (page.module === options) ended(code); },
      onAbort: function (what) { fail('The demo stopped with an error: ' + what + lastLines()); },
    };
    // The program's Module is OPTIONS itself, filled in as it is made.
    page.module = options;
    return createVyr(options).then(function () {}, function (e) {
      fail('The demo could not start: ' + (e && e.message ? e.message : e) + lastLines());
    });
  }

  // The next run, started up behind the panel; its button is offered once it waits for the start.
  function prepare(button) {
    $('progress-bar').style.width = '90%';
    $(button).disabled = true;
    var args = link.ms > 0 ? ['--start', String(link.ms)] : [];
    // The start-up holds the page for a while: the panel says so before it begins.
    setTimeout(function () {
      run(args, function () {
        setState('ready');
        $('progress').hidden = true;
        $(button).disabled = false;
        if (button === 'start') $('status').textContent = link.given !== undefined ? 'Ready to start at ' + link.given + ' s.' : 'Ready.';
        $(button).focus();
      });
    }, 50);
  }

  function lastLines() {
    var l = page.log.slice(-3).join('\n');
    return l ? '\n\n' + l : '';
  }

  var lostText = 'The picture was lost: the browser reset its WebGL context (the graphics driver was restarted or ' +
                 'ran out of memory). Play again to start anew.';

  function ended(code) {
    page.exitCode = code;
    if (frameMode) {
      if (page.state !== 'error' && document.title !== 'frame-ready')
        document.title = 'frame-error: the program ended with code ' + code + (page.log.length ? ': ' + page.log[page.log.length - 1] : '');
      return;
    }
    if (page.state === 'error') return;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    $('controls').hidden = true;
    if (code !== 0) { fail('The demo ended with an error (exit code ' + code + ').' + lastLines()); return; }
    if (page.lost) {
      showMessage(lostText);
      $('status').hidden = true;
    } else {
      $('message').hidden = true;
      $('status').textContent = 'The end.';
      $('status').hidden = false;
    }
    $('start').hidden = true;
    $('again').hidden = false;
    $('panel').hidden = false;
    setState(page.lost ? 'lost' : 'ended');
    page.lastEnd = { state: page.state, code: code };
    prepare('again');
  }

  // The WebGL context of CANVAS was lost: the run it belongs to ends (a run waiting for its start is
  // told not to start), and the end shows the message.
  function contextLost(canvas) {
    if (canvas !== $('canvas') || !page.module || frameMode) return;
    page.lost = true;
    var m = page.module;
    if (page.state === 'ready' && m.vyrStart) m.vyrStart(0);
    else if (page.state === 'playing') m._web_post_close();
  }

  function makeAudioContext() {
    var C = window.AudioContext || window.webkitAudioContext;
    if (!C) return null;
    if (!page.audioContext) { try { page.audioContext = new C(); } catch (e) { return null; } }
    page.audioContext.resume().catch(function () {});
    return page.audioContext;
  }

  function play() {
    var m = page.module;
    if (page.state !== 'ready' || !m || !m.vyrStart) return;
    page.startClicked = performance.now();
    m.vyrSwapTimes = [];
    m.audioContext = makeAudioContext();
    setState('playing');
    $('panel').hidden = true;
    $('message').hidden = true;
    $('start').hidden = true;
    $('again').hidden = true;
    $('controls').hidden = false;
    $('canvas').focus();
    var go = m.vyrStart;
    m.vyrStart = null;
    go(1);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if ($('screen').requestFullscreen) $('screen').requestFullscreen().catch(function () {});
  }

  // Escape reaches the program as the key it is; the button presses it for the user.
  function pressEscape() {
    if (page.module && page.state === 'playing') page.module._web_post_key(27);
  }

  // A tap (or click) on the picture shows the controls for a few seconds, as hovering does with a mouse.
  var controlsTimer = 0;
  function showControls(e) {
    if (page.state !== 'playing' || $('controls').contains(e.target)) return;
    $('controls').classList.add('shown');
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(function () { $('controls').classList.remove('shown'); }, 3000);
  }

  // Served from a release (the page in its vyr-VERSION-web folder beside the release files and their
  // SHA256SUMS): links to those files and to the licence beside the page.
  function releaseLinks() {
    var m = /\/vyr-([0-9][^/]*)-web\/(index\.html)?$/.exec(location.pathname);
    if (!m) return;
    $('licence').href = 'LICENSE';
    fetch('../SHA256SUMS').then(function (r) { return r.ok ? r.text() : ''; }).then(function (text) {
      var names = text.split('\n').map(function (l) { return l.trim().split(/\s+\*?/)[1]; })
        .filter(function (n) { return n && /^[\w.+-]+$/.test(n); });
      if (!names.length) return;
      var list = $('release-files');
      names.sort(function (a, b) { return /\.mp4$/.test(b) - /\.mp4$/.test(a); });
      names.concat(['SHA256SUMS']).forEach(function (n) {
        var a = document.createElement('a');
        a.href = '../' + n;
        a.textContent = /\.mp4$/.test(n) ? 'video (' + n + ')' : n;
        list.appendChild(a);
      });
      $('release').hidden = false;
    }, function () {});
  }

  // Emscripten ends a program by throwing its ExitStatus through the program's stack; after a frame loop
  // resumed from the page (Asyncify) nothing above it catches it. It is the end of the program, whose
  // code onExit has had, not an error of the page.
  function isExit(x) { return x && x.name === 'ExitStatus'; }
  window.addEventListener('error', function (e) { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', function (e) { if (isExit(e.reason)) e.preventDefault(); });

  function init() {
    if (frameMode) document.body.classList.add('frame');
    if (link.error) { fail(link.error); return; }
    if (!webglAvailable()) {
      fail('This page needs WebGL, which this browser does not offer or has turned off. ' +
           'Turn on hardware acceleration (or try another browser) and reload the page.');
      return;
    }
    releaseLinks();
    $('start').addEventListener('click', play);
    $('again').addEventListener('click', play);
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('escape').addEventListener('click', pressEscape);
    $('screen').addEventListener('click', showControls);
    // Keys reach the program (which listens on the window) only while it plays: an Escape pressed on the
    // panel would otherwise wait in its queue and end the next run at its first frame.
    function keys(e) {
      if (e.type === 'keydown' && (e.key === 'f' || e.key === 'F') && !e.ctrlKey && !e.altKey && !e.metaKey) toggleFullscreen();
      if (page.state !== 'playing') e.stopImmediatePropagation();
    }
    window.addEventListener('keydown', keys, true);
    window.addEventListener('keyup', keys, true);
    window.addEventListener('pagehide', function () {
      if (!page.module) return;
      if (page.state === 'playing') page.module._web_post_close();
      else if (page.state === 'ready' && page.module.vyrStart) page.module.vyrStart(0);
    });
    load().then(function () {
      if (frameMode) { setState('drawing'); run(['--frame', String(link.ms)], function () {}); return; }
      $('status').textContent = 'Starting up\u2026';
      prepare('start');
    }, function (e) { fail(e.message); });
  }

  init();
})();
