import type { ItemAction, ItemStatus } from '../types';

interface ActionTarget {
  status: ItemStatus;
  muted: boolean;
}

/** The item after one user action; the input is left untouched. */
export function itemAfterAction<T extends ActionTarget>(item: T, action: ItemAction): T {
  switch (action) {
    case 'read':
    case 'unread':
      return { ...item, status: action };
    case 'pinned':
      // Unpinning always lands in "unread", whatever the status was before pinning.
      return { ...item, status: item.status === 'pinned' ? 'unread' : 'pinned' };
    case 'done':
      return { ...item, status: item.status === 'done' ? 'read' : 'done' };
    case 'muted':
      return { ...item, muted: !item.muted };
  }
}
