// A static file server for the page, on this machine only (127.0.0.1). Serves the files of one
// folder, nothing outside it.
//
//   node web/serve.mjs FOLDER [PORT]      (port 0: any free one; it prints the page's address)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

export function serve(folder, port = 0) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(wanted === '/' ? '/index.html' : wanted));
    let real = '';
    try { real = fs.realpathSync(file); } catch { /* not there */ }
    if (!real || (real !== root && !real.startsWith(root + path.sep)) ||
        !fs.statSync(real).isFile()) {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'content-type': types[path.extname(real)] || 'application/octet-stream',
      'cache-control': 'no-cache',
    });
    fs.createReadStream(real).pipe(response);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === fs.realpathSync(process.argv[1])) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(folder, Number(port ?? 8080));
  console.log(`the page: http://127.0.0.1:${server.address().port}/ (Ctrl-C ends)`);
}
