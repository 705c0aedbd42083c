import { readonly, writable } from 'svelte/store';
import { isDesktop, platform } from '../bridge';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { fetchError, githubNotifications, gitlabNotifications, loading, read } from '../stores';
import { keepAllNotifications } from './allNotifications';
import { announceNewItems } from './announce';
import { fetchGithubItems } from './fetchGithubItems';
import { fetchGitlabItems } from './fetchGitlabItems';
import { persistItemStores } from './persistItems';
import { listenForRefetch } from './refetch';
import type { SyncRun } from './syncInputs';
import { keepTrayTitle } from './trayTitle';
import { startWorkerTicker, type Ticker } from './workerTicker';

const tickPeriod = 1000;
// A sync starts when the counter passes this, so every 61 ticks.
const ticksBetweenSyncs = 60;

const syncedState = writable(false);
const syncTimeState = writable(0);
const isMacosState = writable(false);

/** False while a sync runs. */
export const synced = readonly(syncedState);
/** Seconds counted by the tick since the last periodic sync, 0 to 60. */
export const syncTime = readonly(syncTimeState);
/** The shell runs on macOS. */
export const isMacos = readonly(isMacosState);

let generation = 0;
let running = false;
let started = false;
let ticker: Ticker | undefined;
let stops: (() => void)[] = [];

function beginRun(): SyncRun {
  const own = ++generation;
  return { isCurrent: () => own === generation };
}

/**
 * One sync of both providers. A sync started later by "refetch" supersedes this one: its
 * results are then dropped, so stale items never overwrite fresh ones.
 */
export async function syncNow(): Promise<void> {
  const run = beginRun();
  running = true;
  syncedState.set(false);
  fetchError.set(null);
  const firstLoad =
    read(githubNotifications).length === 0 && read(gitlabNotifications).length === 0;
  try {
    const [github, gitlab] = await Promise.all([fetchGithubItems(run), fetchGitlabItems(run)]);
    if (run.isCurrent()) announceNewItems([...github, ...gitlab], firstLoad);
  } finally {
    if (run.isCurrent()) {
      running = false;
      syncedState.set(true);
    }
  }
}

function tick(): void {
  let time = read(syncTimeState) + 1;
  if (time > ticksBetweenSyncs) {
    time = 0;
    // A sync still running when the next one is due is not doubled.
    if (!running) sendWithoutWaiting(syncNow());
  }
  syncTimeState.set(time);
}

function restartTick(): void {
  ticker?.stop();
  ticker = startWorkerTicker(tick, tickPeriod);
}

function refetch(): void {
  githubNotifications.set([]);
  gitlabNotifications.set([]);
  sendWithoutWaiting(syncNow());
  restartTick();
}

async function askPlatform(): Promise<void> {
  isMacosState.set((await platform()) === 'darwin');
}

/**
 * Starts the loop when the dashboard mounts: a first sync, then the one-second tick, then
 * `loading` false. Resolves once the first sync has ended.
 */
export async function startSync(): Promise<void> {
  if (started) return;
  started = true;
  stops = [keepAllNotifications(), persistItemStores(), keepTrayTitle(), listenForRefetch(refetch)];
  if (isDesktop()) sendWithoutWaiting(askPlatform());
  await syncNow();
  if (!started) return;
  if (!ticker) restartTick();
  loading.set(false);
}

/** Stops the tick and the listeners when the dashboard unmounts. */
export function stopSync(): void {
  started = false;
  ticker?.stop();
  ticker = undefined;
  for (const stop of stops.reverse()) stop();
  stops = [];
}

/** Back to the state before the first start (tests only). */
export function resetSyncLoop(): void {
  stopSync();
  generation = 0;
  running = false;
  syncedState.set(false);
  syncTimeState.set(0);
  isMacosState.set(false);
}
