import { readonly, writable } from 'svelte/store';
import { isDesktop, platform } from '../bridge';
import { clearRateLimitHolds, releaseExpiredHolds } from '../rateLimitHold';
import { sendWithoutWaiting } from '../sendWithoutWaiting';
import { fetchError, githubNotifications, gitlabNotifications, loading, read } from '../stores';
import { announceNewItems } from './announce';
import { fetchGithubItems } from './fetchGithubItems';
import { fetchGitlabItems, type GitlabItemsBuilder } from './fetchGitlabItems';
import { forgetThreadList } from './githubThreads';
import { requestRebuild, resetHalfStates } from './halfState';
import { persistItemStores } from './persistItems';
import { listenForRefetch } from './refetch';
import { syncErrorMessage, syncTooLongMessage } from './syncErrors';
import { gatherSyncInputs, type HalfResult, type SyncRun } from './syncInputs';
import { keepTrayTitle } from './trayTitle';
import { startWorkerTicker, type Ticker } from './workerTicker';

const tickPeriod = 1000;
// A sync starts when the counter passes this, so every 61 ticks.
const ticksBetweenSyncs = 60;
// Every request has its own deadline; this one ends a sync whose requests follow each other
// for longer (a slow answer after a slow answer), so that the next tick can sync again.
export const syncDeadlineMs = 120_000;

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
let buildGitlab: GitlabItemsBuilder = async () => ({ items: [], failures: [] });

function beginRun(): SyncRun {
  const own = ++generation;
  return { isCurrent: () => own === generation };
}

/**
 * While the loading screen covers the board, both halves' items are written together once
 * both are in, so that the board is drawn once and not once per half before it shows. A
 * write handed over after the release (a half that outlived a failing one) is made at once.
 */
function holdingWrites(run: SyncRun): { run: SyncRun; release: () => void } {
  let held: (() => void)[] | undefined = [];
  return {
    run: {
      isCurrent: () => run.isCurrent(),
      hold: (write) => (held ? held.push(write) : write()),
    },
    release() {
      const writes = held ?? [];
      held = undefined;
      if (run.isCurrent()) for (const write of writes) write();
    },
  };
}

async function runSync(run: SyncRun): Promise<void> {
  const firstLoad =
    read(githubNotifications).length === 0 && read(gitlabNotifications).length === 0;
  const inputs = gatherSyncInputs();
  const halves = read(loading) ? holdingWrites(run) : { run, release: () => {} };
  let github: HalfResult;
  let gitlab: HalfResult;
  try {
    [github, gitlab] = await Promise.all([
      fetchGithubItems(halves.run, inputs),
      fetchGitlabItems(halves.run, inputs, buildGitlab),
    ]);
  } finally {
    halves.release();
  }
  if (!run.isCurrent()) return;
  const failure = github.failure ?? gitlab.failure;
  if (failure !== undefined) fetchError.set(failure);
  announceNewItems([...github.candidates, ...gitlab.candidates], firstLoad);
}

/** Resolves after `milliseconds` unless `cancel` is called first. */
function deadline(milliseconds: number): { reached: Promise<void>; cancel: () => void } {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const reached = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, milliseconds);
  });
  return { reached, cancel: () => clearTimeout(timer) };
}

/**
 * One sync of both providers. Never rejects, and never runs past its deadline: a sync that
 * takes longer is abandoned with a message, and its late results are dropped. A sync
 * started later by "refetch" supersedes this one, so stale items never overwrite fresh ones.
 */
export async function syncNow(): Promise<void> {
  const run = beginRun();
  running = true;
  syncedState.set(false);
  fetchError.set(null);
  releaseExpiredHolds();
  const limit = deadline(syncDeadlineMs);
  try {
    const outcome = await Promise.race([
      runSync(run).then(() => 'done' as const),
      limit.reached.then(() => 'late' as const),
    ]);
    if (outcome === 'late' && run.isCurrent()) {
      // Abandoned: its late results are dropped, and the next tick may sync again.
      generation++;
      running = false;
      fetchError.set(syncTooLongMessage);
      syncedState.set(true);
    }
  } catch (error) {
    console.error(error);
    if (run.isCurrent()) fetchError.set(syncErrorMessage);
  } finally {
    limit.cancel();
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

/**
 * The items on screen are wrong (new rules, tokens, projects): they stay on screen while a
 * new sync builds everything anew, and are replaced once it has.
 */
function refetch(): void {
  requestRebuild();
  sendWithoutWaiting(syncNow());
  restartTick();
}

async function askPlatform(): Promise<void> {
  isMacosState.set((await platform()) === 'darwin');
}

export interface SyncSources {
  /** The GitLab half's builder. */
  buildGitlabItems: GitlabItemsBuilder;
}

/**
 * Starts the loop when the dashboard mounts: a first sync, then the one-second tick, then
 * `loading` false. Resolves once the first sync has ended; a failed first sync still starts
 * the tick and ends the loading screen.
 */
export async function startSync(sources: SyncSources): Promise<void> {
  if (started) return;
  started = true;
  buildGitlab = sources.buildGitlabItems;
  stops = [persistItemStores(), keepTrayTitle(), listenForRefetch(refetch)];
  if (isDesktop()) sendWithoutWaiting(askPlatform());
  try {
    await syncNow();
  } finally {
    if (started) {
      if (!ticker) restartTick();
      loading.set(false);
    }
  }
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
  resetHalfStates();
  forgetThreadList();
  clearRateLimitHolds();
  syncedState.set(false);
  syncTimeState.set(0);
  isMacosState.set(false);
}
