// Test set-up for component tests running in happy-dom.
//
// happy-dom rejects an animation's `finished` promise when it is cancelled, and nobody
// awaits that promise when Svelte cancels a transition, so every cancelled transition
// would show up as an unhandled rejection. Browsers behave the same, but report nothing
// for it; mark the promise handled before cancelling.
const animation = (globalThis as { Animation?: { prototype: Animation } }).Animation;
if (animation) {
  const cancel = animation.prototype.cancel;
  animation.prototype.cancel = function (this: Animation) {
    this.finished.catch(() => {});
    cancel.call(this);
  };
}
