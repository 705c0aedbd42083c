import type { Readable } from 'svelte/store';
import { trimPreviously } from '../savedNotifications';
import { JsonText, storage } from '../storage';
import { githubNotifications, gitlabNotifications } from '../stores';
import type { NotificationItem, SavedNotification } from '../types';
import { onceAfterNextPaint, whenPageHides } from './afterPaint';
import { rememberDecisions } from './decisions';
import { savedItemsKeys, storedItems } from './syncInputs';

/** The seven fields of an item that survive a restart. */
export function toSaved(item: NotificationItem): SavedNotification {
  const saved: SavedNotification = {
    id: item.id,
    description: item.description,
    status: item.status,
    muted: item.muted,
    time: item.time,
  };
  if (item.author) saved.author = item.author;
  if (item.previously) saved.previously = trimPreviously(item.previously);
  return saved;
}

// Items are replaced, never changed in place: an unchanged item keeps its stored form.
const savedForms = new WeakMap<NotificationItem, SavedNotification>();

// The JSON of each stored record, so a write serialises only the records that changed.
const savedTexts = new WeakMap<SavedNotification, string>();

function savedText(saved: SavedNotification): string {
  let text = savedTexts.get(saved);
  if (text === undefined) {
    text = JSON.stringify(saved);
    savedTexts.set(saved, text);
  }
  return text;
}

/** The text `JSON.stringify(list)` gives, from the records' own texts. */
export function listText(list: readonly SavedNotification[]): JsonText {
  return new JsonText(`[${list.map(savedText).join(',')}]`);
}

function savedForm(item: NotificationItem): SavedNotification {
  let saved = savedForms.get(item);
  if (!saved) {
    saved = toSaved(item);
    savedForms.set(item, saved);
  }
  return saved;
}

/**
 * Writes each item store as it changes, together with the stored records of items no longer
 * shown, so that no decision is lost while its thread is away. An empty store is not written.
 * The stored list is read once; later writes start from the list last written, so a card
 * action does not read and check the whole list again.
 *
 * A change is written after the frame that shows it, one write for all changes until then;
 * a read or write of the key, the page going away or out of sight, or stopping writes it at
 * once.
 */
export function persistItemStores(): () => void {
  const keys = [savedItemsKeys.github, savedItemsKeys.gitlab];
  const writeNow = () => keys.forEach((key) => storage.flush(key));
  const writeSoon = onceAfterNextPaint(writeNow);
  const persist = (store: Readable<NotificationItem[]>, key: string) => {
    let written = storedItems(key);
    return store.subscribe((items) => {
      if (items.length === 0) return;
      storage.defer(key, () => {
        written = rememberDecisions(items.map(savedForm), written);
        return listText(written);
      });
      writeSoon();
    });
  };
  const stops = [
    persist(githubNotifications, savedItemsKeys.github),
    persist(gitlabNotifications, savedItemsKeys.gitlab),
    whenPageHides(writeNow),
  ];
  return () => {
    stops.forEach((stop) => stop());
    writeNow();
  };
}
