// Emscripten hands utime the times in milliseconds, and NODERAWFS passes them on to node, which
// takes seconds: a file whose time was set would be dated centuries ahead.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var utime = FS.utime;
  FS.utime = function (path, atime, mtime) {
    return utime(path, atime / 1000, mtime / 1000);
  };
});
