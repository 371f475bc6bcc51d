// The page's side of the browser build: touches, the canvas's size, visibility, the store in
// IndexedDB, links. Linked in with --js-library; index.html sets up Module around it.
mergeInto(LibraryManager.library, {
  sc_page_started__deps: ['$GLFW'],
  sc_page_started: function(width, height) {
    var canvas = Module['canvas'];
    // GLFW would turn the first finger into its mouse; every finger is ours instead.
    canvas.removeEventListener('touchmove', GLFW.onMousemove, true);
    canvas.removeEventListener('touchstart', GLFW.onMouseButtonDown, true);
    canvas.removeEventListener('touchcancel', GLFW.onMouseButtonUp, true);
    canvas.removeEventListener('touchend', GLFW.onMouseButtonUp, true);
    var finger = Module['cwrap']('sc_finger', null, ['number', 'number', 'number', 'number']);
    function pixels(t) {
      var r = canvas.getBoundingClientRect();
      return [(t.clientX - r.left) * canvas.width / r.width, (t.clientY - r.top) * canvas.height / r.height];
    }
    function touches(kind) {
      return function(e) {
        e.preventDefault();  // no scrolling, no zoom, no mouse events made up after it
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i], p = pixels(t);
          finger(kind, t.identifier + 1, p[0], p[1]);  // finger 0 is the mouse
        }
      };
    }
    canvas.addEventListener('touchstart', touches(0), {passive: false});
    canvas.addEventListener('touchmove', touches(1), {passive: false});
    canvas.addEventListener('touchend', touches(2), {passive: false});
    canvas.addEventListener('touchcancel', touches(2), {passive: false});
    // The canvas fills the page in device pixels, upright or sideways.
    var resize = Module['cwrap']('sc_resize', null, ['number', 'number']);
    function fit() {
      var dpr = window.devicePixelRatio || 1, r = canvas.getBoundingClientRect();
      var w = Math.max(1, Math.round(r.width * dpr)), h = Math.max(1, Math.round(r.height * dpr));
      if (w !== canvas.width || h !== canvas.height) resize(w, h);
      document.body.classList.toggle('upright', r.height > r.width);
    }
    window.addEventListener('resize', fit);
    window.addEventListener('orientationchange', fit);
    fit();
    // A hidden tab plays nothing: the logic waits until the page shows again.
    var hidden = Module['cwrap']('sc_hidden', null, ['number']);
    document.addEventListener('visibilitychange', function() { hidden(document.hidden ? 1 : 0); });
    if (Module['scStarted']) Module['scStarted']();
  },
  sc_page_frame: function() {
    var s = Module['scStats'];
    if (s.frames++ === 0) s.firstFrameMs = performance.now();
  },
  sc_page_keep_store: function() {
    FS.syncfs(false, function(err) {
      if (err) console.warn('standclear: the store could not be kept in IndexedDB: ' + err);
      else Module['scStats'].storeKept++;
    });
  },
  sc_page_open_url: function(url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },
  sc_page_finished: function(status) {
    if (Module['scFinished']) Module['scFinished'](status);
  },
});
