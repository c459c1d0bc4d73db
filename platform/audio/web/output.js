// The Web Audio side of the audio layer's output (output.cpp): an audio context (the page's, made on its
// start button, or one of our own), buffers scheduled at given times of its clock, and the page timer that
// keeps the queue filled.
mergeInto(LibraryManager.library, {
  // The device opens while the page loads, before the start button: the audio context is taken only when
  // the output first needs it, by then the page's (Module.audioContext, made on the button), else one of
  // our own.
  bass_web_open: function () {
    if (!Module['audioContext'] && !(window.AudioContext || window.webkitAudioContext)) return 0;
    var out = Module.vyrAudioOut = {
      own: null,
      nodes: [],
      timer: setInterval(function () { Module['_bass_web_fill'](); }, 20),
    };
    Object.defineProperty(out, 'ctx', {
      get: function () {
        if (Module['audioContext']) return Module['audioContext'];
        if (!out.own) out.own = new (window.AudioContext || window.webkitAudioContext)();
        return out.own;
      },
    });
    return 1;
  },

  bass_web_time: function () {
    return Module.vyrAudioOut ? Module.vyrAudioOut.ctx.currentTime : 0;
  },

  // N frames of 16-bit stereo at PCM, played at context time WHEN.
  bass_web_queue: function (pcm, n, rate, when) {
    var out = Module.vyrAudioOut;
    var buffer = out.ctx.createBuffer(2, n, rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var samples = HEAP16.subarray(pcm >> 1, (pcm >> 1) + 2 * n);
    for (var i = 0; i < n; i++) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
    var node = out.ctx.createBufferSource();
    node.buffer = buffer;
    node.connect(out.ctx.destination);
    node.start(when);
    out.nodes.push(node);
    node.onended = function () {
      var k = out.nodes.indexOf(node);
      if (k >= 0) out.nodes.splice(k, 1);
    };
  },

  bass_web_stop_all: function () {
    var out = Module.vyrAudioOut;
    if (!out) return;
    out.nodes.forEach(function (n) { try { n.stop(); } catch (e) {} });
    out.nodes = [];
  },

  bass_web_close: function () {
    if (!Module.vyrAudioOut) return;
    clearInterval(Module.vyrAudioOut.timer);
    Module.vyrAudioOut = null;
  },
});
