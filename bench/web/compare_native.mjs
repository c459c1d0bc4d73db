// The page's frame times beside the native program's, per segment, from scripts/bench-web --llvmpipe's
// runs: DIR holds page.N and native.N (N = 1..RUNS), the JSON of frame_times.mjs --json and of bench_segments
// (its --benchmark_out). Prints per segment the median over the runs of each side's median frame time and the
// page's as a multiple of the native one.
//   node compare_native.mjs DIR RUNS
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const [dir, runs] = [process.argv[2], Number(process.argv[3] || 1)];
const median = (v) => {
  const s = v.filter(Number.isFinite).sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const page = {}, native = {};
for (let run = 1; run <= runs; run++) {
  for (const r of JSON.parse(readFileSync(join(dir, `page.${run}`), 'utf8')))
    (page[r.segment] ||= []).push(r.frames ? r.median_ms : NaN);
  for (const b of JSON.parse(readFileSync(join(dir, `native.${run}`), 'utf8')).benchmarks) {
    const m = /^BM_Segment\/(\d+)/.exec(b.name);
    if (m) (native[m[1]] ||= []).push(b.median_ms);
  }
}
const f = (v, w) => (Number.isFinite(v) ? v.toFixed(1) : '-').padStart(w);
console.log(`medians of ${runs} run(s), ms per frame`);
console.log('segment  native  page   page/native');
for (const s of Object.keys(page).sort((a, b) => a - b)) {
  const n = median(native[s] || []), p = median(page[s]);
  console.log(`${s.padStart(7)}  ${f(n, 6)}  ${f(p, 6)}  ${f(p / n, 6)}`);
}
