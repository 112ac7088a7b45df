// The page around dospc: the canvas it draws on, the keys and buttons it takes, the chooser, and
// C: as a zip. dospc-page.js reads Module.page (page.cpp); ?run=novell|netbios|filer picks the
// first run.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d');
  var chooser = document.getElementById('program');
  var state = document.getElementById('state');
  var picture = null;
  var runs = { novell: 0, netbios: 1, filer: 2 };
  var Kind = { key: 1, ctrlBreak: 2, nextDiskette: 3, stop: 4, mouse: 5 };
  var Mouse = { move: 0, press: 1, release: 2, wheel: 3 };

  var page = {
    events: [],
    choice: -1,
    running: false,
    waiting: false,
    ended: null,  // {status, message} of the last run, until the next one starts
    show: function (rgb, width, height) {
      if (!picture || picture.width !== width || picture.height !== height) {
        canvas.width = width;
        canvas.height = height;
        picture = context.createImageData(width, height);
      }
      var d = picture.data;
      for (var i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        d[j] = rgb[i];
        d[j + 1] = rgb[i + 1];
        d[j + 2] = rgb[i + 2];
        d[j + 3] = 255;
      }
      context.putImageData(picture, 0, 0);
    },
    status: function (diskettes, waiting) {
      document.getElementById('diskettes').textContent = diskettes;
      page.waiting = waiting;
      if (page.running) state.textContent = waiting ? 'Waiting for a key' : 'Running';
    },
    finished: function (status, message) {
      page.running = false;
      page.waiting = false;
      page.events = [];
      if (page.choice >= 0) return;  // restarted: the next run follows at once
      page.ended = { status: status, message: message };
      state.className = 'ended';
      state.textContent = 'Ended with status ' + status + (message ? ' (' + message + ')' : '') +
        ': press Restart';
    },
  };

  function start(choice) {
    page.events = page.running ? [{ kind: Kind.stop }] : [];
    page.choice = choice;
    page.running = true;
    page.ended = null;
    state.className = '';
    state.textContent = 'Running';
    canvas.focus();
  }

  function button(id, action) {
    document.getElementById(id).addEventListener('click', function () {
      action();
      canvas.focus();
    });
  }
  button('start', function () { start(Number(chooser.value)); });
  chooser.addEventListener('change', function () { start(Number(chooser.value)); });
  button('next', function () { if (page.running) page.events.push({ kind: Kind.nextDiskette }); });
  button('break', function () { if (page.running) page.events.push({ kind: Kind.ctrlBreak }); });
  button('download', function () { download(zip('/run/c'), 'C.zip'); });

  // Every key goes to the program while it runs (the key map in dospc drops those it does not
  // know), except in the chooser.
  window.addEventListener('keydown', function (e) {
    if (e.target === chooser || !page.running) return;
    e.preventDefault();
    page.events.push({ kind: Kind.key, code: e.code, key: e.key, shift: e.shiftKey,
                       ctrl: e.ctrlKey, alt: e.altKey });
  });

  // The pointer over the screen is the PC's mouse: its cell (80 by 25 over the canvas as it is
  // shown), moves when the cell changes, presses and releases of the three buttons, the wheel.
  var lastCell = null;
  function cell(e) {
    var r = canvas.getBoundingClientRect();
    return {
      row: Math.floor((e.clientY - r.top) * 25 / r.height),
      column: Math.floor((e.clientX - r.left) * 80 / r.width),
    };
  }
  function mouse(action, e, extra) {
    if (!page.running) return;
    var at = cell(e);
    var event = { kind: Kind.mouse, action: action, button: 0, row: at.row, column: at.column };
    for (var k in extra) event[k] = extra[k];
    page.events.push(event);
    lastCell = at;
  }
  var buttons = { 0: 0, 1: 2, 2: 1 };  // the browser's left, middle, right: the driver's
  canvas.addEventListener('pointerdown', function (e) {
    if (!(e.button in buttons)) return;
    canvas.setPointerCapture(e.pointerId);
    canvas.focus();
    e.preventDefault();
    mouse(Mouse.press, e, { button: buttons[e.button] });
  });
  canvas.addEventListener('pointerup', function (e) {
    if (!(e.button in buttons)) return;
    e.preventDefault();
    mouse(Mouse.release, e, { button: buttons[e.button] });
  });
  canvas.addEventListener('pointermove', function (e) {
    var at = cell(e);
    if (lastCell && at.row === lastCell.row && at.column === lastCell.column) return;
    mouse(Mouse.move, e, {});
  });
  canvas.addEventListener('wheel', function (e) {
    if (!page.running || e.deltaY === 0) return;
    e.preventDefault();
    mouse(Mouse.wheel, e, { wheel: e.deltaY > 0 ? 1 : -1 });
  }, { passive: false });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // A zip of a folder of the page's files, stored (no compression), with the files' DOS times.
  var crcTable = (function () {
    var t = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes) {
    var c = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  function files(folder, prefix, out) {
    Module.FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      var st = Module.FS.stat(path);
      if (Module.FS.isDir(st.mode)) {
        files(path, prefix + name + '/', out);
      } else {
        out.push({ name: prefix + name, data: Module.FS.readFile(path), time: st.mtime });
      }
    });
    return out;
  }
  function zip(folder) {
    var entries = [];
    try { entries = files(folder, '', []); } catch (e) { /* no such folder yet: an empty zip */ }
    var parts = [];
    var central = [];
    var offset = 0;
    function header(size) { var b = new DataView(new ArrayBuffer(size)); return b; }
    entries.forEach(function (f) {
      var name = new TextEncoder().encode(f.name);
      var t = new Date(f.time);
      var dosTime = (t.getHours() << 11) | (t.getMinutes() << 5) | (t.getSeconds() >> 1);
      var dosDate = ((t.getFullYear() - 1980) << 9) | ((t.getMonth() + 1) << 5) | t.getDate();
      var crc = crc32(f.data);
      var local = header(30);
      local.setUint32(0, 0x04034B50, true);
      local.setUint16(4, 10, true);
      local.setUint16(10, dosTime, true);
      local.setUint16(12, dosDate, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, f.data.length, true);
      local.setUint32(22, f.data.length, true);
      local.setUint16(26, name.length, true);
      var entry = header(46);
      entry.setUint32(0, 0x02014B50, true);
      entry.setUint16(4, 10, true);
      entry.setUint16(6, 10, true);
      entry.setUint16(12, dosTime, true);
      entry.setUint16(14, dosDate, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, f.data.length, true);
      entry.setUint32(24, f.data.length, true);
      entry.setUint16(28, name.length, true);
      entry.setUint32(42, offset, true);
      parts.push(local, name, f.data);
      central.push(entry, name);
      offset += 30 + name.length + f.data.length;
    });
    var size = central.reduce(function (n, p) { return n + p.byteLength; }, 0);
    var end = header(22);
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [end]), { type: 'application/zip' });
  }
  function download(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 1000);
  }

  var first = runs[new URLSearchParams(location.search).get('run')];
  if (first !== undefined) chooser.value = String(first);
  return {
    page: page,
    zip: zip,
    onRuntimeInitialized: function () { start(Number(chooser.value)); },
    printErr: function (text) { console.warn(text); },
  };
})();
