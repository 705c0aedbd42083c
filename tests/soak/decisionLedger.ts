// The user's decisions as the soak took them, and whether they still hold.
import type { ItemAction, ItemStatus, NotificationItem, Provider } from '$engine/types';

export interface Decision {
  provider: Provider;
  id: string;
  round: number;
  action: ItemAction;
  /** The item's time when the decision was taken. */
  time: string;
  status: ItemStatus;
  muted: boolean;
}

export interface DecisionCheck {
  /** Items whose last decision could be checked: still listed with the same time. */
  checked: number;
  kept: number;
  /** The item has newer activity, which may legitimately change its status. */
  newerActivity: number;
  /** The item is no longer listed (its activity left the fetched window). */
  gone: number;
  lost: string[];
}

type ItemState = Pick<NotificationItem, 'id' | 'from' | 'status' | 'muted' | 'time'>;

const keyOf = (provider: Provider, id: string) => `${provider}:${id}`;

function describe(state: { status: ItemStatus; muted: boolean }): string {
  return state.muted ? `${state.status} and muted` : state.status;
}

export class DecisionLedger {
  private readonly latest = new Map<string, Decision>();
  private readonly reported = new Set<Decision>();
  private count = 0;

  get taken(): number {
    return this.count;
  }

  /** A later decision on the same item replaces the earlier one. */
  record(decision: Decision): void {
    this.count += 1;
    this.latest.set(keyOf(decision.provider, decision.id), decision);
  }

  /**
   * Compares the last decision on every item with the items shown now (`when` says when);
   * a lost decision is reported the first time it is seen.
   */
  check(items: readonly ItemState[], when: string): DecisionCheck {
    const byKey = new Map(items.map((item) => [keyOf(item.from, item.id), item]));
    const result: DecisionCheck = { checked: 0, kept: 0, newerActivity: 0, gone: 0, lost: [] };
    for (const [key, decision] of this.latest) {
      const item = byKey.get(key);
      if (!item) {
        result.gone += 1;
        continue;
      }
      if (item.time !== decision.time) {
        result.newerActivity += 1;
        continue;
      }
      result.checked += 1;
      if (item.status === decision.status && item.muted === decision.muted) {
        result.kept += 1;
        continue;
      }
      if (this.reported.has(decision)) continue;
      this.reported.add(decision);
      result.lost.push(
        `decision lost: ${decision.provider} item ${decision.id} ("${decision.action}" in round ` +
          `${decision.round} left it ${describe(decision)}) is ${describe(item)} ${when}, ` +
          `with no newer activity (time ${decision.time})`,
      );
    }
    return result;
  }
}
