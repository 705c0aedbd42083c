// One round of the soak: new activity, a fault plan or none, one sync, user actions, now and
// then a refetch; every decision is recorded with the item's time.
import type { ItemAction } from '$engine/types';
import type { DecisionLedger } from './decisionLedger';
import type { EngineUnderTest } from './engineUnderTest';
import { faultPlan } from './faultPlan';
import type { RequestWatch } from './requestWatch';
import { SeededRandom } from './seededRandom';
import type { Simulator } from './simulator';
import type { SoakCounts } from './soakReport';
import type { SoakOptions } from './soakRun';

// Several actions per round, reading most often, as people do.
const actions: readonly ItemAction[] = [
  'read',
  'read',
  'read',
  'done',
  'done',
  'unread',
  'pinned',
  'muted',
];
const actionsDuringSyncShare = 0.25;
const refetchShare = 0.1;
const tokenExpiryShare = 0.1;
const ticksPerHour = 60;

/** Settles `work` or says 'late' after `milliseconds`, whichever comes first. */
async function within<T>(work: Promise<T>, milliseconds: number): Promise<T | 'late'> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<'late'>((resolve) => {
    timer = setTimeout(() => resolve('late'), milliseconds);
  });
  try {
    return await Promise.race([work, late]);
  } finally {
    clearTimeout(timer);
  }
}

/** A sync may wait for a few deadlines in a row (list, subject, comments), never for a delay. */
export function syncLimitMs(options: Pick<SoakOptions, 'providerTimeoutMs'>): number {
  return options.providerTimeoutMs * 6 + 2000;
}

export class Soak {
  readonly random: SeededRandom;
  readonly violations: string[] = [];
  readonly counts: SoakCounts = {
    rounds: 0,
    faultyRounds: 0,
    syncs: 0,
    syncsWithError: 0,
    lateSyncs: 0,
    refetches: 0,
    tokenExpiries: 0,
    actionsDuringSync: 0,
    consoleErrors: 0,
    errorMessages: new Map(),
  };
  round = 0;

  constructor(
    readonly options: SoakOptions,
    readonly sim: Simulator,
    readonly engine: EngineUnderTest,
    readonly watch: RequestWatch,
    readonly ledger: DecisionLedger,
  ) {
    this.random = new SeededRandom(options.seed);
  }

  /** The round in violations; after the last one, the end phase. */
  where(): string {
    return this.round > this.options.rounds ? 'end phase' : `round ${this.round}`;
  }

  /** Waits for a sync within its limit; a sync still running then is a hanging request. */
  async finish(sync: Promise<unknown>, what: string): Promise<boolean> {
    this.counts.syncs += 1;
    const limit = syncLimitMs(this.options);
    const ended = sync.then(
      () => 'ended' as const,
      (error: unknown) => {
        this.violations.push(`sync rejected: ${this.where()}, ${what}: ${String(error)}`);
        return 'ended' as const;
      },
    );
    const outcome = await within(ended, limit);
    if (outcome === 'late') {
      this.counts.lateSyncs += 1;
      const open = this.watch.openLongerThan(this.options.providerTimeoutMs).join(', ');
      this.violations.push(
        `sync past its limit: ${this.where()}, ${what} still ran after ${limit} ms ` +
          `(deadline ${this.options.providerTimeoutMs} ms); open requests: ${open || 'none'}`,
      );
      return false;
    }
    const losses = this.ledger.check(this.engine.items(), `after ${what} (${this.where()})`);
    this.violations.push(...losses.lost);
    const error = this.engine.fetchError();
    if (error !== null) {
      this.counts.syncsWithError += 1;
      this.counts.errorMessages.set(error, (this.counts.errorMessages.get(error) ?? 0) + 1);
    }
    return true;
  }

  /** One user action on a random item, recorded with the item's time. */
  act(): void {
    const items = this.engine
      .items()
      .sort((a, b) => `${a.from}:${a.id}`.localeCompare(`${b.from}:${b.id}`));
    if (items.length === 0) return;
    const item = this.random.pick(items);
    const action = this.random.pick(actions);
    this.engine.applyItemAction(item.id, item.from, action);
    const after = this.engine
      .items()
      .find((entry) => entry.id === item.id && entry.from === item.from);
    if (!after) return;
    this.ledger.record({
      provider: item.from,
      id: item.id,
      round: this.round,
      action,
      time: after.time,
      status: after.status,
      muted: after.muted,
    });
  }

  async playRound(): Promise<void> {
    const { options, random } = this;
    this.watch.setRound(this.round);
    await this.sim.tick();
    this.engine.nextMinute();
    // A tick is a minute of the world; the simulator's budgets count hours of the wall clock.
    if (this.round % ticksPerHour === 0) await this.sim.clearRateLimits();
    if (random.chance(options.faultyRoundShare)) {
      this.counts.faultyRounds += 1;
      await this.sim.setFaults(faultPlan(random, options.faultShare, options.delayMs));
    } else {
      await this.sim.clearFaults();
    }
    if (random.chance(tokenExpiryShare)) {
      // Time passing: the GitLab OAuth token is due for renewal at the next request.
      this.counts.tokenExpiries += 1;
      this.engine.store('gitlab-expires-in', String(Date.now() - 1000));
    }

    const sync = this.engine.syncNow();
    if (random.chance(actionsDuringSyncShare)) {
      await new Promise((resolve) => setTimeout(resolve, random.between(0, 30)));
      this.counts.actionsDuringSync += 1;
      this.act();
    }
    await this.finish(sync, 'the sync');

    const count = random.between(0, 4);
    for (let i = 0; i < count; i += 1) this.act();

    if (random.chance(refetchShare)) {
      this.counts.refetches += 1;
      if (!this.engine.refetch()) {
        this.violations.push(`refetch ignored: ${this.where()}, no sync started`);
      }
      await this.finish(
        this.engine.waitUntilSynced(syncLimitMs(options) * 2),
        'the sync of a refetch',
      );
    }
    this.counts.rounds += 1;
  }
}
