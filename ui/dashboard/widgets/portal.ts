import type { Action } from 'svelte/action';

/**
 * Moves an element to the end of the document's body so that it covers everything.
 * The element must be the only root node of its block (wrap it in an {#if}) so that
 * removing the block never walks the moved node's new siblings.
 */
export const portal: Action<HTMLElement> = (node) => {
  document.body.appendChild(node);
  return {
    destroy() {
      node.remove();
    },
  };
};
