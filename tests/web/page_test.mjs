// The browser build in headless Chromium (SwiftShader's WebGL), driven through playwright-core:
//   1. ?frame=MS at a time of each segment and at times with particles and the frame copy against the
//      native vyr_shot picture of that time (PSNR),
//   2. the page before the start (poster, link preview tags, photosensitivity notice, licence), then
//      played from its start button for 20 s: the first picture soon after the button and no long task
//      after it, no console error, the audio context running, the music heard where the demo clock is,
//      frames drawn; Escape ends it and the end state shows; "Play again" starts as fast, and a lost
//      WebGL context ends that run with a message and "Play again",
//   3. the page's links (?t=, ?frame=): a table of good and refused ones,
//   4. on an emulated phone in portrait and landscape: the panel fits, a tap starts picture and sound, the
//      picture keeps 4:3, a tap on it shows the controls,
//   5. served from a release: links to the release files and the licence,
//   6. the content package missing: the page says which file could not be loaded.
// scripts/test-web makes the native pictures and runs this with:
//   node page_test.mjs WEB_RUN_DIR NATIVE_SHOT_DIR OUTPUT_DIR
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, devices } from 'playwright-core';
import { startServer } from '../../scripts/web/serve.mjs';

// The benchmarks drive Chromium through the test's playwright-core.
export { chromium };

// The sequence's facts as the native build wrote them (demo/sequence.h, through vyr_sequence_json):
// $VYR_SEQUENCE_JSON, else the build/ of this source tree.
export const SEQUENCE = JSON.parse(readFileSync(process.env.VYR_SEQUENCE_JSON ||
  resolve(dirname(fileURLToPath(import.meta.url)), '../../build/sequence.json'), 'utf8'));
// A time in each segment.
export const SEGMENT_TIMES = SEQUENCE.sample_times_ms;
const MIN_PSNR = 30;
// Times where particles fly and the frame copy shows (sparks with the blur overlay and the wall
// monitor, the robot's sparks and steam at two times): the page prepares them as every native tool
// does, so its picture is vyr_shot's within the two GLs' difference.
export const PICTURE_TIMES = [44000, 80000, 85000];
const MIN_PICTURE_PSNR = 40;
// Every time scripts/test-web makes a native picture of.
export const SHOT_TIMES = [...new Set([...SEGMENT_TIMES, ...PICTURE_TIMES])];
const PLAY_SECONDS = Number(process.env.VYR_WEB_PLAY_SECONDS || 20);

// The flags headless Chromium needs on this machine, SwiftShader's WebGL among them. The compositor
// draws through SwiftShader too: with --disable-gpu it composites in software and reads every WebGL frame
// back from the GL ("GPU stall due to ReadPixels"), a cost no user's browser has.
export const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// What the start-up promises: the first picture this soon after the button, no task of the page longer
// than this in the first seconds after it.
const FIRST_PICTURE_MS = 500;
const LONG_TASK_MS = 200;
const LONG_TASK_WINDOW_MS = 5000;

// Collects the page's long tasks (over 50 ms) from its first moment on.
const LONG_TASKS_SCRIPT = `window.vyrLongTasks = [];
  new PerformanceObserver((l) => l.getEntries().forEach((e) => window.vyrLongTasks.push([e.startTime, e.duration])))
    .observe({ type: 'longtask', buffered: true });`;

// VYR_CHROMIUM_GL replaces the GL flags, for the benchmarks (for example "--use-gl=angle --use-angle=gl"
// under the virtual display: WebGL through Mesa's llvmpipe, as the native program draws).
// HEADLESS false: a window on the display (the virtual one under scripts/virtual-display).
export async function launchChromium(profileDir, { headless = true } = {}) {
  mkdirSync(profileDir, { recursive: true });
  const gl = process.env.VYR_CHROMIUM_GL;
  let args = gl ? CHROMIUM_ARGS.filter((a) => !/angle|swiftshader/.test(a)).concat(gl.split(' ')) : CHROMIUM_ARGS;
  if (!headless) args = args.filter((a) => a !== '--headless');
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.VYR_CHROMIUM || '/usr/bin/chromium',
    headless,
    args,
    viewport: { width: 1024, height: 768 },
    deviceScaleFactor: 1,
  });
  await context.addInitScript(LONG_TASKS_SCRIPT);
  return context;
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// PSNR over the RGB channels of two PNG images of the same size, computed in the page.
async function psnr(page, pngA, pngB) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const [x, y] = await Promise.all([pixels(a), pixels(b)]);
    if (x.width !== y.width || x.height !== y.height) return -1;
    let sum = 0;
    for (let i = 0; i < x.data.length; i += 4)
      for (let k = 0; k < 3; k++) {
        const d = x.data[i + k] - y.data[i + k];
        sum += d * d;
      }
    const mse = sum / (x.width * x.height * 3);
    return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
  }, [pngA.toString('base64'), pngB.toString('base64')]);
}

// Console errors and uncaught exceptions of a page.
function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

async function frames(context, base, shotDir, outDir) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  for (const t of SHOT_TIMES) {
    await page.goto(`${base}index.html?frame=${t}`);
    await page.waitForFunction(() => document.title.startsWith('frame-'), null, { timeout: 300000 });
    const title = await page.title();
    if (title !== 'frame-ready') {
      check(false, `?frame=${t}: ${title}`);
      continue;
    }
    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: 800, height: 600 } });
    writeFileSync(join(outDir, `web_${t}.png`), shot);
    const native = readFileSync(join(shotDir, `shot_${t}.png`));
    const p = await psnr(page, shot, native);
    const least = PICTURE_TIMES.includes(t) ? MIN_PICTURE_PSNR : MIN_PSNR;
    check(p >= least, `?frame=${t} against vyr_shot: PSNR ${p.toFixed(2)} dB (at least ${least})`);
  }
  check(errors.length === 0, `?frame pages: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

// Waits for the start button (or "Play again") to be offered, presses it, and measures the start: how
// long until the first picture was shown, and the longest task of the page in the seconds after.
async function startRun(page, button, what, tap = false) {
  await page.waitForFunction(() => window.vyrPage.state === 'ready', null, { timeout: 300000, polling: 250 });
  if (tap) await page.tap(button);
  else await page.click(button);
  await page.waitForFunction(() => window.vyrPage.module.vyrSwapTimes && window.vyrPage.module.vyrSwapTimes.length > 0,
                             null, { timeout: 60000, polling: 50 });
  await page.waitForTimeout(LONG_TASK_WINDOW_MS);
  const r = await page.evaluate((w) => {
    const from = window.vyrPage.startClicked;
    const tasks = window.vyrLongTasks.filter(([t, d]) => t + d > from && t < from + w).map(([, d]) => d);
    return { first: window.vyrPage.module.vyrSwapTimes[0] - from, longest: Math.max(0, ...tasks) };
  }, LONG_TASK_WINDOW_MS);
  // The phone's figures are reported, not held to the limits: its emulation composites in software
  // (see phone()), a cost no phone has.
  if (tap) {
    console.log(`info ${what}: the first picture ${r.first.toFixed(0)} ms after the tap, ` +
                `the longest task in the ${LONG_TASK_WINDOW_MS / 1000} s after it ${r.longest.toFixed(0)} ms`);
    return r;
  }
  check(r.first <= FIRST_PICTURE_MS, `${what}: the first picture ${r.first.toFixed(0)} ms after the button (at most ${FIRST_PICTURE_MS})`);
  check(r.longest <= LONG_TASK_MS,
        `${what}: the longest task in the ${LONG_TASK_WINDOW_MS / 1000} s after it ${r.longest.toFixed(0)} ms (at most ${LONG_TASK_MS})`);
  return r;
}

// The page before its start: the poster, the link preview tags with their picture, the notice, the licence.
async function beforeStart(page, base, notice) {
  const r = await page.evaluate(async () => {
    const meta = (k) => { const m = document.querySelector(`meta[property="${k}"], meta[name="${k}"]`); return m ? m.content : null; };
    const img = new Image();
    img.src = meta('og:image');
    await img.decode().catch(() => {});
    return {
      tags: ['og:title', 'og:description', 'og:image', 'og:type', 'twitter:card'].map((k) => [k, meta(k)]),
      image: [img.naturalWidth, img.naturalHeight],
      poster: getComputedStyle(document.getElementById('poster')).backgroundImage,
      notice: document.getElementById('photosensitivity').textContent,
      licence: document.querySelector('footer').textContent,
      release: document.getElementById('release').hidden,
    };
  });
  check(r.tags.every(([, v]) => v) && r.tags.find(([k]) => k === 'twitter:card')[1] === 'summary_large_image',
        `link preview tags: ${r.tags.map(([k, v]) => `${k}=${v}`).join(', ')}`);
  check(r.image[0] === 800 && r.image[1] === 600 && /poster\.png/.test(r.poster),
        `the poster (${r.image.join('x')}) stands behind the panel`);
  check(r.notice === notice, `the photosensitivity notice on the panel ("${r.notice}")`);
  check(/MIT licence, copyright the vyr developers/.test(r.licence) && r.release, 'the licence line; no release links outside a release');
}

async function play(context, base, outDir, notice) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${base}index.html`);
  await page.waitForFunction(() => window.vyrPage && window.vyrPage.state !== 'loading', null, { timeout: 300000 });
  await beforeStart(page, base, notice);
  check(await page.isEnabled('#start'), 'the start button is offered once the files are loaded and the demo started up');
  const first = await startRun(page, '#start', 'Start');
  // The demo clock starts with the first picture; from then on PLAY_SECONDS of it.
  await page.waitForFunction((s) => {
    const m = window.vyrPage.module;
    return window.vyrPage.state !== 'playing' || m._web_sync_report(0) >= s * 1000;
  }, PLAY_SECONDS, { timeout: 600000, polling: 250 });
  // The music against the clock: the median of five readings 200 ms apart, as a headless browser's
  // stand-in audio device advances its clock in uneven steps on a busy machine.
  const r = await page.evaluate(async () => {
    const m = window.vyrPage.module;
    const drifts = [];
    let clock = 0, music = 0;
    for (let i = 0; i < 5 && window.vyrPage.state === 'playing'; i++) {
      if (i) await new Promise((ok) => setTimeout(ok, 200));
      clock = m._web_sync_report(0);
      music = m._web_sync_report(1);
      drifts.push(music - clock);
    }
    drifts.sort((x, y) => x - y);
    return {
      state: window.vyrPage.state,
      audio: window.vyrPage.audioContext ? window.vyrPage.audioContext.state : 'none',
      clock, music, drift: drifts[drifts.length >> 1], drifts,
      frames: m._web_frame_count(),
      log: window.vyrPage.log.slice(-5),
    };
  });
  await page.screenshot({ path: join(outDir, 'web_play.png') });
  check(r.state === 'playing', `the demo plays (${r.state}${r.state === 'playing' ? '' : ': ' + r.log.join(' / ')})`);
  check(r.audio === 'running', `the audio context runs (${r.audio})`);
  check(r.music >= 0 && Math.abs(r.drift) <= 100,
        `the music is heard where the demo clock is after ${(r.clock / 1000).toFixed(1)} s: music ${r.music.toFixed(0)} ms, clock ${r.clock} ms (median of ${r.drifts.map((d) => d.toFixed(0)).join(', ')} ms: ${r.drift.toFixed(0)} ms)`);
  check(r.frames > PLAY_SECONDS, `frames drawn: ${r.frames} (${(r.frames / (r.clock / 1000)).toFixed(1)} per second)`);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.vyrPage.state !== 'playing', null, { timeout: 60000 });
  const end = await page.evaluate(() => window.vyrPage.lastEnd);
  check(end.state === 'ended' && end.code === 0 && await page.isVisible('#again'),
        `Escape ends the demo and the end state shows (${end.state}, exit code ${end.code}, "Play again" offered)`);
  // Play again: as fast a start; then the WebGL context lost while it plays ends that run.
  const again = await startRun(page, '#again', 'Play again');
  await page.evaluate(() => document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context').loseContext());
  await page.waitForFunction(() => window.vyrPage.state !== 'playing', null, { timeout: 60000 });
  const lost = await page.evaluate(() => ({ state: window.vyrPage.lastEnd.state, message: document.getElementById('message').textContent }));
  await page.waitForFunction(() => window.vyrPage.state === 'ready', null, { timeout: 300000, polling: 250 });
  check(lost.state === 'lost' && /WebGL context/.test(lost.message) && await page.isVisible('#again') && await page.isEnabled('#again'),
        `a lost WebGL context ends the run with a message and "Play again" (${lost.state}: "${lost.message}")`);
  check(errors.length === 0, `played page: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
  return { first, again };
}

// The page's links: each refused one shows its error on the page and in the title; the good ones give
// the time the program is started with.
const LINKS = [
  ['t=', 't: expected seconds'],
  ['t=1e2', 't: expected seconds'],
  ['t=0x10', 't: expected seconds'],
  [`t=${SEQUENCE.length_ms / 1000 + 0.5}`, 't: expected seconds'],
  ['t=-1', 't: expected seconds'],
  ['t=1.2.3', 't: expected seconds'],
  ['frame=xyz', 'frame: expected whole milliseconds'],
  ['frame=500000', 'frame: expected whole milliseconds'],
  ['frame=1.5', 'frame: expected whole milliseconds'],
  ['frame=', 'frame: expected whole milliseconds'],
  ['t=30&frame=1000', 'give one of them'],
  ['t=26.7', { mode: 'play', ms: 26700 }],
  ['t=0', { mode: 'play', ms: 0 }],
  ['t=.5', { mode: 'play', ms: 500 }],
  [`t=${SEQUENCE.length_ms / 1000}`, { mode: 'play', ms: SEQUENCE.length_ms }],
  ['frame=0', { mode: 'frame', ms: 0 }],
  [`frame=${SEQUENCE.length_ms}`, { mode: 'frame', ms: SEQUENCE.length_ms }],
  ['', { mode: 'play', ms: 0 }],
];

async function links(context, base) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  for (const [query, want] of LINKS) {
    if (typeof want === 'string') {
      await page.goto(`${base}index.html?${query}`);
      await page.waitForFunction(() => window.vyrPage && window.vyrPage.state === 'error', null, { timeout: 10000 }).catch(() => {});
      const r = await page.evaluate(() => ({ state: window.vyrPage.state, title: document.title,
        message: document.getElementById('message').hidden ? '' : document.getElementById('message').textContent }));
      check(r.state === 'error' && r.message.includes(want) && r.title.includes(r.message) && !(await page.isVisible('#start')),
            `?${query} refused on the page and in the title ("${r.title}")`);
    } else {
      const got = await page.evaluate((q) => window.vyrPage.parseLink(q ? '?' + q : ''), query);
      check(got.mode === want.mode && got.ms === want.ms && !got.error, `?${query} taken: ${JSON.stringify(got)}`);
    }
  }
  check(errors.length === 0, `link pages: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

// On an emulated phone either way round: the panel fits, a tap on Start starts picture and sound, the
// picture keeps 4:3 inside the screen, and a tap on it shows the controls.
async function phone(base, outDir) {
  // Software compositing here: with a phone's pixel ratio SwiftShader's compositor gives no frame for a
  // screenshot within Playwright's timeouts on this machine.
  const browser = await chromium.launch({ executablePath: process.env.VYR_CHROMIUM || '/usr/bin/chromium', headless: true,
                                          args: CHROMIUM_ARGS.concat(['--disable-gpu']) });
  try {
    for (const name of ['Pixel 5', 'Pixel 5 landscape']) {
      const context = await browser.newContext({ ...devices[name] });
      await context.addInitScript(LONG_TASKS_SCRIPT);
      context.setDefaultTimeout(120000);
      const page = await context.newPage();
      const errors = watchErrors(page);
      await page.goto(`${base}index.html`);
      await page.waitForFunction(() => window.vyrPage.state === 'ready', null, { timeout: 300000, polling: 250 });
      const view = page.viewportSize();
      const inside = (b) => b && b.x >= 0 && b.y >= 0 && b.x + b.width <= view.width + 0.5 && b.y + b.height <= view.height + 0.5;
      const panel = await page.locator('#panel').boundingBox();
      const scrolls = await page.evaluate(() => { const p = document.getElementById('panel'); return p.scrollHeight > p.clientHeight + 1; });
      check(inside(panel) && !scrolls, `${name} (${view.width}x${view.height}): the panel fits (${panel.width.toFixed(0)}x${panel.height.toFixed(0)})`);
      await startRun(page, '#start', `${name}: a tap on Start`, true);
      const picture = await page.locator('#canvas').boundingBox();
      const audio = await page.evaluate(() => window.vyrPage.audioContext && window.vyrPage.audioContext.state);
      check(inside(picture) && Math.abs(picture.width * 3 - picture.height * 4) <= 4 &&
            (Math.abs(picture.width - view.width) < 1 || Math.abs(picture.height - view.height) < 1),
            `${name}: the picture keeps 4:3 with bars (${picture.width.toFixed(0)}x${picture.height.toFixed(0)}), the sound ${audio}`);
      const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('controls')).opacity);
      await page.tap('#canvas');
      const shown = await page.waitForFunction(() => document.getElementById('controls').classList.contains('shown'), null, { timeout: 10000 })
        .then(() => page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '1', null, { timeout: 10000 }))
        .then(() => true, () => false);
      await page.screenshot({ path: join(outDir, `web_${name.replace(/ /g, '_')}.png`) });
      check(hidden < 1 && shown && await page.isVisible('#escape'), `${name}: a tap on the picture shows the controls (opacity ${hidden} before)`);
      check(audio === 'running', `${name}: the sound runs`);
      await page.tap('#escape');
      await page.waitForFunction(() => window.vyrPage.state !== 'playing', null, { timeout: 60000 });
      check(errors.length === 0, `${name}: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

// The page served from a release: its folder vyr-VERSION-web beside the release files and SHA256SUMS.
async function release(context, root) {
  const dir = mkdtempSync(join(tmpdir(), 'vyr-release-'));
  const web = join(dir, 'vyr-1.0.0-web');
  mkdirSync(web);
  for (const f of readdirSync(root)) symlinkSync(resolve(root, f), join(web, f));
  symlinkSync(resolve(dirname(fileURLToPath(import.meta.url)), '../../LICENSE'), join(web, 'LICENSE'));
  const names = ['vyr-1.0.0-linux-x86_64.tar.gz', 'vyr-1.0.0-win64.zip', 'vyr-1.0.0-web.zip', 'vyr-1.0.0-1080p60.mp4'];
  writeFileSync(join(dir, 'SHA256SUMS'), names.map((n) => `${'0'.repeat(64)}  ${n}\n`).join(''));
  const server = await startServer(dir);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`http://127.0.0.1:${server.address().port}/vyr-1.0.0-web/index.html`);
  await page.waitForSelector('#release', { state: 'visible', timeout: 60000 }).catch(() => {});
  const r = await page.evaluate(() => ({
    links: [...document.querySelectorAll('#release a')].map((a) => a.getAttribute('href')),
    licence: document.getElementById('licence').getAttribute('href'),
  }));
  const licence = await page.evaluate(() => fetch(document.getElementById('licence').href).then((x) => x.status));
  check(names.every((n) => r.links.includes('../' + n)) && r.links.includes('../SHA256SUMS') && r.licence === 'LICENSE' && licence === 200,
        `served from a release: links to ${r.links.join(', ')}; the licence ${r.licence} (${licence})`);
  check(errors.length === 0, `release page: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
  server.close();
  rmSync(dir, { recursive: true });
}

async function missingFile(context, root) {
  const server = await startServer(root, 0, { hide: ['vyr.data'] });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const page = await context.newPage();
  await page.goto(`${base}index.html`);
  await page.waitForSelector('#message', { state: 'visible', timeout: 60000 });
  const text = await page.textContent('#message');
  check(/vyr\.data could not be loaded: 404/.test(text), `a missing content file is named on the page ("${text}")`);
  check(!(await page.isVisible('#start')), 'and no start button is offered');
  await page.close();
  server.close();
}

async function main() {
  const [root, shotDir, outDir] = process.argv.slice(2);
  if (!root || !shotDir || !outDir) {
    console.error('usage: node page_test.mjs WEB_RUN_DIR NATIVE_SHOT_DIR OUTPUT_DIR');
    process.exit(2);
  }
  mkdirSync(outDir, { recursive: true });
  const server = await startServer(root);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await launchChromium(join(outDir, 'profile'));
  try {
    const only = process.env.VYR_WEB_ONLY || 'frames,play,links,phone,release,missing';
    const notice = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../release/photosensitivity.txt'), 'utf8').split('\n')[0];
    if (only.includes('frames')) await frames(context, base, shotDir, outDir);
    if (only.includes('play')) await play(context, base, outDir, notice);
    if (only.includes('links')) await links(context, base);
    if (only.includes('phone')) await phone(base, outDir);
    if (only.includes('release')) await release(context, root);
    if (only.includes('missing')) await missingFile(context, root);
  } catch (e) {
    check(false, `the test ran to its end: ${e.stack || e}`);
  } finally {
    await context.close();
    server.close();
  }
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

if (process.argv[1] && process.argv[1].endsWith('page_test.mjs')) main();
