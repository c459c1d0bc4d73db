// The browser build in headless Chromium (SwiftShader's WebGL), driven through playwright-core:
//   1. ?frame=MS at a time of each segment against the native vyr_shot picture of that time (PSNR),
//   2. the page played from its start button for 20 s: no console error, the audio context running,
//      the music heard where the demo clock is, frames drawn; Escape ends it and the end state shows,
//   3. the content package missing: the page says which file could not be loaded.
// scripts/test-web makes the native pictures and runs this with:
//   node page_test.mjs WEB_RUN_DIR NATIVE_SHOT_DIR OUTPUT_DIR
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../../scripts/web/serve.mjs';

export const SEGMENT_TIMES = [5000, 15000, 34000, 80000, 110000, 128000];
const MIN_PSNR = 30;
const PLAY_SECONDS = Number(process.env.VYR_WEB_PLAY_SECONDS || 20);

// The flags headless Chromium needs on this machine, SwiftShader's WebGL among them.
export const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export async function launchChromium(profileDir) {
  mkdirSync(profileDir, { recursive: true });
  return chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.VYR_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1024, height: 768 },
    deviceScaleFactor: 1,
  });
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
  for (const t of SEGMENT_TIMES) {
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
    check(p >= MIN_PSNR, `?frame=${t} against vyr_shot: PSNR ${p.toFixed(2)} dB (at least ${MIN_PSNR})`);
  }
  check(errors.length === 0, `?frame pages: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

async function play(context, base, outDir) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(`${base}index.html`);
  await page.waitForFunction(() => window.vyrPage && window.vyrPage.state !== 'loading', null, { timeout: 120000 });
  check(await page.isEnabled('#start'), 'the start button is offered once the files are loaded');
  await page.click('#start');
  // The demo clock starts once everything is loaded; from then on PLAY_SECONDS of it.
  await page.waitForFunction((s) => {
    const m = window.vyrPage.module;
    return window.vyrPage.state !== 'playing' || (m && m._web_sync_report(0) >= s * 1000);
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
  const end = await page.evaluate(() => ({ state: window.vyrPage.state, code: window.vyrPage.exitCode }));
  check(end.state === 'ended' && end.code === 0 && await page.isVisible('#again'),
        `Escape ends the demo and the end state shows (${end.state}, exit code ${end.code}, "Play again" offered)`);
  check(errors.length === 0, `played page: no console error${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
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
    const only = process.env.VYR_WEB_ONLY || 'frames,play,missing';
    if (only.includes('frames')) await frames(context, base, shotDir, outDir);
    if (only.includes('play')) await play(context, base, outDir);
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
