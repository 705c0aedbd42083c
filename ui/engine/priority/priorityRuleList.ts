// The rule list as the dashboard holds it. Every change is stored and followed by a
// "refetch", so that every item is built again with the new priorities.
import { writable, type Readable } from 'svelte/store';
import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import { dispatchRefetch } from '../sync/refetch';
import type { PriorityRule } from '../types';
import { createDefaultPriorityRules } from './criteria';
import { withRule, withoutRule } from './ruleChecks';

const rules = writable<PriorityRule[]>([]);

export const priorityRules: Readable<readonly PriorityRule[]> = { subscribe: rules.subscribe };

/** Shows the list as loaded; nothing is stored and no refetch follows. */
export function showLoadedPriorityRules(loaded: readonly PriorityRule[]): void {
  rules.set([...loaded]);
}

function change(next: (current: PriorityRule[]) => PriorityRule[]): void {
  rules.update((current) => {
    const changed = next(current);
    storage.set(storageKeys.priorities, changed);
    return changed;
  });
  dispatchRefetch();
}

export function addPriorityRule(rule: PriorityRule): void {
  change((current) => withRule(current, rule));
}

export function deletePriorityRule(index: number): void {
  change((current) => withoutRule(current, index));
}

export function resetPriorityRules(): void {
  change(() => createDefaultPriorityRules());
}

export function clearPriorityRules(): void {
  change(() => []);
}
