import type { TooltipContent } from '../widgets/popover';

export interface SyncFacts {
  fetchError: string | null;
  storageProblem: string | null;
  /** The window's last "online" or "offline" event said online (true before any). */
  online: boolean;
  /** False while a sync runs. */
  synced: boolean;
  /** Seconds since the last periodic sync. */
  syncTime: number;
  /** The pointer is over the pill. */
  hovered: boolean;
  /** While a provider's rate limit holds requests back: when it resets (ms since the epoch). */
  rateLimitedUntil?: number | null;
}

export type SyncPillKind = 'offline' | 'error' | 'synced' | 'syncing';

export interface SyncPill {
  kind: SyncPillKind;
  picture: 'alert-circle' | 'sync';
  text: string;
  /** What the hover tooltip shows, or null for none. */
  tooltip: TooltipContent | null;
}

/** One message as a line of text; several as a column of plain lines. */
function messagesContent(messages: string[]): TooltipContent | null {
  if (messages.length === 0) return null;
  if (messages.length === 1) return messages[0]!;
  return messages.map((text) => ({ text }));
}

/** "HH:MM" in local time. */
function clockTime(milliseconds: number): string {
  const time = new Date(milliseconds);
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${pad(time.getHours())}:${pad(time.getMinutes())}`;
}

/**
 * What the sync pill shows. A failed save is reported like a failed sync, since the user's
 * changes are at stake; it stays visible offline too, where a sync failure reads "No internet". A spent rate limit
 * says until when no request is sent.
 */
export function syncPill(facts: SyncFacts): SyncPill {
  const { fetchError, storageProblem } = facts;
  if (fetchError !== null && !facts.online) {
    const tooltip = messagesContent(storageProblem === null ? [] : [storageProblem]);
    return { kind: 'offline', picture: 'alert-circle', text: 'No internet', tooltip };
  }
  const messages = [fetchError, storageProblem].filter((m): m is string => m !== null);
  const limitedUntil = facts.rateLimitedUntil ?? null;
  if (limitedUntil !== null) {
    const text = `Rate limited until ${clockTime(limitedUntil)}`;
    return { kind: 'error', picture: 'alert-circle', text, tooltip: messagesContent(messages) };
  }
  if (messages.length > 0) {
    const tooltip = messagesContent(messages);
    return { kind: 'error', picture: 'alert-circle', text: 'An error occurred', tooltip };
  }
  if (facts.synced) {
    const text = facts.hovered ? `Synced ${facts.syncTime}s ago` : 'Synced';
    return { kind: 'synced', picture: 'sync', text, tooltip: null };
  }
  return { kind: 'syncing', picture: 'sync', text: 'Syncing...', tooltip: null };
}

type EventSource = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

/** Follows the window's "online" and "offline" events; returns the function that stops. */
export function watchOnline(source: EventSource, onChange: (online: boolean) => void): () => void {
  const wentOnline = () => onChange(true);
  const wentOffline = () => onChange(false);
  source.addEventListener('online', wentOnline);
  source.addEventListener('offline', wentOffline);
  return () => {
    source.removeEventListener('online', wentOnline);
    source.removeEventListener('offline', wentOffline);
  };
}
