// Where a frame of the page goes, in headless Chromium (SwiftShader's WebGL, or VYR_CHROMIUM_GL's): the
// page started at the start of one segment (?t=), then for a few seconds of the demo clock
//   - the WebGL calls per frame, by name (every method of the context counted in the page),
//   - a CPU profile of the page's main thread split into our WebAssembly, the JavaScript glue between it
//     and WebGL (Emscripten's GL functions and the WebGL calls themselves), the rest of the page and idle
//     (the page waiting for the browser: the GPU process and the rasteriser).
//   node profile.mjs WEB_RUN_DIR [--segment N] [--seconds S] [--count]
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SEQUENCE, launchChromium } from '../../tests/web/page_test.mjs';
import { startServer } from '../../scripts/web/serve.mjs';

// Each segment's start in seconds, by its number.
const STARTS = Object.fromEntries(SEQUENCE.segments.map((s) => [s.number, s.start_ms / 1000]));

const args = process.argv.slice(2);
const root = args[0];
const opt = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const segment = Number(opt('--segment', 3));
const seconds = Number(opt('--seconds', 4));
if (!root || !STARTS[segment]) {
  console.error('usage: node profile.mjs WEB_RUN_DIR [--segment 1-6] [--seconds S] [--count]');
  process.exit(2);
}

// Counts every call of the WebGL context's methods (the page's program draws through one context).
const COUNT_CALLS = `window.vyrGlCalls = {};
  for (const name of Object.getOwnPropertyNames(WebGLRenderingContext.prototype)) {
    const d = Object.getOwnPropertyDescriptor(WebGLRenderingContext.prototype, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    WebGLRenderingContext.prototype[name] = function () {
      window.vyrGlCalls[name] = (window.vyrGlCalls[name] || 0) + 1;
      return f.apply(this, arguments);
    };
  }`;

const context = await launchChromium(join(tmpdir(), `vyr-profile-web-${process.pid}`));
const server = await startServer(root);
const counting = args.includes('--count');
try {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?t=${STARTS[segment]}`);
  await page.waitForFunction(() => window.vyrPage.state === 'ready', null, { timeout: 300000, polling: 250 });
  await page.click('#start');
  await page.waitForTimeout(1000);
  // Counted from here on only: the start-up's many calls go through the plain methods.
  if (counting) await page.evaluate(COUNT_CALLS);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  const before = await page.evaluate(() => ({ frames: window.vyrPage.module._web_frame_count(), calls: { ...(window.vyrGlCalls || {}) }, t: performance.now() }));
  await page.waitForTimeout(seconds * 1000);
  const after = await page.evaluate(() => ({ frames: window.vyrPage.module._web_frame_count(), calls: { ...(window.vyrGlCalls || {}) }, t: performance.now(), state: window.vyrPage.state }));
  const { profile } = await cdp.send('Profiler.stop');
  const frames = after.frames - before.frames;
  const renderer = await page.evaluate(() => {
    const g = document.getElementById('canvas').getContext('webgl');
    const x = g.getExtension('WEBGL_debug_renderer_info');
    return x ? g.getParameter(x.UNMASKED_RENDERER_WEBGL) : g.getParameter(g.RENDERER);
  });
  console.log(`WebGL renderer: ${renderer}`);
  console.log(`segment ${segment}: ${frames} frames in ${((after.t - before.t) / 1000).toFixed(1)} s (${(frames * 1000 / (after.t - before.t)).toFixed(1)} per second, ${((after.t - before.t) / frames).toFixed(1)} ms each)${after.state !== 'playing' ? ' (the demo ' + after.state + ')' : ''}`);

  if (counting) {
    const calls = Object.entries(after.calls).map(([k, v]) => [k, v - (before.calls[k] || 0)]).filter(([, v]) => v > 0).sort((a, b) => b[1] - a[1]);
    const total = calls.reduce((s, [, v]) => s + v, 0);
    console.log(`WebGL calls per frame: ${(total / frames).toFixed(0)}`);
    for (const [k, v] of calls.slice(0, 25)) console.log(`  ${k.padEnd(28)} ${(v / frames).toFixed(1).padStart(8)}`);
  }

  // The CPU profile's samples by kind of function, from each sample's leaf.
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const kind = (n) => {
    const f = n.callFrame, name = f.functionName;
    if (name === '(idle)') return 'idle';
    if (name === '(program)' || name === '(garbage collector)') return 'browser (program, gc)';
    if (/wasm/.test(f.url) || /^\$?wasm-function|^\$/.test(name)) return 'our WebAssembly';
    if (/^_?(gl|emscripten_gl|emscriptenWebGL)|^(GL|GLctx)|WebGL/.test(name) || !f.url) return 'GL glue and WebGL calls';
    return 'other JavaScript (page, audio)';
  };
  const totals = {};
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const k = kind(nodes.get(id));
    totals[k] = (totals[k] || 0) + (dt[i] || 0) / 1000;
  });
  const all = Object.values(totals).reduce((a, b) => a + b, 0);
  console.log('page main thread, per frame:');
  for (const [k, v] of Object.entries(totals).sort((a, b) => b[1] - a[1]))
    console.log(`  ${k.padEnd(32)} ${(v / frames).toFixed(2).padStart(7)} ms  ${(100 * v / all).toFixed(0).padStart(3)} %`);
  const wasm = {};
  profile.samples.forEach((id, i) => {
    const n = nodes.get(id);
    if (kind(n) !== 'our WebAssembly' && kind(n) !== 'GL glue and WebGL calls') return;
    const name = n.callFrame.functionName || '(anonymous)';
    wasm[name] = (wasm[name] || 0) + (dt[i] || 0) / 1000;
  });
  console.log('the busiest functions (self time per frame):');
  for (const [k, v] of Object.entries(wasm).sort((a, b) => b[1] - a[1]).slice(0, 15))
    console.log(`  ${k.slice(0, 60).padEnd(60)} ${(v / frames).toFixed(2).padStart(7)} ms`);
} finally {
  await context.close();
  server.close();
}
