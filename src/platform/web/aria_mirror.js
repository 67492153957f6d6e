// The page half of the accessibility mirror (aria_mirror.cpp): one element per node of the semantics
// tree, nested as the tree, kept by node id from one sync to the next so that a screen reader's place
// survives the update. The app's text inputs are labelled and pulled into reading order with aria-owns.
mergeInto(LibraryManager.library, {
  $TelvaAria__deps: ['$TelvaWeb'],
  $TelvaAria: {
    elements: {},  // node id -> element
    root: null,

    element: function(item) {
      var e = TelvaAria.elements[item.i];
      if (!e) {
        e = document.createElement('div');
        e.id = 'telva-a' + item.i;
        e.className = 'telva-a11y-node';
        e.addEventListener('click', function(event) {
          // A screen reader's activation of the element; touches never land here (no pointer events).
          event.preventDefault();
          if (!TelvaWeb.exiting && e.telvaActs) _telva_on_aria(TelvaWeb.backend, Number(e.telvaId), 0);
        });
        TelvaAria.elements[item.i] = e;
      }
      e.telvaId = item.i;
      return e;
    },

    attr: function(e, name, value) {
      if (value === null || value === undefined || value === false) {
        if (e.hasAttribute(name)) e.removeAttribute(name);
      } else if (e.getAttribute(name) !== String(value)) {
        e.setAttribute(name, String(value));
      }
    },

    // Brings `e` in line with `item` and returns the ids it and its children use.
    apply: function(e, item, seen) {
      seen[item.i] = true;
      var a = TelvaAria.attr, s = e.style;
      s.left = item.x + 'px';
      s.top = item.y + 'px';
      s.width = item.w + 'px';
      s.height = item.h + 'px';
      var field = item.f ? TelvaWeb.fields[item.f] : null;
      a(e, 'role', field ? null : (item.r || null));
      a(e, 'aria-hidden', item.o ? 'true' : null);
      a(e, 'aria-disabled', item.d ? 'true' : null);
      a(e, 'aria-checked', item.r === 'checkbox' ? (item.c ? 'true' : 'false') : null);
      // Rows: the place in the whole list, realised or not.
      a(e, 'aria-posinset', item.p || null);
      a(e, 'aria-setsize', item.p ? item.s : null);
      a(e, 'aria-level', item.r === 'heading' ? 2 : null);
      a(e, 'tabindex', item.a ? '-1' : null);
      e.telvaActs = !!item.a;
      if (field) {
        // The field is the app's own input: named by its node, read here in the tree's order.
        field.id = 'telva-field-' + item.f;
        a(field, 'aria-label', item.n || null);
        a(e, 'aria-owns', field.id);
        a(e, 'aria-label', null);
        if (e.textContent) e.textContent = '';
      } else if (item.r) {
        a(e, 'aria-owns', null);
        a(e, 'aria-label', item.n || null);
      } else if (!item.k && e.textContent !== item.n) {
        a(e, 'aria-label', null);
        e.textContent = item.n;  // plain text, never markup
      }
      var children = item.k || [];
      for (var i = 0; i < children.length; i++) {
        var child = TelvaAria.element(children[i]);
        if (e.children[i] !== child) e.insertBefore(child, e.children[i] || null);
        TelvaAria.apply(child, children[i], seen);
      }
      while (e.children.length > children.length) e.removeChild(e.lastElementChild);
    },
  },

  telva_aria_busy__deps: ['$TelvaAria'],
  telva_aria_busy: function(busy) {
    var host = document.getElementById('telva-a11y');
    if (host) TelvaAria.attr(host, 'aria-busy', busy ? 'true' : 'false');
  },

  // The update runs as a task of its own, after the frame that asked for it has been painted.
  telva_aria_later__deps: ['$TelvaWeb'],
  telva_aria_later: function() {
    setTimeout(function() { if (!TelvaWeb.exiting) _telva_on_aria_sync(TelvaWeb.backend); }, 0);
  },

  telva_aria_sync__deps: ['$TelvaAria', '$TelvaWeb'],
  telva_aria_sync: function(json, length) {
    var tree = JSON.parse(TelvaWeb.str(json, length));
    var host = document.getElementById('telva-a11y');
    if (!host) return;
    var seen = {};
    var root = TelvaAria.element(tree);
    if (host.firstElementChild !== root) host.replaceChildren(root);
    TelvaAria.apply(root, tree, seen);
    TelvaAria.attr(host, 'aria-busy', tree.b ? 'true' : 'false');
    for (var id in TelvaAria.elements) {
      if (!seen[id]) {
        TelvaAria.elements[id].remove();
        delete TelvaAria.elements[id];
      }
    }
  },
});
