import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { storage, useStorageBackend } from '../storage';
import { memoryBackend, webStorageBackend } from '../storageBackend';
import { createDefaultPriorityRules } from './criteria';
import { loadPriorityRules } from './loadPriorityRules';

describe('loadPriorityRules', () => {
  let texts: ReturnType<typeof memoryBackend>;
  beforeEach(() => {
    texts = memoryBackend();
    useStorageBackend(texts);
  });
  afterEach(() => useStorageBackend(webStorageBackend));

  it('stores the six default rules on a first start', () => {
    expect(loadPriorityRules()).toEqual(createDefaultPriorityRules());
    expect(storage.get('priorities')).toEqual(createDefaultPriorityRules());
  });

  it.each<[string, string, unknown[]]>([
    [
      'a stored list',
      '[{"criteria":"mentioned","value":3}]',
      [{ criteria: 'mentioned', value: 3 }],
    ],
    ['an emptied list', '[]', []],
    [
      'only the well-formed rules of a list',
      '[null,{"criteria":"mentioned","value":"6"},{"criteria":"assigned","value":4}]',
      [{ criteria: 'assigned', value: 4 }],
    ],
    ['a stored null', 'null', []],
  ])('keeps %s without storing anything', (_case, text, rules) => {
    texts.write('priorities', text);
    expect(loadPriorityRules()).toEqual(rules);
    expect(texts.entries()).toEqual({ priorities: text });
  });
});
