// web-server.js: serves a folder of static files on 127.0.0.1, as any static host would, for
// `tools/run.sh --web` and the browser tests, gzip-compressed where the browser accepts it. Run as
// `node tools/web-server.js DIR [PORT]`: it prints the site's address on a line of its own and
// serves until stopped.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.css': 'text/css', '.webmanifest': 'application/manifest+json',
};

// PNG files are compressed already.
const compressible = new Set(['.html', '.js', '.wasm', '.css', '.webmanifest', '.json', '.svg', '.txt', '.dat']);

// Whether an Accept-Encoding header takes gzip: named, or by "*", with a weight above 0.
function acceptsGzip(header) {
  return String(header || '').split(',').some((part) => {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (coding !== 'gzip' && coding !== '*') return false;
    const weight = parameters.find((p) => p.startsWith('q='));
    return !weight || Number(weight.slice(2)) > 0;
  });
}

// The gzip form of each file served, made once for each version of the file.
const compressed = new Map();
function gzipOf(file, data, modified) {
  const known = compressed.get(file);
  if (known && known.modified === modified && known.size === data.length) return known.gz;
  const gz = zlib.gzipSync(data);
  compressed.set(file, { modified, size: data.length, gz });
  return gz;
}

// Starts the server; resolves to its address once it listens. Port 0 takes a free one.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch (error) {
      response.writeHead(400).end(); // a malformed address names no file
      return;
    }
    let file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (name.endsWith('/')) file = path.join(file, 'index.html');
    fs.stat(file, (statError, stat) => fs.readFile(file, (error, data) => {
      if (statError || error) {
        response.writeHead(404).end();
        return;
      }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache' };
      let body = data;
      if (compressible.has(path.extname(file))) {
        headers.Vary = 'Accept-Encoding';
        if (acceptsGzip(request.headers['accept-encoding'])) {
          body = gzipOf(file, data, stat.mtimeMs);
          headers['Content-Encoding'] = 'gzip';
        }
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    }));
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
