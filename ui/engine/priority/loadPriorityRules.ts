import { storage } from '../storage';
import type { PriorityRule } from '../types';
import { createDefaultPriorityRules } from './criteria';

export const prioritiesKey = 'priorities';

/**
 * The rule list as the dashboard starts with it: the stored list, or on a first start the
 * six default rules, which are stored at once so that the first sync already weighs items.
 */
export function loadPriorityRules(): PriorityRule[] {
  if (storage.has(prioritiesKey)) {
    const stored = storage.get<unknown>(prioritiesKey);
    return Array.isArray(stored) ? (stored as PriorityRule[]) : [];
  }
  const defaults = createDefaultPriorityRules();
  storage.set(prioritiesKey, defaults);
  return defaults;
}
