import { storage } from '../storage';
import { storageKeys } from '../storageKeys';
import type { PriorityRule } from '../types';
import { createDefaultPriorityRules } from './criteria';
import { showLoadedPriorityRules } from './priorityRuleList';
import { readPriorityRules } from './readPriorityRules';

/**
 * The rule list as the dashboard starts with it: the stored list, or on a first start the
 * six default rules, which are stored at once so that the first sync already weighs items.
 * The priorities dialog shows the list from here on.
 */
export function loadPriorityRules(): PriorityRule[] {
  let rules: PriorityRule[];
  if (storage.has(storageKeys.priorities)) {
    rules = readPriorityRules(storage.get(storageKeys.priorities));
  } else {
    rules = createDefaultPriorityRules();
    storage.set(storageKeys.priorities, rules);
  }
  showLoadedPriorityRules(rules);
  return rules;
}
