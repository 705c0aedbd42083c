// The end of a soak: faults off, syncs until clean, fresh activity, then the checks against
// a clean first load of a second engine and against what the simulator lists.
import type { NotificationItem } from '$engine/types';
import type { DecisionCheck } from './decisionLedger';
import { startEngine, type EngineUnderTest } from './engineUnderTest';
import { comparable, missingItems, staleItems } from './itemComparison';
import type { SimStats, Simulator } from './simulator';
import { gitlabRepos, type DemoAccount } from './demoAccount';
import type { Soak } from './soakRound';

const cleanSyncAttempts = 3;
// Two ticks: every provider gets new activity after the faults.
const freshTicks = 2;

export interface ItemCounts {
  github: number;
  gitlab: number;
}

export interface EndState {
  reference: EngineUnderTest | undefined;
  violations: string[];
  syncsUntilClean: number;
  decisions: DecisionCheck;
  listed: ItemCounts;
  clean: ItemCounts;
  present: ItemCounts;
  fresh: { items: number; shown: number };
  /** Listed by the simulator, yet not shown even by a clean load. */
  notInCleanLoad: string[];
  /** Why the simulator's own listing could not be read, if it could not. */
  listingFailure: string | undefined;
}

/** Answers other than 2xx and 3xx per route between two readings of the statistics. */
export function failedAnswers(before: SimStats, after: SimStats): string[] {
  return Object.entries(after.routes).flatMap(([route, { by_status }]) =>
    Object.entries(by_status)
      .map(([status, count]) => [status, count - (before.routes[route]?.by_status[status] ?? 0)])
      .filter(([status, count]) => Number(count) > 0 && !/^[23]/.test(String(status)))
      .map(([status, count]) => `${route} ${status} ×${count}`),
  );
}

interface ListedEvent {
  target_type: string | null;
  target_iid: number | null;
  note?: { noteable_type?: string | null; noteable_iid?: number | null } | null;
}

type Listed = Pick<NotificationItem, 'from' | 'id' | 'type' | 'number' | 'repository'>;

/** Threads by id; GitLab issues and merge requests by project and number, whatever their ids. */
function listingKey(item: Listed): string {
  return item.from === 'github'
    ? `github thread ${item.id}`
    : `gitlab project ${item.repository.id} ${item.type === 'pr' ? '!' : '#'}${item.number}`;
}

function listedTarget(projectId: number, event: ListedEvent): string | undefined {
  const type = event.note?.noteable_type ?? event.target_type;
  const iid = event.note?.noteable_iid ?? event.target_iid;
  if (!iid || (type !== 'Issue' && type !== 'MergeRequest')) return undefined;
  return `gitlab project ${projectId} ${type === 'MergeRequest' ? '!' : '#'}${iid}`;
}

/** The threads of the notification window and the GitLab targets with events in theirs. */
async function simulatorListing(sim: Simulator, account: DemoAccount): Promise<string[]> {
  const threads = await sim.get<{ id: string }[]>('notifications?all=true&per_page=50', {
    Authorization: `Bearer ${account.githubToken}`,
  });
  const listed = new Set(threads.map((thread) => `github thread ${thread.id}`));
  for (const project of account.gitlabProjects) {
    const events = await sim.get<ListedEvent[]>(
      `api/v4/projects/${project.id}/events?per_page=50`,
      { 'PRIVATE-TOKEN': account.gitlabPat },
    );
    for (const event of events) {
      const target = listedTarget(project.id, event);
      if (target) listed.add(target);
    }
  }
  return [...listed];
}

function countByProvider(items: readonly { from: string }[]): ItemCounts {
  return {
    github: items.filter((item) => item.from === 'github').length,
    gitlab: items.filter((item) => item.from === 'gitlab').length,
  };
}

/**
 * A second, fresh engine signed in with the GitLab personal access token, which no renewal
 * of the soaked engine's OAuth tokens can revoke.
 */
function startReference(soak: Soak, account: DemoAccount, limitMs: number) {
  return startEngine({
    profile: {
      settings: { gitlabRepos: gitlabRepos(account, soak.sim.base) },
      'gitlab-pat': account.gitlabPat,
      'gitlab-url': soak.sim.base,
    },
    addressCredentials: { github_access_token: account.githubToken },
    providerTimeoutMs: soak.options.providerTimeoutMs,
    limitMs,
  });
}

export async function checkEndState({
  soak,
  account,
  limitMs,
}: {
  soak: Soak;
  account: DemoAccount;
  limitMs: number;
}): Promise<EndState> {
  const { sim, engine } = soak;
  const violations: string[] = [];
  soak.round = soak.options.rounds + 1;
  soak.watch.setRound(soak.round);
  await sim.clearFaults();
  engine.nextMinute();
  const statsAtLastFault = await sim.stats();

  let syncsUntilClean = 0;
  let clean = false;
  while (!clean && syncsUntilClean < cleanSyncAttempts) {
    syncsUntilClean += 1;
    if (syncsUntilClean > 1) engine.nextMinute();
    clean =
      (await soak.finish(engine.syncNow(), 'a sync after the faults')) && !engine.fetchError();
  }
  if (!clean) {
    violations.push(
      `syncing did not resume: ${cleanSyncAttempts} syncs after the last fault, the last ` +
        `ended with "${engine.fetchError()}"; failed answers since: ` +
        `${failedAnswers(statsAtLastFault, await sim.stats()).join(', ') || 'none'}`,
    );
  }

  const since = await sim.worldTime();
  await sim.tick(freshTicks);
  engine.nextMinute();
  const statsBeforeFresh = await sim.stats();
  const ended = await soak.finish(engine.syncNow(), 'the sync of the new activity');
  if (ended && engine.fetchError()) {
    violations.push(
      `syncing did not resume: the sync of the new activity ended with "${engine.fetchError()}"; ` +
        `failed answers: ${failedAnswers(statsBeforeFresh, await sim.stats()).join(', ') || 'none'}`,
    );
  }

  const reference = await startReference(soak, account, limitMs).catch((error: unknown) => {
    violations.push(`clean load failed: ${String(error)}`);
    return undefined;
  });
  if (reference?.fetchError()) {
    violations.push(`clean load failed: a first load reported "${reference.fetchError()}"`);
  }

  const soaked = engine.items();
  const cleanItems = (reference?.items() ?? []).filter(comparable);
  let listingFailure: string | undefined;
  const listing = await simulatorListing(sim, account).catch((error: unknown) => {
    listingFailure = String(error);
    return [];
  });
  const missing = missingItems(cleanItems, soaked);
  const fresh = staleItems(cleanItems, soaked, since);
  const decisions = soak.ledger.check(soaked, 'at the end');
  violations.push(...decisions.lost, ...missing, ...fresh.stale);

  const present = new Set(soaked.map((item) => `${item.from}:${item.id}`));
  const inCleanLoad = new Set(cleanItems.map(listingKey));
  const notInCleanLoad = listing.filter((key) => !inCleanLoad.has(key));
  return {
    reference,
    violations,
    syncsUntilClean,
    decisions,
    listed: {
      github: listing.filter((key) => key.startsWith('github')).length,
      gitlab: listing.filter((key) => key.startsWith('gitlab')).length,
    },
    clean: countByProvider(cleanItems),
    present: countByProvider(cleanItems.filter((item) => present.has(`${item.from}:${item.id}`))),
    fresh: { items: fresh.fresh, shown: fresh.fresh - fresh.stale.length },
    notInCleanLoad,
    listingFailure,
  };
}
