// The browser half of the web backend: everything the C++ side asks of the
// page (canvas drawing, text measures, HTML inputs, dialogs, fetch, timers,
// history, persistence) and the page events it passes back. Every call from
// C++ is one of the telva_* functions below; every event goes back through
// the exported telva_on_* functions with the backend pointer the C++ side gave
// at start-up, so the page holds no app state of its own.

mergeInto(LibraryManager.library, {
  $TelvaWeb: {
    backend: 0,
    canvas: null,
    ctx: null,
    images: {},       // resource name -> {img, width, height, loaded}
    manifest: {},     // resource name -> [width, height], from images.json
    files: {},        // absolute path -> {img, stamp, width, height}
    fields: {},       // id -> <input>
    dialogs: 0,       // alerts open: focus changes meanwhile are the dialog's, not the user's
    timer: null,
    frame: 0,
    exiting: false,
    str: function(ptr, len) { return len ? UTF8ToString(ptr, len) : ''; },
    withString: function(text, use) {
      var size = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(size);
      stringToUTF8(text, ptr, size);
      try { return use(ptr, size - 1); } finally { _free(ptr); }
    },
    // Colours as CSS text, each made once: a frame sets a few colours many times.
    colours: null,  // a Map by number (made at run time: the library's objects are copied as text)
    gradients: null,  // a Map by height and colours (telva_canvas_rect), made at run time likewise
    colour: function(rgba) {
      var colours = TelvaWeb.colours || (TelvaWeb.colours = new Map());
      var text = colours.get(rgba);
      if (text !== undefined) return text;
      if (colours.size >= 1024) colours.clear();  // a colour tween makes many: start over
      text = 'rgba(' + ((rgba >>> 24) & 255) + ',' + ((rgba >>> 16) & 255) + ',' + ((rgba >>> 8) & 255) + ',' +
             ((rgba & 255) / 255) + ')';
      colours.set(rgba, text);
      return text;
    },
    strings: [],      // the painter's kept strings, by number (telva_string_keep)
    // What the canvas was last given since its state was restored, so a frame's
    // many drawings set only what differs (each call costs on a phone's CPU).
    drawn: {},
    forget: function() { TelvaWeb.drawn = {alpha: TelvaWeb.ctx.globalAlpha}; },
    fill: function(rgba) {
      if (TelvaWeb.drawn.fill !== rgba) TelvaWeb.ctx.fillStyle = TelvaWeb.colour(TelvaWeb.drawn.fill = rgba);
    },
    stroke: function(rgba, width, cap) {  // strokes the current path
      var ctx = TelvaWeb.ctx, drawn = TelvaWeb.drawn;
      if (drawn.stroke !== rgba) ctx.strokeStyle = TelvaWeb.colour(drawn.stroke = rgba);
      if (drawn.lineWidth !== width) ctx.lineWidth = drawn.lineWidth = width;
      if (drawn.cap !== cap) ctx.lineCap = drawn.cap = cap;
      ctx.stroke();
    },
    font: function(bold, px) { return (bold ? 'bold ' : '') + px + 'px "DejaVu Sans", sans-serif'; },
    measureCtx: null,
    measureBold: -1,
    // Saves the state, clips to the box and fills it: what a frame draws stays inside it.
    clipFilled: function(ctx, x, y, w, h, fill) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      ctx.fillStyle = TelvaWeb.colour(fill);
      ctx.fillRect(x, y, w, h);
    },
    // The font's ascent and descent at 100 px, measured once per weight.
    fontFacts: function(bold) {
      var known = TelvaWeb.facts || (TelvaWeb.facts = {});
      if (!known[bold]) {
        var ctx = TelvaWeb.measurer();
        ctx.font = TelvaWeb.font(bold, 100);
        TelvaWeb.measureBold = bold;
        var m = ctx.measureText('X');
        known[bold] = [m.fontBoundingBoxAscent, m.fontBoundingBoxDescent];
      }
      return known[bold];
    },
    measurer: function() {
      if (!TelvaWeb.measureCtx) TelvaWeb.measureCtx = document.createElement('canvas').getContext('2d');
      return TelvaWeb.measureCtx;
    },
    wake: function() { if (!TelvaWeb.exiting) _telva_on_wake(TelvaWeb.backend); },
    // The safe area's insets, from an element padded by env(safe-area-inset-*) (index.html).
    safeInsets: function() {
      var probe = document.getElementById('telva-safe');
      var style = probe ? getComputedStyle(probe) : null;
      var px = function(side) { return style ? parseFloat(style['padding' + side]) || 0 : 0; };
      return {left: px('Left'), top: px('Top'), right: px('Right'), bottom: px('Bottom')};
    },
    // Puts the layers at the safe area's corner of what the user sees: when an on-screen keyboard pans
    // the visual viewport, they follow it instead of sliding away with the page.
    place: function() {
      var inset = TelvaWeb.safeInsets(), vv = window.visualViewport;
      var x = inset.left + (vv ? vv.offsetLeft : 0), y = inset.top + (vv ? vv.offsetTop : 0);
      ['telva-canvas', 'telva-fields', 'telva-a11y'].forEach(function(id) {
        var layer = document.getElementById(id);
        if (!layer) return;
        if (layer.style.left !== x + 'px') layer.style.left = x + 'px';
        if (layer.style.top !== y + 'px') layer.style.top = y + 'px';
      });
    },
    // An image's pixels arrived (or failed to): the frames that drew nothing for it draw again.
    wakeDirty: function() { if (!TelvaWeb.exiting && TelvaWeb.backend) _telva_on_image(TelvaWeb.backend); },
  },

  // ---- start-up and clock

  telva_attach__deps: ['$TelvaWeb', '$FS', '$IDBFS'],
  telva_attach: function(backend) {
    TelvaWeb.backend = backend;
    Module['telvaBackend'] = backend;
    TelvaWeb.canvas = document.getElementById('telva-canvas');
    TelvaWeb.ctx = TelvaWeb.canvas.getContext('2d');
    TelvaWeb.manifest = Module['telvaManifest'] || {};
    var resize = function() { if (!TelvaWeb.exiting) _telva_on_resize(TelvaWeb.backend); };
    window.addEventListener('resize', resize);
    window.addEventListener('orientationchange', resize);
    // A canvas whose pixels the browser dropped and gave back empty is painted whole again.
    TelvaWeb.canvas.addEventListener('contextrestored', resize);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', resize);
      window.visualViewport.addEventListener('scroll', function() { TelvaWeb.place(); });
    }
    // Pointer events: one touch at a time, as the view tree expects. Each goes with its time stamp
    // (the page's clock, as performance.now), so a drag is timed by when the finger moved.
    var canvas = TelvaWeb.canvas, active = null;
    var send = function(phase, e) {
      var r = canvas.getBoundingClientRect();
      _telva_on_pointer(TelvaWeb.backend, phase, e.clientX - r.left, e.clientY - r.top, e.timeStamp);
    };
    canvas.addEventListener('pointerdown', function(e) {
      if (active !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      active = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      // Not the default action: that would take the focus from a field, and a
      // touch on the content leaves it there, as on the desktop.
      e.preventDefault();
      send(0, e);
    });
    canvas.addEventListener('pointermove', function(e) { if (e.pointerId === active) send(1, e); });
    canvas.addEventListener('pointerup', function(e) { if (e.pointerId === active) { active = null; send(2, e); } });
    canvas.addEventListener('pointercancel', function(e) { if (e.pointerId === active) { active = null; send(3, e); } });
    canvas.addEventListener('wheel', function(e) {
      e.preventDefault();
      var r = canvas.getBoundingClientRect();
      var k = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? r.height : 1;  // lines, pages -> pixels
      _telva_on_wheel(TelvaWeb.backend, e.clientX - r.left, e.clientY - r.top, e.deltaY * k);
    }, {passive: false});
    // A desktop's keys, as KeyInput knows them (the order of telva_on_key's
    // list). In an input the keys that edit text stay with it.
    var keyCode = function(e, inField) {
      var mods = e.ctrlKey || e.altKey || e.metaKey;
      if (e.key === 'Tab' && !mods) return e.shiftKey ? 1 : 0;
      if (e.key === 'Escape') return 4;
      if (e.key === 'ArrowLeft' && e.altKey) return 4;
      if (e.key === 'PageUp') return 7;
      if (e.key === 'PageDown') return 8;
      if (inField || mods || e.shiftKey) return -1;
      return {'Enter': 2, ' ': 3, 'Backspace': 4, 'ArrowUp': 5, 'ArrowDown': 6, 'Home': 9, 'End': 10}[e.key];
    };
    var onKey = function(down) {
      return function(e) {
        if (TelvaWeb.exiting || TelvaWeb.dialogs || e.isComposing) return;
        var inField = e.target && e.target.tagName === 'INPUT';
        var code = keyCode(e, inField);
        if (code === undefined || code < 0 || (down && e.repeat && code !== 5 && code !== 6)) return;
        if (_telva_on_key(TelvaWeb.backend, code, down ? 1 : 0)) e.preventDefault();
      };
    };
    window.addEventListener('keydown', onKey(true));
    window.addEventListener('keyup', onKey(false));
    // History back (the Android back gesture) is the back key. One entry of
    // ours stays above the page's own, so back never leaves the page.
    // It is pushed, and the font measured, just after the start-up's first
    // request has left: neither is needed before its reply, and on a phone's
    // CPU each costs milliseconds that reply would otherwise wait for.
    setTimeout(function() {
      if (TelvaWeb.exiting) return;
      history.pushState({'telva': 1}, '');
      TelvaWeb.fontFacts(0);
      TelvaWeb.fontFacts(1);
    }, 0);
    window.addEventListener('popstate', function() {
      if (TelvaWeb.exiting) return;
      history.pushState({'telva': 1}, '');
      _telva_on_back(TelvaWeb.backend);
    });
    resize();
  },

  telva_now: function() { return performance.now(); },

  // Straight to the console: through the C library's stdout every byte would
  // take a trip of its own through the file system's terminal.
  telva_log__deps: ['$TelvaWeb'],
  telva_log: function(text, len) { console.log(TelvaWeb.str(text, len)); },

  telva_set_timer__deps: ['$TelvaWeb'],
  telva_set_timer: function(ms) {
    if (TelvaWeb.timer !== null) clearTimeout(TelvaWeb.timer);
    TelvaWeb.timer = ms < 0 ? null : setTimeout(function() { TelvaWeb.timer = null; TelvaWeb.wake(); }, ms);
  },

  telva_request_frame__deps: ['$TelvaWeb'],
  telva_request_frame: function() {
    if (TelvaWeb.frame || TelvaWeb.exiting) return;
    TelvaWeb.frame = requestAnimationFrame(function() {
      TelvaWeb.frame = 0;
      if (!TelvaWeb.exiting) _telva_on_frame(TelvaWeb.backend);
    });
  },

  // ---- canvas

  telva_view_size__deps: ['$TelvaWeb'],
  telva_view_size: function(out) {
    // CSS pixels of the page's safe area (inside a notch, rounded corners and the home bar) and the
    // device pixel ratio; the canvas, its inputs and the accessibility mirror are placed over it.
    var inset = TelvaWeb.safeInsets();
    TelvaWeb.place();
    HEAPF64[out >> 3] = Math.max(1, window.innerWidth - inset.left - inset.right);
    HEAPF64[(out >> 3) + 1] = Math.max(1, window.innerHeight - inset.top - inset.bottom);
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
  },

  telva_canvas_begin__deps: ['$TelvaWeb'],
  telva_canvas_begin: function(width, height, ratio, bars, x, y, w, h, background, partX, partY, partW, partH) {
    var canvas = TelvaWeb.canvas, ctx = TelvaWeb.ctx;
    var pw = Math.round(width * ratio), ph = Math.round(height * ratio);
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
    }
    // The page may have made the canvas's store at this size before (index.html), but not shown it.
    if (TelvaWeb.shownWidth !== width || TelvaWeb.shownHeight !== height) {
      // The first screen's first frame: the page may now do what would have slowed the start-up (index.html).
      if (TelvaWeb.shownWidth === undefined) {
        setTimeout(function() { window.dispatchEvent(new Event('telvashown')); }, 0);
      }
      TelvaWeb.shownWidth = width;
      TelvaWeb.shownHeight = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      canvas.style.background = '';  // the backdrop: the canvas covers every pixel from now on
    }
    ctx.globalAlpha = 1;
    // Kept by the canvas from frame to frame (set outside the state each frame saves and restores):
    // set again only where a resize or a lost context reset them.
    if (!ctx.imageSmoothingEnabled) ctx.imageSmoothingEnabled = true;
    if (ctx.imageSmoothingQuality !== 'high') ctx.imageSmoothingQuality = 'high';
    if (ctx.textBaseline !== 'alphabetic') ctx.textBaseline = 'alphabetic';
    if (partW >= 0) {
      // A part of the canvas, on whole pixels inside the content area: the frame is drawn there as a
      // whole one would draw it, and the rest of the canvas keeps the frame before.
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      TelvaWeb.clipFilled(ctx, partX, partY, partW, partH, background);
    } else {
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      ctx.fillStyle = TelvaWeb.colour(bars);
      ctx.fillRect(0, 0, width, height);
      TelvaWeb.clipFilled(ctx, x, y, w, h, background);
    }
    TelvaWeb.forget();
  },

  telva_canvas_backdrop__deps: ['$TelvaWeb'],
  telva_canvas_backdrop: function(width, height, bars, x, y, w, h, background) {
    var style = TelvaWeb.canvas.style, fill = TelvaWeb.colour(background);
    style.width = width + 'px';
    style.height = height + 'px';
    style.background = 'linear-gradient(' + fill + ', ' + fill + ') ' + x + 'px ' + y + 'px / ' + w + 'px ' + h +
                       'px no-repeat ' + TelvaWeb.colour(bars);
  },

  telva_canvas_end__deps: ['$TelvaWeb'],
  telva_canvas_end: function() { TelvaWeb.ctx.restore(); },

  telva_canvas_place__deps: ['$TelvaWeb'],
  telva_canvas_place: function(a, b, c, d, e, f, alpha) {
    var ctx = TelvaWeb.ctx, drawn = TelvaWeb.drawn;
    ctx.setTransform(a, b, c, d, e, f);
    if (drawn.alpha !== alpha) ctx.globalAlpha = drawn.alpha = alpha;
  },

  telva_canvas_clip__deps: ['$TelvaWeb'],
  telva_canvas_clip: function(w, h) {
    var ctx = TelvaWeb.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, w, h);
    ctx.clip();
  },

  telva_canvas_unclip__deps: ['$TelvaWeb'],
  telva_canvas_unclip: function() {
    TelvaWeb.ctx.restore();
    TelvaWeb.forget();
  },

  telva_canvas_rect__deps: ['$TelvaWeb'],
  telva_canvas_rect: function(w, h, fill, gradient, fill2, stroke, strokeWidth, radius) {
    var ctx = TelvaWeb.ctx;
    if (gradient) {
      // Made once per height and colours: in the rectangle's own units it is the same every frame.
      var gradients = TelvaWeb.gradients || (TelvaWeb.gradients = new Map());
      var key = h + '/' + fill + '/' + fill2, g = gradients.get(key);
      if (!g) {
        if (gradients.size >= 256) gradients.clear();  // a tween of heights or colours makes many: start over
        g = ctx.createLinearGradient(0, 0, 0, h);
        g.addColorStop(0, TelvaWeb.colour(fill));
        g.addColorStop(1, TelvaWeb.colour(fill2));
        gradients.set(key, g);
      }
      ctx.fillStyle = g;
      TelvaWeb.drawn.fill = null;
    } else {
      TelvaWeb.fill(fill);
    }
    ctx.beginPath();
    if (radius > 0) {
      ctx.moveTo(radius, 0);
      ctx.arcTo(w, 0, w, h, radius);
      ctx.arcTo(w, h, 0, h, radius);
      ctx.arcTo(0, h, 0, 0, radius);
      ctx.arcTo(0, 0, w, 0, radius);
      ctx.closePath();
    } else {
      ctx.rect(0, 0, w, h);
    }
    ctx.fill();
    if (strokeWidth > 0) TelvaWeb.stroke(stroke, strokeWidth, 'butt');  // centred on the edge
  },

  telva_string_keep__deps: ['$TelvaWeb'],
  telva_string_keep: function(id, text, len) { TelvaWeb.strings[id] = TelvaWeb.str(text, len); },

  telva_strings_clear__deps: ['$TelvaWeb'],
  telva_strings_clear: function() { TelvaWeb.strings = []; },

  telva_canvas_image__deps: ['$TelvaWeb', '$TelvaImages'],
  telva_canvas_image: function(file, frames, frame, w, h) {
    var image = TelvaWeb.image(TelvaWeb.strings[file]);
    if (!image || !image.loaded || !image.width) return;
    var fw = image.width / frames;
    TelvaWeb.ctx.drawImage(image.img, fw * frame, 0, fw, image.height, 0, 0, w, h);
  },

  telva_canvas_text__deps: ['$TelvaWeb'],
  telva_canvas_text: function(text, bold, colour) {
    var ctx = TelvaWeb.ctx, drawn = TelvaWeb.drawn;
    if (drawn.bold !== bold) {  // setting a font is not free: most texts of a frame share one
      ctx.font = TelvaWeb.font(bold, 100);
      drawn.bold = bold;
    }
    TelvaWeb.fill(colour);
    ctx.fillText(TelvaWeb.strings[text], 0, 0);
  },

  telva_canvas_line__deps: ['$TelvaWeb'],
  telva_canvas_line: function(dx, dy, colour, width) {
    var ctx = TelvaWeb.ctx;
    ctx.beginPath();
    ctx.moveTo(0, 0);
    ctx.lineTo(dx, dy);
    TelvaWeb.stroke(colour, width, 'butt');
  },

  // ---- text measures, at the 100 px reference size

  telva_measure__deps: ['$TelvaWeb'],
  telva_measure: function(text, len, bold) {
    var ctx = TelvaWeb.measurer();
    if (TelvaWeb.measureBold !== bold) {  // setting a font is not free; lists measure many texts in a row
      ctx.font = TelvaWeb.font(bold, 100);
      TelvaWeb.measureBold = bold;
    }
    return ctx.measureText(TelvaWeb.str(text, len)).width;
  },

  telva_font_facts__deps: ['$TelvaWeb'],
  telva_font_facts: function(bold, out) {
    var facts = TelvaWeb.fontFacts(bold);
    HEAPF64[out >> 3] = facts[0];
    HEAPF64[(out >> 3) + 1] = facts[1];
  },

  // ---- images: the resources by name (sizes from the manifest, so they are
  // known before the pixels arrive), other files from the file system

  $TelvaImages__deps: ['$TelvaWeb', '$FS'],
  $TelvaImages__postset: 'TelvaWeb.image = TelvaImages.get;',
  $TelvaImages: {
    load: function(url, entry) {
      var img = new Image();
      img.onload = function() {
        entry.loaded = true;
        entry.width = img.naturalWidth;
        entry.height = img.naturalHeight;
        TelvaWeb.wakeDirty();
      };
      img.onerror = function() {
        entry.failed = true;
        TelvaWeb.wakeDirty();  // its size is 0 × 0 from now on
      };
      img.src = url;
      entry.img = img;
    },
    get: function(name) {
      if (name.charAt(0) === '/') return TelvaImages.file(name);
      var entry = TelvaWeb.images[name];
      if (entry) return entry;
      var size = TelvaWeb.manifest[name];
      if (!size) return null;
      entry = TelvaWeb.images[name] = {img: null, width: size[0], height: size[1], loaded: false};
      TelvaImages.load('resources/' + name.split('/').map(encodeURIComponent).join('/'), entry);
      return entry;
    },
    // A downloaded file (the photo): read again whenever it changes.
    file: function(path) {
      var writes = Module['telvaWrites'];  // counted by telva_pre.js's write watcher
      var entry = TelvaWeb.files[path];
      // Nothing written since it was last looked at: as it was then.
      if (entry && entry.seen === writes) return entry.missing ? null : entry;
      var stat;
      try { stat = FS.stat(path); } catch (e) { stat = null; }
      if (!stat) {
        if (entry && entry.url) URL.revokeObjectURL(entry.url);
        TelvaWeb.files[path] = {missing: true, seen: writes};
        return null;
      }
      var stamp = stat.mtime.getTime() + '/' + stat.size;
      if (entry && entry.stamp === stamp) {
        entry.seen = writes;
        return entry;
      }
      if (entry && entry.url) URL.revokeObjectURL(entry.url);
      var bytes = FS.readFile(path);
      entry = TelvaWeb.files[path] = {img: null, width: 0, height: 0, loaded: false, stamp: stamp,
                                      seen: writes};
      entry.url = URL.createObjectURL(new Blob([bytes]));
      TelvaImages.load(entry.url, entry);
      return entry;
    },
  },

  telva_file_writes: function() { return Module['telvaWrites'] | 0; },

  telva_image_size__deps: ['$TelvaImages'],
  telva_image_size: function(file, len, out) {
    var image = TelvaImages.get(TelvaWeb.str(file, len));
    HEAPF64[out >> 3] = image && !image.failed ? image.width : 0;
    HEAPF64[(out >> 3) + 1] = image && !image.failed ? image.height : 0;
  },

  // ---- text fields: one <input> per field node, placed over it in CSS pixels

  $TelvaFields__deps: ['$TelvaWeb'],
  $TelvaFields: {
    make: function(id) {
      var input = document.createElement('input');
      input.id = 'telva-field-' + id;  // the accessibility mirror reads it in place (aria-owns)
      input.className = 'telva-field';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.setAttribute('autocapitalize', 'off');
      var report = function(kind, text) {
        if (TelvaWeb.exiting) return;
        TelvaWeb.withString(text, function(ptr, len) { _telva_on_field(TelvaWeb.backend, id, kind, ptr, len); });
      };
      input.addEventListener('input', function() { report(1, input.value); });
      input.addEventListener('keydown', function(e) {
        if (e.key === 'Enter') { e.preventDefault(); report(2, input.value); }
      });
      // A focus change caused by an alert opening or closing, or by the window
      // losing or regaining activation, is no change of the user's.
      input.addEventListener('focus', function() {
        if (!TelvaWeb.dialogs && document.hasFocus() && !input.telvaQuiet) report(0, '1');
      });
      input.addEventListener('blur', function() {
        if (!TelvaWeb.dialogs && document.hasFocus() && !input.telvaQuiet) report(0, '');
      });
      document.getElementById('telva-fields').appendChild(input);
      TelvaWeb.fields[id] = input;
      return input;
    },
  },

  telva_field_place__deps: ['$TelvaFields'],
  telva_field_place: function(id, shown, x, y, w, h, cx, cy, cw, ch, fontPx, masked, numeric, align, colour,
                              text, textLen, placeholder, placeholderLen) {
    var input = TelvaWeb.fields[id] || TelvaFields.make(id);
    if (!shown) {
      if (document.activeElement === input) { input.telvaQuiet = true; input.blur(); input.telvaQuiet = false; }
      input.style.display = 'none';
      return;
    }
    var value = TelvaWeb.str(text, textLen);
    if (input.value !== value) input.value = value;  // programmatic: no input event
    var hint = TelvaWeb.str(placeholder, placeholderLen);
    if (input.placeholder !== hint) input.placeholder = hint;
    var type = masked ? 'password' : 'text';
    if (input.type !== type) input.type = type;
    var mode = numeric ? 'decimal' : 'text';
    if (input.inputMode !== mode) input.inputMode = mode;
    var s = input.style;
    s.display = 'block';
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    s.height = h + 'px';
    s.fontSize = fontPx + 'px';
    s.textAlign = align === 1 ? 'center' : align === 2 ? 'right' : 'left';
    s.color = TelvaWeb.colour(colour);
    // The part outside the content area is cut off, as the bars cover it.
    s.clipPath = (cx > 0 || cy > 0 || cw < w || ch < h) ?
        'inset(' + cy + 'px ' + (w - cx - cw) + 'px ' + (h - cy - ch) + 'px ' + cx + 'px)' : '';
  },

  telva_field_focus__deps: ['$TelvaWeb'],
  telva_field_focus: function(id, focus) {
    var input = TelvaWeb.fields[id];
    if (!input) return;
    if (focus && input.style.display !== 'none') input.focus({preventScroll: true});
    else if (!focus && document.activeElement === input) input.blur();
  },

  telva_field_remove__deps: ['$TelvaWeb'],
  telva_field_remove: function(id) {
    var input = TelvaWeb.fields[id];
    if (!input) return;
    delete TelvaWeb.fields[id];
    input.telvaQuiet = true;  // its node is gone: nothing to tell
    if (document.activeElement === input) input.blur();
    input.remove();
  },

  // ---- alerts: a modal <dialog> each; texts go in as plain text, never markup

  telva_alert_show__deps: ['$TelvaWeb'],
  telva_alert_show: function(id, title, titleLen, text, textLen, buttons, buttonsLen) {
    var dialog = document.createElement('dialog');
    dialog.className = 'telva-alert';
    // Read as an alert the moment it opens: its title names it, its text describes it.
    dialog.setAttribute('role', 'alertdialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-labelledby', 'telva-alert-title-' + id);
    dialog.setAttribute('aria-describedby', 'telva-alert-text-' + id);
    var h = document.createElement('h2');
    h.id = 'telva-alert-title-' + id;
    h.textContent = TelvaWeb.str(title, titleLen);
    var p = document.createElement('p');
    p.id = 'telva-alert-text-' + id;
    p.textContent = TelvaWeb.str(text, textLen);
    var row = document.createElement('div');
    row.className = 'telva-buttons';
    var labels = TelvaWeb.str(buttons, buttonsLen).split('\n');
    var previous = document.activeElement;
    var answer = function(index) {
      dialog.close();
      dialog.remove();
      TelvaWeb.dialogs--;
      if (previous && previous.isConnected && previous.tagName === 'INPUT' && !TelvaWeb.dialogs) {
        previous.telvaQuiet = true;
        previous.focus({preventScroll: true});
        previous.telvaQuiet = false;
      }
      if (!TelvaWeb.exiting) _telva_on_alert(TelvaWeb.backend, id, index);
    };
    labels.forEach(function(label, index) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.addEventListener('click', function() { answer(index); });
      row.appendChild(b);
    });
    // Escape answers a one-button alert with that button; with two the user must choose.
    dialog.addEventListener('cancel', function(e) {
      e.preventDefault();
      if (labels.length === 1) answer(0);
    });
    dialog.append(h, p, row);
    document.body.appendChild(dialog);
    TelvaWeb.dialogs++;
    dialog.showModal();
    row.firstChild.focus();
  },

  // ---- HTTP by fetch

  telva_http_send__deps: ['$TelvaWeb', '$FS'],
  telva_http_send: function(id, method, methodLen, url, urlLen, headers, headersLen, body, bodyLen, timeoutMs, path,
                            pathLen, maxBytes) {
    var init = {method: TelvaWeb.str(method, methodLen), headers: {}, redirect: 'follow', cache: 'no-store'};
    TelvaWeb.str(headers, headersLen).split('\n').forEach(function(line) {
      var colon = line.indexOf(':');
      if (colon > 0) init.headers[line.substring(0, colon)] = line.substring(colon + 1);
    });
    if (bodyLen > 0 || init.method === 'POST' || init.method === 'PUT') init.body = HEAPU8.slice(body, body + bodyLen);
    var target = TelvaWeb.str(path, pathLen);
    var controller = new AbortController();
    var timedOut = false;
    var deadline = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
    init.signal = controller.signal;
    var finish = function(error, status, bytes, saveFailed) {
      clearTimeout(deadline);
      if (TelvaWeb.exiting) return;
      var ptr = bytes && bytes.length ? _malloc(bytes.length) : 0;
      if (ptr) HEAPU8.set(bytes, ptr);
      _telva_on_http(TelvaWeb.backend, id, error, status, ptr, ptr ? bytes.length : 0, saveFailed);
      if (ptr) _free(ptr);
    };
    // A reply larger than maxBytes is a network error, as on the desktop: it is read as it comes and
    // dropped once it passes the bound, so a service cannot fill the page's memory.
    var tooLarge = function() { controller.abort(); finish(1, 0, null, 0); };
    var readBody = function(response) {
      if (+response.headers.get('Content-Length') > maxBytes) return Promise.resolve(null);
      var reader = response.body && response.body.getReader ? response.body.getReader() : null;
      if (!reader) {
        return response.arrayBuffer().then(function(buffer) { return buffer.byteLength > maxBytes ? null : new Uint8Array(buffer); });
      }
      var chunks = [], total = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) {
            if (chunks.length === 1) return chunks[0];
            var all = new Uint8Array(total), at = 0;
            chunks.forEach(function(chunk) { all.set(chunk, at); at += chunk.length; });
            return all;
          }
          total += step.value.length;
          if (total > maxBytes) return null;
          chunks.push(step.value);
          return next();
        });
      };
      return next();
    };
    fetch(TelvaWeb.str(url, urlLen), init).then(function(response) {
      return readBody(response).then(function(bytes) {
        if (!bytes) return tooLarge();
        if (!target) return finish(0, response.status, bytes, 0);
        if (response.status < 200 || response.status >= 300) return finish(0, response.status, null, 0);
        // Written aside and renamed: a failed write never replaces the file.
        try {
          FS.writeFile(target + '.part', bytes);
          FS.rename(target + '.part', target);
        } catch (e) {
          try { FS.unlink(target + '.part'); } catch (ignored) {}
          return finish(0, response.status, null, 1);
        }
        finish(0, response.status, null, 0);
      });
    }).catch(function() { finish(timedOut ? 2 : 1, 0, null, 0); });
  },

  // ---- reachability: a request to the origin of the URL. Any answer at all,
  // whatever its status, means the host can be reached.

  telva_reach__deps: ['$TelvaWeb'],
  telva_reach: function(id, url, urlLen, timeoutMs) {
    var origin;
    try { origin = new URL(TelvaWeb.str(url, urlLen)).origin; } catch (e) { origin = null; }
    var answer = function(ok) { if (!TelvaWeb.exiting) _telva_on_reach(TelvaWeb.backend, id, ok ? 1 : 0); };
    if (!origin || origin === 'null') return setTimeout(function() { answer(false); }, 0);
    var controller = new AbortController();
    var deadline = setTimeout(function() { controller.abort(); }, timeoutMs);
    fetch(origin + '/', {method: 'HEAD', mode: 'no-cors', cache: 'no-store', signal: controller.signal})
        .then(function() { clearTimeout(deadline); answer(true); },
              function() { clearTimeout(deadline); answer(false); });
  },

  // ---- device

  telva_device_facts__deps: ['$TelvaWeb'],
  telva_device_facts: function() {
    var ua = navigator.userAgent || '';
    // iPadOS reports itself as a Mac; its touch points give it away.
    var iPad = /iPad/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
    var platform = /Android/.test(ua) ? 'Android' : (/iPhone|iPod/.test(ua) || iPad) ? 'iPhone OS' : 'Web';
    var model = iPad ? 'iPad' : /iPhone/.test(ua) ? 'iPhone' : /iPod/.test(ua) ? 'iPod touch' :
        (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || 'Browser';
    var touch = (navigator.maxTouchPoints || 0) > 0 || window.matchMedia('(pointer: coarse)').matches;
    var text = JSON.stringify({'platform': platform, 'model': model, 'touch': touch});  // quoted: read by C++
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  // The deployment settings of config.json, as a JSON text the caller frees.
  telva_settings_json__deps: ['$TelvaWeb'],
  telva_settings_json: function() {
    var text = JSON.stringify(Module['telvaSettings'] || {});
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  telva_random_id: function(out) {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    for (var i = 0; i < 16; i++) HEAPU8[out + i] = bytes[i];
  },

  // ---- persistence: the documents directory lives in IndexedDB

  telva_persist__deps: ['$TelvaWeb'],
  telva_persist: function() { if (Module['telvaPersist']) Module['telvaPersist'](); },

  // ---- leaving: the app ended ("Si", "Salir")

  telva_leave__deps: ['$TelvaWeb'],
  telva_leave: function() {
    TelvaWeb.exiting = true;
    if (TelvaWeb.timer !== null) clearTimeout(TelvaWeb.timer);
    if (TelvaWeb.frame) cancelAnimationFrame(TelvaWeb.frame);
    var done = function() {
      // Never a half-drawn, frozen screen: the page is emptied, then we go
      // back past the app's entries; where there is nothing to go back to,
      // the empty page stays.
      document.body.textContent = '';
      document.body.className = 'telva-ended';
      history.go(-2);
    };
    if (Module['telvaPersist']) Module['telvaPersist'](done); else done();
  },
});
