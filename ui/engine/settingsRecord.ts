import { createDefaultSettings } from './stores';
import type {
  GitlabRepoEntry,
  NotificationNumber,
  PatEntry,
  ProviderView,
  Settings,
  ThemeSetting,
  ViewMode,
} from './types';
import {
  isBoolean,
  isFiniteNumber,
  isNonEmptyString,
  isOneOf,
  isRecord,
  isString,
  readList,
  readWhen,
  uniqueBy,
  type Reader,
} from './validate/guards';

export const themeSettings: readonly ThemeSetting[] = ['System', 'Light', 'Dark'];
export const viewModes: readonly ViewMode[] = ['List', 'Kanban', 'Kanban (vertical)'];
export const providerViews: readonly ProviderView[] = ['github', 'gitlab', 'both'];
export const notificationNumbers: readonly NotificationNumber[] = [25, 50, 75, 100];

export function readPatEntry(value: unknown): PatEntry | undefined {
  if (!isRecord(value) || !isNonEmptyString(value.owner) || !isNonEmptyString(value.token)) {
    return undefined;
  }
  return { owner: value.owner, token: value.token };
}

export function readGitlabRepoEntry(value: unknown): GitlabRepoEntry | undefined {
  if (!isRecord(value) || !isString(value.url) || !isFiniteNumber(value.id)) return undefined;
  return { url: value.url, id: value.id };
}

const readBoolean = readWhen(isBoolean);

/** Owners are unique within the tokens; the first entry of an owner wins. */
const readPats: Reader<PatEntry[]> = (value) =>
  Array.isArray(value)
    ? uniqueBy(readList(value, readPatEntry), (entry) => entry.owner)
    : undefined;

const readGitlabRepos: Reader<GitlabRepoEntry[]> = (value) =>
  Array.isArray(value) ? readList(value, readGitlabRepoEntry) : undefined;

const fieldReaders: { readonly [K in keyof Settings]: Reader<Settings[K]> } = {
  theme: readWhen(isOneOf(themeSettings)),
  activateNotifications: readBoolean,
  readWhenOpenInBrowser: readBoolean,
  notificationNumber: readWhen(isOneOf(notificationNumbers)),
  sidebarHidden: readBoolean,
  showOnlyOpen: readBoolean,
  pats: readPats,
  prioritySorting: readBoolean,
  showPriority: readBoolean,
  providerView: readWhen(isOneOf(providerViews)),
  applyFiltersForDone: readBoolean,
  viewMode: readWhen(isOneOf(viewModes)),
  activeTray: readBoolean,
  gitlabRepos: readGitlabRepos,
  gitlabOnlyInvolved: readBoolean,
  markClosedAsDone: readBoolean,
  startAtLogin: readBoolean,
};

function takeField<K extends keyof Settings>(
  record: Settings,
  stored: Record<string, unknown>,
  field: K,
): void {
  const value = fieldReaders[field](stored[field]);
  if (value !== undefined) record[field] = value;
}

/**
 * A stored "settings" value as a complete record: each field that reads well wins over its
 * default, a missing or malformed one keeps the default, unknown fields are left out.
 * Null when no record is stored at all.
 */
export function readSettingsRecord(stored: unknown): Settings | null {
  if (!isRecord(stored)) return null;
  const record = createDefaultSettings();
  for (const field of Object.keys(fieldReaders) as (keyof Settings)[]) {
    takeField(record, stored, field);
  }
  return record;
}
