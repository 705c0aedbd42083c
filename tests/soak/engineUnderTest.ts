// One instance of the real engine: its own copy of every module (stores, storage, session,
// sync loop), signed in against the simulator the way the dashboard page starts it.
import { vi } from 'vitest';
import type { Readable } from 'svelte/store';
import type { ItemAction, NotificationItem, Provider } from '$engine/types';

// One module at a time: concurrent imports of one module graph can see a module before it
// has finished evaluating.
async function importModules() {
  vi.resetModules();
  const loadSession = await import('$accounts/session/loadSession');
  const startDashboard = await import('$engine/sync/startDashboard');
  const gitlabBuilder = await import('$accounts/gitlab/buildGitlabItems');
  const syncLoop = await import('$engine/sync/syncLoop');
  const itemActions = await import('$engine/sync/itemActions');
  const refetch = await import('$engine/sync/refetch');
  const providerRequest = await import('$engine/providerRequest');
  const rateLimitHold = await import('$engine/rateLimitHold');
  const stores = await import('$engine/stores');
  const storage = await import('$engine/storage');
  const storageBackend = await import('$engine/storageBackend');
  return {
    loadSession,
    startDashboard,
    gitlabBuilder,
    syncLoop,
    itemActions,
    refetch,
    providerRequest,
    rateLimitHold,
    stores,
    storage,
    storageBackend,
  };
}

type Modules = Awaited<ReturnType<typeof importModules>>;

/** Stored values a signed-in profile starts with (storage key to value). */
export type Profile = Record<string, unknown>;

export interface EngineUnderTest {
  items(): NotificationItem[];
  fetchError(): string | null;
  /** Starts a sync; the promise ends with it. */
  syncNow(): Promise<void>;
  /** Sends "refetch"; true when a sync is running after it, as it should be. */
  refetch(): boolean;
  /** Resolves true once no sync runs, false after `limitMs`. */
  waitUntilSynced(limitMs: number): Promise<boolean>;
  applyItemAction(id: string, provider: Provider, action: ItemAction): void;
  store(key: string, value: unknown): void;
  /**
   * A round's minute passes on the engine's clock (held by `holdTheClock`), and the rate
   * limits faults told it of are lifted, as the simulator lifts them with the next plan.
   */
  nextMinute(): void;
  stop(): void;
}

function waitFor<T>(
  store: Readable<T>,
  done: (value: T) => boolean,
  limitMs: number,
): Promise<boolean> {
  let stop = () => {};
  let timer: ReturnType<typeof setTimeout> | undefined;
  const outcome = new Promise<boolean>((resolve) => {
    timer = setTimeout(() => resolve(false), limitMs);
    stop = store.subscribe((value) => {
      if (done(value)) resolve(true);
    });
  });
  return outcome.finally(() => {
    clearTimeout(timer);
    stop();
  });
}

function wrap(modules: Modules, stopDashboard: () => void): EngineUnderTest {
  const { stores, storage } = modules;
  return {
    items: () => [
      ...stores.read(stores.githubNotifications),
      ...stores.read(stores.gitlabNotifications),
    ],
    fetchError: () => stores.read(stores.fetchError),
    syncNow: () => modules.syncLoop.syncNow(),
    refetch: () => {
      modules.refetch.dispatchRefetch();
      return !stores.read(modules.syncLoop.synced);
    },
    waitUntilSynced: (limitMs) => waitFor(modules.syncLoop.synced, (synced) => synced, limitMs),
    applyItemAction: (id, provider, action) =>
      modules.itemActions.applyItemAction(id, provider, action),
    store: (key, value) => storage.storage.set(key, value),
    nextMinute: () => {
      vi.setSystemTime(Date.now() + minuteOfSyncMs);
      modules.rateLimitHold.clearRateLimitHolds();
    },
    stop: stopDashboard,
  };
}

/**
 * Loads a fresh copy of the engine, fills its storage with `profile`, signs in with the
 * credentials in the page address (as after a sign-in) and mounts the dashboard. Resolves
 * once the first sync has ended, or rejects after `limitMs`.
 */
export async function startEngine(options: {
  profile: Profile;
  addressCredentials: Record<string, string>;
  providerTimeoutMs: number;
  limitMs: number;
}): Promise<EngineUnderTest> {
  const modules = await importModules();
  const texts = Object.fromEntries(
    Object.entries(options.profile).map(([key, value]) => [key, JSON.stringify(value)]),
  );
  modules.storage.useStorageBackend(modules.storageBackend.memoryBackend(texts));
  modules.providerRequest.setProviderTimeout(options.providerTimeoutMs);

  const address = new URL('http://notewell.localhost/dashboard');
  for (const [key, value] of Object.entries(options.addressCredentials)) {
    address.searchParams.set(key, value);
  }
  const page = await modules.loadSession.loadSession(address, {
    reload: () => {},
    navigate: async () => {},
    replaceAddress: () => {},
  });
  if (!page?.session) throw new Error('the engine did not sign in against the simulator');

  // As the dashboard page mounts it.
  const dashboard = modules.startDashboard.startDashboard(page.session, {
    buildGitlabItems: modules.gitlabBuilder.buildGitlabItems,
  });
  const loaded = await waitFor(modules.stores.loading, (loading) => !loading, options.limitMs);
  if (!loaded) throw new Error(`the first sync did not end within ${options.limitMs} ms`);
  return wrap(modules, dashboard.stop);
}

// The sync loop's period: a round is one periodic sync, past GitHub's poll interval.
const minuteOfSyncMs = 61_000;

/** The engine's clock moves only with `nextMinute`, as rounds compress hours into seconds. */
export function holdTheClock(): void {
  vi.useFakeTimers({ toFake: ['Date'], now: Date.now() });
}

/**
 * The page's worker timer, held still: the soak decides when syncs run, so the periodic
 * tick never starts one on its own.
 */
export function holdTheTick(): void {
  vi.stubGlobal(
    'Worker',
    class HeldWorker {
      onmessage: (() => void) | null = null;
      terminate(): void {}
    },
  );
}
