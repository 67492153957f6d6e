// Names the page's glue shares with whatever drives the page from outside, which the optimiser
// (closure compiler, ADVANCED) must neither rename nor drop. Module itself keeps its name: index.html
// makes it, and the glue adds to that object under quoted names.

// The module's memory as bytes: a test looks at its size from outside. (The glue declares it too.)
/** @suppress {duplicate} */
var HEAPU8;

// Browser features newer than the compiler's own list of them: without these it would rename them.
/** @type {number} */
TextMetrics.prototype.fontBoundingBoxAscent;
/** @type {number} */
TextMetrics.prototype.fontBoundingBoxDescent;
/** @type {string} */
HTMLElement.prototype.inputMode;
/** @param {...(!Node|string)} nodes */
Element.prototype.replaceChildren = function(nodes) {};
/** @type {{postTask: function(function(), Object=)}} */
Window.prototype.scheduler;
/** @type {{postTask: function(function(), Object=)}} */
var scheduler;
