// Replays one draw written by webgl_stalls.mjs (DUMP_DRAW) alone in a fresh page of the same browser:
// the program's sources (SOURCES: vertex shader, a line "----", fragment shader, as webgl_stalls.mjs
// logs them), its uniforms, vertex and index data and GL state, timed with a one-pixel readPixels after
// each of three draws; VARIANTS (comma-separated) change the shaders: full (as given), flatfs (the
// colour alone), texonly, notexdiv, nolight, nofog. ATTRS: the context's attributes as JSON.
//   VYR_CHROMIUM_GL=... scripts/virtual-display node bench/web/webgl_replay.mjs SOURCES DRAW_JSON [VARIANTS]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { launchChromium } from '../../tests/web/page_test.mjs';
const [vs0, fs0] = readFileSync(process.argv[2], 'utf8').split('\n----\n');
const dump = JSON.parse(readFileSync(process.argv[3], 'utf8'));
const variants = (process.argv[4] || 'full').split(',');
const context = await launchChromium(join(tmpdir(), `vyr-replay-${process.pid}`));
const page = await context.newPage();
page.on('console', (m) => console.log(m.text()));
try {
  for (const variant of variants) {
    let vs = vs0, fs = fs0;
    if (variant === 'flatfs') fs = 'precision highp float;\nvarying vec4 v_color;\nvoid main() { gl_FragColor = v_color; }\n';
    if (variant === 'texonly') fs = 'precision highp float;\nvarying vec4 v_tex;\nuniform sampler2D u_sampler;\nvoid main() { gl_FragColor = texture2D(u_sampler, v_tex.xy / v_tex.w); }\n';
    if (variant === 'notexdiv') fs = fs0.replace('v_tex.xy / v_tex.w', 'v_tex.xy');
    if (variant === 'nolight') vs = vs0.replace(/vec3 col = u_scene.rgb;[\s\S]*v_color = clamp\(vec4\(col, u_scene.a\), 0.0, 1.0\);/, 'v_color = vec4(1.0);');
    if (variant === 'nofog') fs = fs0.replace(/float fogf[^\n]*\n[^\n]*\n/, '');
    const r = await page.evaluate(async ([vs, fs, d, process_attrs]) => {
      const c = document.createElement('canvas'); c.width = 800; c.height = 600; document.body.appendChild(c);
      const g = c.getContext('webgl', JSON.parse(process_attrs));
      const sh = (t, s) => { const o = g.createShader(t); g.shaderSource(o, s); g.compileShader(o); if (!g.getShaderParameter(o, g.COMPILE_STATUS)) throw new Error(g.getShaderInfoLog(o)); return o; };
      const p = g.createProgram();
      g.attachShader(p, sh(g.VERTEX_SHADER, vs)); g.attachShader(p, sh(g.FRAGMENT_SHADER, fs));
      g.linkProgram(p); g.useProgram(p);
      g.getExtension('OES_element_index_uint');
      const bytes = (b64) => Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
      for (const [n, a] of Object.entries(d.attribs)) {
        const loc = g.getAttribLocation(p, n); if (loc < 0) continue;
        if (a.value) { g.disableVertexAttribArray(loc); g.vertexAttrib4fv(loc, a.value); continue; }
        const b = g.createBuffer(); g.bindBuffer(g.ARRAY_BUFFER, b); g.bufferData(g.ARRAY_BUFFER, bytes(a.data), g.STATIC_DRAW);
        g.enableVertexAttribArray(loc); g.vertexAttribPointer(loc, a.size, a.type, a.norm, a.stride, a.offset);
      }
      const ib = g.createBuffer(); g.bindBuffer(g.ELEMENT_ARRAY_BUFFER, ib); g.bufferData(g.ELEMENT_ARRAY_BUFFER, bytes(d.elements), g.STATIC_DRAW);
      const t = g.createTexture(); g.bindTexture(g.TEXTURE_2D, t);
      const [, , ifmt, w, h, , fmt, type] = d.texture;
      const ch = fmt === g.RGB ? 3 : fmt === g.RGBA ? 4 : 1;
      const texels = new Uint8Array(w * h * ch); for (let i = 0; i < texels.length; i++) texels[i] = (i * 37) & 255;
      g.texImage2D(g.TEXTURE_2D, 0, ifmt, w, h, 0, fmt, type, texels);
      [g.TEXTURE_MIN_FILTER, g.TEXTURE_MAG_FILTER, g.TEXTURE_WRAP_S, g.TEXTURE_WRAP_T].forEach((q, i) => g.texParameteri(g.TEXTURE_2D, q, d.texparams[i]));
      for (const [n, v] of Object.entries(d.uniforms)) {
        const loc = g.getUniformLocation(p, n); if (!loc) continue;
        if (Array.isArray(v)) { if (v.length === 16) g.uniformMatrix4fv(loc, false, v); else if (v.length === 4) g.uniform4fv(loc, v); else if (v.length === 3) g.uniform3fv(loc, v); }
        else if (n === 'u_sampler') g.uniform1i(loc, 0); else g.uniform1f(loc, v);
      }
      if (d.state.depth) { g.enable(g.DEPTH_TEST); g.depthFunc(d.state.depthFunc); }
      if (d.state.cull) g.enable(g.CULL_FACE);
      const px = new Uint8Array(4), out = [];
      g.readPixels(0, 0, 1, 1, g.RGBA, g.UNSIGNED_BYTE, px);
      for (let k = 0; k < 3; k++) {
        g.clear(g.COLOR_BUFFER_BIT | g.DEPTH_BUFFER_BIT);
        const a = performance.now();
        g.drawElements(d.draw[0], d.draw[1], d.draw[2], d.draw[3]);
        g.readPixels(0, 0, 1, 1, g.RGBA, g.UNSIGNED_BYTE, px);
        out.push((performance.now() - a).toFixed(1));
      }
      c.remove();
      return out.join(' ');
    }, [vs, fs, dump, process.env.ATTRS || '{"antialias":false,"depth":true,"stencil":true}']);
    console.log(variant.padEnd(10), r, 'ms');
  }
} finally { await context.close(); }
