import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import type { PriorityRule } from '../types';
import { createDefaultPriorityRules } from './criteria';
import { readPriorityRules } from './readPriorityRules';

/**
 * The rule list as the dashboard starts with it: the stored list, or on a first start the
 * six default rules, which are stored at once so that the first sync already weighs items.
 */
export function loadPriorityRules(): PriorityRule[] {
  if (storage.has(storageKeys.priorities)) {
    return readPriorityRules(storage.get(storageKeys.priorities));
  }
  const defaults = createDefaultPriorityRules();
  storage.set(storageKeys.priorities, defaults);
  return defaults;
}
