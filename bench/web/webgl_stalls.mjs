// Where the page's start-up stalls in the browser's GL: loads the page (?t=T) in Chromium with
// VYR_CHROMIUM_GL's flags, follows its state and console, and wraps every WebGL method of the page:
//   - a call that takes over SLOW_MS (200) milliseconds is logged with its arguments,
//   - FINISH_EACH=1: after each call that draws or uploads, a one-pixel readPixels waits for the GPU
//     process to finish it (WebGL's finish does not wait in Chromium), so the slow call is the one
//     whose work is slow,
//   - LOG_DRAWS=1: each draw, clear, upload, compile and link is logged before it runs (with the
//     program's number, its texture's filter and blending), and each linked program's sources,
//   - DUMP_DRAW=COUNT DUMP_PROG=N: the first drawElements of COUNT indices with program N is written to
//     DUMP_FILE (draw-dump in the current folder) with its uniforms, vertex and index data, texture size and GL state, for
//     webgl_replay.mjs,
//   - HEADED=1: Chromium with a window (under the virtual display) instead of headless.
// Every 10 s the WebGL calls with the most time so far. Ends when the page is ready (or after POLLS
// half-second polls).
//   VYR_CHROMIUM_GL="--use-gl=angle --use-angle=gl --ignore-gpu-blocklist" scripts/virtual-display \
//     node bench/web/webgl_stalls.mjs build-web/run [T]
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { launchChromium } from '../../tests/web/page_test.mjs';
import { startServer } from '../../scripts/web/serve.mjs';
const root = process.argv[2];
const t = process.argv[3] || '0';
const server = await startServer(root);
const base = `http://127.0.0.1:${server.address().port}/`;
const context = await launchChromium(join(tmpdir(), `vyr-stalls-${process.pid}`), { headless: !process.env.HEADED });
const t0 = Date.now();
const ts = () => ((Date.now() - t0) / 1000).toFixed(1).padStart(7);
await context.addInitScript(`window.vyrB64 = (u) => { let s = ''; for (let i = 0; i < u.length; i += 8192) s += String.fromCharCode.apply(null, Array.from(u.subarray(i, i + 8192))); return btoa(s); };
window.vyrGl = { n: 0, calls: {}, slow: 0 }; const readPx = WebGLRenderingContext.prototype.readPixels;
  const fmt = (args) => Array.from(args).map(x => typeof x === 'number' ? x : (x && x.constructor ? x.constructor.name + (x.length !== undefined ? '[' + x.length + ']' : '') : typeof x)).join(',');
  for (const name of Object.getOwnPropertyNames(WebGLRenderingContext.prototype)) {
    const d = Object.getOwnPropertyDescriptor(WebGLRenderingContext.prototype, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    WebGLRenderingContext.prototype[name] = function () {
      if (name === 'bufferData' || name === 'bufferSubData') {
        // a copy of each buffer's bytes, for the dump
        const b = this.getParameter(arguments[0] === this.ARRAY_BUFFER ? this.ARRAY_BUFFER_BINDING : this.ELEMENT_ARRAY_BUFFER_BINDING);
        window.vyrBufs = window.vyrBufs || new Map();
        const d = arguments[name === 'bufferData' ? 1 : 2], u = window.vyrBufs.get(b);
        if (name === 'bufferData' && d && d.buffer) window.vyrBufs.set(b, new Uint8Array(d.buffer.slice(d.byteOffset, d.byteOffset + d.byteLength)));
        if (name === 'bufferData' && typeof d === 'number') window.vyrBufs.set(b, new Uint8Array(d));
        if (name === 'bufferSubData' && d && d.buffer && u) u.set(new Uint8Array(d.buffer, d.byteOffset, d.byteLength), arguments[1]);
      }
      if (name === 'texImage2D' && arguments.length === 9) {
        window.vyrTex = window.vyrTex || new Map();
        window.vyrTex.set(this.getParameter(this.TEXTURE_BINDING_2D), Array.from(arguments).slice(0, 8));
      }
      if (${process.env.DUMP_DRAW ? 'true' : 'false'} && !window.vyrDumped && name === 'drawElements' && arguments[1] === Number('${process.env.DUMP_DRAW || 0}') && window.vyrProgIds.get(this.getParameter(this.CURRENT_PROGRAM)) === Number('${process.env.DUMP_PROG || 0}')) {
        window.vyrDumped = true;
        try {
        const g = this, p = g.getParameter(g.CURRENT_PROGRAM), d = { uniforms: {}, attribs: {}, draw: Array.from(arguments) };
        const nu = g.getProgramParameter(p, g.ACTIVE_UNIFORMS);
        for (let i = 0; i < nu; i++) { const info = g.getActiveUniform(p, i); const base = info.name.replace(/\\[0\\]$/, '');
          for (let k = 0; k < info.size; k++) { const n = info.size > 1 ? base + '[' + k + ']' : base; const ul = g.getUniformLocation(p, n); if (!ul) { console.log('no uniform ' + n); continue; } const v = g.getUniform(p, ul); d.uniforms[n] = v && v.length !== undefined ? Array.from(v) : v; } }
        for (const an of ['a_pos', 'a_color', 'a_normal', 'a_tex']) { const loc = g.getAttribLocation(p, an); if (loc < 0) continue;
          const en = g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_ENABLED);
          const b = g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
          d.attribs[an] = en ? { size: g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_SIZE), type: g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_TYPE), norm: g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_NORMALIZED), stride: g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_STRIDE), offset: g.getVertexAttribOffset(loc, g.VERTEX_ATTRIB_ARRAY_POINTER), data: b && window.vyrBufs.get(b) ? window.vyrB64(window.vyrBufs.get(b)) : null } : { value: Array.from(g.getVertexAttrib(loc, g.CURRENT_VERTEX_ATTRIB)) }; }
        const eb = g.getParameter(g.ELEMENT_ARRAY_BUFFER_BINDING);
        d.elements = window.vyrB64(window.vyrBufs.get(eb));
        const tb = g.getParameter(g.TEXTURE_BINDING_2D);
        d.texture = window.vyrTex.get(tb);
        d.texparams = [g.TEXTURE_MIN_FILTER, g.TEXTURE_MAG_FILTER, g.TEXTURE_WRAP_S, g.TEXTURE_WRAP_T].map((q) => g.getTexParameter(g.TEXTURE_2D, q));
        d.state = { depth: g.isEnabled(g.DEPTH_TEST), depthFunc: g.getParameter(g.DEPTH_FUNC), cull: g.isEnabled(g.CULL_FACE), blend: g.isEnabled(g.BLEND), viewport: Array.from(g.getParameter(g.VIEWPORT)), depthRange: Array.from(g.getParameter(g.DEPTH_RANGE)) };
        const P = (q) => { const v = g.getParameter(q); return v && typeof v === 'object' && v.length !== undefined ? Array.from(v) : v; };
        d.more = { stencil: g.isEnabled(g.STENCIL_TEST), stencilFunc: [P(g.STENCIL_FUNC), P(g.STENCIL_REF), P(g.STENCIL_VALUE_MASK)], stencilOps: [P(g.STENCIL_FAIL), P(g.STENCIL_PASS_DEPTH_FAIL), P(g.STENCIL_PASS_DEPTH_PASS)], stencilBack: [P(g.STENCIL_BACK_FUNC), P(g.STENCIL_BACK_FAIL), P(g.STENCIL_BACK_PASS_DEPTH_FAIL), P(g.STENCIL_BACK_PASS_DEPTH_PASS)], stencilWriteMask: P(g.STENCIL_WRITEMASK),
          scissor: g.isEnabled(g.SCISSOR_TEST), scissorBox: P(g.SCISSOR_BOX), colorMask: P(g.COLOR_WRITEMASK), depthMask: P(g.DEPTH_WRITEMASK), polygonOffset: [g.isEnabled(g.POLYGON_OFFSET_FILL), P(g.POLYGON_OFFSET_FACTOR), P(g.POLYGON_OFFSET_UNITS)], frontFace: P(g.FRONT_FACE), cullFace: P(g.CULL_FACE_MODE),
          a2c: g.isEnabled(g.SAMPLE_ALPHA_TO_COVERAGE), coverage: g.isEnabled(g.SAMPLE_COVERAGE), dither: g.isEnabled(g.DITHER), blendFunc: [P(g.BLEND_SRC_RGB), P(g.BLEND_DST_RGB)], activeTexture: P(g.ACTIVE_TEXTURE), ctx: g.getContextAttributes(), attribs: [] };
        for (let loc = 0; loc < 8; loc++) d.more.attribs.push([loc, g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_ENABLED), g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_SIZE), g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_STRIDE), !!g.getVertexAttrib(loc, g.VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), Array.from(g.getVertexAttrib(loc, g.CURRENT_VERTEX_ATTRIB))]);
        d.more.locs = ['a_pos', 'a_color', 'a_normal', 'a_tex'].map((n) => g.getAttribLocation(p, n));
        console.log('DUMP ' + JSON.stringify(d));
        } catch (e) { console.log('dump failed ' + e + ' ' + e.stack); }
      }
      const a = performance.now();
      if (${process.env.LOG_DRAWS ? 'true' : 'false'} && /^(draw|clear$|copyTex|readPixels|texImage|texSubImage|generateMipmap|compileShader|linkProgram)/.test(name))
        console.log('before ' + (window.vyrGl.n + 1) + ' ' + name + '(' + fmt(arguments) + ') viewport ' + Array.from(this.getParameter(this.VIEWPORT)) + ' fb ' + (this.getParameter(this.FRAMEBUFFER_BINDING) ? 'fbo' : 'default') + ' prog ' + (this.getParameter(this.CURRENT_PROGRAM) ? 'y' : 'n') + (/^draw/.test(name) ? ' P' + (window.vyrProgIds && window.vyrProgIds.get(this.getParameter(this.CURRENT_PROGRAM))) + ' tex ' + (this.getParameter(this.TEXTURE_BINDING_2D) ? this.getTexParameter(this.TEXTURE_2D, this.TEXTURE_MIN_FILTER) : 'none') + ' blend ' + this.isEnabled(this.BLEND) : ''));
      const r = f.apply(this, arguments);
      if (name === 'linkProgram') {
        window.vyrProgIds = window.vyrProgIds || new Map();
        const id = window.vyrProgIds.size + 1;
        window.vyrProgIds.set(arguments[0], id);
        console.log('program P' + id + '\\n' + this.getAttachedShaders(arguments[0]).map((sh) => this.getShaderSource(sh)).join('\\n----\\n'));
      }
      if (${process.env.FINISH_EACH ? 'true' : 'false'} && name !== 'finish' && !/^(get|is|uniform|enable|disable|bind|vertexAttrib|blend|depth|stencil|color|cull|front|active|pixelStore|texP|create|delete|shader|attach|compile|link|use|buffer)/.test(name)) { const px = new Uint8Array(4); readPx.call(this, 0, 0, 1, 1, this.RGBA, this.UNSIGNED_BYTE, px); }
      const ms = performance.now() - a;
      const g = window.vyrGl; g.n++;
      const c = g.calls[name] || (g.calls[name] = [0, 0]); c[0]++; c[1] += ms;
      if (ms > Number('${process.env.SLOW_MS || 200}')) console.log('slow WebGL call ' + name + ' ' + ms.toFixed(0) + ' ms (call ' + g.n + ') args ' + fmt(arguments));
      return r;
    };
  }`);
const page = await context.newPage();
page.on('console', (m) => m.text().startsWith('DUMP ') ? writeFileSync(process.env.DUMP_FILE || 'draw-dump', m.text().slice(5)) : console.log(ts(), 'console', m.type(), (m.text().startsWith('program') ? m.text() : m.text().slice(0, 300))));
page.on('pageerror', (e) => console.log(ts(), 'pageerror', String(e)));
try {
  await page.goto(`${base}index.html?t=${t}`);
  let last = '';
  for (let i = 0; i < Number(process.env.POLLS || 2000); i++) {
    const s = await page.evaluate(() => [window.vyrPage.state, document.getElementById('status').textContent, document.getElementById('progress-bar').style.width].join(' | ')).catch((e) => 'eval failed ' + e);
    if (s !== last) { console.log(ts(), 'state', s); last = s; }
    if (i % 20 == 0) console.log(ts(), 'calls', await page.evaluate(() => JSON.stringify(Object.entries(window.vyrGl.calls).sort((a, b) => b[1][1] - a[1][1]).slice(0, 8).map(([k, v]) => [k, v[0], Math.round(v[1])]))).catch((e) => 'eval failed'));
    if (s.startsWith('ready') || s.startsWith('error')) break;
    await new Promise((r) => setTimeout(r, 500));
  }
  const renderer = await page.evaluate(() => {
    const g = document.createElement('canvas').getContext('webgl');
    const x = g.getExtension('WEBGL_debug_renderer_info');
    return x ? g.getParameter(x.UNMASKED_RENDERER_WEBGL) : g.getParameter(g.RENDERER);
  });
  console.log(ts(), 'renderer', renderer);
} finally {
  await context.close();
  server.close();
}
