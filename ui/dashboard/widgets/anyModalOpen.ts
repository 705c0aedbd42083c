import { writable } from 'svelte/store';

/** Set by every Modal to its own open state whenever that changes; the last change wins. */
export const anyModalOpen = writable(false);
