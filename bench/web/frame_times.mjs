// Frame times of the browser build per segment in headless Chromium (SwiftShader's WebGL): the page
// started at each segment's start (?t=), its buffer swaps timed for six seconds of the demo clock (less
// in a shorter segment); median, 99th percentile and largest interval between swaps, and frames per second. Prints a
// table, and with --json the figures as JSON.
//   node frame_times.mjs WEB_RUN_DIR [--seconds N] [--json]
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { SEQUENCE, launchChromium } from '../../tests/web/page_test.mjs';
import { startServer } from '../../scripts/web/serve.mjs';

// Each segment's start and how long to measure there: six seconds, or up to 0.1 s before its end.
const SEGMENTS = SEQUENCE.segments.map((s) => [s.number, s.start_ms / 1000, Math.min(6, (s.end_ms - s.start_ms) / 1000 - 0.1)]);

function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

const args = process.argv.slice(2);
const root = args[0];
const json = args.includes('--json');
const scale = args.includes('--seconds') ? Number(args[args.indexOf('--seconds') + 1]) / 6 : 1;
if (!root) {
  console.error('usage: node frame_times.mjs WEB_RUN_DIR [--seconds N] [--json]');
  process.exit(2);
}
const server = await startServer(root);
const base = `http://127.0.0.1:${server.address().port}/`;
const context = await launchChromium(join(tmpdir(), `vyr-bench-web-${process.pid}`));
const rows = [];
try {
  for (const [segment, start, seconds] of SEGMENTS) {
    const page = await context.newPage();
    await page.goto(`${base}index.html?t=${start}`);
    await page.waitForFunction(() => window.vyrPage.state === 'ready', null, { timeout: 120000 });
    await page.click('#start', { timeout: 120000 });
    // From the first frame drawn, the swaps of SECONDS of the demo clock.
    await page.waitForFunction(() => window.vyrPage.module && window.vyrPage.module._web_frame_count() > 0,
                               null, { timeout: 300000, polling: 100 });
    const from = await page.evaluate(() => { window.vyrPage.module.vyrSwapTimes = []; return window.vyrPage.module._web_sync_report(0); });
    await page.waitForFunction(([f, s]) => window.vyrPage.state !== 'playing' || window.vyrPage.module._web_sync_report(0) >= f + s * 1000,
                               [from, seconds * scale], { timeout: 300000, polling: 100 });
    const swaps = await page.evaluate(() => window.vyrPage.module.vyrSwapTimes.slice());
    await page.close();
    // Intervals between swaps: the frame's drawing, the swap and the wait for the page's next frame.
    const gaps = swaps.slice(1).map((t, i) => t - swaps[i]).sort((a, b) => a - b);
    rows.push({
      segment, frames: gaps.length,
      median_ms: quantile(gaps, 0.5), p99_ms: quantile(gaps, 0.99), max_ms: gaps[gaps.length - 1],
      fps: gaps.length ? 1000 * gaps.length / (swaps[swaps.length - 1] - swaps[0]) : 0,
    });
  }
} finally {
  await context.close();
  server.close();
}
if (json) console.log(JSON.stringify(rows));
else {
  console.log('segment  frames  median ms  p99 ms  max ms   fps');
  const f = (v, w) => (Number.isFinite(v) ? v.toFixed(1) : '-').padStart(w);
  for (const r of rows)
    console.log(`${String(r.segment).padStart(7)}  ${String(r.frames).padStart(6)}  ${f(r.median_ms, 9)}  ${f(r.p99_ms, 6)}  ${f(r.max_ms, 6)}  ${f(r.fps, 5)}`);
}
