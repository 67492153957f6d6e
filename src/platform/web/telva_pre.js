// Runs before the app's main(): everything the app reads synchronously at
// start-up is fetched first — the deployment settings (config.json beside
// index.html), the image manifest, the fonts — and the documents directory
// is brought back from IndexedDB, so a reload finds data.db as it was.
// All of it starts in preInit, while the module itself still downloads and
// compiles, and main() waits for all of it.

Module['telvaSettings'] = {};
Module['telvaManifest'] = {};

// The module compiled by index.html's first script; should that have failed
// (a server that sends it with another type, say), it is fetched again and
// compiled from its bytes.
if (Module['telvaModule']) {
  Module['instantiateWasm'] = function(imports, receive) {
    Module['telvaModule'].catch(function() {
      return fetch('telva.wasm', {credentials: 'same-origin'}).then(function(r) { return r.arrayBuffer(); })
          .then(function(bytes) { return WebAssembly.compile(bytes); });
    }).then(function(module) {
      return WebAssembly.instantiate(module, imports).then(function(instance) { receive(instance, module); });
    }).catch(function(e) {
      console.error('TELVA: module: ' + e);
    });
    return {};
  };
}

var telvaWaitFor = function(name, promise) {
  addRunDependency(name);
  promise.then(function() { removeRunDependency(name); }, function(e) {
    console.error('TELVA: ' + name + ': ' + e);
    removeRunDependency(name);
  });
};

Module['preInit'] = (Module['preInit'] || []).concat([function() {
  // A missing or unreadable config.json leaves every setting missing, which
  // the app reports with its own message.
  telvaWaitFor('config', fetch('config.json', {cache: 'no-store'}).then(function(r) {
    return r.ok ? r.json() : {};
  }).then(function(settings) {
    if (settings && typeof settings === 'object') Module['telvaSettings'] = settings;
  }));
  // images.json: {"name": [width, height], ...}, written by the artwork build.
  telvaWaitFor('images', fetch('resources/images.json').then(function(r) { return r.json(); }).then(function(sizes) {
    Module['telvaManifest'] = sizes;
    // The resource directory holds a name for every image, so the app's
    // checks for a file there answer as on the desktop. Empty files are
    // made without a write, which would need the module's memory.
    FS.mkdirTree('/resources');
    Object.keys(sizes).forEach(function(name) {
      var dir = name.lastIndexOf('/') > 0 ? name.substring(0, name.lastIndexOf('/')) : '';
      if (dir) FS.mkdirTree('/resources/' + dir);
      FS.create('/resources/' + name);
    });
  }));
  if (document.fonts) {
    telvaWaitFor('fonts', Promise.all([document.fonts.load('100px "DejaVu Sans"'),
                                       document.fonts.load('bold 100px "DejaVu Sans"')]));
  }
  // The store is read back now too. The in-memory file system compares what
  // it writes with the module's memory, which is not there yet: an empty
  // view stands in for it until the module brings its own.
  if (!HEAP8) HEAP8 = new Int8Array(0);
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  telvaWaitFor('store', new Promise(function(resolve, reject) {
    FS.syncfs(true, function(error) {
      watchWrites();  // from here on: what was just read back needs no writing back
      error ? reject(error) : resolve();
    });
  }));
  FS.mkdirTree('/tmp/telva');
}]);

// Every change under /data is written through to IndexedDB as soon as the
// call that made it has returned and the page has nothing more urgent to do
// (a reply that has arrived, a frame): on a phone's CPU the sync would
// otherwise hold up the start-up's replies. Changes made while a sync runs
// start another one after it. `done` callbacks run once everything is stored.
var persisting = false, again = false, waiting = [];
var whenFree = window.scheduler && scheduler.postTask ?
    function(task) { scheduler.postTask(task, {'priority': 'background'}); } :
    function(task) { setTimeout(task, 0); };
Module['telvaPersist'] = function(done) {
  if (done) waiting.push(done);
  if (persisting) { again = true; return; }
  persisting = true;
  whenFree(function() {
    FS.syncfs(false, function(error) {
      if (error) console.error('TELVA: store not saved: ' + error);
      persisting = false;
      if (again) { again = false; Module['telvaPersist'](); return; }
      var calls = waiting;
      waiting = [];
      calls.forEach(function(call) { call(); });
    });
  });
};

// Every change is counted too: the page looks at a file's image again only
// after one (telva_file_writes).
Module['telvaWrites'] = 0;
function watchWrites() {
  var inData = function(path) { return typeof path === 'string' && path.indexOf('/data/') === 0; };
  var named = function(target) { return typeof target === 'string' ? target : target && target.path; };
  var opened = function(fd) { return (FS.getStream(fd) || {}).path; };
  var watch = function(original, pathOf) {
    return function(target) {
      Module['telvaWrites']++;
      var result = original.apply(this, arguments);
      if (inData(pathOf(target))) Module['telvaPersist']();
      return result;
    };
  };
  // One by one, not by name: the build's optimiser renames the file system's functions.
  FS.write = watch(FS.write, named);
  FS.rename = watch(FS.rename, named);
  FS.unlink = watch(FS.unlink, named);
  FS.truncate = watch(FS.truncate, named);
  FS.ftruncate = watch(FS.ftruncate, opened);
  FS.utime = watch(FS.utime, named);
  FS.mkdir = watch(FS.mkdir, named);
  FS.rmdir = watch(FS.rmdir, named);
}

// For tests that drive the page from outside: what the app shows, in page
// pixels (see telva_probe).
Module['telvaProbe'] = function() {
  if (!Module['telvaBackend']) return null;
  var ptr = Module['_telva_probe'](Module['telvaBackend']);
  var text = UTF8ToString(ptr);
  Module['_free'](ptr);
  return JSON.parse(text);
};
