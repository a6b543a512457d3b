// web-server.js: serves a folder of static files on 127.0.0.1, as any static host would, for
// `tools/run.sh --web` and the browser tests. Run as `node tools/web-server.js DIR [PORT]`: it
// prints the site's address on a line of its own and serves until stopped.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.css': 'text/css', '.webmanifest': 'application/manifest+json',
};

// Starts the server; resolves to its address once it listens. Port 0 takes a free one.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    let file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (name.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache' });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = path.resolve(process.argv[2] || '.');
  const started = ({ url }) => {
    console.log(`Serving ${root} until stopped (Ctrl+C), at`);
    console.log(url);
  };
  // A port in use already gives way to any free one.
  serve(root, Number(process.argv[3] || 0)).then(started, (error) => {
    if (error.code !== 'EADDRINUSE') throw error;
    return serve(root, 0).then(started);
  });
}
