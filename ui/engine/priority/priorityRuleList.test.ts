import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { storage, useStorageBackend } from '../storage';
import { memoryBackend, webStorageBackend } from '../storageBackend';
import { listenForRefetch } from '../sync/refetch';
import { createDefaultPriorityRules } from './criteria';
import { loadPriorityRules } from './loadPriorityRules';
import {
  addPriorityRule,
  clearPriorityRules,
  deletePriorityRule,
  priorityRules,
  resetPriorityRules,
} from './priorityRuleList';

describe('priority rule list', () => {
  let refetches = 0;
  let stopListening: () => void;
  beforeEach(() => {
    useStorageBackend(memoryBackend());
    refetches = 0;
    stopListening = listenForRefetch(() => refetches++);
  });
  afterEach(() => {
    stopListening();
    useStorageBackend(webStorageBackend);
  });

  it('shows the loaded list without a refetch', () => {
    loadPriorityRules();
    expect(get(priorityRules)).toEqual(createDefaultPriorityRules());
    expect(refetches).toBe(0);
  });

  it('stores every change and asks for a refetch each time', () => {
    storage.set('priorities', []);
    loadPriorityRules();
    addPriorityRule({ criteria: 'mentioned', value: 5 });
    expect(storage.get('priorities')).toEqual([{ criteria: 'mentioned', value: 5 }]);
    deletePriorityRule(0);
    clearPriorityRules();
    expect(storage.get('priorities')).toEqual([]);
    expect(refetches).toBe(3);
  });

  it('resets to the six defaults however often it is pressed, whatever was edited', () => {
    loadPriorityRules();
    const shown = get(priorityRules);
    (shown[0] as { value: number }).value = 1;
    addPriorityRule({ criteria: 'label', value: 9, specifier: 'ui' });
    resetPriorityRules();
    resetPriorityRules();
    expect(get(priorityRules)).toEqual(createDefaultPriorityRules());
    expect(storage.get('priorities')).toEqual(createDefaultPriorityRules());
    expect(refetches).toBe(3);
  });
});
