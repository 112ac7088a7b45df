// File times under node, as the native build has them. Emscripten hands utime the times in
// milliseconds, and NODERAWFS passes them on to node, which takes seconds: a file whose time was
// set would be dated centuries ahead. And its stat gives whole seconds, where dospc tells a
// folder that changed from one it has read by the times' fractions too.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var utime = FS.utime;
  FS.utime = function (path, atime, mtime) {
    return utime(path, atime / 1000, mtime / 1000);
  };
  var doStat = SYSCALLS.doStat;
  SYSCALLS.doStat = function (func, path, buf) {
    var stat = null;
    var result = doStat(function (p) { return (stat = func(p)); }, path, buf);
    if (result === 0 && stat && typeof stat.mtimeMs === 'number') {
      // st_atim, st_mtim and st_ctim: seconds, then nanoseconds.
      [[56, stat.atimeMs], [64, stat.mtimeMs], [72, stat.ctimeMs]].forEach(function (t) {
        var seconds = Math.floor(t[1] / 1000);
        HEAP32[(buf + t[0]) >> 2] = seconds;
        HEAP32[(buf + t[0] + 4) >> 2] = Math.min(999999999, Math.round((t[1] - seconds * 1000) * 1e6));
      });
    }
    return result;
  };
});
