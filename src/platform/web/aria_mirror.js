// The page half of the accessibility mirror (aria_mirror.cpp): one element per node of the semantics
// tree, nested as the tree, kept by node id from one sync to the next so that a screen reader's place
// survives the update. The app's text inputs are labelled and pulled into reading order with aria-owns.
// A sync only touches what differs, and the C++ side sends one only when the tree changed.
// The tree's keys are the C++ side's JSON, so they are read quoted: the build's optimiser renames
// every property it sees written plainly.
mergeInto(LibraryManager.library, {
  $TelvaAria__deps: ['$TelvaWeb'],
  $TelvaAria: {
    elements: {},  // node id -> element
    quiet: false,  // the page's focus is moving because the app's did: nothing to tell the app

    element: function(item) {
      var e = TelvaAria.elements[item['i']];
      if (!e) {
        e = document.createElement('div');
        e.id = 'telva-a' + item['i'];
        e.className = 'telva-a11y-node';
        e.addEventListener('click', function(event) {
          // A screen reader's activation of the element; touches never land here (no pointer events).
          event.preventDefault();
          if (e.telvaActs) TelvaAria.tell(e, 0);
        });
        // A tool put the page's focus here: the app's one focus follows.
        e.addEventListener('focus', function() { if (!TelvaAria.quiet) TelvaAria.tell(e, 1); });
        TelvaAria.elements[item['i']] = e;
      }
      e.telvaId = item['i'];
      return e;
    },

    tell: function(e, request) {
      if (!TelvaWeb.exiting && TelvaWeb.backend) _telva_on_aria(TelvaWeb.backend, Number(e.telvaId), request);
    },

    attr: function(e, name, value) {
      if (value === null || value === undefined || value === false) {
        if (e.hasAttribute(name)) e.removeAttribute(name);
      } else if (e.getAttribute(name) !== String(value)) {
        e.setAttribute(name, String(value));
      }
    },

    style: function(s, name, px) {
      var value = px + 'px';
      if (s[name] !== value) s[name] = value;
    },

    // Brings `e` and its children in line with `item`; notes the ids in use and the focused one.
    apply: function(e, item, seen) {
      seen.ids[item['i']] = true;
      if (item['F']) seen.focused = e;
      var a = TelvaAria.attr, s = e.style;
      TelvaAria.style(s, 'left', item['x']);
      TelvaAria.style(s, 'top', item['y']);
      TelvaAria.style(s, 'width', item['w']);
      TelvaAria.style(s, 'height', item['h']);
      var field = item['f'] ? TelvaWeb.fields[item['f']] : null;
      a(e, 'role', field ? null : (item['r'] || null));
      a(e, 'aria-hidden', item['o'] ? 'true' : null);
      a(e, 'aria-disabled', item['d'] ? 'true' : null);
      a(e, 'aria-checked', item['r'] === 'checkbox' ? (item['c'] ? 'true' : 'false') : null);
      // Rows: the place in the whole list, realised or not.
      a(e, 'aria-posinset', item['p'] || null);
      a(e, 'aria-setsize', item['p'] ? item['s'] : null);
      a(e, 'aria-level', item['r'] === 'heading' ? 2 : null);
      a(e, 'tabindex', item['t'] ? '-1' : null);
      e.telvaActs = !!item['a'];
      if (field) {
        // The field is the app's own input: named by its node, read here in the tree's order.
        a(field, 'aria-label', item['n'] || null);
        a(e, 'aria-owns', field.id);
        a(e, 'aria-label', null);
        if (e.firstChild && !e.firstElementChild) e.textContent = '';
      } else if (item['r']) {
        a(e, 'aria-owns', null);
        a(e, 'aria-label', item['n'] || null);
      } else if (!item['k'] && e.textContent !== item['n']) {
        a(e, 'aria-label', null);
        e.textContent = item['n'];  // plain text, never markup
      }
      var children = item['k'] || [];
      for (var i = 0; i < children.length; i++) {
        var child = TelvaAria.element(children[i]);
        if (e.children[i] !== child) e.insertBefore(child, e.children[i] || null);
        TelvaAria.apply(child, children[i], seen);
      }
      while (e.children.length > children.length) e.removeChild(e.lastElementChild);
    },

    // The page's focus follows the app's: onto the element of the focused place, or off the mirror when
    // nothing there has it. A field's input, or an open alert, keeps the focus it has (the app lets go
    // of an input itself, before a sync, when its focus leaves the field).
    follow: function(host, focused) {
      var active = document.activeElement;
      if (TelvaWeb.dialogs || (active && active.tagName === 'INPUT')) return;
      TelvaAria.quiet = true;
      try {
        if (focused && active !== focused) focused.focus({preventScroll: true});
        else if (!focused && active && host.contains(active)) active.blur();
      } finally {
        TelvaAria.quiet = false;
      }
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
    var seen = {ids: {}, focused: null};
    var root = TelvaAria.element(tree);
    if (host.firstElementChild !== root) host.replaceChildren(root);
    TelvaAria.apply(root, tree, seen);
    TelvaAria.attr(host, 'aria-busy', tree['b'] ? 'true' : 'false');
    for (var id in TelvaAria.elements) {
      if (!seen.ids[id]) {
        TelvaAria.elements[id].remove();
        delete TelvaAria.elements[id];
      }
    }
    TelvaAria.follow(host, seen.focused);
  },
});
