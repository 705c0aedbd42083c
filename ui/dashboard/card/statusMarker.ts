import type { ItemStatus, ViewMode } from '$engine/types';

export type StatusMarker = 'pin' | 'unread-dot' | null;

/** Columns already say the status; the List view and the tray mark it beside the time. */
export function statusMarker(
  status: ItemStatus,
  viewMode: ViewMode,
  inTray: boolean,
): StatusMarker {
  if (viewMode !== 'List' && !inTray) return null;
  if (status === 'pinned') return 'pin';
  if (status === 'unread') return 'unread-dot';
  return null;
}
