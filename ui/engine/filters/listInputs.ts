// Whether the person and repository lists come out the same from two item lists: they read,
// of each item in order, only whether it is done, who created and wrote it and where it lives.
import type { NotificationItem } from '../types';

function sameForLists(a: NotificationItem, b: NotificationItem): boolean {
  return (
    a === b ||
    ((a.status === 'done') === (b.status === 'done') &&
      a.from === b.from &&
      a.creator === b.creator &&
      a.author === b.author &&
      a.repository === b.repository &&
      a.ownerAvatar === b.ownerAvatar)
  );
}

/**
 * True when the lists built from `after` equal those built from `before` with the same stored
 * flags. Records changed only in other ways (status between unread, read and pinned, muted)
 * keep their nested records, which are compared as records.
 */
export function sameListInputs(
  before: readonly NotificationItem[],
  after: readonly NotificationItem[],
): boolean {
  if (before === after) return true;
  if (before.length !== after.length) return false;
  return before.every((item, index) => {
    const other = after[index];
    return other !== undefined && sameForLists(item, other);
  });
}
